// The colouring rule on its own: no game manager, no window, no GL.
#include "game/coloring_rule.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "game_scene.h"
#include "loaded_level.h"
#include "picture_builders.h"

namespace {
using namespace huebook;

// Passes record by reference, so the fixture keeps the same record that the level was loaded with.
std::shared_ptr<LevelData> loadedPicture(JsonLevelDataRef& record) {
    return test::loadedLevel("cat", record, test::twoColourPicture());
}

// gtest builds a new fixture for each test, so a region coloured in one case is open again in the
// next. The cases rely on this picture: regions 0 and 1 have colour 0, and region 2 has colour 1.
class ColoringRuleTest : public ::testing::Test {
protected:
    // Reads record_ while level_ is being initialised, which works because record_ is declared
    // above level_. Members are built in declaration order, whatever the order of the initialiser
    // list.
    ColoringRuleTest() : level_(loadedPicture(record_)) {}
    // The index is not checked, and -1 would turn into a huge std::size_t, so callers must sort
    // out a "no region" case first. The reference leads to the level's own region, which lets
    // tests compare addresses with outcome.region.
    Region& region(int globalIndex) {
        return *level_->LevelFileData()
                    ->PictureData.AllRegions[static_cast<std::size_t>(globalIndex)];
    }
    // Colours regions by hand as earlier moves would have.
    void precolour(const std::vector<int>& indexes) {
        for (int index : indexes) {
            // The flag and the saved list are changed together, because a region coloured by a
            // move shows up in both.
            region(index).IsColored = true;
            level_->LevelSaveData()->coloredRegions.push_back(index);
        }
    }

    // Declared first, so the currencies exist before the level and are destroyed after it.
    test::CurrencyScene scene_;
    JsonLevelDataRef record_;
    std::shared_ptr<LevelData> level_;
};

// --- By pixel --------------------------------------------------------------------------

struct PixelCase {
    // Printed by PrintTo when the case fails; it plays no part in the check.
    const char* what;
    int x, y, colour;
    std::vector<int> precoloured;
    int coloured;  // the region's global index, -1 when refused
};
// gtest finds this overload through the type's namespace and prints the case's words instead of
// its raw bytes.
void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.what;
}

class ColoringRulePixelTest : public ColoringRuleTest,
                              public ::testing::WithParamInterface<PixelCase> {};

TEST_P(ColoringRulePixelTest, PixelColoursOnlyAnUncolouredRegionOfTheColourUnderIt) {
    const PixelCase& c = GetParam();
    precolour(c.precoloured);
    // A copy, because the move appends to this very list. A refused move must leave the list equal
    // to the copy, and an accepted one may add just the one index at its end.
    const std::vector<std::int32_t> before = level_->LevelSaveData()->coloredRegions;
    // The empty session carries no currencies, so this test is about the choice of region alone.
    const ColorOutcome outcome = colorRegionAt(*level_, c.x, c.y, c.colour, {});
    std::vector<std::int32_t> expected = before;
    if (c.coloured < 0) {
        EXPECT_FALSE(outcome.colored());
    } else {
        // A fatal check, since the lines below make sense only with a region in the outcome.
        ASSERT_TRUE(outcome.colored());
        // Compares addresses: the outcome must point at the level's own region and not at a copy.
        EXPECT_EQ(outcome.region, &region(c.coloured));
        EXPECT_TRUE(region(c.coloured).IsColored);
        expected.push_back(c.coloured);
    }
    EXPECT_EQ(level_->LevelSaveData()->coloredRegions, expected);
    EXPECT_EQ(level_->LevelSaveData()->startTime, 0.0) << "the pixel form records no start";
}

