#pragma once
// Tells the player that a permission the game needs was refused. Shown on its
// own, outside the state stack, so the back key acts on the screen under it.

#include <any>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace engine::ui {
class TextGraphic;
}

namespace huebook {

class PermissionsPopup : public IStateOf<PermissionsPopup, PopupState> {
public:
    inline static const std::string messageBody =
        "The required permission has not been granted to this application.\n\nPlease open your "
        "device settings and give this application the required {0} permission. Thank you!";

    engine::Ref<engine::ui::TextGraphic> messageText;

    // Shows the popup and names inData[0] (a string) as the missing permission;
    // anything else is logged and the message names none.
    void Show(const std::vector<std::any>& inData);
    void Show(const std::string& permission) { Show(std::vector<std::any>{permission}); }

    // The message for a permission name; an empty name leaves the hole out.
    static std::string messageFor(const std::string& permission);
};

}  // namespace huebook
