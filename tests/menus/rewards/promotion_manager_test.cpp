/*
 * Checks which promotions are listed, in what order and for how long. The first tests give the
 * manager its preferences, time and daily flag directly, so each rule can be tried at exact
 * seconds. The in-game tests run an engine with its own clock, preferences file and one-picture
 * daily catalogue, and let the manager gather those itself. The starter offer links them: its
 * start time is stored by the first build and read by later ones, so the order in which managers
 * are built matters.
 */
#include "menus/rewards/promotion_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "engine/core/preferences.h"
#include "game_scene.h"

namespace huebook {
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// PromotionID; failed list comparisons then print readable ids.
void PrintTo(PromotionID id, std::ostream* out) {
    *out << "PromotionID(" << static_cast<int>(id) << ")";
}
}  // namespace huebook

namespace {
using namespace huebook;
using P = PromotionID;

constexpr std::int64_t kFirst = 1'700'000'000;  // the first build on the device
// Lists are compared element by element, so this order is part of what the tests require.
const std::vector<P> kStories = {P::Green_Revolution, P::Tomorrow_Land, P::Forest_Calling,
                                 P::Zombie_Land};

// Puts the given entries ahead of the four stories: with({P::Daily}) is Daily, then
// Green_Revolution, Tomorrow_Land, Forest_Calling and Zombie_Land.
std::vector<P> with(std::vector<P> front) {
    front.insert(front.end(), kStories.begin(), kStories.end());
    return front;
}

TEST(PromotionManager, TheListFollowsTheOfferClockThePurchaseAndTheDailyPicture) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;  // "KEY_OFFER_STARTER", absent when none
        int purchased;
        std::int64_t now;
        bool daily;
        std::vector<P> expected;
        std::int64_t openTime;
    };
    const std::string first = std::to_string(kFirst);
    // The offer runs while fewer than 86400 seconds have passed: at 86399 it is listed, at 86400
    // it is gone. Text that isn't a whole number counts as time 0, long expired at kFirst, though
    // blanks around a number are accepted. The two extreme values would overflow a plain
    // subtraction; they must come out as long expired and as still open.
    const Case cases[] = {
        {"a fresh install", std::nullopt, 0, kFirst, true, with({P::Starter_Offer, P::Daily}),
         kFirst},
        {"an empty stored text is a first time", "", 0, kFirst, true,
         with({P::Starter_Offer, P::Daily}), kFirst},
        {"one second before the day is out", first, 0, kFirst + 86399, true,
         with({P::Starter_Offer, P::Daily}), kFirst},
        {"a day later", first, 0, kFirst + 86400, true, with({P::Daily}), kFirst},
        {"long after", first, 0, kFirst + 900000, false, kStories, kFirst},
        {"bought", first, 1, kFirst + 10, true, with({P::Daily}), kFirst},
        {"the clock set back", first, 0, kFirst - 5000, true, with({P::Starter_Offer, P::Daily}),
         kFirst},
        {"no daily picture yet", first, 0, kFirst + 60, false, with({P::Starter_Offer}), kFirst},
        {"a stored text that is no number", "soon", 0, kFirst, true, with({P::Daily}), 0},
        {"a number with trailing words", first + " s", 0, kFirst, true, with({P::Daily}), 0},
        {"a number with blanks around", " " + first + "\n", 0, kFirst + 5, true,
         with({P::Starter_Offer, P::Daily}), kFirst},
        {"a wild stored time far past", "-9223372036854775808", 0, kFirst, true, with({P::Daily}),
         INT64_MIN},
        {"a wild stored time far ahead", "9223372036854775807", 0, -kFirst, true,
         with({P::Starter_Offer, P::Daily}), INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Building a manager can write the start time, so sharing preferences would let one row
        // affect the next.
        engine::Preferences preferences;
        // An absent key and an empty text are separate cases, so the key is written only when the
        // row has a value.
        if (c.stored)
            preferences.setString(PromotionManager::KEY_OFFER_STARTER, *c.stored);
        if (c.purchased)
            preferences.setInt(PromotionManager::KEY_OFFER_STARTER_PURCHASED, c.purchased);
        PromotionManager manager(
            {.preferences = &preferences, .utcNowSeconds = c.now, .hasDailyForToday = c.daily});
        EXPECT_EQ(manager.Promotions(), c.expected);
        EXPECT_EQ(manager.starterOfferOpenTime(), c.openTime);
    }
}

