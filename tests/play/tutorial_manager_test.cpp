// The play screen's three lessons on the whole play screen: which step starts
// when, the free booster, the saved state and leaving a picture mid-step.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/node.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "game_screen_fixture.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "play/tutorial_manager.h"
#include "screens/screen.h"
#include "tests/support/silent_tracking.h"

namespace playtest {
namespace {

using huebook::TutorialManager;
using Running = huebook::TutorialPort::Running;
using States = std::array<std::int32_t, 3>;

// Puts a real manager on a node of its own under the scene root, beside the play screen that the
// base fixture builds. That lets a test destroy and rebuild the manager while the screen stays as
// it is.
class TutorialManagerTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so this one has to stop by
        // itself before it uses game.
        if (HasFatalFailure())
            return;
        game->screen->Show(false, true);
        startManager();
    }
    void startManager() {
        managerNode_ = &engine->sceneRoot().createChild("TutorialManager");
        manager = &managerNode_->addComponent<TutorialManager>();
    }
    // The manager goes away (writing its file) and a new one reads it back.
    void restartManager() {
        managerNode_->destroy();
        // destroy() is only a request. The frame carries it out, so that the old manager is gone
        // and its file written before the new one reads it.
        frames(1);
        startManager();
    }
    // Give takes a change, not a total: bringing a balance of 3 down to 0 passes -3.
    void setBalance(const char* currency, int amount) {
        currencies().Give(currency, amount - currencies().GetAmount(currency));
    }
    // A node already asked to go counts as gone, even if findChild still returns it until the next
    // frame. Tests can therefore check right after a step ends, without running a frame.
    bool shownUnderScreen(const char* name) {
        engine::Node* found = game->node().findChild(name);
        return found && !found->isDestroyRequested();
    }

    // restartManager points this at a new object, so a copy of the pointer taken before a restart
    // must not be used after it.
    TutorialManager* manager = nullptr;

private:
    engine::Node* managerNode_ = nullptr;
};

// CleanTutorial ends each step by hand, so the order comes from the saved states alone: they go
// from no lesson shown to {1, 1, 1}, one entry per check.
TEST_F(TutorialManagerTest, TheStepsStartInOrderOneACheckAndNoneAfterTheThird) {
    const struct {
        Running running;
        const char* guide;
    } steps[] = {
        {Running::Find, "Pick a color from the pallette"},
        {Running::Bomb, "Bomb booster has been unlocked.\nTry it the first time for FREE!"},
        {Running::Paint, "Paint booster has been unlocked.\nTry it the first time for FREE!"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(manager->CheckTutorial());
        EXPECT_EQ(manager->currentTutorial(), step.running);
        EXPECT_EQ(manager->guideText(), step.guide);
        EXPECT_TRUE(shownUnderScreen("TutorialMask"));
        EXPECT_TRUE(shownUnderScreen("TutorialGuide"));
        manager->CleanTutorial();
        frames(1);
        EXPECT_EQ(manager->currentTutorial(), Running::None);
        EXPECT_FALSE(shownUnderScreen("TutorialMask"));
        EXPECT_FALSE(shownUnderScreen("TutorialGuide"));
    }
    EXPECT_FALSE(manager->CheckTutorial());
    EXPECT_EQ(manager->currentTutorial(), Running::None);
    // The parentheses around States{...} are needed: the preprocessor does not treat braces as
    // grouping and would split the macro's arguments at the commas.
    EXPECT_EQ(manager->tutorialStates, (States{1, 1, 1}));
}

TEST_F(TutorialManagerTest, TheFirstPictureUnselectsThePaletteAndAnyPickedColourEndsTheStep) {
    huebook::ColorList& palette = *game->getColorList();
    // Colour 0 is picked first so that the step has a selection to clear. Without it the check for
    // "not 0" could pass with nothing done.
    palette.OnColorListItemClicked(0, {});
    ASSERT_EQ(palette.SelectedColorIndex, 0);
    ASSERT_TRUE(manager->CheckTutorial());
    ASSERT_EQ(manager->currentTutorial(), Running::Find);
    EXPECT_NE(palette.SelectedColorIndex, 0);

    palette.OnColorListItemClicked(2, {});
    EXPECT_EQ(manager->currentTutorial(), Running::None);
    EXPECT_FALSE(shownUnderScreen("TutorialMask"));
    // Unsubscribed: a later pick does not touch a step that runs by then.
    ASSERT_TRUE(manager->CheckTutorial());
    // The bomb step is running now. Had the find step kept its subscription, this pick would end
    // the bomb step.
    palette.OnColorListItemClicked(1, {});
    EXPECT_EQ(manager->currentTutorial(), Running::Bomb);
}

// Counts the game manager's requests; its first request starts the find step.
class CountingTutorial : public huebook::TutorialPort {
public:
    int checks = 0;
    // Says Find from the first request on and never goes back to None, so for the game the step
    // stays unfinished during the whole test.
    Running currentTutorial() override { return checks > 0 ? Running::Find : Running::None; }
    bool CheckTutorial() override {
        ++checks;
        return true;
    }
};

class TutorialRequestTest : public GameScreenTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, because the first picture loads in there and the request
        // comes with it: the test already finds one check when its body starts.
        huebook::PortSlot<huebook::TutorialPort>::set(&counting);
        GameScreenTest::SetUp();
    }
    void TearDown() override {
        // The slot points at a member of this fixture, so it is emptied before the fixture is
        // taken down.
        huebook::PortSlot<huebook::TutorialPort>::clear(&counting);
        GameScreenTest::TearDown();
    }
    CountingTutorial counting;
};