// Pixel (1, 1) lies in region 1 of colour 0, so the saved list goes from {} to {1}. In the third
// case region 0 is coloured beforehand, so the list must stay {0}. Colours 2 and -1 lie just
// outside the picture's range of 0 to 1, one on each side.
INSTANTIATE_TEST_SUITE_P(Table, ColoringRulePixelTest,
                         ::testing::Values(PixelCase{"a region of the colour", 1, 1, 0, {}, 1},
                                           PixelCase{"a region of another colour", 1, 2, 0, {}, -1},
                                           PixelCase{"a region already coloured", 2, 0, 0, {0}, -1},
                                           PixelCase{"a colour the picture lacks", 1, 0, 2, {}, -1},
                                           PixelCase{"a negative colour", 1, 0, -1, {}, -1},
                                           PixelCase{
                                               "a pixel beside the picture", 7, 0, 0, {}, -1}));

// The same pixel and colour are accepted on the loaded picture, so the refusal here comes from the
// absent level file alone.
TEST_F(ColoringRuleTest, PictureWithoutItsFileRefusesEveryPixel) {
    auto record = std::make_shared<JsonLevelData>(JsonLevelData{.name = "dog"});
    auto unloaded = LevelData::attach(record);
    EXPECT_FALSE(colorRegionAt(*unloaded, 0, 0, 0, {}).colored());
}

// --- A given region -------------------------------------------------------------------

struct GivenCase {
    const char* what;
    int region;  // -1: none given
    int colour;
    bool precoloured;
    // Written to the save data before the move; zero or less means that no start has been
    // recorded.
    double startBefore;
    bool coloured;
    // For a refused move this equals startBefore, as a refusal must not start the clock.
    double startAfter;
};
void PrintTo(const GivenCase& c, std::ostream* os) {
    *os << c.what;
}

class ColoringRuleGivenTest : public ColoringRuleTest,
                              public ::testing::WithParamInterface<GivenCase> {};

TEST_P(ColoringRuleGivenTest, GivenRegionColoursWhenItsColourMatchesAndRecordsTheStartOnce) {
    const GivenCase& c = GetParam();
    if (c.precoloured)
        precolour({c.region});
    // Set after the precolouring and before the move, so the rule sees exactly this start time.
    level_->LevelSaveData()->startTime = c.startBefore;
    // The test for a negative index has to come before region(), which would index out of range
    // with -1.
    Region* given = c.region < 0 ? nullptr : &region(c.region);
    // The time is handed in rather than read from a clock, so the recorded start can be compared
    // exactly.
    const ColorOutcome outcome = colorGivenRegion(*level_, given, c.colour, 1799029163.5, {});
    EXPECT_EQ(outcome.colored(), c.coloured);
    // On refusal the outcome holds null, even when a region was given.
    EXPECT_EQ(outcome.region, c.coloured ? given : nullptr);
    EXPECT_EQ(level_->LevelSaveData()->startTime, c.startAfter);
}

// Starts of 0.0 and -3.0 are both replaced by the time passed in, while 1000.0 stays because a
// start is recorded once. Region 2 has colour 1, so asking for colour 0 is refused. The three
// refused rows all keep 0.0.
INSTANTIATE_TEST_SUITE_P(
    Table, ColoringRuleGivenTest,
    ::testing::Values(
        GivenCase{"first colouring records now", 0, 0, false, 0.0, true, 1799029163.5},
        GivenCase{"a negative start counts as none", 0, 0, false, -3.0, true, 1799029163.5},
        GivenCase{"a recorded start stays", 1, 0, false, 1000.0, true, 1000.0},
        GivenCase{"another colour is refused", 2, 0, false, 0.0, false, 0.0},
        GivenCase{"a coloured region is refused", 0, 0, true, 0.0, false, 0.0},
        GivenCase{"no region is refused", -1, 0, false, 0.0, false, 0.0}));

// --- Completion and the reward ----------------------------------------------------------

struct CompletionCase {
    const char* what;
    ColoringSession session;  // currencies: set by the test when withCurrencies
    bool withCurrencies;
    // Copied to the level before the move; zero means there are no coins to award.
    std::int32_t coinsToAward;
    bool rewarded, hintAwarded, coinsAwarded;
    // How far each balance must rise, not the balance itself.
    int findsGiven, coinsGiven;
};
void PrintTo(const CompletionCase& c, std::ostream* os) {
    *os << c.what;
}

