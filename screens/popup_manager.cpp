#include "screens/popup_manager.h"

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace huebook {

std::map<std::string, PopupManager::StateFinder>& PopupManager::states() {
    static std::map<std::string, StateFinder> registered;
    return registered;
}

void PopupManager::registerState(const std::string& id, StateFinder find) {
    states()[id] = std::move(find);
}

void PopupManager::unregisterState(const std::string& id) {
    states().erase(id);
}

void PopupManager::Show(const std::string& id) {
    auto found = states().find(id);
    IState* state = found != states().end() && found->second ? found->second() : nullptr;
    if (!state) {
        Show(nullptr, id, {});
        return;
    }
    StateMachine* machine = StateMachine::Instance();
    if (!machine) {
        engine::log::error("[PopupController] No state machine to open " + id);
        return;
    }
    machine->PushState(*state, false);
}

void PopupManager::Show(Popup* popup, const std::string& id, std::any inData,
                        Popup::PopupClosed popupClosed) {
    if (!popup) {
        engine::log::error(
            engine::formatIndexed("[PopupController] Popup with id {0} does not exist", id));
        return;
    }
    popup->Show(std::move(inData), std::move(popupClosed));
}

}  // namespace huebook
