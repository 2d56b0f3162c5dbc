/*
 * Drives TrackingManager against a real engine whose preferences live in a temporary folder, and
 * checks the exact analytics calls that come out. Events travel from TrackingManager through an
 * AnalyticsManager to two recording agents, which write into one shared vector. Tests act on the
 * tracker, then call take(), which turns the recorded calls into text lines and empties the
 * vector. State that must outlast the process is tested by restart(), which tears everything down
 * and builds it again over the same folder.
 */
#include "gameops/tracking_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics_fakes.h"
#include "gameops/analytics_manager.h"
#include "model/catalogue.h"

namespace {

namespace fs = std::filesystem;
using namespace analyticstest;

class TrackingManagerTest : public ::testing::Test {
protected:
    // The process id and the test name make the folder unique, so tests run side by side do not
    // read each other's saved preferences.
    TrackingManagerTest()
        : folder_(fs::temp_directory_path() /
                  ("huebook-tracking-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        launch();
    }
    ~TrackingManagerTest() override {
        // stop() saves the preferences, so the folder can be deleted only afterwards.
        stop();
        fs::remove_all(folder_);
    }
    // Construction follows the dependencies: the host needs the engine, the manager needs the
    // host, and both agents are added before Start().
    void launch() {
        engine_ = std::make_unique<engine::Engine>(engine::EngineDesc{.dataFolder = folder_});
        host_ = std::make_unique<FakeHost>(*engine_);
        manager_ = std::make_unique<AnalyticsManager>(30, *host_);
        manager_->AddAgent(std::make_unique<RecordingAgent>(true, calls_));
        manager_->AddAgent(std::make_unique<RecordingAgent>(false, calls_));
        manager_->Start();
        tracking_ = &engine_->createNode("Operations").addComponent<TrackingManager>();
        tracking_->analytics = manager_.get();
        // Drops whatever starting up recorded, so a test sees only the calls it causes itself.
        calls_.clear();
    }
    // Takes things down in the reverse order of launch() and saves the preferences while the
    // engine still exists. Afterwards engine_ is null, so a test that calls this itself must call
    // launch() again before it ends, because the destructor calls stop() once more.
    void stop() {
        tracking_ = nullptr;
        manager_.reset();
        host_.reset();
        engine_->preferences().save();
        engine_.reset();
    }
    void restart() {
        stop();
        launch();
    }
    // What the game manager does when a picture is completed.
    void complete(const std::string& name, const JsonLevelData* record = nullptr) {
        // The four picture events go out before the helper raises the stored count, so they see
        // the state from before this completion. Recompleted is asked first and stays silent the
        // first time round.
        tracking_->LogEventPictureRecompleted(name);
        tracking_->LogEventPictureFirstCompleted(name);
        tracking_->LogEventFirstPictureCompleted(name);
        tracking_->LogEventDailyPictureFirstCompleted(name, record);
        auto& prefs = engine_->preferences();
        prefs.setInt("Complete_" + name, prefs.getInt("Complete_" + name, 0) + 1);
        tracking_->LogEventFinishedGameCount();
    }
    // The events sent, as "name key=value ..." lines, then forgotten.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        for (const Call& call : calls_) {
            std::string line = call.what + " " + call.name;
            // Parameters are appended in the order the call holds them, so the expected strings
            // pin that order too. Values appear as analyticsValueText writes them: 5.0f as 5, true
            // as True.
            for (const auto& [key, value] : call.parameters)
                line += " " + key + "=" + analyticsValueText(value);
            out.push_back(line);
        }
        calls_.clear();
        return out;
    }

    fs::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<FakeHost> host_;
    std::unique_ptr<AnalyticsManager> manager_;
    // Owned by its engine node, so it is valid only between launch() and stop().
    TrackingManager* tracking_ = nullptr;
    // Both agents record here, which keeps the order of calls between them. Only launch() and
    // take() empty it.
    std::vector<Call> calls_;
};

TEST_F(TrackingManagerTest, ItAnswersTheGamesTrackingPortWhileItLives) {
    EXPECT_EQ(PortSlot<TrackingPort>::get(), tracking_);
    tracking_->node().destroy();
    // The slot is checked after one step, which lets the engine finish removing the destroyed
    // node.
    engine_->step();
    EXPECT_EQ(PortSlot<TrackingPort>::get(), nullptr);
}

