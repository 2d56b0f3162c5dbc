/*
 * Checks the currency rules against a real save folder: starting amounts, giving, spending, limits
 * and what is accepted back from a save. The fixture makes an empty folder and an engine, and a
 * test calls build() to put a save manager and a currency manager in the scene. A save file that
 * is to be loaded must therefore be written before build(). The last test stands apart from the
 * fixture and covers how settings fall back to their defaults.
 */
#include "game/currency_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <limits>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "game_scene.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;

class CurrencyManagerTest : public ::testing::Test {
protected:
    // engine_ is built from root_, so root_ has to stay the first of the two members.
    CurrencyManagerTest()
        : root_(test::freshFolder("currency")),
          engine_({.dataFolder = root_ / "data", .assetsFolder = root_ / "assets"}) {}
    ~CurrencyManagerTest() override { fs::remove_all(root_); }

    // The save manager's node comes first, as in the game's scene. currencyInfos is assigned after
    // addComponent returns, so the starting amounts must be read later than the component's
    // creation.
    CurrencyManager& build() {
        engine_.buildDeferred(engine_.sceneRoot(), [](engine::Node& root) {
            root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
            root.createChild("CurrencyManager").addComponent<CurrencyManager>().currencyInfos =
                test::gameCurrencies();
        });
        return *CurrencyManager::Instance();
    }

    fs::path root_;
    engine::Engine engine_;
};

TEST_F(CurrencyManagerTest, StartsFromConfiguredAmountsAndSavesInConfiguredOrder) {
    CurrencyManager& currencies = build();
    EXPECT_EQ(currencies.GetAmount("coins"), 50);
    currencies.Give("coins", 70);
    EXPECT_EQ(currencies.Save().dump(),
              R"({"amounts":{"coins":120,"finds":3,"bombs":3,"paints":3}})");
}

// The listener joins after the balance is brought from 50 to 0, so that change is not recorded.
// The single "coins" entry comes from spending 0; the refused spend of 1 notifies nobody.
TEST_F(CurrencyManagerTest, SpendingZeroSucceedsOnAnEmptyBalanceAndNotifies) {
    CurrencyManager& currencies = build();
    currencies.Give("coins", -50);
    std::vector<std::string> changed;
    GameCore::Callback<const std::string&> listener(
        [&](const std::string& id) { changed.push_back(id); });
    currencies.OnCurrencyChanged.add(listener);
    EXPECT_TRUE(currencies.TrySpend("coins", 0));
    EXPECT_FALSE(currencies.TrySpend("coins", 1));
    EXPECT_EQ(changed, (std::vector<std::string>{"coins"}));
    EXPECT_EQ(currencies.GetAmount("coins"), 0);
}

// A loaded save replaces the starting amounts as a whole. "finds" then has no balance at all,
// which differs from a balance of 0: even spending 0 fails. "gems" is not configured and is
// dropped from the next save.
TEST_F(CurrencyManagerTest, SaveNamingOnlyCoinsLeavesTheOthersWithoutBalances) {
    engine::files::writeTextAtomically(root_ / "data" / "SaveFiles" / "currency_manager.json",
                                       R"({"amounts":{"coins":7,"gems":9}})");
    CurrencyManager& currencies = build();
    engine::log::Capture log;
    EXPECT_EQ(currencies.GetAmount("coins"), 7);
    EXPECT_EQ(currencies.GetAmount("finds"), 0);
    EXPECT_FALSE(currencies.TrySpend("finds", 0));
    // Giving does not create the missing balance. The logged line names TrySpend, but only this
    // Give concerns "bombs".
    currencies.Give("bombs", 2);
    EXPECT_TRUE(
        log.contains("[CurrencyManager] TrySpend : The given currencyId \"bombs\" does not exist"));
    EXPECT_EQ(currencies.Save().dump(), R"({"amounts":{"coins":7}})");
}

TEST_F(CurrencyManagerTest, GiveTextIsTrimmedSplitAndChecked) {
    CurrencyManager& currencies = build();
    engine::log::Capture log;
    // The spaces around the text are ignored and 2 is added to the starting 3, giving 5. The
    // malformed texts below leave that 5 untouched.
    currencies.Give(" finds;2 ");
    EXPECT_EQ(currencies.GetAmount("finds"), 5);
    currencies.Give("finds;two");
    EXPECT_TRUE(
        log.contains("[CurrencyManager] Give(string data) : Amount must be an integer, given data: "
                     "\"finds;two\""));
    currencies.Give("finds");
    currencies.Give("finds;1;2");
    EXPECT_EQ(log.count("Data format incorrect"), 2);
    EXPECT_EQ(currencies.GetAmount("finds"), 5);
    currencies.GiveReward({.FindAmount = 1, .BombAmount = 2, .PaintAmount = 3});
    EXPECT_EQ(currencies.GetAmount("paints"), 6);
}

