/*
 * Plays small pictures through GameManager, from start and colouring to completion, saving and
 * listing, using the game's own managers and a fake for menus and ads. The fixture installs the
 * fake, builds the scene and steps the engine once; then the journal begins to listen and a
 * picture is loaded. Tests start that picture, colour it by point or by region, and compare
 * events, save data and files. Those that need a catalogue write its files and call
 * loadCatalogue() themselves, because start-up has already read an empty one.
 */
#include "game/game_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <tuple>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "game/game_ports.h"
#include "game_scene.h"
#include "loaded_level.h"
#include "picture_builders.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;

// A loaded picture of two colours: colour 0 has two regions, colour 1 one.
std::shared_ptr<LevelData> loadedPicture(const std::string& name, JsonLevelDataRef& record) {
    // As the tests use it, points (0,0), (1,0) and (2,0) lie in region 0 and (0,1) in the other
    // region of colour 0. Points (0,2), (1,2) and (3,3) belong to colour 1.
    return test::loadedLevel(name, record, test::twoColourPicture());
}

// Stands in for the menus and the ads: remembers what was asked of it.
struct FakeScreens : ScreensPort, AdsPort {
    std::vector<std::string> calls;
    // The answer given to each interstitial request. Attempts are counted whether or not the ad is
    // "shown", so a test can tell a refused request from none.
    bool interstitialReady = false;
    int interstitialAttempts = 0;
    void Show(const std::string& id) override { calls.push_back("show " + id); }
    void Back() override { calls.push_back("back"); }
    void initializeScreens() override { calls.push_back("init"); }
    void showMenuWait(bool show) override { calls.push_back(show ? "wait" : "unwait"); }
    void releaseMenusForPlay() override {}
    void showPopup(const std::string& id, std::any,
                   std::function<void(bool, std::vector<std::any>)>) override {
        // Only the id is kept; the result callback is not called, so a popup stays unanswered.
        calls.push_back("popup " + id);
    }
    bool ShowInterstitialAd() override {
        ++interstitialAttempts;
        return interstitialReady;
    }
    void ForceShowInterstitial() override {}
    // Answers at once, within the call, that no reward was earned.
    void ShowRewardedAd(const std::string&, std::function<void(bool)> done) override {
        done(false);
    }
};

class GameManagerTest : public ::testing::Test {
protected:
    GameManagerTest()
        : root_(test::freshFolder("game")),
          engine_({.dataFolder = root_ / "data", .assetsFolder = root_ / "assets"}) {
        // Both ports are set before the scene is built, so the managers already find the fake
        // during start-up.
        PortSlot<ScreensPort>::set(&screens_);
        PortSlot<AdsPort>::set(&screens_);
        engine_.buildDeferred(engine_.sceneRoot(), test::buildGameScene);
        engine_.step();  // first frames: start-up loads the (empty) catalogue
        // Listening starts after the first step, which keeps start-up events out of the journal.
        // The event manager must exist by now, since listen() registers with its instance.
        journal_.listen();
        level_ = loadedPicture("cat", record_);
    }
    ~GameManagerTest() override {
        // The slots hold plain pointers to screens_, so they are emptied before that member is
        // destroyed.
        PortSlot<ScreensPort>::clear(&screens_);
        PortSlot<AdsPort>::clear(&screens_);
        engine::log::setOutputEnabled(true);
    }
    GameManager& game() { return *GameManager::Instance(); }
    // Colours by point and drops the coin flag, which the tests using this form do not check.
    bool colourAt(int x, int y, int colour, bool& completed, bool& hint) {
        bool coins = false;
        return game().TryColorRegion(x, y, colour, completed, hint, coins);
    }

    fs::path root_;
    FakeScreens screens_;
    engine::Engine engine_;
    test::EventJournal journal_;
    JsonLevelDataRef record_;
    std::shared_ptr<LevelData> level_;
};

TEST_F(GameManagerTest, PictureAlreadyInMemoryFinishesLoadingBeforeTheGameScreenShows) {
    // Start-up may have called the screens already; clearing leaves just the calls of StartLevel
    // for the exact comparison.
    screens_.calls.clear();
    game().StartLevel(level_, false);
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"LevelLoadFinished:true"}));
    EXPECT_EQ(screens_.calls, (std::vector<std::string>{"wait", "show game"}));
    EXPECT_EQ(game().ActiveLevelData(), level_);
    EXPECT_EQ(game().CurrentImage, "cat");

    // Leaving the game screen lets go of the active picture.
    game().OnSwitchingScreens("game", "main");
    EXPECT_EQ(game().ActiveLevelData(), nullptr);
}

