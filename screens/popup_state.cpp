#include "screens/popup_state.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"

namespace huebook {

void PopupState::onEnter() {
    Popup* shown = popup.get();
    if (!shown) {
        engine::log::warning("[PopupState] " + node().name() + " has no popup to show");
        return;
    }
    shown->node().setActive(true);
    shown->ShowAnimation();
}

void PopupState::onExit() {
    if (Popup* shown = popup.get())
        shown->HideAnimation(false, {}, nullptr);
}

void PopupState::Close() {
    StateMachine* machine = StateMachine::Instance();
    // Popping is only right for the popup on top; one shown outside the stack
    // (or covered by another) goes away on its own instead of taking the
    // state above or under it along.
    if (machine && machine->CurrentState() == this) {
        machine->PopState();
        return;
    }
    if (Popup* shown = popup.get())
        shown->Hide(true);
}

void PopupState::Hide(bool cancelled) {
    if (Popup* shown = popup.get())
        shown->Hide(cancelled, {});
}

}  // namespace huebook
