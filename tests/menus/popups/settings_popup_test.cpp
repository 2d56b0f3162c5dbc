/*
 * Drives the settings popup through real taps and checks that its switches and the stored settings
 * agree. SetUp fixes the sound flags, instantiates the popup, connects it and shows it by id, so
 * each test starts with it open. The sound switches are compared with the SoundManager, the others
 * with the engine's preferences or the current accessibility options.
 */
#include "menus/popups/settings_popup.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/pressable.h"
#include "framework/sound_manager.h"
#include "game/popup_ids.h"
#include "menus/popups/popups_prefabs.h"
#include "popups_fixture.h"
#include "screens/play_settings.h"
#include "screens/popup_manager.h"
#include "screens/screen_manager.h"

namespace {
using namespace huebook;
using GameCore::SoundManager;

class SettingsPopupTest : public popupstest::PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        if (HasFatalFailure())
            return;
        sounds = SoundManager::Instance();
        // The two flags get opposite values before the popup exists, so a switch that ignored its
        // flag, or read the other one's, would show up in the first test.
        sounds->IsSoundEffectsOn = false;
        sounds->IsVibrationOn = true;
        instantiate("Menu/MenuPopupSettings");
        screens = &engine->createNode("Screens").addComponent<ScreenManager>();
        connectMenuPopups(*screens);
        PopupManager::Instance()->Show(popup_ids::kSettings);
        frames(5);
    }
    void TearDown() override {
        // The id is unregistered through the class, not an instance, and before the base fixture
        // takes the scene down.
        PopupManager::unregisterState(popup_ids::kSettings);
        PopupsTest::TearDown();
    }
    // Valid once SetUp has instantiated the prefab, since it dereferences the instance.
    SettingsPopup& popup() { return *SettingsPopup::Instance(); }

    SoundManager* sounds = nullptr;
    ScreenManager* screens = nullptr;
};

TEST_F(SettingsPopupTest, SwitchesStartAtTheSoundManagersFlagsAndChangeThem) {
    ASSERT_EQ(states->CurrentState(), &popup());
    EXPECT_FALSE(popup().soundToggle->isOn());
    EXPECT_TRUE(popup().vibrationToggle->isOn());
    // Giving a switch its starting value must not count as a change by the player and write back
    // to the manager.
    EXPECT_FALSE(sounds->IsSoundEffectsOn) << "setting the switches changed nothing";

    tap("MenuPopupSettings/Card/Body/Sound/Toggle");
    tap("MenuPopupSettings/Card/Body/Vibration/Toggle");
    EXPECT_TRUE(sounds->IsSoundEffectsOn);
    EXPECT_FALSE(sounds->IsVibrationOn);
}

TEST_F(SettingsPopupTest, NextColourSwitchStartsOnAndTurnsTheStoredSettingOffAndOn) {
    ASSERT_TRUE(popup().nextColorToggle);
    EXPECT_TRUE(popup().nextColorToggle->isOn());
    tap("MenuPopupSettings/Card/Body/NextColor/Toggle");
    EXPECT_FALSE(popup().nextColorToggle->isOn());
    EXPECT_FALSE(play_settings::autoSelectNextColor(engine->preferences()));

    tap("MenuPopupSettings/Card/Body/NextColor/Toggle");
    EXPECT_TRUE(play_settings::autoSelectNextColor(engine->preferences()));
}

TEST_F(SettingsPopupTest, EachComfortOptionIsStoredInThePreferencesWhenSwitched) {
    const auto rows = SettingsPopup::accessibilityRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(popup().accessibilityToggles[i]) << rows[i].name;
        EXPECT_FALSE(popup().accessibilityToggles[i]->isOn()) << rows[i].name;
        tap(std::string("MenuPopupSettings/Card/Body/") + rows[i].name + "/Toggle");
        // The options add up, as earlier rows stay on: after the tap for i = 2, rows 0, 1 and 2
        // are expected true and the rest keep their defaults. Comparing the whole struct also
        // catches a switch that alters another row's option.
        AccessibilityOptions expected;
        for (std::size_t j = 0; j <= i; ++j)
            expected.*rows[j].option = true;
        EXPECT_EQ(accessibility::load(engine->preferences()), expected) << rows[i].name;
    }
    // The loop left this option on, so one more tap must clear it.
    tap("MenuPopupSettings/Card/Body/Reduced motion/Toggle");
    EXPECT_FALSE(accessibility::current().reducedMotion) << "a second tap turns it off again";
}

TEST_F(SettingsPopupTest, TheComfortSwitchesShowTheStoredOptionsWhenThePopupOpens) {
    // The popup is closed while the options change, so the switches can be right only if opening
    // it reads them afresh.
    tap("MenuPopupSettings/Card/Buttons/Done");
    frames(5);
    accessibility::setCurrent({.colourBlindAid = true, .leftHanded = true});
    PopupManager::Instance()->Show(popup_ids::kSettings);
    frames(5);
    const auto rows = SettingsPopup::accessibilityRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are recognised by their member pointer, so the test doesn't depend on their order
        // or names.
        const bool on = rows[i].option == &AccessibilityOptions::colourBlindAid ||
                        rows[i].option == &AccessibilityOptions::leftHanded;
        EXPECT_EQ(popup().accessibilityToggles[i]->isOn(), on) << rows[i].name;
    }
}

TEST_F(SettingsPopupTest, DoneAndTheCloseButtonPopThePopup) {
    for (const char* button :
         {"MenuPopupSettings/Card/Buttons/Done", "MenuPopupSettings/Card/Header/Close"}) {
        tap(button);
        // The state is popped by the tap itself; the frames that follow let the popup finish
        // hiding before it is shown again for the next button.
        EXPECT_EQ(states->CurrentState(), menu) << button;
        frames(5);
        PopupManager::Instance()->Show(popup_ids::kSettings);
        frames(5);
    }
}

}  // namespace