TEST_F(CurrencyManagerTest, ChangesStopAtTheLimitsOfTheBalanceInsteadOfWrapping) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // For a Give, succeeds only says that one notification is expected, even when the balance
    // already sits at its limit. Spending a negative amount adds: 0 spend kMin would be
    // 2147483648, one more than fits, so the result is kMax.
    struct Case {
        std::int32_t start;
        bool spend;  // TrySpend instead of Give
        std::int32_t amount;
        bool succeeds;
        std::int32_t after;
    };
    const Case cases[] = {
        {50, false, 70, true, 120},        {kMax - 1, false, 1, true, kMax},
        {kMax, false, 1, true, kMax},      {kMax, false, kMax, true, kMax},
        {kMin + 1, false, -1, true, kMin}, {kMin, false, -1, true, kMin},
        {kMin, false, kMin, true, kMin},   {-5, false, kMax, true, kMax - 5},
        {kMax, true, -1, true, kMax},      {0, true, kMin, true, kMax},
        {kMin, true, kMax, false, kMin},   {kMax, true, kMax, true, 0},
        {kMin, true, kMin, true, 0},       {10, true, kMin, true, kMax},
    };
    CurrencyManager& currencies = build();
    int notified = 0;
    GameCore::Callback<const std::string&> listener([&](const std::string&) { ++notified; });
    currencies.OnCurrencyChanged.add(listener);
    for (const Case& c : cases) {
        // A stored balance is never negative; one below nothing is reached by giving.
        currencies.LoadSaveData(true,
                                GameCore::SaveData{{"amounts", {{"coins", std::max(c.start, 0)}}}});
        if (c.start < 0)
            currencies.Give("coins", c.start);
        ASSERT_EQ(currencies.GetAmount("coins"), c.start);
        // The Give that sets up a negative start notifies too, so the count is cleared just before
        // the change under test.
        notified = 0;
        if (c.spend)
            EXPECT_EQ(currencies.TrySpend("coins", c.amount), c.succeeds) << c.start;
        else
            currencies.Give("coins", c.amount);
        EXPECT_EQ(currencies.GetAmount("coins"), c.after)
            << c.start << (c.spend ? " spend " : " give ") << c.amount;
        EXPECT_EQ(notified, c.succeeds ? 1 : 0) << c.start << " " << c.amount;
    }
}

TEST_F(CurrencyManagerTest,
       ASavedAmountThatIsNoBalanceOrNegativeIsLoggedAndStartsFromTheStartingAmount) {
    struct Case {
        const char* stored;
        std::int32_t coins;
    };
    // A result of 50 doubles as the mark of a rejected amount in the log check below, so an
    // accepted case must not store 50. Whole numbers written as 7.0 are accepted, while 2147483648
    // is one past the largest balance.
    const Case cases[] = {{"1e300", 50},       {"-1e300", 50}, {"2147483648", 50},
                          {"-2147483649", 50}, {"1.5", 50},    {"\"12\"", 50},
                          {"null", 50},        {"-1", 50},     {"-2147483648", 50},
                          {"12", 12},          {"0", 0},       {"2147483647", 2147483647},
                          {"7.0", 7}};
    const fs::path file = root_ / "data" / "SaveFiles" / "currency_manager.json";
    for (const Case& c : cases) {
        engine::files::writeTextAtomically(
            file, std::string(R"({"amounts":{"coins":)") + c.stored + R"(,"finds":4}})");
        engine::log::Capture log;
        CurrencyManager& currencies = build();
        EXPECT_EQ(currencies.GetAmount("coins"), c.coins) << c.stored;
        // A bad amount for one currency does not disturb its neighbour in the same save.
        EXPECT_EQ(currencies.GetAmount("finds"), 4) << c.stored;
        EXPECT_EQ(log.contains("[CurrencyManager] The saved amount of \"coins\""), c.coins == 50)
            << c.stored;
        // What was dropped is never written back.
        EXPECT_EQ(currencies.Save()["amounts"]["coins"], c.coins) << c.stored;
        // The next round builds new managers and reaches them through Instance(), so the old ones
        // are removed here. The currencies reference must not be used after this.
        currencies.node().destroy();
        GameCore::SaveManager::Instance()->SkipSaving = true;
        GameCore::SaveManager::Instance()->node().destroy();
        engine_.step();
    }
}

}  // namespace

#include "game/global.h"

namespace {

TEST(Config, DefaultsHoldWithoutTheResourceAndAResourceOverridesThem) {
    engine::Engine engine({.assetsFolder = "/nonexistent"});
    // Drops settings that an earlier test in the same process may have loaded, so the default of
    // 30 is read afresh.
    huebook::GameConfig::unload();
    EXPECT_EQ(huebook::GameConfig::Instance()->WatchAdsCoin, 30);
    EXPECT_EQ(huebook::Config::loadSettings(R"({"WatchAdsCoin":45})")->WatchAdsCoin, 45);
    // Capturing starts after the good loads, so the logged line belongs to the array, which is
    // valid JSON but not an object of settings.
    engine::log::Capture log;
    EXPECT_EQ(huebook::Config::loadSettings("[1]"), nullptr);
    EXPECT_TRUE(log.contains("[Config]"));
}

}  // namespace