TEST_F(TutorialRequestTest, TheGameManagerAsksOnceAfterTheFirstPictureOfTheSceneLoads) {
    EXPECT_EQ(counting.checks, 1);
    // The port reports the find step by now, and during that step neither booster button may be
    // showing.
    EXPECT_FALSE(game->bombButton->node().isActiveSelf());
    EXPECT_FALSE(game->paintButton->node().isActiveSelf());
    // Loads the same level again in the same scene. The two frames give a second request time to
    // arrive, so the count of 1 means that none was made.
    gameManager().StartLevel(level, false);
    frames(2);
    EXPECT_EQ(counting.checks, 1);
}

// The states in before choose the step: with {1, 0, 0} the next check starts the bomb, with {1, 1,
// 0} the paint. The flag bomb must agree with them.
struct FreeBoosterCase {
    const char* what;
    States before;
    bool bomb;
};
// GoogleTest finds this through the namespace of its argument and prints the case by name instead
// of as raw bytes.
void PrintTo(const FreeBoosterCase& c, std::ostream* os) {
    *os << c.what;
}

class TutorialFreeBoosterTest : public TutorialManagerTest,
                                public ::testing::WithParamInterface<FreeBoosterCase> {};

// Follows one booster through its lesson: the first press arms it at a balance of 0, a click on
// the picture uses it and ends the step, and the next press is an ordinary one that opens the
// store.
TEST_P(TutorialFreeBoosterTest, ItsBoosterIsFreeOnceWithoutTheStoreAndThenCosts) {
    const FreeBoosterCase& c = GetParam();
    const char* currency = c.bomb ? "bombs" : "paints";
    manager->tutorialStates = c.before;
    ASSERT_TRUE(manager->CheckTutorial());
    ASSERT_EQ(manager->currentTutorial(), c.bomb ? Running::Bomb : Running::Paint);
    // With nothing owned, a press that is not free has to show itself, either by opening the store
    // or by a balance below 0.
    setBalance(currency, 0);
    auto press = [&] { c.bomb ? game->OnBombBoosterClicked() : game->OnPaintBoosterClicked(); };
    auto armed = [&] { return c.bomb ? game->HaveBoosterBomb() : game->HaveBoosterPaint(); };

    press();
    EXPECT_TRUE(armed());
    EXPECT_EQ(store->opened, 0);
    // The press moves the step to its second half: the mask goes so that the picture can be
    // clicked, and the guide stays with a new text.
    EXPECT_FALSE(shownUnderScreen("TutorialMask"));
    EXPECT_TRUE(shownUnderScreen("TutorialGuide"));
    EXPECT_NE(manager->guideText().find(c.bomb ? "Drop the bomb" : "Choose a piece"),
              std::string::npos);
    const Cell uncoloured{5, 0};
    game->OnPixelClicked(uncoloured.x(), uncoloured.y());
    if (c.bomb) {
        EXPECT_TRUE(regionAt(uncoloured).IsColored);
    }
    // Still 0 and not -1: using the free booster took nothing from the balance.
    EXPECT_EQ(currencies().GetAmount(currency), 0);
    EXPECT_EQ(manager->currentTutorial(), Running::None);
    EXPECT_FALSE(shownUnderScreen("TutorialGuide"));

    press();
    EXPECT_FALSE(armed());
    EXPECT_EQ(store->opened, 1);
}

