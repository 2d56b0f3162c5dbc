// The booster rules on their own: no game screen, no window, no GL.
#include "game/booster_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "game_scene.h"
#include "loaded_level.h"
#include "picture_builders.h"

namespace {
using namespace huebook;
using Running = TutorialPort::Running;
using Kind = BoosterTapOutcome::Kind;

// One row of four regions 50 pixels wide: A (x 0) and B (x 300) of colour 0,
// C (x 150) and D (x 500) of colour 1. A has two runs, so B is colour 0's smallest.
std::shared_ptr<LevelData> loadedPicture(JsonLevelDataRef& record) {
    // Global indexes follow the order listed here: A 0, B 1, C 2, D 3. All four rectangles have
    // the same size, so it is the runs that make B smaller than A, 50 pixels against 100.
    return test::loadedLevel(
        "row", record,
        test::picture(
            10,
            {test::color({200, 0, 0, 255},
                         {test::region({0, 0, 50, 10}, {test::run(0, 0, 50), test::run(1, 0, 50)}),
                          test::region({300, 0, 50, 10}, {test::run(0, 300, 350)})}),
             test::color({0, 0, 200, 255},
                         {test::region({150, 0, 50, 10}, {test::run(0, 150, 200)}),
                          test::region({500, 0, 50, 10}, {test::run(0, 500, 550)})})}));
}

class BoosterRulesTest : public ::testing::Test {
protected:
    // The builder fills record_ through a reference while level_ is being initialised. This works
    // because record_ is declared before level_; in the other order its own initialisation would
    // come later and wipe the value.
    BoosterRulesTest() : level_(loadedPicture(record_)) {}
    PictureData& picture() { return level_->LevelFileData()->PictureData; }
    // Returns the region inside the loaded picture, so colouring it here is what the rules see,
    // and its address can be compared with the one in an outcome.
    Region& region(int globalIndex) {
        return *picture().AllRegions[static_cast<std::size_t>(globalIndex)];
    }
    // Keeps the order of the targets, so a comparison checks the sequence as well as the members,
    // and a failure prints numbers instead of addresses.
    std::vector<int> indexes(const std::vector<Region*>& regions) {
        std::vector<int> out;
        for (const Region* r : regions)
            out.push_back(r->GlobalIndex);
        return out;
    }

    test::CurrencyScene scene_;
    JsonLevelDataRef record_;
    std::shared_ptr<LevelData> level_;
};

// --- Arming ------------------------------------------------------------------------------

struct ArmCase {
    // Names the row in test output; PrintTo below hands it to GoogleTest, which would otherwise
    // print the raw bytes of the struct.
    const char* what;
    ArmedBooster pressed, armed;
    Running tutorial;
    // The number left of the booster being pressed, not of the one already armed.
    std::int32_t balance;
    ArmedBooster armedAfter;
    bool openStore;
};
void PrintTo(const ArmCase& c, std::ostream* os) {
    *os << c.what;
}

// Needs no picture or currencies, since the arming rule takes plain values and returns its
// decision without spending.
class BoosterArmTest : public ::testing::TestWithParam<ArmCase> {};

TEST_P(BoosterArmTest, PressArmsTogglesSwapsOrOpensTheStore) {
    const ArmCase& c = GetParam();
    const ArmOutcome outcome = armOutcome(c.pressed, c.armed, c.tutorial, c.balance);
    EXPECT_EQ(outcome.armed, c.armedAfter);
    EXPECT_EQ(outcome.openStore, c.openStore);
}

constexpr auto kNone = ArmedBooster::None;
constexpr auto kBomb = ArmedBooster::Bomb;
constexpr auto kPaint = ArmedBooster::Paint;

// Pressing the armed booster disarms it before the balance matters: the last row has none left and
// still opens no store. A press that cannot be paid for leaves nothing armed, even if the other
// booster was armed before. A tutorial step makes only its own booster free, so a bomb in the
// paint's step still needs one.
INSTANTIATE_TEST_SUITE_P(
    Table, BoosterArmTest,
    ::testing::Values(
        ArmCase{"bomb with some left arms", kBomb, kNone, Running::None, 2, kBomb, false},
        ArmCase{"bomb with none left opens the store", kBomb, kNone, Running::None, 0, kNone, true},
        ArmCase{"armed bomb pressed again disarms", kBomb, kBomb, Running::None, 2, kNone, false},
        ArmCase{"bomb over an armed paint swaps", kBomb, kPaint, Running::None, 2, kBomb, false},
        ArmCase{"bomb over an armed paint with none left disarms both", kBomb, kPaint,
                Running::None, 0, kNone, true},
        ArmCase{"bomb in its tutorial step arms for free", kBomb, kNone, Running::Bomb, 0, kBomb,
                false},
        ArmCase{"bomb in the paint's step still needs one", kBomb, kNone, Running::Paint, 0, kNone,
                true},
        ArmCase{"paint with some left arms", kPaint, kNone, Running::None, 1, kPaint, false},
        ArmCase{"paint in its tutorial step arms for free", kPaint, kNone, Running::Paint, 0,
                kPaint, false},
        ArmCase{"armed paint pressed again disarms in its step", kPaint, kPaint, Running::Paint, 0,
                kNone, false}));

// --- A tap while armed -----------------------------------------------------------------

enum class Tap { Uncoloured, Coloured, Outside };

// The balance is in the armed booster's own currency, as it stands before the tap. armedAfter
// tells whether the tap used up the arming or left it waiting for a better one.
struct TapCase {
    const char* what;
    ArmedBooster armed;
    bool tutorialStep;
    std::int32_t balance;
    Tap tap;
    Kind kind;
    ArmedBooster armedAfter;
    std::int32_t spent;
};
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.what;
}

