/*
 * Runs the achievement manager inside a real engine over a temporary data folder, so that saving,
 * restarting and day changes are exercised together. A test starts a run at a chosen moment, feeds
 * it through the reports port or by adding to a statistic directly, then checks statistics, claims
 * and currency balances. A run can end normally, which saves, or be killed, which skips that save;
 * the next start reads back whatever reached the disk. Three static events feed a badge count in
 * the fixture, the way a listener outside the manager would keep it.
 */
#include "game/achievement_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "engine/core/preferences.h"
#include "game_scene.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;
using namespace std::chrono_literals;

// Two achievements: pictures completed (1, 3, 10) and days played (2).
constexpr const char* kManifest = R"({"Achievements":[
  {"Title":"Finisher","UnlockStatistic":1,"Tiers":[
    {"Description":"one","UnlockThreshold":1,"Rewards":{"FindAmount":1}},
    {"Description":"three","UnlockThreshold":3,"Rewards":{"BombAmount":2}},
    {"Description":"ten","UnlockThreshold":10,"Rewards":{"PaintAmount":3}}]},
  {"Title":"Regular","UnlockStatistic":4,"Tiers":[
    {"Description":"two days","UnlockThreshold":2,"Rewards":{"FindAmount":5}}]}]})";

// 2027-01-04 10:00 UTC.
const std::chrono::system_clock::time_point kDay1{std::chrono::seconds{1799056800}};

// The fixture owns the folder and the engine of the current run. Both outlast a single run: the
// folder carries the saves from one start to the next, and the badge counters keep their values
// until a test resets them.
class AchievementManagerTest : public ::testing::Test {
protected:
    // The manifest and the listeners are in place before any engine exists, because a run reads
    // the list and announces its first count while it starts.
    AchievementManagerTest() : root_(test::freshFolder("achievements")) {
        writeManifest(kManifest);
        claimable_ = 0;
        AchievementManager::OnAllAchievementsUpdated.add(onAll_);
        AchievementManager::OnClaimable.add(onClaimable_);
        AchievementManager::OnClaimed.add(onClaimed_);
    }
    // The events are static and outlive the fixture, so the callbacks, which capture this, are
    // taken off before their members die. The engine goes before the folder, because ending a run
    // may still write a save there.
    ~AchievementManagerTest() override {
        AchievementManager::OnAllAchievementsUpdated.remove(onAll_);
        AchievementManager::OnClaimable.remove(onClaimable_);
        AchievementManager::OnClaimed.remove(onClaimed_);
        engine_.reset();
        fs::remove_all(root_);
    }

    // Replaces the whole manifest. A run that has already started keeps the list it read, so a
    // test calls this before start().
    void writeManifest(const std::string& text) {
        fs::create_directories(root_ / "assets" / "Achievements");
        engine::files::writeTextAtomically(root_ / "assets" / "Achievements" / "achievements.json",
                                           text);
    }

    // A run of the game at a moment: a fresh engine over the same folders.
    AchievementManager& start(std::chrono::system_clock::time_point at = kDay1) {
        // The old run has to end before the new one is built. Assigning the new engine straight
        // over the old would construct it while the old one and its instances were still alive.
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineDesc{.dataFolder = root_ / "data", .assetsFolder = root_ / "assets"});
        // With a zero offset the local day ends at UTC midnight, 14 hours after kDay1. The clock
        // is set before the scene is built, so the first login check already sees the chosen
        // moment.
        engine_->clock().setLocalOffset(0s);
        engine_->clock().setUtcNow(at);
        // The save and currency managers are created ahead of the achievement manager, which needs
        // saved state and pays its rewards in currencies.
        engine_->buildDeferred(engine_->sceneRoot(), [](engine::Node& root) {
            root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
            root.createChild("CurrencyManager").addComponent<CurrencyManager>().currencyInfos =
                test::gameCurrencies();
            root.createChild("AchievementManager").addComponent<AchievementManager>();
        });
        // The returned reference belongs to this run's scene. It is dead after the next start(),
        // kill() or reset of the engine.
        AchievementManager& manager = *AchievementManager::Instance();
        manager.Init();
        return manager;
    }
    // The run ends without the save at exit, as when the game is killed.
    void kill() {
        // The flag must be set while the save manager still exists, as the reset on the next line
        // destroys it. What the run had already written stays on disk.
        GameCore::SaveManager::Instance()->SkipSaving = true;
        engine_.reset();
    }
    // A missing file reads as empty text, so a comparison fails with a readable difference.
    std::string savedText() {
        return engine::files::readText(root_ / "data" / "SaveFiles" / "achievement_manager.json")
            .value_or("");
    }

    // The static list holds a share of each record until the process ends, so no record dies
    // during a test, whatever the picture keeps of it.
    static std::shared_ptr<LevelData> picture(JsonLevelData record) {
        records_.push_back(std::make_shared<JsonLevelData>(std::move(record)));
        return std::make_shared<LevelData>(records_.back());
    }
    // The port is looked up on each call, so after a restart the reports reach the manager
    // registered at that time and not one held from an earlier run.
    static AchievementReportsPort& reports() {
        AchievementReportsPort* port = PortSlot<AchievementReportsPort>::get();
        EXPECT_NE(port, nullptr);
        return *port;
    }

    fs::path root_;
    std::unique_ptr<engine::Engine> engine_;
    inline static std::vector<JsonLevelDataRef> records_;
    // A badge count kept from events alone: the recount overwrites it, a claimable event adds one
    // and a claim takes one away. If the manager raised an event too many or too few, this would
    // drift from the true count.
    int claimable_ = 0;
    // Counts the claimable events by themselves, which tells a count reached through events from
    // one set by the recount.
    int claimableEvents_ = 0;
    GameCore::Callback<int> onAll_{[this](int count) { claimable_ = count; }};
    GameCore::Callback<> onClaimable_{[this] {
        ++claimable_;
        ++claimableEvents_;
    }};
    GameCore::Callback<> onClaimed_{[this] { --claimable_; }};
};