TEST(PromotionManager, TheFirstBuildStoresItsTimeAndLaterBuildsReadIt) {
    engine::Preferences preferences;
    engine::log::Capture log;
    // The temporary is enough, because the constructor itself stores the time.
    PromotionManager({.preferences = &preferences, .utcNowSeconds = kFirst});
    EXPECT_EQ(preferences.getString(PromotionManager::KEY_OFFER_STARTER), "1700000000");
    EXPECT_TRUE(
        log.contains("<color=green>[PromotionManager]</color> First time to starter offer"));

    log.clear();
    // An hour later the stored time must win over the current one; otherwise each build would
    // restart the offer.
    PromotionManager later({.preferences = &preferences, .utcNowSeconds = kFirst + 3600});
    EXPECT_EQ(later.starterOfferOpenTime(), kFirst);
    EXPECT_EQ(preferences.getString(PromotionManager::KEY_OFFER_STARTER), "1700000000")
        << "never reset";
    EXPECT_TRUE(
        log.contains("<color=green>[PromotionManager]</color> Time Starter Offer: 1700000000"));
    EXPECT_FALSE(log.contains("First time"));
}

TEST(PromotionManager, RemovePromotionTakesOutOnlyThatEntryAndIgnoresAnAbsentOne) {
    engine::Preferences preferences;
    PromotionManager manager(
        {.preferences = &preferences, .utcNowSeconds = kFirst, .hasDailyForToday = false});
    // Neither entry is listed here: Halloween has art but no place in the list, and there is no
    // daily picture. Both calls must leave the list alone.
    manager.RemovePromotion(P::Halloween);
    manager.RemovePromotion(P::Daily);
    EXPECT_EQ(manager.Promotions(), with({P::Starter_Offer}));
    manager.RemovePromotion(P::Starter_Offer);
    EXPECT_EQ(manager.Promotions(), kStories);
    manager.RemovePromotion(P::Starter_Offer);
    EXPECT_EQ(manager.Promotions(), kStories);
    // Running Init again must not bring back the removed offer, although its day has not run out.
    manager.Init();
    EXPECT_EQ(manager.Promotions(), kStories);
}

TEST(PromotionManager, TheOffersTimeLeftSaturatesInsteadOfOverflowing) {
    using M = PromotionManager;
    // The arguments are the current time, then the opening time. One second in leaves 86400 - 1 =
    // 86399, and a clock set back by 100 leaves 86400 + 100 = 86500, so the result may exceed a
    // day.
    EXPECT_EQ(M::starterOfferSecondsLeft(kFirst + 1, kFirst), 86399);
    EXPECT_EQ(M::starterOfferSecondsLeft(kFirst - 100, kFirst), 86500);
    EXPECT_EQ(M::starterOfferSecondsLeft(INT64_MAX, INT64_MIN), INT64_MIN);
    EXPECT_EQ(M::starterOfferSecondsLeft(INT64_MIN, INT64_MAX), INT64_MAX);
}

