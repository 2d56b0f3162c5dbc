#pragma once
// The ids popups are asked for by, declared once. Callers, the scene's
// registrations and the tests use these constants, never the text.
//
// They live in the game layer because it asks for popups too (through
// ScreensPort::showPopup); the screens and menus above include them from here.

namespace huebook::popup_ids {

inline constexpr const char* kSettings = "settings";
inline constexpr const char* kStore = "store";
inline constexpr const char* kCloudSave = "CloudSavePopup";
inline constexpr const char* kCloudLoadPrompt = "CloudLoadPromptPopup";
inline constexpr const char* kNotEnoughCurrency = "NotEnoughCurrencyPopup";
// Making a picture of the player's own image; data: an image file to preview at once, or none
// for the folder browser.
inline constexpr const char* kImportPicture = "ImportPicture";
// Says that a tapped picture cannot be opened (its data does not load or could not come).
inline constexpr const char* kPictureUnavailable = "PictureUnavailablePopup";
// Tells the player that progress could not be saved (the disk is full or not writable).
inline constexpr const char* kSaveFailed = "SaveFailedPopup";

// Every id the game asks the popup registry for; the assembled scene registers each one.
inline constexpr const char* kRegistered[] = {
    kSettings,          kStore,         kCloudSave,          kCloudLoadPrompt,
    kNotEnoughCurrency, kImportPicture, kPictureUnavailable, kSaveFailed};

// The permission popup is shown directly (PopupManager::Show(popup, id, ...)),
// outside the registry; the id only names it in log lines.
inline constexpr const char* kPermissions = "permissions";

}  // namespace huebook::popup_ids
