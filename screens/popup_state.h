#pragma once
// The state base of every popup: the state stack shows and hides its Popup.

#include "engine/core/object.h"
#include "screens/popup.h"
#include "screens/state_machine.h"

namespace huebook {

// The shared pattern of popup states: entering shows the popup, exiting hides
// it (not cancelled, no answer), Close pops the state.
class PopupState : public IState {
public:
    engine::Ref<Popup> popup;

    // Activates the popup node and runs its show animation.
    void onEnter() override;
    // Runs the popup's hide animation.
    void onExit() override;
    // Pops this state off the stack.
    virtual void Close();
    // Hides the popup with the stored callback.
    virtual void Hide(bool cancelled);
};

}  // namespace huebook
