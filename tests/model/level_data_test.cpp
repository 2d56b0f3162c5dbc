/*
 * Exercises a level's identity, its picture and its saved progress, alone and where they meet. A
 * level is built from a shared record or a two-line text, takes its picture through
 * setLevelFileData, and gets its progress from a registered provider or from SetLevelSaveData.
 * Whichever of picture and progress arrives second triggers the check that recorded regions exist.
 * Bad input is expected to be logged and skipped, so a log capture has to be open before the call
 * under test.
 */
#include "model/level_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "picture_builders.h"

namespace {
using namespace huebook;

// Colour 0 has three regions of 2, 1 and 1 runs and colour 1 has none. Only the global indexes 0
// to 2 exist, so the progress tests below can use 3 and 7 as absent regions.
std::unique_ptr<LevelFileData> twoColours() {
    auto data = std::make_unique<LevelFileData>();
    data->PictureData = test::picture(
        8, {test::color({1, 2, 3, 255},
                        {test::region({0, 0, 4, 2}, {test::run(0, 0, 4), test::run(1, 0, 4)}),
                         test::region({0, 3, 4, 1}, {test::run(3, 0, 4)}),
                         test::region({0, 5, 4, 1}, {test::run(5, 0, 4)})}),
            test::color({4, 5, 6, 255}, {})});
    return data;
}

TEST(LevelData, QueriesBeforeLoadingLogAndReportNothing) {
    LevelData level(std::make_shared<JsonLevelData>(JsonLevelData{.name = "cat"}));
    engine::log::Capture log;
    float progress = 0;
    EXPECT_FALSE(level.IsColorComplete(0, progress));
    EXPECT_EQ(progress, 1.0f);
    EXPECT_FALSE(level.AllRegionsColored());
    EXPECT_EQ(level.GetSmallestUncoloredRegion(0), -1);
    EXPECT_TRUE(
        log.contains("[LevelData] IsColorRegionComplete | LevelFileData has not been loaded."));
    EXPECT_TRUE(log.contains("[LevelData] AllRegionsColored | LevelFileData has not been loaded."));
    EXPECT_TRUE(
        log.contains("[LevelData] GetRandomUncoloredRegion | LevelFileData has not been loaded."));
}

TEST(LevelData, ColourProgressAndTheSmallestUncolouredRegion) {
    LevelData level(std::make_shared<JsonLevelData>());
    level.setLevelFileData(twoColours());
    auto& regions = level.LevelFileData()->PictureData.ColorDatas[0].Regions;
    float progress = 0;
    EXPECT_FALSE(level.IsColorComplete(0, progress));
    // Progress counts down: 3 of 3 regions uncoloured gives 1, and none left gives 0.
    EXPECT_FLOAT_EQ(progress, 1.0f);
    EXPECT_EQ(level.GetSmallestUncoloredRegion(0), 1) << "fewest runs, first on ties";

    // Regions 1 and 2 tie at one run, so the earlier won above. With it coloured, region 2 comes
    // next, ahead of region 0 with its two runs.
    regions[1].IsColored = true;
    EXPECT_EQ(level.GetSmallestUncoloredRegion(0), 2);
    regions[0].IsColored = regions[2].IsColored = true;
    EXPECT_TRUE(level.IsColorComplete(0, progress));
    EXPECT_EQ(progress, 0.0f);
    EXPECT_EQ(level.GetSmallestUncoloredRegion(0), -1);
    EXPECT_TRUE(level.AllRegionsColored());

    // A colour without regions is complete, with the 0 / 0 quotient.
    EXPECT_TRUE(level.IsColorComplete(1, progress));
    EXPECT_TRUE(std::isnan(progress));
}

TEST(LevelData, IdentityFollowsTheRecordOrTheTwoLineText) {
    auto record =
        std::make_shared<JsonLevelData>(JsonLevelData{.name = "cat", .resourcesPath = "Pics/cat"});
    LevelData fromRecord(record);
    EXPECT_EQ(fromRecord.Id(), "cat");
    // Changes the shared record after the level was built; a level that had copied the name would
    // still answer with the old one.
    record->name = "cat2";
    EXPECT_EQ(fromRecord.Id(), "cat2") << "the record is read again each time";

    LevelData fromText(LevelIdentityText{"owl.txt", "owl\nPics/owl"});
    EXPECT_EQ(fromText.Id(), "owl");
    EXPECT_EQ(fromText.ResourcesPath(), "Pics/owl");

    engine::log::Capture log;
    // A surplus line does not cost the level its id, but the text is still reported under its file
    // name.
    LevelData threeLines(LevelIdentityText{"odd.txt", "odd\nPics/odd\nextra"});
    EXPECT_EQ(threeLines.Id(), "odd");
    EXPECT_TRUE(log.contains("odd.txt"));
    LevelData oneLine(LevelIdentityText{"short.txt", "short"});
    EXPECT_EQ(oneLine.Id(), "");
    EXPECT_TRUE(log.contains("short.txt"));
}

// Stands in for the game manager's played table.
class Provider : public LevelProgressProvider {
public:
    // The same record is returned for every id, so a test can compare pointers to see that the
    // level shares it and does not copy it.
    LevelSaveDataRef stored = std::make_shared<LevelSaveData>();
    int asked = 0;
    LevelSaveDataRef GetLevelSaveData(const std::string&) override {
        ++asked;
        return stored;
    }
};

TEST(LevelData, ProgressRecordIsFetchedOnceAndShared) {
    Provider provider;
    // The provider is a local object, so it must be unregistered before the test returns. The
    // checks in between are EXPECT, not ASSERT, so a failed one still reaches that call.
    LevelProgressProvider::registerProvider(&provider);
    LevelData level(std::make_shared<JsonLevelData>(JsonLevelData{.name = "cat"}));
    EXPECT_EQ(level.LevelSaveData(), provider.stored);
    EXPECT_EQ(level.LevelSaveData(), provider.stored);
    EXPECT_EQ(provider.asked, 1);
    auto replacement = std::make_shared<LevelSaveData>();
    level.SetLevelSaveData(replacement);
    EXPECT_EQ(level.LevelSaveData(), replacement);
    LevelProgressProvider::unregisterProvider(&provider);
}

TEST(LevelSaveData, RoundTripKeepsOrderAndStartTimeAndReadingReplaces) {
    // One eighth is exact in binary, so the start time prints without rounding and can be compared
    // for equality.
    LevelSaveData record{
        .coloredRegions = {12, 3, 40}, .startTime = 1766460000.125, .isCompleted = false};
    EXPECT_EQ(record.ToJson().dump(),
              R"({"colored_regions":[12,3,40],"is_completed":false,"start_time":1766460000.125})");

    // The 99 is there to be overwritten: reading replaces the list and does not append to it.
    LevelSaveData read{.coloredRegions = {99}};
    read.FromJson(record.ToJson());
    EXPECT_EQ(read.coloredRegions, (std::vector<std::int32_t>{12, 3, 40}));
    EXPECT_EQ(read.startTime, 1766460000.125);

    read.FromJson(nlohmann::json::parse(R"({"colored_regions":[5],"is_completed":true})"));
    EXPECT_EQ(read.coloredRegions, (std::vector<std::int32_t>{5}));
    EXPECT_TRUE(read.isCompleted);
    EXPECT_EQ(read.startTime, 0.0) << "a missing start time reads as not recorded";
}

TEST(LevelSaveData, RegionIndexesThatAreNoneOrRepeatOneAreSkippedAndLoggedAndTheRestIsKept) {
    struct Case {
        const char* index;
        bool kept;
    };
    // Each value is placed between 3 and 5. Whole numbers from 0 to 2147483647 are kept, so 4.0
    // passes and 1.5 does not. The text "12" is refused although the number 12 is kept, and 3 is
    // refused because it repeats the first entry.
    const Case cases[] = {
        {"1e300", false},     {"-1e300", false}, {"2147483648", false}, {"-2147483649", false},
        {"1.5", false},       {"\"12\"", false}, {"null", false},       {"-2147483648", false},
        {"-1", false},        {"3", false},      {"12", true},          {"4.0", true},
        {"2147483647", true}, {"0", true}};
    for (const Case& c : cases) {
        const std::string text =
            std::string(R"({"colored_regions":[3,)") + c.index + R"(,5],"is_completed":true})";
        engine::log::Capture log;
        LevelSaveData record;
        record.FromJson(nlohmann::ordered_json::parse(text));
        const auto value = nlohmann::json::parse(c.index);
        std::vector<std::int32_t> expected{3};
        // Converts kept cases only: reading null or a string as a double would throw, and 1e300
        // does not fit the cast.
        if (c.kept)
            expected.push_back(static_cast<std::int32_t>(value.get<double>()));
        expected.push_back(5);
        EXPECT_EQ(record.coloredRegions, expected) << c.index;
        EXPECT_EQ(log.contains("[LevelSaveData] Skipped 1 coloured region"), !c.kept) << c.index;
        EXPECT_TRUE(record.isCompleted) << c.index;
    }
    engine::log::Capture log;
    LevelSaveData record;
    // Types are not coerced: the number 1 does not count as true, nor text as a time, so both
    // members end at their defaults.
    record.FromJson(nlohmann::json::parse(R"({"is_completed":1,"start_time":"soon"})"));
    EXPECT_FALSE(record.isCompleted);
    EXPECT_EQ(record.startTime, 0.0);
    EXPECT_TRUE(log.contains("[LevelSaveData] The member \"is_completed\""));
    EXPECT_TRUE(log.contains("[LevelSaveData] The member \"start_time\""));
}

TEST(LevelSaveData, AStartTimeOutOfRangeIsDroppedAndLogged) {
    struct Case {
        const char* stored;
        double read;
    };
    // The accepted range includes 946684800 and excludes 4102444800. A refused value reads as 0
    // and is logged, while a stored 0 means no recorded time and passes silently.
    const Case cases[] = {{"1e300", 0.0},
                          {"-1", 0.0},
                          {"946684799", 0.0},
                          {"4102444800", 0.0},
                          {"0", 0.0},
                          {"946684800", 946684800.0},
                          {"1766460000.125", 1766460000.125}};
    for (const Case& c : cases) {
        engine::log::Capture log;
        LevelSaveData record;
        record.FromJson(nlohmann::json::parse(std::string(R"({"start_time":)") + c.stored + "}"));
        EXPECT_EQ(record.startTime, c.read) << c.stored;
        const bool dropped = c.read == 0.0 && std::string_view(c.stored) != "0";
        EXPECT_EQ(log.contains("[LevelSaveData] The start time"), dropped) << c.stored;
        EXPECT_EQ(record.ToJson()["start_time"], c.read) << "never saved back";
    }
}

TEST(LevelData, ALoadedPictureDropsRecordedRegionsItDoesNotHaveBeforeTheyAreSavedAgain) {
    LevelData level(std::make_shared<JsonLevelData>(JsonLevelData{.name = "cat"}));
    auto record = std::make_shared<LevelSaveData>(LevelSaveData{.coloredRegions = {7, 2, 3, 0}});
    level.SetLevelSaveData(record);
    EXPECT_EQ(record->coloredRegions.size(), 4u) << "nothing to judge by before the picture";
    engine::log::Capture log;
    // The picture has regions 0 to 2, so 7 and 3 go while 2 and 0 keep their recorded order. The
    // shared record is edited in place, which is why the test's own pointer shows the change.
    level.setLevelFileData(twoColours());
    EXPECT_EQ(record->coloredRegions, (std::vector<std::int32_t>{2, 0}));
    EXPECT_TRUE(log.contains("[LevelSaveData] Dropped 2 coloured region(s)"));
    // A record set while the picture is loaded is held to it as well.
    auto later = std::make_shared<LevelSaveData>(LevelSaveData{.coloredRegions = {1, 3}});
    level.SetLevelSaveData(later);
    EXPECT_EQ(later->coloredRegions, (std::vector<std::int32_t>{1}));
    // A picture without regions judges nothing.
    auto empty = std::make_unique<LevelFileData>();
    // Writing through the shared pointer bypasses the check in SetLevelSaveData, so 5 is still
    // there when the empty picture arrives.
    later->coloredRegions = {1, 5};
    level.setLevelFileData(std::move(empty));
    EXPECT_EQ(later->coloredRegions, (std::vector<std::int32_t>{1, 5}));
}

TEST(LevelSaveData, IndexesOutsideThePictureAreSkippedAndTheRestApplied) {
    auto data = twoColours();
    // applyTo filters by itself, with no level to prune the record first: 7, 3 and -1 fall outside
    // 0 to 2. Region 1 is in range but not recorded, so it must stay uncoloured.
    LevelSaveData record{.coloredRegions = {7, 2, -1, 3, 0}};
    record.applyTo(data->PictureData);
    const auto& all = data->PictureData.AllRegions;
    EXPECT_TRUE(all[0]->IsColored);
    EXPECT_FALSE(all[1]->IsColored);
    EXPECT_TRUE(all[2]->IsColored);
}

}  // namespace
