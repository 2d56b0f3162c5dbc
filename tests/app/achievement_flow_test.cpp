// The achievements end to end on a fresh data folder, driven by automation
// scripts on the real scene: a picture is opened, a booster used, the
// picture coloured to its last region and finished with a tap on its number;
// back on the menu, "my works" shows the badge with the claimable count, its
// bar button opens the achievements list, a tier is claimed, the reward popup
// shows the tier's boosters and the balances rise by them; a restart keeps
// the claim. With HUEBOOK_SCREENSHOTS set to a folder it saves the list
// (claimable, claimed and locked rows) and the reward popup, on a phone and
// on a notched phone.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app_driver.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/achievement_manager.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "menus/main/achievements_screen.h"
#include "menus/main/alert_display.h"
#include "menus/main/main_screen.h"
#include "menus/main/my_works_screen.h"
#include "menus/popups/confirm_exit_popup.h"
#include "menus/rewards/claim_reward_popup.h"
#include "menus/rewards/daily_reward_popup.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "screens/screen_manager.h"
#include "screens/state_machine.h"

namespace {

using engine::ui::UiRect;
using engine::ui::Vec2;
using huebook::AchievementManager;
using huebook::GameManager;
using huebook::GameScreen;
using huebook::Region;
using huebook::StatisticId;

constexpr const char* kPicture = "geranium_ganson";

class AchievementFlowTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        start({"huebook", "--picture", kPicture});
    }
    void start(std::initializer_list<const char*> args) {
        std::vector<const char*> list(args);
        ASSERT_TRUE(app.start(GetParam(), list, [](engine::Engine& engine) {
            using namespace std::chrono;
            engine.clock().setLocalOffset(seconds{0});
            engine.clock().setUtcNow(sys_days{year{2027} / January / 4} + hours{12});
        }));
    }

    void play(const std::string& script) { ASSERT_EQ(app.play(script), ""); }
    bool frameUntil(const std::function<bool()>& condition, int limit = 1200) {
        return app.frameUntil(condition, limit);
    }
    static std::string tap(Vec2 at) { return apptest::AppDriver::tap(at); }
    static Vec2 centreOf(const engine::Node& node) {
        return apptest::AppDriver::centreOf(*node.getComponent<UiRect>());
    }
    static std::string shot(const std::string& stage) {
        return apptest::AppDriver::shot(std::string("achievements-") + GetParam() + "-" + stage);
    }
    int amount(const char* currency) {
        return huebook::CurrencyManager::Instance()->GetAmount(currency);
    }
    AchievementManager& achievements() { return *AchievementManager::Instance(); }
    bool onMenu() {
        return app.engine().findComponent<huebook::MainScreen>() &&
               huebook::ScreenManager::Exists() &&
               huebook::ScreenManager::Instance()->CurrentScreenId() == "main";
    }
    void dismissGift() {
        auto* gift = huebook::DailyRewardPopup::Instance();
        if (gift && gift->node().isActiveInHierarchy())
            play("tap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n");
    }
    void openMyWorks() {
        play(tap(centreOf(huebook::MainScreen::Instance()->subScreens.at(2).navButton->node())) +
             "wait-frames 40\n");
        ASSERT_EQ(huebook::MainScreen::Instance()->CurrentSubScreenName(), "MyWorksScreen");
    }
    engine::Node& achievementsButton() {
        engine::Node* bar = huebook::MyWorksScreen::Instance()->node().findChild("TopBar");
        return *bar->findChild("Achievements")->findChild("Face");
    }
    // The first row on screen with its claim button showing.
    huebook::AchievementItem* claimableRow() {
        for (auto* item : app.engine().findComponents<huebook::AchievementItem>()) {
            if (item->claimButton && item->claimButton->isActiveInHierarchy())
                return item;
        }
        return nullptr;
    }

    apptest::AppDriver app{"achievement-flow"};
};

