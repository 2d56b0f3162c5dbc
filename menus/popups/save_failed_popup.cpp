#include "menus/popups/save_failed_popup.h"

#include "framework/save_manager.h"

namespace huebook {

void SaveFailedPopup::onEnter() {
    PopupState::onEnter();
    GameCore::SaveManager::writeFailureTold();
}

}  // namespace huebook
