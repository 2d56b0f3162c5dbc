#pragma once
// Tells the player that what they asked for needs the network.
//
// One close per show: Close pops the state only when the button action of
// this show has not been used yet, so a double tap does not pop the screen
// under the popup as well.

#include <string>

#include "engine/core/object.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace engine::ui {
class TextGraphic;
}

namespace huebook {

class NoInternetPopup : public IStateOf<NoInternetPopup, PopupState> {
public:
    inline static const std::string kMessage = "No Internet Connection";

    engine::Ref<engine::ui::TextGraphic> textMessage;
    bool _buttonActionCompleted = true;

    // Puts the standard message in and pushes the popup over the current state.
    void Show();
    // Replaces the message text.
    void ShowMessage(const std::string& getMessage);
    // Pops the state the first time after a Show; later calls do nothing.
    void Close() override;
    // Hides at once (guiMain off), as a state with no popup fade would.
    void onExit() override { IState::onExit(); }
};

}  // namespace huebook
