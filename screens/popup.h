#pragma once
// A modal panel: shown with a fade or a zoom of its card, always hidden with a
// fade, and closed with an answer for whoever opened it.
//
// Hidden -> Show/ShowAnimation -> Showing -> (show tween ends) -> Shown ->
// Hide/HideAnimation -> Hidding -> (fade ends) -> Hidden. A hide while Showing
// drops the show tweens where they are and fades out from full opacity. The
// popup node itself is what shows and hides; it starts deactivated at
// opacity 0. Main thread only.

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "screens/ui_component.h"
#include "screens/ui_theme.h"

namespace engine::ui {
class UiRect;
}

namespace huebook {

class Popup : public UIComponent {
public:
    enum class AnimType { Fade = 0, Zoom = 1 };
    enum class State { Shown = 0, Hidden = 1, Showing = 2, Hidding = 3 };
    // Runs once per show, when the popup starts to hide: (cancelled, outData).
    using PopupClosed = std::function<void(bool cancelled, std::vector<std::any> outData)>;

    float animDuration = theme::kPopupDuration;  // seconds
    AnimType animType = AnimType::Zoom;
    // The zoom's easing; the default overshoots a little and settles.
    std::function<float(float)> animCurve;
    // The inner rectangle the zoom scales (the card).
    engine::Ref<engine::ui::UiRect> animContainer;
    // Set by Show.
    PopupClosed callback;

    State state() const { return state_; }

    // Shows the popup when it is Hidden, keeping callback for the hide, and
    // hands inData to OnShowing; false (and nothing done) in any other state.
    bool Show(std::any inData, PopupClosed callback);
    bool Show() { return Show({}, {}); }
    // Shows whatever the state: no check, no callback, no OnShowing.
    void ShowAnimation();
    // Fades out and runs getCallback; ignored while Hidden or Hidding.
    void HideAnimation(bool cancelled, std::vector<std::any> outData, PopupClosed getCallback);
    // HideAnimation with the stored callback, then OnHiding(cancelled).
    void Hide(bool cancelled, std::vector<std::any> outData);
    void Hide(bool cancelled) { Hide(cancelled, {}); }
    // Hides (not cancelled) with the action as the single element of outData;
    // a C string travels as a std::string.
    void HideWithAction(std::any action);
    void HideWithAction(const char* action) { HideWithAction(std::any(std::string(action))); }

    // Called at creation: deactivates the node, opacity 0, Hidden.
    virtual void Initialize();
    virtual void OnShowing(const std::any& inData) { (void)inData; }
    virtual void OnHiding(bool cancelled) { (void)cancelled; }

    // The zoom's default curve: a gentle overshoot that settles at 1.
    static float backOut(float t);

protected:
    void onCreate() override;

private:
    void startShowAnimation();
    State state_ = State::Hidden;
};

}  // namespace huebook