TEST_F(TrackingManagerTest, TheFirstColouringIsSentOnceAcrossPicturesAndRestarts) {
    tracking_->LogEventFirstColored("cat");
    tracking_->LogEventFirstColored("cat");
    tracking_->LogEventFirstColored("dog");
    // The relaunch empties calls_, so the take() below speaks for the session after the restart
    // alone.
    restart();
    tracking_->LogEventFirstColored("dog");
    EXPECT_TRUE(take().empty());
    // The folder is wiped between stop() and launch(). Wiping it earlier would let the save inside
    // stop() write the old state back.
    stop();
    fs::remove_all(folder_);
    launch();
    tracking_->LogEventFirstColored("dog");
    EXPECT_EQ(take(),
              std::vector<std::string>{"fb:LogEventWithParameters First_Colored Picture_ID=dog"});
}

TEST_F(TrackingManagerTest, EveryEventGoesToFirebaseOnlyWithItsParameters) {
    struct Case {
        std::function<void(TrackingManager&)> act;
        std::string sent;
    };
    // The expected daily id joins year, month and day without padding: 2021, 3, 7 gives 2021_3_7.
    const JsonLevelData daily{.year = 2021, .month = 3, .day = 7, .dailyPicture = true};
    // Some inputs do not reach the event as given: START_GAME turns 40005 into level=6, while
    // earn_virtual_currency sends its 100005 unchanged, and Free_Find_Color_Tapped drops the
    // picture name.
    const std::vector<Case> cases = {
        {[](auto& t) { t.LogEventFirstSessionStarted(); }, "fb:LogEvent First_Session_Started"},
        {[](auto& t) { t.LogEventFirstChoseNumber("p"); },
         "fb:LogEventWithParameters First_Chose_Number Picture_ID=p"},
        {[](auto& t) { t.LogEventFirstPaintUsed("p"); },
         "fb:LogEventWithParameters First_Paint_Used Picture_ID=p"},
        {[](auto& t) { t.LogEventFirstBombUsed("p"); },
         "fb:LogEventWithParameters First_Bomb_Used Picture_ID=p"},
        {[](auto& t) { t.LogEventFirstFindColorUsed("p"); },
         "fb:LogEventWithParameters First_Find_Color_Used Picture_ID=p"},
        {[](auto& t) { t.LogEventFirstPictureStarted("p"); },
         "fb:LogEventWithParameters First_Picture_Started Picture_ID=p"},
        {[](auto& t) { t.LogEventPictureFirstStarted("p"); },
         "fb:LogEventWithParameters Picture_First_Started Picture_ID=p"},
        {[](auto& t) { t.LogEventPaintBoosterUsed("p"); },
         "fb:LogEventWithParameters Paint_Booster_Used Picture_ID=p"},
        {[](auto& t) { t.LogEventBombBoosterUsed("p"); },
         "fb:LogEventWithParameters Bomb_Booster_Used Picture_ID=p"},
        {[](auto& t) { t.LogEventFindColorUsed("p"); },
         "fb:LogEventWithParameters Find_Color_Used Picture_ID=p"},
        {[](auto& t) { t.LogEventFreeFindColorTapped("p"); }, "fb:LogEvent Free_Find_Color_Tapped"},
        {[&daily](auto& t) { t.LogEventDailyPictureFirstStarted("d", &daily); },
         "fb:LogEventWithParameters Daily_Picture_First_Started Daily_Picture_ID=2021_3_7"},
        {[](auto& t) { t.LogEventPictureShared("p"); },
         "fb:LogEventWithParameters Picture_Shared Picture_ID=p"},
        {[](auto& t) { t.LogEventIAPChose("pack"); },
         "fb:LogEventWithParameters IAP_Chose IAP_ID=pack"},
        {[](auto& t) { t.LogEventIAPSuccessfullyPurchased("pack"); },
         "fb:LogEventWithParameters IAP_Successfully_Purchased IAP_ID=pack"},
        {[](auto& t) { t.LogEventInterstitialShown(); }, "fb:LogEvent Interstitial_Shown"},
        {[](auto& t) { t.LogEventStartGame(40005); },
         "fb:LogEventWithParameters START_GAME level=6"},
        {[](auto& t) { t.LogEventRewardedAds(PropFrom::ShopWatchAds); },
         "fb:LogEventWithParameters TRACK_REWARDED_ADS screen_name=ShopWatchAds"},
        {[](auto& t) { t.LogEventEndMission(4, 2, true); },
         "fb:LogEventWithParameters END_MISSION ID=4 MISSION_PHASE=2 complete=True"},
        {[](auto& t) { t.LogEventEarnVirtualCurrency("shop", "coins", 5.0f, 100005, 2); },
         "fb:LogEventWithParameters earn_virtual_currency from=shop virtual_currency_name=coins "
         "value=5 level=100005 chapter=2"},
    };
    // The cases share one tracker and its preferences, so a once-only event may appear in the
    // table just once.
    for (const Case& c : cases) {
        c.act(*tracking_);
        EXPECT_EQ(take(), std::vector<std::string>{c.sent});
    }
    // Same date as the daily record but without the dailyPicture flag, so the flag decides and not
    // the date. The second call repeats "d", which the table above has already started.
    const JsonLevelData ordinary{.year = 2021, .month = 3, .day = 7};
    tracking_->LogEventDailyPictureFirstStarted("o", &ordinary);
    tracking_->LogEventDailyPictureFirstStarted("d", &daily);
    EXPECT_TRUE(take().empty()) << "a picture that is not daily, and a daily one started again";
}

