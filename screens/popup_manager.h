#pragma once
// Opens popups by id.
//
// "settings" and "store" are states of layers above this one, so those layers
// register how to find them (registerState); an id with nothing behind it logs
// "[PopupController] Popup with id {0} does not exist" and shows nothing.
// Main thread only.

#include <any>
#include <functional>
#include <map>
#include <string>

#include "engine/core/object.h"
#include "framework/singletons.h"
#include "screens/popup.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace huebook {

class PopupManager : public GameCore::SingletonComponent<PopupManager> {
public:
    // Finds the state to push for an id (e.g. []{ return SettingsPopup::Instance(); }).
    using StateFinder = std::function<IState*()>;

    // Registered for the whole process; a later registration replaces one.
    static void registerState(const std::string& id, StateFinder find);
    static void unregisterState(const std::string& id);

    // Pushes the registered state for id over the current one (not suspending
    // it); any other id goes to Show(nullptr, id, {}).
    void Show(const std::string& id);
    // Shows popup directly, outside the state stack, so the back key does not
    // close it; a null popup logs the missing id.
    void Show(Popup* popup, const std::string& id, std::any inData,
              Popup::PopupClosed popupClosed = {});

private:
    static std::map<std::string, StateFinder>& states();
};

}  // namespace huebook
