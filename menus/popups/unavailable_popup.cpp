/*
 * Pushes a notice onto the state stack and answers the caller's callback as cancelled on every
 * path: at once when nothing is pushed, otherwise on exit.
 */
#include "menus/popups/unavailable_popup.h"

#include <utility>

#include "engine/core/log.h"
#include "screens/state_machine.h"

namespace huebook {

void UnavailablePopup::Show(Popup::PopupClosed closed) {
    StateMachine* machine = StateMachine::Instance();
    if (!machine) {
        engine::log::error("[UnavailablePopup] No state machine to show " + popupId + " on");
        if (closed)
            closed(true, {});
        return;
    }
    if (machine->CurrentState() == this) {
        if (closed)
            closed(true, {});
        return;
    }
    closed_ = std::move(closed);
    machine->PushState(*this, false);
}

void UnavailablePopup::onExit() {
    PopupState::onExit();
    // Empties closed_ before calling, so a callback that shows the popup again can store a new
    // one.
    if (Popup::PopupClosed closed = std::exchange(closed_, {}))
        closed(true, {});
}

}  // namespace huebook
