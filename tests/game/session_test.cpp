// A whole session without a window: a picture is loaded from its level file,
// coloured to the end, the game quits, and a second run finds everything back.

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "game_scene.h"
#include "model/json_save_file.h"
#include "picture_builders.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;

// A picture of three colours in stripes, eight regions in all.
std::vector<std::uint8_t> stripesLevelFile() {
    std::vector<ColorData> colors;
    for (int c = 0; c < 3; ++c) {
        std::vector<Region> regions;
        // Colours 0 and 1 get three regions and colour 2 gets two, which makes the eight.
        for (int r = 0; r < 3 - (c == 2 ? 1 : 0); ++r) {
            // Each region is three rows high and starts four rows after the one before, which
            // leaves one empty row between them. The last one, with c = 2 and r = 1, starts at (2
            // * 3 + 1) * 4 = 28 and covers rows 28 to 30.
            int y = (c * 3 + r) * 4;
            regions.push_back(test::region(
                {0, static_cast<float>(y), 64, 3},
                {test::run(y, 0, 64), test::run(y + 1, 0, 64), test::run(y + 2, 0, 64)}));
        }
        colors.push_back(
            test::color({static_cast<std::uint8_t>(80 * c), 90, 200, 255}, std::move(regions)));
    }
    PictureData picture = test::picture(40, std::move(colors));
    // The bytes come from the picture's own Serialize, so the test needs no stored level file and
    // follows changes of the format.
    BinaryWriter writer;
    picture.Serialize(writer);
    return writer.bytes();
}

class SessionTest : public ::testing::Test {
protected:
    // The file name has to match the name of the record used in the test, as that is how the level
    // finds its file.
    SessionTest() : root_(test::freshFolder("session")) {
        engine::files::writeAtomically(root_ / "assets" / "Data" / "stripes", stripesLevelFile());
    }
    ~SessionTest() override { fs::remove_all(root_); }

    // Both runs use the same two folders, which is what lets the second engine read what the first
    // one saved.
    engine::EngineDesc desc() const {
        return {.dataFolder = root_ / "data", .assetsFolder = root_ / "assets"};
    }
    static void startScene(engine::Engine& engine) {
        engine.buildDeferred(engine.sceneRoot(), test::buildGameScene);
        // The manager exists once the scene is built, and the flag is set before the first step.
        // The test relies on it to get a hint.
        GameManager::Instance()->awardHints = true;
        engine.step();
    }
    // A save that does not exist reads as empty text, so the comparisons fail with a clear
    // message.
    std::string saveFile(const char* id) const {
        return engine::files::readText(root_ / "data" / "SaveFiles" / (std::string(id) + ".json"))
            .value_or("");
    }

    fs::path root_;
};

TEST_F(SessionTest, ColouredPictureAwardsAndBalancesSurviveAQuitByteForByte) {
    // The level only looks at its record, so the record is kept outside the block and outlives
    // both the level and the engine.
    auto record = std::make_shared<JsonLevelData>(JsonLevelData{.name = "stripes"});
    std::string gameSave, currencySave;
    {
        engine::Engine engine(desc());
        startScene(engine);
        auto level = LevelData::attach(record);
        GameManager& game = *GameManager::Instance();
        game.StartLevel(level, false);
        // The picture is not there right after StartLevel. The loop steps the engine with a short
        // sleep in between, and gives up after 200 rounds so that a failed load ends in the check
        // below and not in a hang.
        for (int i = 0; i < 200 && !level->LevelFileData(); ++i) {
            engine.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_NE(level->LevelFileData(), nullptr);
        bool completed = false, hint = false, coins = false;
        for (Region* region : level->LevelFileData()->PictureData.AllRegions) {
            ASSERT_TRUE(game.TryColorRegion(region, region->ColorIndex, completed, hint, coins));
        }
        EXPECT_TRUE(completed);
        EXPECT_TRUE(hint);
        CurrencyManager::Instance()->TrySpend("coins", 20);
        engine.step();
    }  // quitting saves every manager
    gameSave = saveFile("game_manager");
    currencySave = saveFile("currency_manager");
    EXPECT_NE(gameSave.find(R"("colored_regions":[0,1,2,3,4,5,6,7],"is_completed":true)"),
              std::string::npos)
        << gameSave;
    EXPECT_NE(gameSave.find(R"("awarded":"stripes")"), std::string::npos);
    // Spending 20 coins leaves 30, so the run had 50 before. The whole text is compared, so the
    // order of the keys matters too.
    EXPECT_EQ(currencySave, R"({"amounts":{"coins":30,"finds":4,"bombs":3,"paints":3}})");

    {
        engine::Engine engine(desc());
        startScene(engine);
        GameManager& game = *GameManager::Instance();
        EXPECT_TRUE(game.IsLevelPlaying("stripes"));
        EXPECT_TRUE(game.GetLevelSaveData("stripes")->isCompleted);
        EXPECT_EQ(CurrencyManager::Instance()->GetAmount("finds"), 4);
        EXPECT_EQ(CurrencyManager::Instance()->GetAmount("coins"), 30);
    }
    // The second engine has quit as well by now, so its own save must not have changed a single
    // byte.
    EXPECT_EQ(saveFile("game_manager"), gameSave);
    EXPECT_EQ(saveFile("currency_manager"), currencySave);
}

}  // namespace