// BoosterRulesTest already derives from ::testing::Test, so the parameter is added through
// WithParamInterface. TestWithParam would bring in a second Test base.
class BoosterTapTest : public BoosterRulesTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(BoosterTapTest, ArmedBoosterFiresOnItsTapAndIsPaidThere) {
    const TapCase& c = GetParam();
    const char* currency = c.armed == kBomb ? currency::kBombs : currency::kPaints;
    scene_.setBalance(currency, c.balance);
    // Coloured for every row, so that a tap on a coloured region has a target; region 0 stays
    // uncoloured for the other kind.
    region(1).IsColored = true;
    // A null region stands for a tap that hit none.
    Region* tapped = c.tap == Tap::Uncoloured ? &region(0)
                     : c.tap == Tap::Coloured ? &region(1)
                                              : nullptr;
    // The step is the one for the armed booster, so these rows do not cover a step that belongs to
    // the other booster.
    const Running tutorial = !c.tutorialStep    ? Running::None
                             : c.armed == kBomb ? Running::Bomb
                                                : Running::Paint;
    const BoosterTapOutcome outcome =
        boosterTapOutcome(c.armed, tapped, tutorial, &scene_.currencies());
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.armed, c.armedAfter);
    EXPECT_EQ(outcome.spent, c.spent);
    // Checked on the real balance as well as on the outcome, so a charge that is not reported, or
    // a reported one that is not made, fails here.
    EXPECT_EQ(scene_.currencies().GetAmount(currency), c.balance - c.spent);
    const bool fired = c.kind == Kind::FireBomb || c.kind == Kind::FirePaint;
    // A region is handed over only when the booster fires. In the other outcomes it must be null,
    // even if the tap did hit one.
    EXPECT_EQ(outcome.region, fired ? tapped : nullptr);
}

// The target is judged before the payment: a paid booster on a coloured region waits, stays armed
// and costs nothing. A failed payment disarms it. In its tutorial step a booster also fires on a
// coloured region, but a tap outside still waits.
INSTANTIATE_TEST_SUITE_P(
    Table, BoosterTapTest,
    ::testing::Values(TapCase{"paid bomb on an uncoloured region", kBomb, false, 1, Tap::Uncoloured,
                              Kind::FireBomb, kNone, 1},
                      TapCase{"paid bomb with none left", kBomb, false, 0, Tap::Uncoloured,
                              Kind::SpendFailed, kNone, 0},
                      TapCase{"paid bomb on a coloured region", kBomb, false, 1, Tap::Coloured,
                              Kind::Wait, kBomb, 0},
                      TapCase{"paid bomb outside every region", kBomb, false, 1, Tap::Outside,
                              Kind::Wait, kBomb, 0},
                      TapCase{"tutorial bomb on a coloured region", kBomb, true, 0, Tap::Coloured,
                              Kind::FireBomb, kNone, 0},
                      TapCase{"tutorial bomb outside every region", kBomb, true, 0, Tap::Outside,
                              Kind::Wait, kBomb, 0},
                      TapCase{"paid paint on an uncoloured region", kPaint, false, 2,
                              Tap::Uncoloured, Kind::FirePaint, kNone, 1},
                      TapCase{"paid paint with none left", kPaint, false, 0, Tap::Uncoloured,
                              Kind::SpendFailed, kNone, 0},
                      TapCase{"tutorial paint on a coloured region", kPaint, true, 0, Tap::Coloured,
                              Kind::FirePaint, kNone, 0}));

TEST_F(BoosterRulesTest, TapWithNothingArmedIsAPlainTapAndSpendsNothing) {
    const BoosterTapOutcome outcome =
        boosterTapOutcome(kNone, &region(0), Running::None, &scene_.currencies());
    EXPECT_EQ(outcome.kind, Kind::PlainTap);
    // The scene starts with three of each, so these values show that neither was charged.
    EXPECT_EQ(scene_.currencies().GetAmount(currency::kBombs), 3);
    EXPECT_EQ(scene_.currencies().GetAmount(currency::kPaints), 3);
}