class ColoringRuleCompletionTest : public ColoringRuleTest,
                                   public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(ColoringRuleCompletionTest, LastRegionCompletesAndRewardsOnlyTheFirstCompletion) {
    const CompletionCase& c = GetParam();
    // Leaves region 2 as the sole open one. It is also the sole region of colour 1, so the next
    // move finishes the colour and the picture together.
    precolour({0, 1});
    level_->coinsToAward = c.coinsToAward;
    ColoringSession session = c.session;
    // The pointer cannot stand in the table, because the scene belongs to the fixture and each
    // case gets its own.
    session.currencies = c.withCurrencies ? &scene_.currencies() : nullptr;
    // Both balances are read before the move, so the checks below measure the change and do not
    // depend on what the scene starts with.
    const std::int32_t finds = scene_.currencies().GetAmount(currency::kFinds);
    const std::int32_t coins = scene_.currencies().GetAmount(currency::kCoins);

    const ColorOutcome outcome = colorRegionAt(*level_, 2, 3, 1, session);
    ASSERT_TRUE(outcome.colored());
    EXPECT_TRUE(outcome.colorCompleted);
    EXPECT_TRUE(outcome.levelCompleted);
    EXPECT_TRUE(level_->LevelSaveData()->isCompleted);
    // Follows from the session's isPlaying, not from the regions: two are already coloured here,
    // yet a session that is not playing still counts this as its first colouring.
    EXPECT_EQ(outcome.firstColoring, !c.session.isPlaying);
    EXPECT_EQ(outcome.rewarded, c.rewarded);
    EXPECT_EQ(outcome.hintAwarded, c.hintAwarded);
    EXPECT_EQ(outcome.coinsAwarded, c.coinsAwarded);
    // The amount is reported only when coins were really given. With 25 to award and no currencies
    // it stays 0.
    EXPECT_EQ(outcome.coinsAmount, c.coinsAwarded ? c.coinsToAward : 0);
    EXPECT_EQ(scene_.currencies().GetAmount(currency::kFinds), finds + c.findsGiven);
    EXPECT_EQ(scene_.currencies().GetAmount(currency::kCoins), coins + c.coinsGiven);
}

// Being rewarded and being given something are separate. Without currencies the completion still
// counts as rewarded, though neither balance moves. With currencies, 25 coins raise the coin
// balance by 25 and a hint raises the finds by 1. A picture rewarded before gives nothing, even
// with both on offer.
INSTANTIATE_TEST_SUITE_P(Table, ColoringRuleCompletionTest,
                         ::testing::Values(CompletionCase{"first completion with hints and coins",
                                                          {.isPlaying = true, .awardHints = true},
                                                          true,
                                                          25,
                                                          true,
                                                          true,
                                                          true,
                                                          1,
                                                          25},
                                           CompletionCase{"first completion without hints or coins",
                                                          {.isPlaying = true},
                                                          true,
                                                          0,
                                                          true,
                                                          false,
                                                          false,
                                                          0,
                                                          0},
                                           CompletionCase{"a picture rewarded before",
                                                          {.isPlaying = true,
                                                           .alreadyRewarded = true,
                                                           .awardHints = true},
                                                          true,
                                                          25,
                                                          false,
                                                          false,
                                                          false,
                                                          0,
                                                          0},
                                           CompletionCase{"no currencies to give to",
                                                          {.isPlaying = true, .awardHints = true},
                                                          false,
                                                          25,
                                                          true,
                                                          false,
                                                          false,
                                                          0,
                                                          0},
                                           CompletionCase{"completed by its first colouring",
                                                          {.awardHints = true},
                                                          true,
                                                          0,
                                                          true,
                                                          true,
                                                          false,
                                                          1,
                                                          0}));

