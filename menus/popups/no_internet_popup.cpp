/*
 * Show fills in the message, pushes the popup and arms a single close, which Close then uses up.
 */
#include "menus/popups/no_internet_popup.h"

#include "engine/core/log.h"
#include "engine/ui/text_graphic.h"

namespace huebook {

void NoInternetPopup::Show() {
    ShowMessage(kMessage);
    StateMachine* machine = StateMachine::Instance();
    if (!machine) {
        engine::log::error("[NoInternetPopup] No state machine to show the popup on");
        return;
    }
    machine->PushState(*this, false);
    // Arms Close for this showing; the return above leaves the flag as it was, since nothing was
    // pushed.
    _buttonActionCompleted = true;
}

void NoInternetPopup::ShowMessage(const std::string& getMessage) {
    if (engine::ui::TextGraphic* text = textMessage.get())
        text->setText(getMessage);
}

void NoInternetPopup::Close() {
    if (!_buttonActionCompleted)
        return;
    // Cleared before the pop, so a second tap finds it false.
    _buttonActionCompleted = false;
    PopupState::Close();
}

}  // namespace huebook
