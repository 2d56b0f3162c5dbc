#pragma once
// The prefabs of the small popups, and how the screen stack finds their states.
//
// Each builder makes the whole popup on the prefab's root with the shared
// popup look (screens/popup_layout.h); element paths for scripts:
//   @MenuPopupConfirmExit/Card/Buttons/Yes, .../No
//   @MenuPopupNoInternet/Card/Body/Message, .../Card/Buttons/OK
//   @MenuPopupSettings/Card/Body/Sound/Toggle, .../Vibration/Toggle, .../Card/Buttons/Done
//   @PermissionsPopup/Card/Body/Message, .../Card/Buttons/OK
//   @MenuPopupStore/Card/Body/Message, .../Card/Buttons/OK (and each stand-in below)
//   @MenuPopupSaveFailed/Card/Body/Message, .../Card/Buttons/OK
// Builders need the GL context (the popup art). Main thread only.

#include <span>

#include "engine/core/node.h"
#include "engine/core/resources.h"

namespace huebook {

class ScreenManager;
class UnavailablePopup;

// A plain notice the game asks for by id, and what it says (a title, one sentence, OK).
struct UnavailableNotice {
    const char* popupId;  // game/popup_ids.h
    const char* nodeName;
    const char* title;
    const char* message;
};
// What the player must be told plainly: that a picture cannot be opened.
std::span<const UnavailableNotice> plainNotices();

// Registers "Menu/MenuPopupSettings", "Menu/MenuPopupConfirmExit" and
// "Menu/MenuPopupNoInternet".
void registerMenuPopupPrefabs(engine::Resources& resources);

void buildSettingsPopup(engine::Node& root);
// The feedback form the settings open ("MenuPopupFeedback" in the scene).
void buildFeedbackPopup(engine::Node& root);
void buildConfirmExitPopup(engine::Node& root);
void buildNoInternetPopup(engine::Node& root);
// The permission popup lives in the scene; the app builds it on a node of its own.
void buildPermissionsPopup(engine::Node& root);

// Lets the back key on the main menu open the exit popup and
// PopupManager::Show(popup_ids::kSettings) open the settings; both find the popups
// once they have been instantiated, and log when they are missing.
void connectMenuPopups(ScreenManager& screens);

// Builds the notice that progress could not be saved on root, registers it
// under popup_ids::kSaveFailed, and (once per run) has every OnWriteFailed of
// the save manager ask the registry for it unless it is on top.
void buildSaveFailedPopup(engine::Node& root);

UnavailablePopup& buildUnavailablePopup(engine::Node& root, const UnavailableNotice& notice);
// Builds one popup per plain notice on nodes of its own under root and registers each under
// its popup id, so asking for one shows its sentence.
void buildNoticePopups(engine::Node& root);
// The cloud's newer-save prompt and the download confirmation it leads to, built
// under root ("MenuPopupCloudLoadPrompt", "MenuPopupCloudLoadConfirm"); the prompt is
// registered as popup_ids::kCloudLoadPrompt, its data the cloud's save version (int).
void buildCloudLoadPopups(engine::Node& root);
// Every cloud popup: the cloud menu ("MenuPopupCloudSave", registered as
// popup_ids::kCloudSave), the upload confirmation ("MenuPopupCloudSaveConfirm") and
// the two of buildCloudLoadPopups.
void buildCloudPopups(engine::Node& root);
void buildCloudSavePopup(engine::Node& root);
void buildCloudSaveConfirmPopup(engine::Node& root);
void buildCloudLoadConfirmPopup(engine::Node& root);
void buildCloudLoadPromptPopup(engine::Node& root);

}  // namespace huebook
