#pragma once
// Opens popups by id: the game's one popup registry.
//
// The popups are states of layers above this one, so those layers register
// how to open each id (registerState for a state pushed over the current one,
// registerPopup for a popup that takes data); ScreenManager::showPopup opens
// through the same registry. The ids are the constants of game/popup_ids.h.
// Asking for an id that nothing registered is a programming error: it asserts
// in debug builds; in release it logs one line,
// "[PopupController] Popup with id {0} does not exist", and shows nothing.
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
    // Opens the popup for an id with the caller's data; closed runs when it closes.
    using Opener = std::function<void(std::any data, Popup::PopupClosed closed)>;

    // Registered for the whole process; a later registration of an id replaces it.
    // A state takes no data and gives no answer: its opener drops both.
    static void registerState(const std::string& id, StateFinder find);
    static void registerPopup(const std::string& id, Opener open);
    // Removes the id, whichever way it was registered.
    static void unregisterState(const std::string& id);
    static bool isRegistered(const std::string& id);

    // Opens id without data: a registered state is pushed over the current one
    // (not suspending it). A registered id whose state cannot be found goes to
    // Show(nullptr, id, {}).
    void Show(const std::string& id);
    // Opens id with data for the popup; closed is handed to it.
    void showWithData(const std::string& id, std::any data, Popup::PopupClosed closed);
    // Shows popup directly, outside the state stack, so the back key does not
    // close it; a null popup logs the missing id.
    void Show(Popup* popup, const std::string& id, std::any inData,
              Popup::PopupClosed popupClosed = {});

private:
    static std::map<std::string, Opener>& registry();
};

}  // namespace huebook
