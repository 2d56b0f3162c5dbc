/*
 * Checks the my-works screen over a real game manager: which pictures its two tabs list, the empty
 * texts, the sync button, the achievements badge and the list that opens over it. A test feeds a
 * save through play, calls Show so that the screen reads it, and compares listed with the
 * catalogue order. The badge tests fire the static achievement events directly, and the last test
 * builds a real achievement manager and follows one row from progress to claim.
 */
#include "menus/main/my_works_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/achievement_manager.h"
#include "game/popup_ids.h"
#include "menu_screens_fixture.h"
#include "menus/main/achievements_screen.h"
#include "menus/main/alert_display.h"
#include "menus/main/gallery_scroller.h"
#include "menus/popups/cloud_save_popup.h"
#include "menus/popups/unavailable_popup.h"
#include "screens/screen.h"
#include "screens/state_machine.h"
#include "screens/ui_theme.h"

namespace menustest {
namespace {

using huebook::MyWorksScreen;

// Four pictures in catalogue order; the game manager's save has fox started
// first, then cat finished, then dog started.
const char* kCategories = R"({"categories":[{"displayName":"Animals","levels":[
  {"category":"Animals","name":"cat"},{"category":"Animals","name":"dog"},
  {"category":"Animals","name":"owl"},{"category":"Animals","name":"fox"}]}]})";

// One picture's entry in the save. The start time is the same for all, so it cannot be what orders
// the lists.
nlohmann::ordered_json played(const std::string& name, bool completed) {
    return {
        {"key", name},
        {"data", {{"colored_regions", {0, 1}}, {"is_completed", completed}, {"start_time", 1.0}}}};
}

class MyWorksScreenTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        if (HasFatalFailure())
            return;
        // Built on the fixture's canvas, which is why the automation paths below start with
        // "Menu/". The frame after it lets the screen start before Instance is asked for.
        huebook::buildMyWorksScreen(*menu);
        frames(1);
        works = MyWorksScreen::Instance();
        ASSERT_NE(works, nullptr);
        loadCatalogue(kCategories, R"({"levels":[]})");
    }
    // Hands the game manager a save made of just these entries, in the given order, without a save
    // file. The screen's list does not follow until it reads again.
    void play(std::vector<nlohmann::ordered_json> levels) {
        GameCore::SaveData save = GameCore::SaveData::object();
        save["levels"] = GameCore::SaveData::array();
        for (auto& level : levels)
            save["levels"].push_back(std::move(level));
        game().LoadSaveData(true, save);
    }
    // The names the scroller has been given, in its order, whether or not a cell for them is in
    // view.
    std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (const auto& entry : works->galleryScroller->levelDatas())
            names.push_back(entry->name);
        return names;
    }

    MyWorksScreen* works = nullptr;
};

TEST_F(MyWorksScreenTest, EachTabListsItsPicturesInCatalogueOrder) {
    play({played("fox", false), played("cat", true), played("dog", false)});
    works->Show();
    frames(1);
    EXPECT_TRUE(works->showInProgress());
    // The save has fox before dog, but the catalogue has dog first and that order wins. The cat is
    // finished and belongs to the other tab; the owl is not in the save and appears in neither.
    EXPECT_EQ(listed(), (std::vector<std::string>{"dog", "fox"}));
    EXPECT_FALSE(works->emptyState->isActiveSelf());

    tap("Menu/MyWorksScreen/Tabs/Completed");
    EXPECT_FALSE(works->showInProgress());
    EXPECT_EQ(listed(), (std::vector<std::string>{"cat"}));
}

TEST_F(MyWorksScreenTest, SwitchingTabsSlidesTheBackgroundAndSwapsTheLabelColours) {
    const engine::gfx::Rgba8 navy{5, 41, 105, 255};
    const engine::gfx::Rgba8 white{255, 255, 255, 255};
    // The tab, background position and label colours expected after a click. The label of the
    // current tab is navy and the other one white.
    struct Step {
        bool inProgress;
        float x;
        engine::gfx::Rgba8 inProgressText, completeText;
    };
    // At rest, then each click flips the tab.
    const std::vector<Step> steps = {
        {true, -147.0f, navy, white}, {false, 147.0f, white, navy}, {true, -147.0f, navy, white}};
    // Step 0 is checked without a click, as the state at rest. The five frames give the background
    // half a second to reach its place.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            works->OnTabButtonClicked();
        frames(5);
        const Step& step = steps[i];
        EXPECT_EQ(works->showInProgress(), step.inProgress) << i;
        EXPECT_FLOAT_EQ(works->tabBG->anchoredPosition().x, step.x) << i;
        EXPECT_EQ(works->textInProgress->color(), step.inProgressText) << i;
        EXPECT_EQ(works->textComplete->color(), step.completeText) << i;
    }

    // Tapping the segment already showing changes nothing.
    tap("Menu/MyWorksScreen/Tabs/InProgress");
    EXPECT_TRUE(works->showInProgress());
}

