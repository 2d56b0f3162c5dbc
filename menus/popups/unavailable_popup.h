#pragma once
// Stands in for a popup the game does not have yet, so a control that asks
// for it says plainly what is not available instead of doing nothing: the
// standard popup look with a title, one sentence and an OK button.
//
// Several live in one scene (one per id), so it is no IStateOf singleton;
// buildUnavailablePopups (popups_prefabs.h) builds and registers them. It is
// pushed like any popup state and the back key closes it. A caller's close
// callback runs once, cancelled, when it goes: nothing was done.

#include <string>

#include "engine/core/object.h"
#include "screens/popup.h"
#include "screens/popup_state.h"

namespace engine::ui {
class TextGraphic;
}

namespace huebook {

class UnavailablePopup : public PopupState {
public:
    // The popup id this one stands in for (game/popup_ids.h).
    std::string popupId;
    engine::Ref<engine::ui::TextGraphic> titleText;
    engine::Ref<engine::ui::TextGraphic> messageText;

    // Pushes the popup over the current state; closed runs when it closes. A
    // second show while it is on top keeps the one shown and answers closed at once.
    void Show(Popup::PopupClosed closed = {});
    void onExit() override;

private:
    Popup::PopupClosed closed_;
};

}  // namespace huebook
