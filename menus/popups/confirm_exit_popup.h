#pragma once
// The question the back key asks on the main menu: leave the game or stay.

#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace huebook {

class ConfirmExitPopup : public IStateOf<ConfirmExitPopup, PopupState> {
public:
    // The yes button: asks the engine to end the application after this frame.
    void Quit();
};

}  // namespace huebook
