/*
 * Plays the bomb, paint and find boosters on a real game screen and checks what each costs, when
 * it is armed or disarmed, and which regions end up coloured. The fixture shows the screen and
 * records every OnBoosterUsed event in used, while helpers set balances, colour regions beforehand
 * and fake a running tutorial step. A booster is armed by its button and spent by a later tap on
 * the picture, so tests can change the balance between the two. The find acts on the press itself.
 * Effects spread over time are awaited with frames().
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/ui_rect.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "game_screen_fixture.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "play/picture_area.h"
#include "play/picture_scroll_area.h"
#include "play/projectile.h"
#include "screens/screen.h"

namespace playtest {
namespace {

using huebook::BoosterType;
using huebook::GameScreen;
using huebook::Region;
using Running = huebook::TutorialPort::Running;

constexpr const char* kBoosters = "Screen/Content/GameplayUI/Boosters/";

class GameScreenBoosterTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        // The base SetUp may have stopped at a failed ASSERT, and then game cannot be relied on.
        if (HasFatalFailure())
            return;
        // The screen manager shows it when a level starts; here nobody does.
        game->screen->Show(false, true);
        // Kept in a member because TearDown has to pass the same callback to remove().
        used_ = GameCore::Callback<BoosterType>([this](BoosterType type) { used.push_back(type); });
        GameScreen::OnBoosterUsed.add(used_);
    }
    void TearDown() override {
        // OnBoosterUsed is static and the callback captures this. Left registered, it would be
        // called in a later test with a pointer to a destroyed fixture.
        GameScreen::OnBoosterUsed.remove(used_);
        GameScreenTest::TearDown();
    }
    void setBalance(const char* currency, int amount) {
        // Gives the difference, which is negative when the balance has to fall: from 3 to 1 it
        // gives -2.
        currencies().Give(currency, amount - currencies().GetAmount(currency));
    }
    // Colours through the game manager and not through a tap, so no armed booster or palette
    // selection comes into play. The three flags are outputs that are not needed here.
    void colour(Region& region) {
        bool completed = false, hint = false, coins = false;
        ASSERT_TRUE(
            gameManager().TryColorRegion(&region, region.ColorIndex, completed, hint, coins));
    }
    void runTutorialStep(Running step) {
        tutorial.running = step;
        // The slot holds a pointer to the fixture's own tutorial object, so the step can still be
        // changed through that member.
        huebook::PortSlot<huebook::TutorialPort>::set(&tutorial);
    }

    // In the order the events came, so comparing the whole vector also catches a booster reported
    // twice.
    std::vector<BoosterType> used;

private:
    GameCore::Callback<BoosterType> used_;
};

// --- Arming and the tap rule's paths -----------------------------------------------------

enum class Booster { Bomb, Paint };
// Where the tap lands: on a region still to fill, on one filled beforehand, or on the outline,
// which belongs to no region.
enum class Tap { Uncoloured, Coloured, Outside };

struct ArmedTapCase {
    const char* what;
    Booster booster;
    bool tutorialStep;
    // Set after arming, so it can differ from the balance that allowed the booster to be armed.
    int balanceAtTap;
    Tap tap;
    int balanceAfter;
    bool armedAfter;
    // Whether OnBoosterUsed is expected, which is separate from disarming: with none left at the
    // tap the booster is disarmed but does not fire.
    bool fired;
};
void PrintTo(const ArmedTapCase& c, std::ostream* os) {
    *os << c.what;
}

class GameScreenArmedTapTest : public GameScreenBoosterTest,
                               public ::testing::WithParamInterface<ArmedTapCase> {};

// Arms the booster with just enough balance, changes the balance, taps, and then compares the
// balance, the armed state and the events.
TEST_P(GameScreenArmedTapTest, TapWithAnArmedBoosterSpendsAtTheTapOrLeavesItArmed) {
    const ArmedTapCase& c = GetParam();
    const bool bomb = c.booster == Booster::Bomb;
    const char* currency = bomb ? "bombs" : "paints";
    const Cell coloured{20, 0};
    colour(regionAt(coloured));
    if (c.tutorialStep)
        runTutorialStep(bomb ? Running::Bomb : Running::Paint);
    // A paid booster needs one in stock to be armed, while a tutorial step arms it with none.
    setBalance(currency, c.tutorialStep ? 0 : 1);
    bomb ? game->OnBombBoosterClicked() : game->OnPaintBoosterClicked();
    ASSERT_TRUE(bomb ? game->HaveBoosterBomb() : game->HaveBoosterPaint());
    // In the cases with none left this takes away the one that allowed arming, which shows that
    // the stock is checked again at the tap.
    setBalance(currency, c.balanceAtTap);

    const Cell uncoloured{5, 0};
    switch (c.tap) {
        case Tap::Uncoloured:
            game->OnPixelClicked(uncoloured.x(), uncoloured.y());
            break;
        case Tap::Coloured:
            game->OnPixelClicked(coloured.x(), coloured.y());
            break;
        case Tap::Outside:
            game->OnPixelClicked(16, 31);  // the outline between the rows
            break;
    }
    EXPECT_EQ(currencies().GetAmount(currency), c.balanceAfter);
    EXPECT_EQ(bomb ? game->HaveBoosterBomb() : game->HaveBoosterPaint(), c.armedAfter);
    const std::vector<BoosterType> fired{bomb ? BoosterType::Bomb : BoosterType::Paint};
    EXPECT_EQ(used, c.fired ? fired : std::vector<BoosterType>{});
    // A booster that did not fire lets nothing fill, not even by the plain rule.
    if (!c.fired) {
        // Forty frames give a delayed fill time to show up before the region is checked.
        frames(40);
        EXPECT_FALSE(regionAt(uncoloured).IsColored);
    }
}

// A paid booster fires only on an uncoloured region and only if one is left. A tutorial booster
// costs nothing and fires on a coloured region too. A tap outside every region spends nothing and
// leaves either kind armed.
INSTANTIATE_TEST_SUITE_P(
    Table, GameScreenArmedTapTest,
    ::testing::Values(ArmedTapCase{"paid bomb on an uncoloured region", Booster::Bomb, false, 1,
                                   Tap::Uncoloured, 0, false, true},
                      ArmedTapCase{"paid bomb with none left at the tap", Booster::Bomb, false, 0,
                                   Tap::Uncoloured, 0, false, false},
                      ArmedTapCase{"paid bomb on a coloured region", Booster::Bomb, false, 1,
                                   Tap::Coloured, 1, true, false},
                      ArmedTapCase{"paid bomb outside every region", Booster::Bomb, false, 1,
                                   Tap::Outside, 1, true, false},
                      ArmedTapCase{"tutorial bomb on an uncoloured region", Booster::Bomb, true, 0,
                                   Tap::Uncoloured, 0, false, true},
                      ArmedTapCase{"tutorial bomb on a coloured region", Booster::Bomb, true, 0,
                                   Tap::Coloured, 0, false, true},
                      ArmedTapCase{"tutorial bomb outside every region", Booster::Bomb, true, 0,
                                   Tap::Outside, 0, true, false},
                      ArmedTapCase{"paid paint on an uncoloured region", Booster::Paint, false, 1,
                                   Tap::Uncoloured, 0, false, true},
                      ArmedTapCase{"paid paint with none left at the tap", Booster::Paint, false, 0,
                                   Tap::Uncoloured, 0, false, false},
                      ArmedTapCase{"paid paint on a coloured region", Booster::Paint, false, 1,
                                   Tap::Coloured, 1, true, false},
                      ArmedTapCase{"tutorial paint on a coloured region of an unfinished colour",
                                   Booster::Paint, true, 0, Tap::Coloured, 0, false, true},
                      ArmedTapCase{"tutorial paint outside every region", Booster::Paint, true, 0,
                                   Tap::Outside, 0, true, false}));

TEST_F(GameScreenBoosterTest, ButtonsArmToggleAndSwapAndOpenTheStoreWhenNoneAreLeft) {
    const engine::ui::Vec2 bombAt = centreOf(std::string(kBoosters) + "BombButton");
    const engine::ui::Vec2 paintAt = centreOf(std::string(kBoosters) + "PaintButton");
    // With no bombs in stock the press opens the store and arms nothing.
    tapScreen(bombAt.x, bombAt.y);
    EXPECT_EQ(store->opened, 1);
    EXPECT_FALSE(game->HaveBoosterBomb());

    setBalance("bombs", 1);
    setBalance("paints", 1);
    tapScreen(bombAt.x, bombAt.y);
    EXPECT_TRUE(game->HaveBoosterBomb());
    EXPECT_FLOAT_EQ(game->bombButton->scale().x, GameScreen::kArmedScale);
    // Arming one booster disarms the other, and the bomb button returns to its normal scale.
    tapScreen(paintAt.x, paintAt.y);
    EXPECT_TRUE(game->HaveBoosterPaint());
    EXPECT_FALSE(game->HaveBoosterBomb());
    EXPECT_FLOAT_EQ(game->bombButton->scale().x, 1.0f);
    tapScreen(paintAt.x, paintAt.y);
    EXPECT_FALSE(game->HaveBoosterPaint());
    tapScreen(bombAt.x, bombAt.y);
    tapScreen(bombAt.x, bombAt.y);
    EXPECT_FALSE(game->HaveBoosterBomb());
    // Arming, swapping and disarming are all free, because the cost is taken by the tap on the
    // picture.
    EXPECT_EQ(currencies().GetAmount("bombs"), 1);
    EXPECT_EQ(currencies().GetAmount("paints"), 1);
    EXPECT_EQ(store->opened, 1);
    EXPECT_TRUE(used.empty());
}

// --- The bomb ----------------------------------------------------------------------------

TEST_F(GameScreenBoosterTest, BombColoursEveryColourInItsSquareAndDropsFinishedColoursAtOnce) {
    setBalance("bombs", 1);
    game->OnBombBoosterClicked();
    // Pixel (464, 47): the square x 364..564 overlaps regions k 11..17 of both rows.
    const Cell tapped{14, 1};
    // With regions 32 pixels apart, 364 / 32 = 11.4 and 564 / 32 = 17.6, so k = 11 and 17 are only
    // partly inside and are coloured all the same.
    game->OnPixelClicked(tapped.x(), tapped.y());
    EXPECT_TRUE(played("bomb-used"));
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 30; ++k)
            EXPECT_EQ(regionAt({k, row}).IsColored, k >= 11 && k <= 17) << k << ", " << row;
    }
    huebook::ColorList& palette = *game->getColorList();
    EXPECT_FALSE(palette.item(3)->node().isActiveSelf());  // colour 3 lay wholly inside
    // No flight is running, so the finished colour's swatch left at once and not by its animation.
    EXPECT_EQ(palette.flightCount(), 0);
    EXPECT_TRUE(palette.item(2)->node().isActiveSelf());
    EXPECT_TRUE(palette.item(0)->node().isActiveSelf());
    EXPECT_NE(game->effectLayer->node().findComponentBelow<huebook::BoosterBombTile>(), nullptr);
}

// --- The paint -----------------------------------------------------------------------------

TEST_F(GameScreenBoosterTest, PaintLaunchesOneProjectilePerRegionATenthApartAndEachFillsOnLanding) {
    huebook::ColorList& palette = *game->getColorList();
    // Another colour is selected first, so that the tap has to switch the palette to the tapped
    // region's colour.
    palette.OnColorListItemClicked(1, {});
    setBalance("paints", 1);
    game->OnPaintBoosterClicked();

    std::vector<double> launches;
    // A copy of the original factory, captured by value below. The wrapper replaces
    // game->missileColor itself, so calling that member from inside it would recurse without end.
    auto make = game->missileColor;
    game->missileColor = [&, make](engine::Node& layer,
                                   engine::ui::Vec2 start) -> huebook::Projectile& {
        launches.push_back(engine->clock().time());
        return make(layer, start);
    };
    auto colouredOfColour0 = [&] {
        int n = 0;
        for (const Region& region : picture().ColorDatas[0].Regions)
            n += region.IsColored ? 1 : 0;
        return n;
    };
    int landings = 0;
    GameCore::Callback<Region&> landed([&](Region& region) {
        ++landings;
        // The screen answered first: this region, and only the landed ones, are filled.
        EXPECT_TRUE(region.IsColored);
        // Equal counts at each landing show that a region fills when its own projectile arrives
        // and not before.
        EXPECT_EQ(colouredOfColour0(), landings);
    });
    // Added after the screen exists, so the screen's own handler has already run when this one
    // looks at the region.
    huebook::Projectile::OnLanded.add(landed);

    const Cell tapped{5, 0};
    game->OnPixelClicked(tapped.x(), tapped.y());
    EXPECT_EQ(palette.SelectedColorIndex, 0);
    // The wait node is on while projectiles are in flight and off again after the last landing.
    EXPECT_TRUE(game->Wait()->isActiveSelf());
    EXPECT_EQ(colouredOfColour0(), 0);
    // Thirty launches a tenth of a second apart take about 2.9 seconds. The limit of 600 frames
    // leaves room for the flights and still ends a run that gets stuck.
    for (int i = 0; i < 600 && landings < 30; ++i)
        frames(1);
    // The callback refers to local variables, so it has to go before the function returns,
    // including a return through the ASSERT that follows.
    huebook::Projectile::OnLanded.remove(landed);

    ASSERT_EQ(launches.size(), 30u);
    for (std::size_t i = 1; i < launches.size(); ++i) {
        const double gap = launches[i] - launches[i - 1];
        // A launch happens on a frame, so it may come up to one frame after it is due but never
        // early. The 1e-6 absorbs rounding of the clock.
        EXPECT_GE(gap, GameScreen::kProjectileInterval - 1e-6) << i;
        EXPECT_LE(gap, GameScreen::kProjectileInterval + 1.0 / 60.0 + 1e-6) << i;
    }
    EXPECT_EQ(landings, 30);
    EXPECT_EQ(colouredOfColour0(), 30);
    EXPECT_FALSE(palette.item(0)->node().isActiveSelf());
    EXPECT_FALSE(game->Wait()->isActiveSelf());
    EXPECT_EQ(currencies().GetAmount("paints"), 0);
    EXPECT_EQ(used, std::vector<BoosterType>{BoosterType::Paint});
}

// --- The find ------------------------------------------------------------------------------

struct FindCase {
    const char* what;
    int finds;
    bool tutorialStep;
    // Every region of the selected colour is already coloured, so there is nothing left to find.
    bool colourFinished;
    bool zooms;
    bool storeOpens;
    int findsAfter;
};
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.what;
}

class GameScreenFindTest : public GameScreenBoosterTest,
                           public ::testing::WithParamInterface<FindCase> {};

TEST_P(GameScreenFindTest, FindSpendsOneAndZoomsOrOpensTheStore) {
    const FindCase& c = GetParam();
    if (c.tutorialStep)
        runTutorialStep(Running::Find);
    setBalance("finds", c.finds);
    setBalance("bombs", 1);
    // Arms a bomb first, to show that pressing the find disarms it in every case, even when
    // nothing else happens.
    game->OnBombBoosterClicked();
    huebook::ColorList& palette = *game->getColorList();
    if (c.colourFinished) {
        for (Region& region : picture().ColorDatas[3].Regions)
            colour(region);
        // Set directly, so the selection stays on colour 3 although it has just been finished.
        palette.SelectedColorIndex = 3;
    }
    huebook::PictureScrollArea& view = *game->getPictureArea()->getPictureScrollArea();
    const float before = view.CurrentZoom();

    game->OnHintButtonClicked();
    EXPECT_EQ(played("hint-used"), c.zooms);
    // Lets the zoom animation finish, since the comparison with MaxZoom() is exact.
    frames(40);
    EXPECT_EQ(view.CurrentZoom() == view.MaxZoom(), c.zooms) << view.CurrentZoom();
    if (!c.zooms) {
        EXPECT_FLOAT_EQ(view.CurrentZoom(), before);
    }
    EXPECT_EQ(store->opened, c.storeOpens ? 1 : 0);
    EXPECT_EQ(currencies().GetAmount("finds"), c.findsAfter);
    EXPECT_FALSE(game->HaveBoosterBomb());
    // The event is sent for each press, also when the store opens or there is nothing to find.
    EXPECT_EQ(used, std::vector<BoosterType>{BoosterType::Find});
}

// An empty stock opens the store whether or not the colour is finished, while a finished colour
// with finds left spends none. The tutorial step zooms with a stock of 0 and keeps it at 0.
INSTANTIATE_TEST_SUITE_P(
    Table, GameScreenFindTest,
    ::testing::Values(
        FindCase{"one spent, zooms", 2, false, false, true, false, 1},
        FindCase{"none left, opens the store", 0, false, false, false, true, 0},
        FindCase{"tutorial step, zooms for free", 0, true, false, true, false, 0},
        FindCase{"colour finished and none left, opens the store", 0, false, true, false, true, 0},
        FindCase{"colour finished with some left, does nothing", 1, false, true, false, false, 1}));

}  // namespace
}  // namespace playtest
