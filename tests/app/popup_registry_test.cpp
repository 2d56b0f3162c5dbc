// The assembled game scene registers every popup id the code asks for: each
// one opens a popup over the menu, none logs that it does not exist. With
// HUEBOOK_SCREENSHOTS set to a folder it saves each popup there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app_driver.h"
#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/popup_ids.h"
#include "menus/main/library_screen.h"
#include "menus/popups/save_failed_popup.h"
#include "menus/popups/unavailable_popup.h"
#include "menus/store/store_screens.h"
#include "screens/popup_manager.h"
#include "screens/popup_state.h"
#include "screens/screen_manager.h"
#include "screens/state_machine.h"

namespace {

using huebook::PopupManager;
using huebook::StateMachine;

class PopupRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        const char* args[] = {"huebook"};
        ASSERT_TRUE(app.start("phone", args, [](engine::Engine& engine) {
            using namespace std::chrono;
            engine.clock().setLocalOffset(seconds{0});
            engine.clock().setUtcNow(sys_days{year{2026} / December / 23} + hours{12});
        }));
        ASSERT_TRUE(app.frameUntil([] {
            return huebook::ScreenManager::Exists() &&
                   huebook::ScreenManager::Instance()->CurrentScreenId() == "main" &&
                   huebook::LibraryScreen::Exists() &&
                   !huebook::LibraryScreen::Instance()->tabs().empty();
        })) << "the menu never came up";
        app.frameUntil([] { return false; }, 30);
    }

    // The popup state on top of the stack, when one was pushed over the count before.
    huebook::PopupState* pushedOver(std::size_t before) {
        StateMachine& states = *StateMachine::Instance();
        if (states.Count() != before + 1)
            return nullptr;
        return dynamic_cast<huebook::PopupState*>(states.CurrentState());
    }

    apptest::AppDriver app{"popup-registry"};
};

TEST_F(PopupRegistryTest, EveryPopupIdTheGameAsksForOpensAPopup) {
    StateMachine& states = *StateMachine::Instance();
    for (const char* id : huebook::popup_ids::kRegistered) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(PopupManager::isRegistered(id));
        engine::log::Capture log;
        const std::size_t before = states.Count();
        PopupManager::Instance()->Show(id);
        huebook::PopupState* shown = pushedOver(before);
        ASSERT_NE(shown, nullptr) << "nothing opened";
        ASSERT_NE(shown->popup.get(), nullptr);
        EXPECT_TRUE(shown->popup->node().isActiveInHierarchy());
        EXPECT_EQ(log.count("does not exist"), 0);
        EXPECT_EQ(log.count("has not been instantiated"), 0);
        app.frameUntil([] { return false; }, 10);
        const std::string shot = apptest::AppDriver::shot(std::string("popup-") + id);
        if (!shot.empty()) {
            EXPECT_EQ(app.play(shot), "");
        }
        shown->Close();
        EXPECT_EQ(states.Count(), before);
        app.frameUntil([] { return false; }, 10);
    }
}

TEST_F(PopupRegistryTest, TooFewCoinsToSpendSaysSoInsteadOfDoingNothing) {
    StateMachine& states = *StateMachine::Instance();
    const std::size_t before = states.Count();
    huebook::CurrencyManager& currencies = *huebook::CurrencyManager::Instance();
    const int coins = currencies.GetAmount(huebook::currency::kCoins);
    EXPECT_FALSE(currencies.TrySpend(huebook::currency::kCoins, coins + 1));
    auto* shown = dynamic_cast<huebook::NotEnoughCurrencyPopup*>(pushedOver(before));
    ASSERT_NE(shown, nullptr) << "the spend failed without a word";
    EXPECT_EQ(shown->titleText->text(), "Not enough coins");
    EXPECT_FALSE(shown->storeButton->isActiveSelf()) << "the store sells no coins";
    EXPECT_EQ(currencies.GetAmount(huebook::currency::kCoins), coins);
}

TEST_F(PopupRegistryTest, ASaveThatCannotBeWrittenTellsThePlayerOncePlainly) {
    StateMachine& states = *StateMachine::Instance();
    GameCore::SaveManager& saves = *GameCore::SaveManager::Instance();
    saves.Save();
    // A file where the save folder goes: no save can be written, as on a full disk.
    const std::filesystem::path folder = saves.SaveFolderPath();
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    const std::size_t before = states.Count();
    saves.Save();
    auto* shown = dynamic_cast<huebook::SaveFailedPopup*>(pushedOver(before));
    ASSERT_NE(shown, nullptr) << "the failed save said nothing";
    ASSERT_NE(shown->messageText.get(), nullptr);
    EXPECT_EQ(shown->messageText->text(), huebook::SaveFailedPopup::kMessage);
    app.frameUntil([] { return false; }, 10);
    if (const std::string shot = apptest::AppDriver::shot("save-failed"); !shot.empty()) {
        EXPECT_EQ(app.play(shot), "");
    }
    // Covered before the player closed it (a picture opening at that moment): the
    // next failed try brings it back on top.
    huebook::PopupManager::Instance()->Show(huebook::popup_ids::kSettings);
    ASSERT_NE(states.CurrentState(), shown);
    saves.Save();
    EXPECT_EQ(states.CurrentState(), shown);
    shown->Close();
    states.PopState();
    app.frameUntil([] { return false; }, 10);
    // Closed, it was told: the retries that follow stay quiet.
    while (states.Count() > before)
        states.PopState();
    saves.Save();
    EXPECT_EQ(states.Count(), before);
    std::filesystem::remove(folder);
    saves.Save();
    EXPECT_FALSE(saves.writesFailing());
}

}  // namespace
