/*
 * Logs the choice to leave, then asks the engine to quit.
 */
#include "menus/popups/confirm_exit_popup.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace huebook {

void ConfirmExitPopup::Quit() {
    engine::log::info("[ConfirmExitPopup] Leaving the application");
    engine().requestQuit();
}

}  // namespace huebook