TEST_P(AchievementFlowTest, AFinishedPictureUnlocksTiersThatAreClaimedFromMyWorks) {
    // A fresh start: the first day played, nothing claimable.
    ASSERT_TRUE(frameUntil([&] { return app.playing(); })) << "the picture never opened";
    EXPECT_EQ(achievements().GetStatistic(StatisticId::DayLoggedIn), 1.0f);
    EXPECT_EQ(achievements().GetClaimableAchievementCount(), 0);
    GameScreen& screen = *GameScreen::Instance();
    auto level = GameManager::Instance()->ActiveLevelData();
    huebook::PictureData& picture = level->LevelFileData()->PictureData;

    // A booster, then every region but one coloured as the player's taps do, the last one tapped.
    play(tap(centreOf(screen.findButton->node())) + "wait-frames 60\n" +
         "tap @GameScreenCanvas/GameScreen/Screen/Content/TopBar/ZoomButton\nwait-frames 60\n");
    const Region* last = nullptr;
    for (const Region* region : picture.AllRegions) {
        if (!region->IsColored && region->NumberSize >= 6 &&
            (!last || region->NumberSize > last->NumberSize))
            last = region;
    }
    ASSERT_TRUE(last);
    int colouredHere = 0;
    for (Region* region : picture.AllRegions) {
        if (region != last && !region->IsColored && screen.ColorRegion(*region, false, true, false))
            ++colouredHere;
    }
    screen.colorList->scrollIntoView(last->ColorIndex);
    app.engine().step(30);
    play(tap(centreOf(screen.colorList->item(last->ColorIndex)->node())) + "wait-frames 20\n" +
         tap(app.numberOf(*last)) + "wait-frames 60\n");
    ASSERT_TRUE(screen.IsLevelComplete());
    EXPECT_EQ(achievements().GetStatistic(StatisticId::PictureCompleted), 1.0f);
    EXPECT_EQ(achievements().GetStatistic(StatisticId::PictureCompletedInADay), 1.0f);
    EXPECT_EQ(achievements().GetStatistic(StatisticId::BoosterUsed), 1.0f);
    EXPECT_EQ(achievements().GetStatistic(StatisticId::RegionColored),
              static_cast<float>(colouredHere + 1));
    const int claimable = achievements().GetClaimableAchievementCount();
    EXPECT_GE(claimable, 2) << "a first picture and its regions reach first tiers";

    // Back on the menu (a scene reload): my works' badge counts the claimable tiers.
    play("wait-seconds 5\nkey back\nwait-seconds 3\n");
    ASSERT_TRUE(frameUntil([&] { return onMenu(); })) << "the menu never came back";
    dismissGift();
    EXPECT_EQ(achievements().GetStatistic(StatisticId::PictureCompleted), 1.0f)
        << "the reload counted nothing again";
    openMyWorks();
    auto* works = huebook::MyWorksScreen::Instance();
    ASSERT_TRUE(works->alertDisplay);
    EXPECT_EQ(works->alertDisplay->AlertCount(), claimable);
    EXPECT_TRUE(works->alertDisplay->AlertImage->isActiveInHierarchy());

    // The list, from the bar's button.
    play(shot("my-works-badge") + tap(centreOf(achievementsButton())) + "wait-frames 40\n" +
         shot("list"));
    ASSERT_TRUE(works->achievementsScreen && works->achievementsScreen->isShown());
    huebook::AchievementItem* row = claimableRow();
    ASSERT_TRUE(row) << "no claim button on screen";
    const std::size_t index = row->index();
    const auto& tier = achievements().Achievements()[index].Tiers[0];
    const int finds = amount(huebook::currency::kFinds);
    const int bombs = amount(huebook::currency::kBombs);
    const int paints = amount(huebook::currency::kPaints);

    // Claim: the reward popup shows, the balances rise by the tier's boosters, the badge drops.
    play(tap(centreOf(*row->claimButton)) + "wait-frames 40\n" + shot("reward"));
    auto* popup = huebook::ClaimRewardPopup::Instance();
    ASSERT_TRUE(popup && popup->node().isActiveInHierarchy()) << "no reward popup";
    EXPECT_EQ(popup->_textGuide->text(), "You have received");
    EXPECT_EQ(amount(huebook::currency::kFinds), finds + tier.Rewards.FindAmount);
    EXPECT_EQ(amount(huebook::currency::kBombs), bombs + tier.Rewards.BombAmount);
    EXPECT_EQ(amount(huebook::currency::kPaints), paints + tier.Rewards.PaintAmount);
    EXPECT_EQ(works->alertDisplay->AlertCount(), claimable - 1);
    EXPECT_EQ(achievements().Achievements()[index].GetNextClaimableTier(), 1);
    play("tap @MenuPopupClaimReward/Card/Buttons/OK\nwait-frames 40\n" + shot("list-claimed"));
    EXPECT_FALSE(popup->node().isActiveInHierarchy());

    // The back key closes the list as it closes a popup, and asks nothing more.
    play("key back\nwait-frames 20\n");
    EXPECT_FALSE(works->achievementsScreen->isShown());
    EXPECT_EQ(
        dynamic_cast<huebook::ConfirmExitPopup*>(huebook::StateMachine::Instance()->CurrentState()),
        nullptr)
        << "the back key that closed the list asked to leave the game too";
    play(tap(centreOf(achievementsButton())) + "wait-frames 40\n");
    ASSERT_TRUE(works->achievementsScreen->isShown());

    // Leaving my works closes the list with it.
    play(tap(centreOf(huebook::MainScreen::Instance()->subScreens.at(0).navButton->node())) +
         "wait-frames 40\n");
    EXPECT_FALSE(works->achievementsScreen->isShown());

    // A restart keeps the claim: the same tier is not offered again.
    const int findsAfter = amount(huebook::currency::kFinds);
    app.stop();
    start({"huebook"});
    ASSERT_TRUE(frameUntil([&] { return onMenu() && achievements().isInitialized(); }));
    EXPECT_EQ(achievements().Achievements()[index].GetNextClaimableTier(), 1);
    EXPECT_EQ(achievements().GetClaimableAchievementCount(), claimable - 1);
    EXPECT_EQ(amount(huebook::currency::kFinds), findsAfter);
}

INSTANTIATE_TEST_SUITE_P(Devices, AchievementFlowTest, ::testing::Values("phone", "notch"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