TEST_F(TrackingManagerTest, CompletingTwiceSendsFirstThenRecompletedWithThePlayingTime) {
    // Playing time adds up per picture: 5 + 5 gives the Duration=10 below. Completing does not
    // clear it, so 5 more gives 15 for the recompletion.
    tracking_->SetDurationPicture("cat", 5);
    tracking_->SetDurationPicture("cat", 5);
    complete("cat");
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "fb:LogEventWithParameters Picture_First_Completed Picture_ID=cat "
                          "Duration=10",
                          "fb:LogEventWithParameters First_Picture_Completed Picture_ID=cat",
                          "ua:LogEvent finish_1st_game_d1"}));
    // One completion leaves 2: the tracking calls have already stored 1 by the time complete()
    // reads the count and adds its own.
    EXPECT_EQ(engine_->preferences().getInt("Complete_cat"), 2);
    tracking_->SetDurationPicture("cat", 5);
    complete("cat");
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "fb:LogEventWithParameters Picture_Recompleted Picture_ID=cat "
                          "Duration=15",
                          "ua:LogEvent finish_2nd_game"}));
}

TEST_F(TrackingManagerTest, ARestartResetsThePlayingTime) {
    tracking_->SetDurationPicture("cat", 5);
    // Restarting sets the time back to 0, so the completion reports the 5 added afterwards and not
    // 10.
    tracking_->LogEventPictureRestarted("cat");
    EXPECT_EQ(tracking_->GetDurationPicture("cat"), 0.0f);
    tracking_->SetDurationPicture("cat", 5);
    const JsonLevelData daily{.year = 2021, .month = 3, .day = 7, .dailyPicture = true};
    complete("cat", &daily);
    const std::vector<std::string> sent = take();
    // Positions follow the order of calls: the restart is 0, then complete() sends
    // Picture_First_Completed, First_Picture_Completed and the daily event as 1, 2 and 3.
    EXPECT_EQ(sent.front(), "fb:LogEventWithParameters Picture_Restarted Picture_ID=cat");
    EXPECT_EQ(sent[1],
              "fb:LogEventWithParameters Picture_First_Completed Picture_ID=cat Duration=5");
    EXPECT_EQ(sent[3],
              "fb:LogEventWithParameters Daily_Picture_First_Completed "
              "Daily_Picture_ID=2021_3_7 Duration=5");
}

TEST_F(TrackingManagerTest, OnlyAHigherPriceTierIsSent) {
    // 2 is sent as the first tier, 1 is lower, 3 is a new highest, and the second 3 only equals
    // it, so two events remain.
    for (float tier : {2.0f, 1.0f, 3.0f, 3.0f})
        tracking_->LogEventHighestIAPPurchased(tier);
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "fb:LogEventWithParameters Highest_IAP_Purchased Price_Tier=2",
                          "fb:LogEventWithParameters Highest_IAP_Purchased Price_Tier=3"}));
}

TEST_F(TrackingManagerTest, TheTutorialsEndIsTrackedAndToldToUserAcquisition) {
    tracking_->LogEventTutorialComplete();
    EXPECT_EQ(take(), (std::vector<std::string>{"fb:LogEvent Tutorial_Complete",
                                                "ua:LogEvent finish_tutorial"}));
}

TEST_F(TrackingManagerTest, WithoutAnAnalyticsManagerNothingIsSentAndNothingBreaks) {
    // The two calls cover both routes: sharing a picture normally reaches the fb agent, and the
    // finished-game count the ua agent.
    tracking_->analytics = nullptr;
    tracking_->LogEventPictureShared("cat");
    tracking_->LogEventFinishedGameCount();
    EXPECT_TRUE(take().empty());
}

}  // namespace
