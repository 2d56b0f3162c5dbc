// Taps on the play screen as a player makes them: a pinch over the picture
// never paints, and a tap on another colour is answered with a gentle cue.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "game_screen_fixture.h"
#include "play/color_list.h"
#include "play/picture_area.h"
#include "play/picture_scroll_area.h"
#include "screens/screen.h"

namespace playtest {
namespace {

using engine::ui::Vec2;
using huebook::Region;

class GameScreenTapsTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        game->screen->Show(false, true);
        frames(30);  // the screen has come in
        // The grid lies along the picture's bottom edge: zoom in on it, so the
        // cells are on the view rather than under the palette.
        game->getPictureArea()->ZoomInOnRegion(regionAt({5, 0}));
        frames(40);
    }
    // Where the middle of a cell shows on the screen now.
    Vec2 screenOf(Cell cell) {
        engine::ui::UiRect& container = *game->getPictureArea()->pictureContainer();
        return container.localToScreen(
            {float(cell.x()) + 0.5f - 1024.0f, float(cell.y()) + 0.5f - 1024.0f});
    }
    int colouredCount() {
        int count = 0;
        for (const Region* region : picture().AllRegions)
            count += region->IsColored ? 1 : 0;
        return count;
    }
    void select(std::int32_t colour) {
        game->getColorList()->OnColorListItemClicked(colour, {});
        frames(20);
        ASSERT_EQ(game->getColorList()->SelectedColorIndex, colour);
    }
};

TEST_F(GameScreenTapsTest, APinchOverRegionsOfTheSelectedColourPaintsNothingInAnyFingerOrder) {
    // Both fingers on colour 0 (row 0), a cell apart.
    const Vec2 a = screenOf({3, 0}), b = screenOf({5, 0});
    const Vec2 apart{b.x + 120.0f, b.y};
    struct Case {
        const char* name;
        bool firstUpFirst;
        bool spread;
    };
    for (const Case& c :
         {Case{"up A, up B", true, false}, Case{"up B, up A", false, false},
          Case{"spread, up A, up B", true, true}, Case{"spread, up B, up A", false, true}}) {
        engine::Input& input = engine->input();
        input.pointerDown(1, a.x, a.y);
        frames(1);
        input.pointerDown(2, b.x, b.y);
        frames(1);
        const Vec2 bAt = c.spread ? apart : b;
        if (c.spread) {
            for (int step = 1; step <= 6; ++step) {
                input.pointerDown(2, b.x + (apart.x - b.x) * float(step) / 6.0f, b.y);
                frames(1);
            }
        }
        if (c.firstUpFirst) {
            input.pointerUp(1, a.x, a.y);
            frames(1);
            input.pointerUp(2, bAt.x, bAt.y);
        } else {
            input.pointerUp(2, bAt.x, bAt.y);
            frames(1);
            input.pointerUp(1, a.x, a.y);
        }
        frames(40);
        EXPECT_EQ(colouredCount(), 0) << c.name;
        EXPECT_EQ(game->runningFeedbacks(), 0) << c.name;
    }
    // A plain tap still paints.
    const Vec2 tapAt = screenOf({3, 0});
    tapScreen(tapAt.x, tapAt.y);
    frames(40);
    EXPECT_EQ(colouredCount(), 1);
}

struct CueCase {
    const char* name;
    Cell cell;
    bool colourFirst;  // the tapped region is coloured beforehand
    bool cue;
    int colouredAfter;
};
void PrintTo(const CueCase& c, std::ostream* os) {
    *os << c.name;
}

class GameScreenCueTest : public GameScreenTapsTest,
                          public ::testing::WithParamInterface<CueCase> {};

TEST_P(GameScreenCueTest, OnlyATapOnAnUncolouredRegionOfAnotherColourPulsesItsSwatchWithASound) {
    const CueCase& c = GetParam();
    select(0);
    if (c.colourFirst) {
        Region& region = regionAt(c.cell);
        bool completed = false, hint = false, coins = false;
        ASSERT_TRUE(
            gameManager().TryColorRegion(&region, region.ColorIndex, completed, hint, coins));
    }
    huebook::ColorListItem* swatch = game->getColorList()->item(1);
    ASSERT_NE(swatch, nullptr);
    const Vec2 at = screenOf(c.cell);
    tapScreen(at.x, at.y);
    EXPECT_EQ(swatch->isPulsing(), c.cue);
    if (c.cue) {
        frames(8);
        EXPECT_GT(swatch->ColorDisplay()->scale().x, 1.05f) << "it swells";
    }
    frames(40);
    EXPECT_FALSE(swatch->isPulsing());
    EXPECT_FLOAT_EQ(swatch->ColorDisplay()->scale().x, 1.0f) << "back at rest";
    EXPECT_EQ(colouredCount(), c.colouredAfter);
    // The sound lives for the frame it starts in (no audio device here): the
    // same tap once more, checked before the frame ends.
    if (regionAt(c.cell).ColorIndex != 0) {  // the two taps on colour 1
        game->OnPixelClicked(c.cell.x(), c.cell.y());
        EXPECT_EQ(played("wrong-color"), c.cue);
    }
}

// Colour 0 selected: row 0 is colour 0; row 1 holds colour 1 at k 0..9.
INSTANTIATE_TEST_SUITE_P(
    Taps, GameScreenCueTest,
    ::testing::Values(CueCase{"an uncoloured region of colour 1", {5, 1}, false, true, 0},
                      CueCase{"a coloured region of colour 1", {5, 1}, true, false, 1},
                      CueCase{"a region of the selected colour", {5, 0}, false, false, 1}));

}  // namespace
}  // namespace playtest