TEST_F(BoosterRulesTest, ArmedBoosterWithoutCurrenciesFailsItsSpend) {
    // Missing currencies count as a failed payment, so a paid booster does not fire for free when
    // there is nothing to charge.
    EXPECT_EQ(boosterTapOutcome(kBomb, &region(0), Running::None, nullptr).kind, Kind::SpendFailed);
}

// --- The bomb's square, the paint and the paint-all ---------------------------------------

struct SquareCase {
    // The centre of the square along x; the tests keep y at 5, halfway down the row of regions.
    int x;
    std::vector<int> hit;
};

class BombSquareTest : public BoosterRulesTest, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(BombSquareTest, BombTakesEveryRegionItsSquareStrictlyOverlaps) {
    region(2).IsColored = true;  // coloured ones are taken too; the colouring refuses them
    EXPECT_EQ(indexes(bombTargets(picture(), GetParam().x, 5)), GetParam().hit);
}

// The square reaches 100 to each side. At 100 it covers 0..200 and takes A and C; at 250 it covers
// 150..350 and takes B and C. At 900 it covers 800..1000, past D's end at 550, and takes nothing.
INSTANTIATE_TEST_SUITE_P(Table, BombSquareTest,
                         ::testing::Values(SquareCase{100, {0, 2}}, SquareCase{250, {1, 2}},
                                           // 350..550 only touches B's right edge
                                           SquareCase{450, {3}}, SquareCase{900, {}}));

// Region 0 is already coloured, so colour 0 has only region 1 left. Colours 2 and -1 do not exist
// in this picture and give an empty list instead of reading outside the colours.
TEST_F(BoosterRulesTest, PaintTakesTheUncolouredRegionsOfItsColourOnly) {
    region(0).IsColored = true;
    EXPECT_EQ(indexes(paintTargets(picture(), 0)), (std::vector<int>{1}));
    EXPECT_EQ(indexes(paintTargets(picture(), 1)), (std::vector<int>{2, 3}));
    EXPECT_TRUE(paintTargets(picture(), 2).empty());
    EXPECT_TRUE(paintTargets(picture(), -1).empty());
}

TEST_F(BoosterRulesTest, PaintAllTakesEveryUncolouredRegionInPictureOrder) {
    region(1).IsColored = true;
    // The order is that of the global indexes across both colours, with the coloured region 1 left
    // out.
    EXPECT_EQ(indexes(paintAllTargets(picture())), (std::vector<int>{0, 2, 3}));
}

// --- The find ----------------------------------------------------------------------------

struct FindCase {
    // A find can point at a region, take a payment, open the store and report its use, and these
    // do not always go together, so each has its own field.
    const char* what;
    std::int32_t finds;
    Running tutorial;
    // Whether a tutorial exists at all, separate from which step is running. The rows expect a use
    // to be reported only when there is one to hear it.
    bool hasTutorial;
    bool colourFinished;
    int zoomTo;  // global index, -1 for none
    std::int32_t spent;
    bool openStore, reportUse;
};
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.what;
}

class FindRuleTest : public BoosterRulesTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindRuleTest, FindSpendsOneAndPointsAtTheSmallestRegionOrOpensTheStore) {
    const FindCase& c = GetParam();
    scene_.setBalance(currency::kFinds, c.finds);
    // Regions 0 and 1 are all of colour 0, the colour asked for below, so nothing is left to point
    // at.
    if (c.colourFinished) {
        region(0).IsColored = true;
        region(1).IsColored = true;
    }
    const FindOutcome outcome =
        findOutcome(*level_, 0, c.tutorial, c.hasTutorial, &scene_.currencies());
    // Compares addresses, so the outcome must name the region in this very picture. Where colour 0
    // is open the answer is region 1, the smaller of the two.
    EXPECT_EQ(outcome.zoomTo, c.zoomTo < 0 ? nullptr : &region(c.zoomTo));
    EXPECT_EQ(outcome.spent, c.spent);
    EXPECT_EQ(outcome.openStore, c.openStore);
    EXPECT_EQ(outcome.reportUse, c.reportUse);
    EXPECT_EQ(scene_.currencies().GetAmount(currency::kFinds), c.finds - c.spent);
}

// With none left the store opens, even if the colour is finished. With some left and the colour
// finished, nothing is spent and no store opens, but the use is still reported. The tutorial's own
// step finds a region at a balance of 0 and spends nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, FindRuleTest,
    ::testing::Values(FindCase{"one spent", 2, Running::None, true, false, 1, 1, false, true},
                      FindCase{"none left", 0, Running::None, true, false, -1, 0, true, true},
                      FindCase{"its tutorial step is free and unreported", 0, Running::Find, true,
                               false, 1, 0, false, false},
                      FindCase{"without a tutorial the use is not reported", 1, Running::None,
                               false, false, 1, 1, false, false},
                      FindCase{"colour finished with none left", 0, Running::None, true, true, -1,
                               0, true, true},
                      FindCase{"colour finished with some left", 1, Running::None, true, true, -1,
                               0, false, true}));

}  // namespace