// One report fans out to four statistics: all pictures, daily pictures, the Nature category and
// today's pictures. The premium one stays at zero because the record does not set that flag.
TEST_F(AchievementManagerTest, ACompletedDailyPictureCountsForBothStatistics) {
    AchievementManager& manager = start();
    reports().onLevelCompleted(
        picture({.dailyPicture = true, .category = "Nature", .name = "sunflower"}));
    EXPECT_EQ(manager.GetStatistic(StatisticId::PictureCompleted), 1.0f);
    EXPECT_EQ(manager.GetStatistic(StatisticId::DailyPictureCompleted), 1.0f);
    EXPECT_EQ(manager.GetStatistic(StatisticId::NaturePictureCompleted), 1.0f);
    EXPECT_EQ(manager.GetStatistic(StatisticId::PictureCompletedInADay), 1.0f);
    EXPECT_EQ(manager.GetStatistic(StatisticId::PremiumPictureCompleted), 0.0f);
}

// The same picture object is reported twice on purpose: completions are counted, not distinct
// pictures.
TEST_F(AchievementManagerTest, APictureCompletedTwiceCountsOncePerCompletion) {
    AchievementManager& manager = start();
    auto cat = picture({.category = "Animals", .name = "cat"});
    reports().onLevelCompleted(cat);
    reports().onLevelCompleted(cat);
    EXPECT_EQ(manager.GetStatistic(StatisticId::PictureCompleted), 2.0f);
    EXPECT_EQ(manager.GetStatistic(StatisticId::AnimalsPictureCompleted), 2.0f);
    EXPECT_EQ(manager.GetStatistic(StatisticId::PictureCompletedInADay), 2.0f);
    EXPECT_EQ(manager.pictureCompletedToday(), 2);
}

TEST_F(AchievementManagerTest, OnlyTheCurrentScenesManagerHearsTheReports) {
    start();
    reports().onRegionColored();
    kill();
    // Ending the run empties the slot, so nothing is left pointing at a destroyed manager.
    EXPECT_EQ(PortSlot<AchievementReportsPort>::get(), nullptr);
    AchievementManager& second = start();
    EXPECT_EQ(PortSlot<AchievementReportsPort>::get(), &second);
    reports().onRegionColored();
    reports().onBoosterUsed();
    reports().onPictureShared();
    EXPECT_EQ(second.GetStatistic(StatisticId::RegionColored), 1.0f);  // the first was never saved
    EXPECT_EQ(second.GetStatistic(StatisticId::BoosterUsed), 1.0f);
    EXPECT_EQ(second.GetStatistic(StatisticId::PictureShared), 1.0f);
}