TEST_F(MyWorksScreenTest, ShowReadsTheListAgainAndAnEmptyTabSaysWhatWillAppear) {
    works->Show();
    frames(1);
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(works->emptyState->isActiveSelf());
    EXPECT_EQ(works->emptyText->text(), "Pictures you start appear here");

    // The new save arrives while the screen still has its empty list, so the second Show has to
    // read the pictures again.
    play({played("owl", false)});
    works->Show();
    frames(1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"owl"}));
    EXPECT_FALSE(works->emptyState->isActiveSelf());

    // The owl is started but not finished, so the completed tab is empty and shows its own text.
    works->OnTabButtonClicked();
    EXPECT_TRUE(works->emptyState->isActiveSelf());
    EXPECT_EQ(works->emptyText->text(), "Pictures you finish appear here");
}

TEST_F(MyWorksScreenTest, SyncOpensTheCloudMenuWithItsSignInFormAndCloseGoesBack) {
    huebook::StateMachine& states = *huebook::StateMachine::Instance();
    engine::Node& under = engine->createNode("Under");
    // A bare state below the popup gives the close button something to go back to, which the test
    // can recognise by its address.
    auto& menuState = under.addComponent<huebook::IState>();
    menuState.guiMain = &under;
    states.PushState(menuState, true);
    // Listens from before the tap, so a complaint that the popup does not exist would be counted.
    engine::log::Capture log;
    tap("Menu/MyWorksScreen/TopBar/Sync/Face");
    auto* shown = dynamic_cast<huebook::CloudSavePopup*>(states.CurrentState());
    ASSERT_NE(shown, nullptr) << "the sync button opened no cloud menu";
    EXPECT_TRUE(shown->node().isActiveSelf());
    // Nobody is signed in here, so the sign-in form is offered and the upload button is hidden.
    EXPECT_EQ(shown->messageText->text(), huebook::CloudSavePopup::kSignedOut);
    EXPECT_TRUE(shown->emailField->isActiveSelf());
    EXPECT_TRUE(shown->signInButton->isActiveSelf());
    EXPECT_FALSE(shown->uploadButton->isActiveSelf());
    EXPECT_EQ(log.count("does not exist"), 0);
    // Half a second for the popup to come in before its close button is tapped.
    frames(5);
    tap("MenuPopupCloudSave/Card/Header/Close");
    EXPECT_EQ(states.CurrentState(), &menuState) << "the close button closes it";
    // The state stack has already gone back while the popup itself is still on its way out.
    EXPECT_EQ(shown->popup->state(), huebook::Popup::State::Hidding);
}

TEST_F(MyWorksScreenTest, TheAchievementsDriveTheBadgeCount) {
    works->setClaimableCount(3);
    works->addClaimable();
    EXPECT_EQ(works->alertDisplay->AlertCount(), 4);
    works->removeClaimable();
    EXPECT_EQ(works->alertDisplay->AlertCount(), 3);
    // Removing from zero must stay at zero; a count of -1 would swallow the next achievement.
    works->setClaimableCount(0);
    works->removeClaimable();
    EXPECT_EQ(works->alertDisplay->AlertCount(), 0);
    EXPECT_FALSE(works->alertDisplay->AlertImage->isActiveSelf());
}