TEST_F(GameManagerTest, TappingColoursOnceAndTheLastRegionCompletesWithOneLifetimeReward) {
    game().awardHints = true;
    game().StartLevel(level_, false);
    journal_.lines.clear();
    bool completed = false, hint = false;
    EXPECT_TRUE(colourAt(1, 0, 0, completed, hint));
    EXPECT_FALSE(colourAt(2, 0, 0, completed, hint)) << "already coloured";
    EXPECT_FALSE(colourAt(1, 2, 0, completed, hint)) << "a region of another colour";
    // The two refused taps added nothing: region 0 is stored once, and the wrong colour stored no
    // region.
    EXPECT_EQ(level_->LevelSaveData()->coloredRegions, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(colourAt(0, 1, 0, completed, hint));
    EXPECT_TRUE(colourAt(3, 3, 1, completed, hint));
    EXPECT_TRUE(completed);
    EXPECT_TRUE(hint);
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"LevelPlayed", "LevelCompleted"}));
    // The starting 3 finds plus one for completing the picture.
    EXPECT_EQ(CurrencyManager::Instance()->GetAmount("finds"), 4);
    EXPECT_TRUE(level_->LevelSaveData()->isCompleted);
    EXPECT_EQ(level_->LevelSaveData()->startTime, 0.0) << "the point form records no start";

    // Deleting the progress clears the coloured regions but not the record of the reward or the
    // completion counter. Colouring everything again therefore raises the counter to 2 while the
    // finds stay at 4.
    game().DeleteLevelSaveData(level_);
    EXPECT_FALSE(game().IsLevelPlaying("cat"));
    EXPECT_TRUE(level_->LevelSaveData()->coloredRegions.empty());
    for (auto [x, y, c] : {std::tuple{0, 0, 0}, {0, 1, 0}, {0, 2, 1}})
        colourAt(x, y, c, completed, hint);
    EXPECT_TRUE(completed);
    // hint was still true from the first completion, so false here also shows that the call
    // overwrites the flag.
    EXPECT_FALSE(hint) << "a picture is rewarded once in the life of the save";
    EXPECT_EQ(CurrencyManager::Instance()->GetAmount("finds"), 4);
    EXPECT_EQ(engine_.preferences().getInt("Complete_cat"), 2);
}

// regions[2] has colour 1, so colour 0 is refused, as is a null region; neither colours anything.
// The start time is in seconds since 1970 and is set by the first successful colouring, after
// which the second leaves it alone.
TEST_F(GameManagerTest, RegionFormRecordsTheStartTimeOnceAndChecksTheColour) {
    game().StartLevel(level_, false);
    auto& regions = level_->LevelFileData()->PictureData.AllRegions;
    bool completed = false, hint = false, coins = false;
    EXPECT_FALSE(game().TryColorRegion(regions[2], 0, completed, hint, coins));
    EXPECT_FALSE(game().TryColorRegion(nullptr, 0, completed, hint, coins));
    ASSERT_TRUE(game().TryColorRegion(regions[0], 0, completed, hint, coins));
    double start = level_->LevelSaveData()->startTime;
    EXPECT_GT(start, 1.7e9);
    ASSERT_TRUE(game().TryColorRegion(regions[1], 0, completed, hint, coins));
    EXPECT_EQ(level_->LevelSaveData()->startTime, start);
}

TEST_F(GameManagerTest, RegionFormRecordsTheStartBeforeTheGameEventsOfThatColouring) {
    game().StartLevel(level_, false);
    // A fixed clock makes the recorded start an exact number that can be compared.
    engine_.clock().setUtcNow(
        std::chrono::system_clock::time_point(std::chrono::seconds(1900000000)));
    std::vector<double> seen;
    // Reads the save data while the event is being delivered. A start time written only after the
    // event would be seen as 0 here.
    GameCore::EventHandler reader([&](const std::string&, const GameCore::EventData&) {
        seen.push_back(level_->LevelSaveData()->startTime);
    });
    for (const char* id : {gameevents::kLevelPlayed, gameevents::kLevelCompleted})
        GameEventManager::Instance()->RegisterEventHandler(id, reader);
    auto& regions = level_->LevelFileData()->PictureData.AllRegions;
    bool completed = false, hint = false, coins = false;
    for (auto [index, colour] : {std::pair{0, 0}, {1, 0}, {2, 1}})
        ASSERT_TRUE(game().TryColorRegion(regions[static_cast<std::size_t>(index)], colour,
                                          completed, hint, coins));
    ASSERT_TRUE(completed);
    // Played with the first region, completed with the last: both see the start,
    // read from the engine's clock.
    EXPECT_EQ(seen, (std::vector<double>{1900000000.0, 1900000000.0}));
}

