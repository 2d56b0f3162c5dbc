/*
 * Checks that the menu popup prefabs build complete popups and that the back key's lookup finds
 * the exit popup. Each prefab is instantiated hidden, shown directly through its Popup component
 * and then inspected by automation path.
 */
#include "menus/popups/popups_prefabs.h"

#include <gtest/gtest.h>

#include "engine/automation/ui_query.h"
#include "engine/core/log_capture.h"
#include "game/popup_ids.h"
#include "screens/popup_manager.h"
#include "screens/screen_manager.h"
#include "menus/popups/confirm_exit_popup.h"
#include "popups_fixture.h"

namespace {
using namespace huebook;

class PopupsPrefabsTest : public popupstest::PopupsTest {};

TEST_F(PopupsPrefabsTest, EachPrefabBuildsItsPopupHiddenWithItsTitleAndButtons) {
    struct Case {
        const char* path;
        const char* title;
        const char* button;
    };
    for (const Case& c : {Case{"Menu/MenuPopupSettings", "Settings", "Done"},
                          Case{"Menu/MenuPopupConfirmExit", "Leave Huebook?", "Yes"},
                          Case{"Menu/MenuPopupNoInternet", "You're offline", "OK"}}) {
        engine::Node& root = instantiate(c.path);
        const std::string name = root.name();
        // This has to be read before Show, which makes the popup visible.
        EXPECT_FALSE(root.isActiveSelf()) << name << " waits hidden";
        root.getComponent<Popup>()->Show();
        // Five frames of 0.1 s give the opening half a second before the button is tested for
        // interaction.
        frames(5);
        EXPECT_EQ(engine::automation::elementText(at(name + "/Card/Header/Title")), c.title);
        engine::Node& button = at(name + "/Card/Buttons/" + c.button);
        EXPECT_TRUE(engine::automation::isElementInteractable(button)) << name;
        EXPECT_GE(engine::automation::screenRect(button).height, theme::kMinTouch) << name;
    }
}

TEST_F(PopupsPrefabsTest, ConnectedBackKeyFindsTheExitPopupOnceItExists) {
    auto& screens = engine->createNode("Screens").addComponent<ScreenManager>();
    connectMenuPopups(screens);
    // The capture starts before the first lookup, because that lookup is what logs the missing
    // popup.
    engine::log::Capture log;
    EXPECT_EQ(screens.exitConfirmState(), nullptr);
    EXPECT_TRUE(log.contains("[PopupController] The exit popup has not been instantiated"));
    instantiate("Menu/MenuPopupConfirmExit");
    // The same lookup now succeeds without a second connectMenuPopups, so the popup is found when
    // asked for, not when connected.
    EXPECT_EQ(screens.exitConfirmState(), ConfirmExitPopup::Instance());
    PopupManager::unregisterState(popup_ids::kSettings);
}

}  // namespace
