#pragma once
// A full-screen panel of the menus, shown and hidden with a fade or a swipe.
//
// A transition that does not animate shows or hides at once: visible is
// opacity 1, interactable and blocking input; invisible is opacity 0, not
// interactable and letting pointers through. An animated one first makes the
// screen visible, then tweens it (over no time when immediate); a hide ends
// invisible. Swipes move the rectangle by its own width: back enters from the
// left and leaves to the right, forward enters from the right and leaves to
// the left. Main thread only.

#include <functional>
#include <string>

#include "framework/callback.h"
#include "screens/motion.h"
#include "screens/ui_animation.h"
#include "screens/ui_component.h"
#include "screens/ui_theme.h"

namespace huebook {

// How a screen is shown or hidden; one per direction.
struct TransitionInfo {
    enum class AnimationType { Fade = 0, Swipe = 1 };

    bool animate = false;
    AnimationType animationType = AnimationType::Fade;
    float animationDuration = theme::kScreenDuration;  // seconds
    UIAnimation::Style animationStyle = UIAnimation::Style::EaseOut;
    // The easing when animationStyle is Custom.
    std::function<float(float)> animationCurve;
    // Raised every time this transition runs.
    GameCore::Event<> onTransition;
};

class Screen : public SafeAreaAdjuster {
public:
    std::string id;
    TransitionInfo showTransition;
    TransitionInfo hideTransition;
    // Run after each show and each hide.
    std::function<void()> OnShow = [] {};
    std::function<void()> OnHide = [] {};

    // Prepares the screen's content; nothing in the base.
    virtual void Initialize() {}
    // Runs the show transition, then OnShowing and OnShow.
    virtual void Show(bool back, bool immediate);
    // Runs the hide transition, then OnHiding and OnHide.
    virtual void Hide(bool back, bool immediate);
    virtual void OnShowing() {}
    virtual void OnHiding() {}

    // Whether the last transition left the screen visible (a hide tween still
    // running counts as hidden).
    bool isShown() const { return shown_; }

private:
    enum class Direction { Show, Hide };
    enum class Back { No, Yes };
    void transition(TransitionInfo& info, Direction direction, Back back, Immediate immediate);
    void setVisible(bool visible);
    bool shown_ = false;
};

}  // namespace huebook