TEST_F(GameManagerTest, CompletionCounterIsOnDiskAsSoonAsThePictureIsComplete) {
    game().StartLevel(level_, false);
    bool completed = false, hint = false;
    for (auto [x, y, c] : {std::tuple{0, 0, 0}, {0, 1, 0}, {0, 2, 1}})
        colourAt(x, y, c, completed, hint);
    ASSERT_TRUE(completed);
    // Read back as the next run would, without the engine's save at exit.
    EXPECT_EQ(engine::Preferences(engine_.preferences().file()).getInt("Complete_cat"), 1);
}

TEST_F(GameManagerTest, EveryStartTriesAnInterstitialWhenNoStartsAreRequiredBetween) {
    // An ad is tried when more starts than this number have been counted: 1 > 0, then 2 > 0. Both
    // tries are refused and the count keeps growing, so the third start compares 3 > 1.
    game().numLevelsBetweenAds = 0;
    game().StartLevel(level_, false);
    game().StartLevel(level_, false);
    EXPECT_EQ(screens_.interstitialAttempts, 2);
    game().numLevelsBetweenAds = 1;
    screens_.interstitialReady = true;
    game().StartLevel(level_, false);  // three starts counted: one is shown, the count restarts
    game().StartLevel(level_, false);  // one start since: not more than one
    EXPECT_EQ(screens_.interstitialAttempts, 3);
}

TEST_F(GameManagerTest, SaveKeepsPlayedPicturesAndSetsAcrossAReload) {
    game().StartLevel(level_, false);
    bool completed = false, hint = false;
    colourAt(0, 0, 0, completed, hint);
    game().UnlockLevel(level_);
    GameCore::SaveData saved = game().Save();
    // The unlock is kept in the "unlocked" text and not in the picture's own data, so isUnlocked
    // after the reload has to be restored from that text.
    EXPECT_EQ(
        saved.dump(),
        R"({"levels":[{"key":"cat","data":{"colored_regions":[0],"is_completed":false,"start_time":0.0}}],"awarded":"","unlocked":"cat"})");

    engine_.reloadScene();  // no scene registered: reload the managers by hand
    engine_.step();
    // Goes from the last child to the first, so removing one cannot shift the index of those still
    // to come.
    for (std::size_t i = engine_.sceneRoot().childCount(); i-- > 0;)
        engine_.sceneRoot().child(i).destroy();
    engine_.step();
    engine_.buildDeferred(engine_.sceneRoot(), test::buildGameScene);
    engine_.step();
    EXPECT_TRUE(game().IsLevelPlaying("cat"));
    EXPECT_EQ(game().GetLevelSaveData("cat")->coloredRegions, (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(game().GetLevelSaveData("cat")->isUnlocked);
    // A picture that was never played still gets save data, with no regions in it.
    EXPECT_TRUE(game().GetLevelSaveData("dog")->coloredRegions.empty());
}

TEST_F(GameManagerTest,
       MyWorksListsPlayedPicturesByCompletionDailyOnesTooAndDailyLevelsRunNewestFirst) {
    fs::create_directories(root_ / "data" / "data");
    engine::files::writeTextAtomically(
        root_ / "data" / "data" / "catergory.txt",
        R"({"categories":[{"displayName":"Animals","levels":[{"category":"Animals","name":"cat"},{"category":"Animals","name":"dog"},{"category":"Animals","name":"owl","date_int":"99991231"}]}]})");
    engine::files::writeTextAtomically(
        root_ / "data" / "data" / "daily.txt",
        R"({"levels":[{"year":2026,"month":12,"day":1,"name":"d1","jsonLevelData":{"category":"Daily","name":"d1"}},{"year":2026,"month":12,"day":20,"name":"d20"},{"year":2027,"month":1,"day":2,"name":"d2"}]})");
    game().loadCatalogue();
    EXPECT_EQ(game().GetJsonCategoryData(0).size(), 2u)
        << "a future release date hides the picture";

    game().StartLevel(level_, false);
    bool completed = false, hint = false;
    colourAt(0, 0, 0, completed, hint);
    std::vector<JsonLevelDataRef> list;
    // The picture is begun but unfinished, so it is listed for true and not for false. The same
    // vector is passed again below, and its coming back empty shows that old contents are
    // replaced.
    game().GetMyWorksJsonLevelDatas(true, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->name, "cat");
    game().GetMyWorksJsonLevelDatas(false, list);
    EXPECT_TRUE(list.empty());

    // A daily picture belongs to no category, and is listed after them.
    JsonLevelDataRef dailyRecord;
    auto daily = loadedPicture("d1", dailyRecord);
    game().StartLevel(daily, false);
    colourAt(0, 0, 0, completed, hint);
    game().GetMyWorksJsonLevelDatas(true, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->name, "d1");

    // The arguments are day, month, year, and pictures up to and including that date are returned.
    // 20 December 2026 gives d20 and d1 but not d2 of 2 January 2027. Whole dates are compared, so
    // 1 January 2030 includes d2 although its day number is higher.
    EXPECT_TRUE(game().DailyLevels(30, 11, 2026).empty());
    auto days = game().DailyLevels(20, 12, 2026);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].name, "d20");
    EXPECT_EQ(game().DailyLevels(1, 1, 2030).front().name, "d2");
}