// Built from the running game: the engine's clock and preferences and the
// game manager's daily catalogue.
class PromotionManagerInGameTest : public ::testing::Test {
protected:
    // The catalogue file must be on disk before loadCatalogue reads it, and the scene must be
    // loaded first because that is what provides the GameManager instance.
    PromotionManagerInGameTest()
        : root_(test::freshFolder("promotions")),
          engine_({.dataFolder = root_ / "data", .assetsFolder = root_ / "assets"}) {
        std::filesystem::create_directories(root_ / "data" / "data");
        engine::files::writeTextAtomically(
            root_ / "data" / "data" / "daily.txt",
            R"({"levels":[{"year":2026,"month":3,"day":10,"name":"d10"}]})");
        engine_.registerScene("main", test::buildGameScene);
        engine_.loadSceneNow("main");
        engine_.step();
        GameManager::Instance()->loadCatalogue();
    }
    // Sets the wall clock (UTC and local alike) to an hour of a day in March 2026.
    static std::chrono::sys_seconds at(int day, int hour) {
        using namespace std::chrono;
        return sys_days(year(2026) / March / day) + hours(hour);
    }
    void setTime(int day, int hour) {
        // With no local offset the local date equals the UTC date, so the day boundary doesn't
        // depend on the machine's time zone.
        engine_.clock().setLocalOffset(std::chrono::seconds(0));
        engine_.clock().setUtcNow(at(day, hour));
    }
    // Must stay declared before engine_: members are initialised in declaration order and the
    // engine's folders are derived from this path.
    std::filesystem::path root_;
    engine::Engine engine_;
};

TEST_F(PromotionManagerInGameTest, TheDailyBannerNeedsAPictureDatedTodayOrEarlier) {
    // The one picture is dated 10 March, so at 23:00 on the 9th it is still in the future, and two
    // hours later it is due.
    setTime(9, 23);
    EXPECT_EQ(PromotionManager().Promotions(), with({P::Starter_Offer}));
    setTime(10, 1);
    PromotionManager today;
    EXPECT_EQ(today.Promotions(), with({P::Starter_Offer, P::Daily}));
    // The temporary manager above stored the start time on the 9th, and the one built on the 10th
    // must read it rather than set its own.
    EXPECT_EQ(today.starterOfferOpenTime(), at(9, 23).time_since_epoch().count())
        << "the clock started with the first list";
}

TEST_F(PromotionManagerInGameTest, TheSceneKeepsOneListUntilItReloads) {
    setTime(10, 12);
    auto first = PromotionManager::forScene();
    ASSERT_NE(first, nullptr);
    // The removal marks this list: Daily is missing from it and is back in the one built after the
    // reload.
    first->RemovePromotion(P::Daily);
    EXPECT_EQ(PromotionManager::forScene(), first);
    engine_.reloadScene();
    engine_.step();
    // The catalogue is loaded again before the list is rebuilt, so that the daily picture can be
    // found.
    GameManager::Instance()->loadCatalogue();
    auto rebuilt = PromotionManager::forScene();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, first);
    EXPECT_EQ(rebuilt->Promotions(), with({P::Starter_Offer, P::Daily}));
}

TEST_F(PromotionManagerInGameTest, TheStarterOfferLastsADayFromTheFirstListOnTheDevice) {
    setTime(10, 12);
    PromotionManager first;
    ASSERT_EQ(first.Promotions().front(), P::Starter_Offer);
    // The clock moves to 86399 seconds after the first list, the offer's last second; one more
    // second makes it a full day and Daily becomes the front entry.
    engine_.clock().setUtcNow(engine_.clock().utcNow() + std::chrono::seconds(86399));
    EXPECT_EQ(PromotionManager().Promotions().front(), P::Starter_Offer);
    engine_.clock().setUtcNow(engine_.clock().utcNow() + std::chrono::seconds(1));
    EXPECT_EQ(PromotionManager().Promotions().front(), P::Daily);
    // The clock was saved at once, so it holds for the next run as well.
    engine::Preferences saved(engine_.preferences().file());
    // A separate Preferences object on the same file sees what was written to disk, not what the
    // engine holds in memory.
    EXPECT_TRUE(saved.hasKey(PromotionManager::KEY_OFFER_STARTER));
}

}  // namespace
