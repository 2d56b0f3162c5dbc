/*
 * Shows the notice about a refused permission and fills the permission's name into its sentence.
 * Show brings the popup up through the popup manager, or directly when there is none, then takes
 * the name from the loosely typed data and lets messageFor build the text.
 */
#include "menus/popups/permissions_popup.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/ui/text_graphic.h"
#include "game/popup_ids.h"
#include "screens/popup_manager.h"

namespace huebook {

namespace {

std::string permissionName(const std::vector<std::any>& inData) {
    if (inData.empty()) {
        engine::log::warning("[PermissionsPopup] No permission named; showing the general message");
        return {};
    }
    // The pointer form of any_cast gives null for another type instead of throwing. It matches the
    // exact type, so a std::string and a const char* need a try each.
    if (const auto* text = std::any_cast<std::string>(&inData.front()))
        return *text;
    if (const auto* text = std::any_cast<const char*>(&inData.front()); text && *text)
        return *text;
    engine::log::warning(
        "[PermissionsPopup] The permission is not a text; showing the general message");
    return {};
}

}  // namespace

std::string PermissionsPopup::messageFor(const std::string& permission) {
    if (!permission.empty())
        return engine::formatIndexed(messageBody, permission);
    std::string message = messageBody;
    // The space before the hole goes with it, four characters in all: "the required {0}
    // permission" becomes "the required permission" with a single space.
    if (auto hole = message.find(" {0}"); hole != std::string::npos)
        message.erase(hole, 4);
    return message;
}

void PermissionsPopup::Show(const std::vector<std::any>& inData) {
    if (PopupManager* manager = PopupManager::Instance()) {
        manager->Show(popup.get(), popup_ids::kPermissions,
                      std::vector<std::any>{std::string("Photos")});
    } else if (Popup* shown = popup.get()) {
        shown->Show();
    }
    // The text is set last and comes from inData, not from the fixed list given to the manager.
    if (engine::ui::TextGraphic* text = messageText.get())
        text->setText(messageFor(permissionName(inData)));
}

}  // namespace huebook
