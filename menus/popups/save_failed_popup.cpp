#include "menus/popups/save_failed_popup.h"

#include "framework/save_manager.h"

namespace huebook {

void SaveFailedPopup::onExit() {
    PopupState::onExit();
    // Closed: the player has read it.
    GameCore::SaveManager::writeFailureTold();
}

}  // namespace huebook