// Follows one stored login date through midnight, a clock set back, restarts and a long absence.
// The count goes 1, 2, 2, 2, 2, 3.
TEST_F(AchievementManagerTest, TheDayChangeResetsTodaysPicturesAndAddsALoginDayOnce) {
    AchievementManager& manager = start();
    // With no stored login, the first start counts as a new day.
    EXPECT_EQ(manager.GetStatistic(StatisticId::DayLoggedIn), 1.0f);
    reports().onLevelCompleted(picture({.name = "cat"}));
    EXPECT_EQ(manager.pictureCompletedToday(), 1);

    engine_->clock().setUtcNow(kDay1 + 14h + 1min);  // just past midnight
    // The manager notices the new date while the engine steps; moving the clock does nothing by
    // itself.
    engine_->step(2);
    EXPECT_EQ(manager.GetStatistic(StatisticId::DayLoggedIn), 2.0f);
    EXPECT_EQ(manager.GetStatistic(StatisticId::PictureCompletedInADay), 0.0f);
    EXPECT_EQ(manager.pictureCompletedToday(), 0);
    EXPECT_EQ(engine_->preferences().getInt(AchievementManager::kPictureCompletedTodayKey), 0);

    // The clock set back a day and forward again adds nothing.
    engine_->clock().setUtcNow(kDay1);
    // The stored login stays at 5 January when the clock returns to the 4th. Going forward to
    // 01:00 on the 5th is then the same date, not a later one.
    engine_->step(2);
    engine_->clock().setUtcNow(kDay1 + 15h);
    engine_->step(2);
    EXPECT_EQ(manager.GetStatistic(StatisticId::DayLoggedIn), 2.0f);
    // Nor does starting again the same day, or on the earlier day.
    kill();
    // The run before was killed, so a count of 2 here also shows that the login day was stored
    // when it happened and did not wait for the exit.
    EXPECT_EQ(start(kDay1 + 16h).GetStatistic(StatisticId::DayLoggedIn), 2.0f);
    kill();
    EXPECT_EQ(start(kDay1).GetStatistic(StatisticId::DayLoggedIn), 2.0f);
    kill();
    // Many days later: one more day.
    EXPECT_EQ(start(kDay1 + 24h * 9).GetStatistic(StatisticId::DayLoggedIn), 3.0f);
}

// The operations' date change as the session sees it.
class FakeDatePort : public AppDatePort {
public:
    // Forwards to a public event, so a test can announce a date change itself and see whether the
    // manager is still subscribed.
    void subscribeDateChanged(const GameCore::Action& listener) override {
        listeners.add(listener);
    }
    void unsubscribeDateChanged(const GameCore::Action& listener) override {
        listeners.remove(listener);
    }
    GameCore::Event<> listeners;
};

TEST_F(AchievementManagerTest, WithTheOperationsDateChangeTheLoginDayFollowsItOnly) {
    FakeDatePort port;
    // The port is set before start() because the manager subscribes while it starts; the next
    // check relies on that.
    PortSlot<AppDatePort>::set(&port);
    AchievementManager& manager = start();
    EXPECT_TRUE(port.listeners.hasSubscribers());
    EXPECT_EQ(manager.GetStatistic(StatisticId::DayLoggedIn), 1.0f);

    engine_->clock().setUtcNow(kDay1 + 14h + 1min);  // past midnight, not yet told
    engine_->step(2);
    EXPECT_EQ(manager.GetStatistic(StatisticId::DayLoggedIn), 1.0f);
    // The announcement only prompts the check. The date is still compared, which is why the second
    // one on the same day adds nothing.
    port.listeners.invoke("test");
    EXPECT_EQ(manager.GetStatistic(StatisticId::DayLoggedIn), 2.0f);
    port.listeners.invoke("test");
    EXPECT_EQ(manager.GetStatistic(StatisticId::DayLoggedIn), 2.0f) << "the same day again";

    // The fake port is a local, while the engine is a fixture member that outlives this function.
    // The manager therefore has to be gone and unsubscribed before the port leaves scope.
    manager.node().destroy();
    engine_->step();
    EXPECT_FALSE(port.listeners.hasSubscribers()) << "a manager that goes unsubscribes";
    PortSlot<AppDatePort>::clear(&port);
}

