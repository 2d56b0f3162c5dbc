/*
 * Opens popups by id through one table of opener functions shared by the whole program.
 * registerState wraps a state finder as an opener that pushes the state on the state machine, and
 * registerPopup stores any opener as it is. Show and showWithData look the id up and run what they
 * find, so registration must come first.
 */
#include "screens/popup_manager.h"

#include <cassert>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace huebook {

namespace {

void logMissing(const std::string& id) {
    engine::log::error(
        engine::formatIndexed("[PopupController] Popup with id {0} does not exist", id));
}

}  // namespace

std::map<std::string, PopupManager::Opener>& PopupManager::registry() {
    // A local static is built on first use, so registering works even during static
    // initialisation.
    static std::map<std::string, Opener> registered;
    return registered;
}

void PopupManager::registerState(const std::string& id, StateFinder find) {
    // The finder runs at each opening, so it can return a state rebuilt since. Data and closed
    // callback are not passed to a state; an id that needs them takes registerPopup.
    registerPopup(id, [id, find = std::move(find)](std::any, Popup::PopupClosed) {
        IState* state = find ? find() : nullptr;
        if (!state) {
            logMissing(id);
            return;
        }
        StateMachine* machine = StateMachine::Instance();
        if (!machine) {
            engine::log::error("[PopupController] No state machine to open " + id);
            return;
        }
        machine->PushState(*state, false);
    });
}

void PopupManager::registerPopup(const std::string& id, Opener open) {
    // Registering an id again replaces its earlier opener.
    registry()[id] = std::move(open);
}

void PopupManager::unregisterState(const std::string& id) {
    registry().erase(id);
}

bool PopupManager::isRegistered(const std::string& id) {
    auto found = registry().find(id);
    return found != registry().end() && found->second;
}

void PopupManager::Show(const std::string& id) {
    showWithData(id, {}, {});
}

void PopupManager::showWithData(const std::string& id, std::any data, Popup::PopupClosed closed) {
    auto found = registry().find(id);
    if (found == registry().end() || !found->second) {
        // Stops a build with asserts on; with NDEBUG the id is logged and the call does nothing.
        assert(false && "A popup id nothing registered: register it in the scene assembly");
        logMissing(id);
        return;
    }
    // A copy: opening may register or replace popups.
    Opener open = found->second;
    open(std::move(data), std::move(closed));
}

void PopupManager::Show(Popup* popup, const std::string& id, std::any inData,
                        Popup::PopupClosed popupClosed) {
    // The table is not consulted here; id serves just for the log line.
    if (!popup) {
        logMissing(id);
        return;
    }
    popup->Show(std::move(inData), std::move(popupClosed));
}

}  // namespace huebook