TEST_F(ColoringRuleTest, ColouringThatLeavesRegionsOpenCompletesNothingAndGivesNothing) {
    const std::int32_t finds = scene_.currencies().GetAmount(currency::kFinds);
    // Hints and currencies are both on offer, so an unchanged balance shows that the missing
    // completion held the reward back.
    const ColorOutcome outcome =
        colorRegionAt(*level_, 0, 0, 0, {.awardHints = true, .currencies = &scene_.currencies()});
    ASSERT_TRUE(outcome.colored());
    EXPECT_TRUE(outcome.firstColoring);
    EXPECT_FALSE(outcome.colorCompleted) << "region 1 of colour 0 is still open";
    EXPECT_FALSE(outcome.levelCompleted);
    EXPECT_FALSE(outcome.rewarded);
    EXPECT_FALSE(level_->LevelSaveData()->isCompleted);
    EXPECT_EQ(scene_.currencies().GetAmount(currency::kFinds), finds);

    // Pixel (0, 1) belongs to region 1, the last open one of colour 0. The colour is now complete,
    // but region 2 keeps the picture open.
    const ColorOutcome second = colorRegionAt(*level_, 0, 1, 0, {.isPlaying = true});
    EXPECT_TRUE(second.colorCompleted);
    EXPECT_FALSE(second.firstColoring);
    EXPECT_FALSE(second.levelCompleted);
}

// --- What the play screen plays ---------------------------------------------------------

struct CueCase {
    const char* what;
    bool colored, colorCompleted, levelCompleted;
    // Skip takes away the picture's own completion cue, leaving at most that of the colour.
    CompletionSequence completion;
    // Yes mutes the cues of regions and colours, but not a completion that is to be played.
    Quiet quiet;
    ColoringCue cue;
};
void PrintTo(const CueCase& c, std::ostream* os) {
    *os << c.what;
}

// Needs no level or scene, since the cue is worked out from the outcome and two settings alone.
class ColoringCueTest : public ::testing::TestWithParam<CueCase> {};

TEST_P(ColoringCueTest, ColouringPlaysTheCueOfWhatItFinished) {
    const CueCase& c = GetParam();
    // A default region is enough, as its address merely marks the outcome as coloured.
    Region region;
    const ColorOutcome outcome{.region = c.colored ? &region : nullptr,
                               .colorCompleted = c.colorCompleted,
                               .levelCompleted = c.levelCompleted};
    EXPECT_EQ(coloringCue(outcome, c.completion, c.quiet), c.cue);
}

// Completion is weighed before quiet. With Play, the last region gives LevelCompleted even when
// quiet. With Skip, the same outcome drops to ColorCompleted, and Quiet::Yes then silences that
// too. A refused move is silent in any case.
INSTANTIATE_TEST_SUITE_P(
    Table, ColoringCueTest,
    ::testing::Values(CueCase{"a refused move", false, false, false, CompletionSequence::Play,
                              Quiet::No, ColoringCue::Silent},
                      CueCase{"a region", true, false, false, CompletionSequence::Play, Quiet::No,
                              ColoringCue::RegionColored},
                      CueCase{"a colour's last region", true, true, false, CompletionSequence::Play,
                              Quiet::No, ColoringCue::ColorCompleted},
                      CueCase{"the picture's last region", true, true, true,
                              CompletionSequence::Play, Quiet::No, ColoringCue::LevelCompleted},
                      CueCase{"the last region inside a bomb's batch", true, true, true,
                              CompletionSequence::Play, Quiet::Yes, ColoringCue::LevelCompleted},
                      CueCase{"a region inside a batch", true, true, false,
                              CompletionSequence::Play, Quiet::Yes, ColoringCue::Silent},
                      CueCase{"the last region of a paint-all", true, true, true,
                              CompletionSequence::Skip, Quiet::No, ColoringCue::ColorCompleted},
                      CueCase{"the last region of a quiet paint-all", true, true, true,
                              CompletionSequence::Skip, Quiet::Yes, ColoringCue::Silent}));

}  // namespace
