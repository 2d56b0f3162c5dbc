#include "game/currency_manager.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "game_scene.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;

class CurrencyManagerTest : public ::testing::Test {
protected:
    CurrencyManagerTest()
        : root_(test::freshFolder("currency")),
          engine_({.dataFolder = root_ / "data", .assetsFolder = root_ / "assets"}) {}
    ~CurrencyManagerTest() override { fs::remove_all(root_); }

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

TEST_F(CurrencyManagerTest, SaveNamingOnlyCoinsLeavesTheOthersWithoutBalances) {
    engine::files::writeTextAtomically(root_ / "data" / "SaveFiles" / "currency_manager.json",
                                       R"({"amounts":{"coins":7,"gems":9}})");
    CurrencyManager& currencies = build();
    engine::log::Capture log;
    EXPECT_EQ(currencies.GetAmount("coins"), 7);
    EXPECT_EQ(currencies.GetAmount("finds"), 0);
    EXPECT_FALSE(currencies.TrySpend("finds", 0));
    currencies.Give("bombs", 2);
    EXPECT_TRUE(
        log.contains("[CurrencyManager] TrySpend : The given currencyId \"bombs\" does not exist"));
    EXPECT_EQ(currencies.Save().dump(), R"({"amounts":{"coins":7}})");
}

TEST_F(CurrencyManagerTest, GiveTextIsTrimmedSplitAndChecked) {
    CurrencyManager& currencies = build();
    engine::log::Capture log;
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

}  // namespace

#include "game/global.h"

namespace {

TEST(Config, DefaultsHoldWithoutTheResourceAndAResourceOverridesThem) {
    engine::Engine engine({.assetsFolder = "/nonexistent"});
    huebook::GameConfig::unload();
    EXPECT_EQ(huebook::GameConfig::Instance()->WatchAdsCoin, 30);
    EXPECT_EQ(huebook::Config::loadSettings(R"({"WatchAdsCoin":45})")->WatchAdsCoin, 45);
    engine::log::Capture log;
    EXPECT_EQ(huebook::Config::loadSettings("[1]"), nullptr);
    EXPECT_TRUE(log.contains("[Config]"));
}

}  // namespace