TEST_F(AchievementManagerTest, AStoredLastLoginOutOfRangeIsDroppedAndTodayCountsAsNew) {
    // The two ends of the calendar fail differently if kept: after a login in 9999 no later day
    // would ever come, and one in year 1 lies before any real run.
    for (const char* stored : {"9999-12-31 23:59:59", "0001-01-01 00:00:00"}) {
        start();
        engine_->preferences().setString(AchievementManager::kLastLoginTimeKey, stored);
        // The preferences are written out here because the run is about to be killed.
        ASSERT_TRUE(engine_->preferences().save());
        kill();
        // Declared inside the loop, so the second value cannot pass on the message logged for the
        // first.
        engine::log::Capture log;
        // Days later: the day counts, and so does the next one.
        AchievementManager& manager = start(kDay1 + 24h * 5);
        EXPECT_TRUE(log.contains("is out of range")) << stored;
        // Taken as a starting point and not as a fixed number, since the folder and its day count
        // carry over from the first value to the second.
        const float days = manager.GetStatistic(StatisticId::DayLoggedIn);
        engine_->clock().setUtcNow(kDay1 + 24h * 6);
        engine_->step(2);
        EXPECT_EQ(manager.GetStatistic(StatisticId::DayLoggedIn), days + 1.0f) << stored;
        EXPECT_NE(engine_->preferences().getString(AchievementManager::kLastLoginTimeKey), stored);
        kill();
    }
}

TEST_F(AchievementManagerTest, TodaysPicturesSurviveARestartOnTheSameDay) {
    start();
    reports().onLevelCompleted(picture({.name = "cat"}));
    reports().onLevelCompleted(picture({.name = "dog"}));
    kill();
    // Eleven o'clock on the same day: the two pictures are restored, and the third brings the
    // day's statistic to 3 instead of starting again at 1.
    AchievementManager& manager = start(kDay1 + 1h);
    EXPECT_EQ(manager.pictureCompletedToday(), 2);
    reports().onLevelCompleted(picture({.name = "owl"}));
    EXPECT_EQ(manager.GetStatistic(StatisticId::PictureCompletedInADay), 3.0f);
}

// 12 passes the thresholds 1, 3 and 10 at once. The manager reports one claimable achievement, not
// three tiers, and each claim then uncovers the next tier.
TEST_F(AchievementManagerTest, AJumpOfSeveralThresholdsMakesEachTierClaimableInOrder) {
    AchievementManager& manager = start();
    CurrencyManager& currencies = *CurrencyManager::Instance();
    claimableEvents_ = 0;
    manager.AddStatistic(StatisticId::PictureCompleted, 12.0f);
    EXPECT_EQ(claimableEvents_, 1);
    EXPECT_EQ(manager.GetClaimableAchievementCount(), 1);
    const RewardData expected[] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    for (const RewardData& reward : expected) {
        // The balances are read again before each claim, so the check is on the difference and
        // needs no knowledge of the starting amounts.
        const int finds = currencies.GetAmount(currency::kFinds);
        const int bombs = currencies.GetAmount(currency::kBombs);
        const int paints = currencies.GetAmount(currency::kPaints);
        auto given = manager.TryClaim(0);
        ASSERT_TRUE(given);
        EXPECT_EQ(currencies.GetAmount(currency::kFinds), finds + reward.FindAmount);
        EXPECT_EQ(currencies.GetAmount(currency::kBombs), bombs + reward.BombAmount);
        EXPECT_EQ(currencies.GetAmount(currency::kPaints), paints + reward.PaintAmount);
    }
    // One event for the jump and one after each of the first two claims, as another tier was
    // waiting. The third claim leaves nothing and raises none.
    EXPECT_EQ(claimableEvents_, 3);
    EXPECT_EQ(claimable_, 0);  // the badge count the events keep
    EXPECT_FALSE(manager.TryClaim(0));
    // The list has two achievements, so index 7 is out of range and is refused like a claim with
    // nothing waiting.
    EXPECT_FALSE(manager.TryClaim(7));
}

TEST_F(AchievementManagerTest, AClaimGrantsTheRewardOnceAlsoAcrossARestart) {
    AchievementManager& manager = start();
    manager.AddStatistic(StatisticId::PictureCompleted, 1.0f);
    ASSERT_TRUE(manager.TryClaim(0));
    const int finds = CurrencyManager::Instance()->GetAmount(currency::kFinds);
    // Three finds at the start of a fresh save and one from the first tier.
    EXPECT_EQ(finds, 3 + 1);
    kill();  // the claim saved itself; nothing at exit

    AchievementManager& again = start();
    EXPECT_EQ(claimable_, 0);
    EXPECT_FALSE(again.Achievements()[0].IsClaimable());
    EXPECT_FALSE(again.TryClaim(0));
    // An unchanged balance after the kill shows that the reward reached the disk as well as the
    // claim; one without the other would lose it or allow it twice.
    EXPECT_EQ(CurrencyManager::Instance()->GetAmount(currency::kFinds), finds);
}