INSTANTIATE_TEST_SUITE_P(BombAndPaint, TutorialFreeBoosterTest,
                         ::testing::Values(FreeBoosterCase{"bomb", {1, 0, 0}, true},
                                           FreeBoosterCase{"paint", {1, 1, 0}, false}));

// Counts the end of the lessons; the rest of the reports are not this test's.
class LessonEndTracker : public uitest::SilentTracking {
public:
    int completed = 0;
    void LogEventTutorialComplete() override { ++completed; }
};

// The first press already reports the end of the lessons, while the step itself goes on until the
// paint is used. That leaves room for a second press, which must not report again.
TEST_F(TutorialManagerTest, PressingThePaintTwiceInItsStepReportsTheLessonsEndOnce) {
    LessonEndTracker tracker;
    huebook::PortSlot<huebook::TrackingPort>::set(&tracker);
    manager->tutorialStates = {1, 1, 0};
    ASSERT_TRUE(manager->CheckTutorial());
    game->OnPaintBoosterClicked();
    game->OnPaintBoosterClicked();
    huebook::PortSlot<huebook::TrackingPort>::clear(&tracker);
    EXPECT_EQ(tracker.completed, 1);
    EXPECT_EQ(manager->currentTutorial(), Running::Paint);
}

// A step is marked as shown when it starts, not when it is finished. So Find, cut off halfway, is
// saved as {1, 0, 0}, and the next check goes on to the bomb.
TEST_F(TutorialManagerTest, AStepLeftUnfinishedIsNotOfferedAgainAfterARestart) {
    ASSERT_TRUE(manager->CheckTutorial());
    ASSERT_EQ(manager->currentTutorial(), Running::Find);
    restartManager();
    EXPECT_EQ(manager->tutorialStates, (States{1, 0, 0}));
    // Only the states are saved. Which step was running is not, so a new manager starts with none.
    EXPECT_EQ(manager->currentTutorial(), Running::None);
    ASSERT_TRUE(manager->CheckTutorial());
    EXPECT_EQ(manager->currentTutorial(), Running::Bomb);
    restartManager();
    EXPECT_EQ(manager->tutorialStates, (States{1, 1, 0}));
}

TEST_F(TutorialManagerTest, LeavingThePictureMidStepRemovesTheMaskAndEndsTheStep) {
    manager->tutorialStates = {1, 0, 0};
    ASSERT_TRUE(manager->CheckTutorial());
    // Arms the bomb, so the picture is left in the second half of the step, with its guide still
    // up.
    game->OnBombBoosterClicked();
    ASSERT_EQ(manager->currentTutorial(), Running::Bomb);
    game->node().setActive(false);
    frames(1);
    EXPECT_EQ(manager->currentTutorial(), Running::None);
    // Looks for the nodes directly instead of through shownUnderScreen: after a frame they must be
    // really gone, not just asked to go.
    EXPECT_EQ(game->node().findChild("TutorialMask"), nullptr);
    EXPECT_EQ(game->node().findChild("TutorialGuide"), nullptr);
    // The bomb step was shown: the next picture offers the paint.
    game->node().setActive(true);
    ASSERT_TRUE(manager->CheckTutorial());
    EXPECT_EQ(manager->currentTutorial(), Running::Paint);
}

// Both preferences say 1, which differs from each list in the cases, so the result shows which
// source was used. A full list wins: [1,0,0] stays {1, 0, 0}. The short [0,0] is dropped whole,
// not filled up, and gives {1, 1, 0}. Text in place of the list does the same.
TEST_F(TutorialManagerTest, ASaveWithFewerThanThreeStatesFallsBackToTheOlderPreferences) {
    engine->preferences().setInt(TutorialManager::kLegacyFindKey, 1);
    engine->preferences().setInt(TutorialManager::kLegacyBombKey, 1);
    const struct {
        const char* what;
        GameCore::SaveData save;
        States expected;
    } cases[] = {
        {"three states", GameCore::SaveData::parse(R"({"states":[1,0,0]})"), {1, 0, 0}},
        {"two states", GameCore::SaveData::parse(R"({"states":[0,0]})"), {1, 1, 0}},
        {"no list", GameCore::SaveData::parse(R"({"states":"all"})"), {1, 1, 0}},
    };
    for (const auto& c : cases) {
        manager->LoadSaveData(true, c.save);
        EXPECT_EQ(manager->tutorialStates, c.expected) << c.what;
    }
    // The last case left {1, 1, 0}, so a state taken from the preferences is written out in the
    // newer list form.
    EXPECT_EQ(manager->Save().dump(), R"({"states":[1,1,0]})");
}

}  // namespace
}  // namespace playtest