TEST_F(GameManagerTest, NextPictureIsTheCategorysFollowingUnfinishedOneGoingRound) {
    fs::create_directories(root_ / "data" / "data");
    // Newest first: c (3rd), b (2nd), a (1st); z is in another category, f not released.
    engine::files::writeTextAtomically(
        root_ / "data" / "data" / "catergory.txt",
        R"({"categories":[{"displayName":"Animals","levels":[{"category":"Animals","name":"a","date_int":"20200101"},{"category":"Animals","name":"b","date_int":"20200102"},{"category":"Animals","name":"c","date_int":"20200103"},{"category":"Animals","name":"f","date_int":"99991231"}]},{"displayName":"Food","levels":[{"category":"Food","name":"z"}]}]})");
    game().loadCatalogue();
    auto nameOf = [](const JsonLevelDataRef& record) {
        return record ? record->name : std::string("none");
    };
    EXPECT_EQ(nameOf(game().NextPictureInCategory("c")), "b");
    EXPECT_EQ(nameOf(game().NextPictureInCategory("a")), "c") << "round to the newest";
    EXPECT_EQ(nameOf(game().NextPictureInCategory("z")), "none") << "alone in its category";
    EXPECT_EQ(nameOf(game().NextPictureInCategory("elsewhere")), "none");

    // A finished picture is passed over; with every other one finished there is none.
    const std::vector<JsonLevelDataRef> listed = game().GetJsonCategoryData(0);
    // f is not released, so three of the four remain, in the order c, b, a. The indices below rely
    // on this.
    ASSERT_EQ(listed.size(), 3u);
    // The flag set through the attached picture reaches the save data that NextPictureInCategory
    // looks at, so the picture need not be played. With b finished the search from c passes on to
    // a; with a finished too it does not come back to c itself.
    LevelData::attach(listed[1])->LevelSaveData()->isCompleted = true;  // b
    EXPECT_EQ(nameOf(game().NextPictureInCategory("c")), "a");
    LevelData::attach(listed[2])->LevelSaveData()->isCompleted = true;  // a
    EXPECT_EQ(nameOf(game().NextPictureInCategory("c")), "none");
    EXPECT_EQ(nameOf(game().NextPictureInCategory("a")), "c") << "c itself is not finished";
}

TEST_F(GameManagerTest, AFinishedPictureIsInItsSaveFileAtOnce) {
    game().StartLevel(level_, false);
    bool completed = false, hint = false;
    for (auto [x, y, c] : {std::tuple{0, 0, 0}, {0, 1, 0}, {0, 2, 1}})
        colourAt(x, y, c, completed, hint);
    ASSERT_TRUE(completed);
    // Read as the next run would after the game was killed: no save at exit.
    const std::string saved =
        engine::files::readText(root_ / "data" / "SaveFiles" / "game_manager.json").value_or("");
    EXPECT_NE(saved.find("\"is_completed\":true"), std::string::npos) << saved;
}

TEST_F(GameManagerTest, ReleaseDayIsTodayInUtcOnTheEnginesClockWhateverTheLocalDay) {
    // The date is a year, month and day in one number. At the last second the UTC day is 20261231,
    // so the picture is held back although the local clock already shows 04:59:59 on 1 January;
    // one second later the UTC day matches.
    const JsonLevelData newYear{.name = "fireworks", .date_int = "20270101"};
    // 2026-12-31 23:59:59 UTC, already 2027-01-01 on a clock five hours ahead.
    const std::chrono::system_clock::time_point lastSecond(std::chrono::seconds(1798761599));
    engine_.clock().setLocalOffset(std::chrono::hours(5));
    engine_.clock().setUtcNow(lastSecond);
    EXPECT_FALSE(game().isReleased(newYear));
    engine_.clock().setUtcNow(lastSecond + std::chrono::seconds(1));
    EXPECT_TRUE(game().isReleased(newYear));
}

TEST_F(GameManagerTest, EmptyAwardedTextAddsTheEmptyIdWhichMatchesNoPicture) {
    GameCore::SaveData data =
        GameCore::SaveData::parse(R"({"levels":[],"awarded":"","unlocked":"a;b"})");
    game().LoadSaveData(true, data);
    EXPECT_EQ(game().Save()["awarded"], "");
    // Unlocked ids are separated by semicolons and are written back in the same form and order.
    EXPECT_EQ(game().Save()["unlocked"], "a;b");
    EXPECT_FALSE(game().GetLevelSaveData("")->isCompleted);
}

}  // namespace