TEST_F(MyWorksScreenTest, TheBadgeFollowsTheAchievementsWhileTheScreenIsEnabled) {
    using huebook::AchievementManager;
    // The first event sets the count to 2 and the next adds one, which makes 3; the claim takes it
    // back to 2.
    AchievementManager::OnAllAchievementsUpdated.invoke("test", 2);
    AchievementManager::OnClaimable.invoke("test");
    EXPECT_EQ(works->alertDisplay->AlertCount(), 3);
    AchievementManager::OnClaimed.invoke("test");
    EXPECT_EQ(works->alertDisplay->AlertCount(), 2);
    EXPECT_TRUE(works->alertDisplay->AlertImage->isActiveSelf());

    // Disabled, it hears nothing (and a destroyed screen is never called).
    works->node().setActive(false);
    AchievementManager::OnClaimable.invoke("test");
    works->node().setActive(true);
    // The event fired while the screen was disabled is neither counted then nor made up for on
    // enabling; 3 here would mean that the screen had still been listening.
    EXPECT_EQ(works->alertDisplay->AlertCount(), 2);
}

TEST_F(MyWorksScreenTest, TheAchievementsButtonOpensTheListOverMyWorks) {
    ASSERT_TRUE(works->achievementsScreen);
    EXPECT_FALSE(works->achievementsScreen->isShown());
    tap("Menu/MyWorksScreen/TopBar/Achievements/Face");
    EXPECT_TRUE(works->achievementsScreen->isShown());
    tap("Menu/MyWorksScreen/Achievements/TopBar/Close/Face");
    EXPECT_FALSE(works->achievementsScreen->isShown());

    // My works hiding (another sub-screen shows) takes the list with it.
    works->OnButtonAchievements();
    EXPECT_TRUE(works->achievementsScreen->isShown());
    // Hides the screen the way a switch of sub-screen does. The list lies over it and would
    // otherwise still be open on the next visit.
    works->node().getComponent<huebook::Screen>()->Hide(false, true);
    frames(2);
    EXPECT_FALSE(works->achievementsScreen->isShown());
}

TEST_F(MyWorksScreenTest, TheListShowsEachRowsProgressAndClaimsWhileItStaysCurrent) {
    using huebook::AchievementManager;
    using huebook::StatisticId;
    // The fixture's scene has no achievement manager, so this test adds one and initializes it
    // before the list is opened.
    engine->buildDeferred(engine->sceneRoot(), [](engine::Node& root) {
        root.createChild("AchievementManager").addComponent<AchievementManager>();
    });
    AchievementManager& achievements = *AchievementManager::Instance();
    achievements.Init();
    // The shipped list: the first row counts coloured regions, its first tier at 50.
    ASSERT_FALSE(achievements.Achievements().empty());
    ASSERT_EQ(achievements.Achievements()[0].UnlockStatistic, StatisticId::RegionColored);
    ASSERT_EQ(achievements.Achievements()[0].Tiers[0].UnlockThreshold, 50.0f);
    achievements.AddStatistic(StatisticId::RegionColored, 20.0f);
    works->OnButtonAchievements();
    frames(3);
    huebook::AchievementItem* row = nullptr;
    // Picks the row by its index, so the order in which components are found does not matter.
    for (auto* item : engine->findComponents<huebook::AchievementItem>())
        row = item->index() == 0 ? item : row;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->progressText->text(), "20/50");
    EXPECT_EQ(row->title->text(), "First strokes");
    // The fill is set by its right offset: at 20 of 50 it ends 264 units short, which stands for
    // the missing 60 percent.
    EXPECT_FLOAT_EQ(row->progressFill->offsetMax().x, -264.0f);
    EXPECT_TRUE(row->progressBar->isActiveSelf());
    EXPECT_FALSE(row->claimButton->isActiveSelf());

    // Reaching the tier while the list shows turns the bar into the claim button.
    achievements.AddStatistic(StatisticId::RegionColored, 30.0f);
    // 20 and 30 make exactly 50, and reaching the threshold is enough. No frame runs in between,
    // so the row and the badge must change within the AddStatistic call.
    EXPECT_FALSE(row->progressBar->isActiveSelf());
    EXPECT_TRUE(row->claimButton->isActiveSelf());
    EXPECT_EQ(works->alertDisplay->AlertCount(), 1);
    // (This scene's currencies have no boosters; the game's run checks the balances.)
    uitest::tap(*engine, *row->claimButton, kFrameSeconds);
    EXPECT_EQ(achievements.Achievements()[0].GetNextClaimableTier(), 1);
    EXPECT_EQ(works->alertDisplay->AlertCount(), 0);
    EXPECT_TRUE(row->progressBar->isActiveSelf());
    // Claiming does not reset the count: the 50 regions stay and are now measured against the next
    // tier's 500.
    EXPECT_EQ(row->progressText->text(), "50/500");
}

}  // namespace
}  // namespace menustest