TEST_F(AchievementManagerTest, TheBadgeCountComesFromTheRecountAfterARestart) {
    AchievementManager& manager = start();
    manager.AddStatistic(StatisticId::PictureCompleted, 3.0f);
    // The first login already counted 1, so this makes 6 days, past the threshold of 2. Both
    // achievements are now claimable.
    manager.AddStatistic(StatisticId::DayLoggedIn, 5.0f);
    EXPECT_EQ(claimable_, 2);
    engine_.reset();  // saved at exit
    // An impossible value, so the 2 below can only come from the recount. The event counter
    // staying at zero shows that tiers already waiting are not announced again.
    claimable_ = -1;
    claimableEvents_ = 0;
    start();
    EXPECT_EQ(claimable_, 2);
    EXPECT_EQ(claimableEvents_, 0);
}

TEST_F(AchievementManagerTest, ASaveWrittenKilledAndReadBackHoldsStatisticsAndClaimsByteForByte) {
    AchievementManager& manager = start();
    manager.AddStatistic(StatisticId::PictureCompleted, 4.0f);
    manager.AddStatistic(StatisticId::RegionColored, 1234.5f);
    manager.AddStatistic(StatisticId::FullMonthOfDailyPictureCompleted, 0.25f);  // no achievement
    ASSERT_TRUE(manager.TryClaim(0));                                            // saves at once
    const std::string written = savedText();
    // 4 completions reach two tiers and one is claimed, giving [2,1]; one login day is short of
    // two, giving [0,0]. Statistic 5 is today's pictures, set to zero by the login. Statistics
    // come out in the order of their ids, whatever order they were added in.
    EXPECT_EQ(
        written,
        R"({"achievements":[[2,1],[0,0]],"statistics":[[1,4.0],[4,1.0],[5,0.0],[7,1234.5],[8,0.25]]})");
    kill();
    AchievementManager& again = start();
    // The restart is on the same day, so no login day is added and the text can match exactly. The
    // fractions used have exact float values.
    EXPECT_EQ(again.Save().dump(), written);
    EXPECT_EQ(again.GetStatistic(StatisticId::FullMonthOfDailyPictureCompleted), 0.25f);
}

TEST_F(AchievementManagerTest, ABadSavedEntryIsLoggedAndTheRestIsKept) {
    // No run has created the save folder yet, and the file must be there before start() reads it.
    fs::create_directories(root_ / "data" / "SaveFiles");
    engine::files::writeTextAtomically(
        root_ / "data" / "SaveFiles" / "achievement_manager.json",
        R"({"achievements":[[1,"x"],[1,0],[3,3]],"statistics":[[1,2],[99,1],["a",1],[4,1e99],[7,-5]]})");
    engine::log::Capture log;
    AchievementManager& manager = start();
    EXPECT_TRUE(log.contains("[AchievementManager] Saved tiers 0"));
    // The four refused entries are the unknown id 99, the id given as text, 1e99, which no float
    // can hold, and the negative value. Only the pair [1,2] is kept.
    EXPECT_EQ(log.count("[AchievementManager] A saved statistic"), 4);
    EXPECT_EQ(manager.GetStatistic(StatisticId::RegionColored), 0.0f) << "never below nothing";
    EXPECT_EQ(manager.GetStatistic(StatisticId::PictureCompleted), 2.0f);
    // The first came back from its statistic, the second from the save.
    EXPECT_EQ(manager.Achievements()[0].GetCurrentTier(), 1);
    // Its saved day count was refused and today's login makes it 1, below the threshold of 2. The
    // waiting tier can therefore only have come from the saved pair [1,0].
    EXPECT_TRUE(manager.Achievements()[1].IsClaimable());
}

TEST_F(AchievementManagerTest, ABadManifestIsLoggedAndLeavesNoAchievementsButTheCounts) {
    // An achievement without tiers is enough to refuse the list. Statistics do not depend on the
    // list, so counting goes on and only claims have nothing to act on.
    writeManifest(R"({"Achievements":[{"Title":"A","UnlockStatistic":1,"Tiers":[]}]})");
    engine::log::Capture log;
    AchievementManager& manager = start();
    EXPECT_TRUE(log.contains("[AchievementManager] The achievement list"));
    EXPECT_TRUE(manager.Achievements().empty());
    EXPECT_EQ(claimable_, 0);
    reports().onLevelCompleted(picture({.name = "cat"}));
    EXPECT_EQ(manager.GetStatistic(StatisticId::PictureCompleted), 1.0f);
    EXPECT_FALSE(manager.TryClaim(0));
}

}  // namespace
