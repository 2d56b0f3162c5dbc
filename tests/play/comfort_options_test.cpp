// What each of the player's comfort options changes on the play screen, read
// from the drawn picture's pixels and the screen's elements.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/accessibility_options.h"
#include "game/currency_manager.h"
#include "game_screen_fixture.h"
#include "picture_image_fixture.h"
#include "play/color_list.h"
#include "play/color_numbers.h"
#include "play/colour_patterns.h"
#include "play/game_screen.h"
#include "play/picture_area.h"
#include "play/picture_scroll_area.h"
#include "play/projectile.h"
#include "screens/screen.h"

namespace playtest {
namespace {

using engine::gfx::Rgba8;
using huebook::AccessibilityOptions;

// --- The picture's pixels ----------------------------------------------------------------

class ComfortPictureTest : public PictureImageTest {
protected:
    // The options reach the renderer through the saved preferences, so they are written before
    // Setup. Afterwards A is coloured and B highlighted, which leaves the regions of the other
    // colours uncoloured and unselected.
    void showWith(const AccessibilityOptions& options) {
        huebook::accessibility::save(engine->preferences(), options);
        image->Setup(&picture, false, "none");
        image->ColorRegion(*picture.AllRegions[0]);  // A, colour 0
        image->SetSelectedColor(0);                  // B, colour 0, highlighted
        image->UpdateColors();
    }
};

// The shown pixel of the upscaled layer at (lx, ly), whose centre is at layer
// pixel + 0.5, that is picture pixel (lx + 0.5) / 2.
float patternAt(int pattern, int lx, int ly) {
    // The layer has two pixels for each picture pixel, and the half moves to the pixel's centre:
    // lx = 7 samples picture x = 3.75.
    return huebook::patterns::coverage(pattern, (float(lx) + 0.5f) / 2.0f,
                                       (float(ly) + 0.5f) / 2.0f);
}

// Computes the expected pixel from the same coverage function the patterns come from, then
// compares the drawn layer with it pixel by pixel.
TEST_F(ComfortPictureTest, WithPatternsEachUncolouredRegionCarriesItsColoursMarksFaintly) {
    showWith({.colourBlindAid = true});
    const engine::gfx::Bitmap seen = shown();
    struct Part {
        const char* what;
        Box box;
        int colour;
    };
    // C is colour 1, D colour 2: lines across and lines up.
    for (const Part& part : {Part{"C", kC, 1}, Part{"D", kD, 2}, Part{"E1", kE1, 2}}) {
        // Pixels under 1% cover count as clear and all others, including partly covered edges, as
        // marked. That makes the later check that clear pixels outnumber marked ones harder to
        // meet.
        int marked = 0, clear = 0;
        // Doubled for the layer's scale and drawn in by 2 layer pixels, one picture pixel, to stay
        // off the outline and its blended edge. The limit of 200 below bounds the scan of a wide
        // region.
        for (int ly = 2 * part.box.y0 + 2; ly < 2 * part.box.y1 - 2; ++ly) {
            for (int lx = 2 * part.box.x0 + 2; lx < std::min(2 * part.box.x1 - 2, 200); ++lx) {
                const float cover = patternAt(part.colour, lx, ly);
                const Rgba8 c = seen.at(lx, ly);
                // White darkened by the pattern: no cover leaves 255, full cover leaves 255 x (1 -
                // kRegionPatternStrength).
                const int expected =
                    int(std::lround(255.0f * (1.0f - huebook::kRegionPatternStrength * cover)));
                // An ASSERT, so a wrong pattern stops at the first bad pixel instead of reporting
                // thousands.
                ASSERT_NEAR(c.r, expected, 2) << part.what << " at " << lx << ", " << ly;
                EXPECT_EQ(c.r, c.g);
                (cover > 0.99f ? marked : cover < 0.01f ? clear : marked) += 1;
            }
        }
        EXPECT_GT(marked, 0) << part.what << " shows marks";
        EXPECT_GT(clear, marked) << part.what << ": the marks are a faint pattern, not a fill";
    }
    // A coloured region shows its colour only.
    EXPECT_EQ(at(seen, 10, 10), (Rgba8{kRed.r, kRed.g, kRed.b, 255}));
}

TEST_F(ComfortPictureTest, WithoutPatternsUncolouredRegionsStayPlainWhite) {
    // C belongs to colour 1, neither coloured nor selected by showWith(), so nothing but a pattern
    // could tint it.
    showWith({});
    const engine::gfx::Bitmap seen = shown();
    for (int ly = 2 * kC.y0 + 2; ly < 2 * kC.y1 - 2; ++ly)
        for (int lx = 2 * kC.x0 + 2; lx < 2 * kC.x1 - 2; ++lx)
            ASSERT_EQ(seen.at(lx, ly), (Rgba8{255, 255, 255, 255})) << lx << ", " << ly;
}

TEST_F(ComfortPictureTest, HighContrastMarksTheSelectedColoursRegionsInYellowAndBlack) {
    struct Case {
        const char* what;
        bool highContrast;
    };
    for (const Case c : {Case{"high contrast", true}, Case{"plain", false}}) {
        showWith({.highContrast = c.highContrast});
        const engine::gfx::Bitmap seen = shown();
        // Grey needs equal channels from 151 to 239, so plain white and black are not counted as
        // grey, and yellow needs almost no blue. Blended pixels may fall in none of the three
        // groups.
        int yellow = 0, dark = 0, grey = 0;
        // B is scanned because its colour is the selected one and it is still uncoloured, so it
        // carries the highlight.
        for (int ly = 2 * kB.y0 + 2; ly < 2 * kB.y1 - 2; ++ly) {
            for (int lx = 2 * kB.x0 + 2; lx < 2 * kB.x1 - 2; ++lx) {
                const Rgba8 p = seen.at(lx, ly);
                yellow += p.r > 240 && p.g > 200 && p.b < 20 ? 1 : 0;
                dark += p.r < 40 && p.g < 40 && p.b < 40 ? 1 : 0;
                grey += p.r == p.g && p.g == p.b && p.r > 150 && p.r < 240 ? 1 : 0;
            }
        }
        if (c.highContrast) {
            EXPECT_GT(yellow, 0) << c.what;
            EXPECT_GT(dark, 0) << c.what;
            EXPECT_EQ(grey, 0) << c.what;
        } else {
            // The sum is compared with 0 so that neither of the high contrast colours can appear
            // in the plain highlight.
            EXPECT_EQ(yellow + dark, 0) << c.what;
            EXPECT_GT(grey, 0) << c.what;
        }
        // The renderer's shared set is static, so it is dropped between the cases to let the
        // second one start afresh with its own options.
        huebook::PictureImage::releaseSharedSet();
    }
}

// --- The screen's elements ----------------------------------------------------------------

template <bool AccessibilityOptions::*Option>
class WithOption : public GameScreenTest {
protected:
    // Overrides the fixture's hook, so the option is already on while the screen is built. Each
    // member pointer makes a fixture type of its own with that single option set and the others at
    // their defaults.
    AccessibilityOptions accessibilityOptions() const override {
        AccessibilityOptions options;
        options.*Option = true;
        return options;
    }
};

// Ends in a slash so that a button's name can be appended to form the node's path.
constexpr const char* kBoosters = "Screen/Content/GameplayUI/Boosters/";

// x = 540 is the middle of the screen. The find booster lies to its left and the paint booster to
// its right, the order that the left-handed layout keeps.
TEST_F(GameScreenTest, BoostersSitInTheMiddleOfTheirRowByDefault) {
    EXPECT_NEAR(centreOf(std::string(kBoosters) + "BombButton").x, 540.0f, 1.0f);
    EXPECT_LT(centreOf(std::string(kBoosters) + "FindButton").x, 540.0f);
    EXPECT_GT(centreOf(std::string(kBoosters) + "PaintButton").x, 540.0f);
}

using LeftHanded = WithOption<&AccessibilityOptions::leftHanded>;

TEST_F(LeftHanded, TheBoostersGatherAtTheLeftWithTheFindNearestTheEdge) {
    const float find = centreOf(std::string(kBoosters) + "FindButton").x;
    const float bomb = centreOf(std::string(kBoosters) + "BombButton").x;
    const float paint = centreOf(std::string(kBoosters) + "PaintButton").x;
    EXPECT_LT(find, bomb);
    EXPECT_LT(bomb, paint);
    EXPECT_LT(paint, 540.0f) << "every booster in the left half";
    EXPECT_LT(find, 200.0f) << "the find booster by the left edge";
}

using LargerNumbers = WithOption<&AccessibilityOptions::largerNumbers>;

// Compares a ratio of heights instead of fixed pixel sizes, so the check does not depend on the
// labels or the font.
TEST_F(LargerNumbers, TheNumbersAreDrawnLargerThanAsBuilt) {
    huebook::ColorNumbersManager* numbers = game->getPictureArea()->colorNumbersManager();
    ASSERT_NE(numbers, nullptr);
    ASSERT_FALSE(numbers->colorNumbersTexts.empty());
    // The tallest digit quad drawn by every text, at the scale the screen was built with
    // and then at the plain scale.
    auto tallest = [&] {
        // Gives the texts time to rebuild their digits after the scale changes, as otherwise the
        // old mesh would be measured.
        frames(2);
        float height = 0.0f;
        for (huebook::ColorNumbersText* text : numbers->colorNumbersTexts) {
            const auto& mesh = text->node().getComponent<engine::ui::TextGraphic>()->mesh();
            // Six vertices make one digit. The largest height over all texts belongs to the same
            // digit at both scales, which makes the two results comparable.
            for (std::size_t i = 0; i + 6 <= mesh.size(); i += 6) {
                float y0 = mesh[i].y, y1 = mesh[i].y;
                for (std::size_t k = i; k < i + 6; ++k)
                    y0 = std::min(y0, mesh[k].y), y1 = std::max(y1, mesh[k].y);
                height = std::max(height, y1 - y0);
            }
        }
        return height;
    };
    for (huebook::ColorNumbersText* text : numbers->colorNumbersTexts)
        EXPECT_FLOAT_EQ(text->NumberScale, huebook::accessibility::kLargerNumberScale);
    const float larger = tallest();
    numbers->SetNumberScale(1.0f);
    const float plain = tallest();
    // Stops here if no digits were drawn, since the next line divides by this height.
    ASSERT_GT(plain, 0.0f);
    EXPECT_NEAR(larger / plain, huebook::accessibility::kLargerNumberScale, 1e-3);
}

using ColourBlindAid = WithOption<&AccessibilityOptions::colourBlindAid>;

TEST_F(ColourBlindAid, EverySwatchShowsItsOwnColoursPattern) {
    huebook::ColorList& palette = *game->getColorList();
    ASSERT_EQ(palette.colorListItems.size(), 4u);
    // A set of addresses: its size equals the number of swatches only if no two of them share a
    // texture.
    std::set<const void*> textures;
    for (std::size_t i = 0; i < palette.colorListItems.size(); ++i) {
        engine::ui::SpriteGraphic* pattern = palette.colorListItems[i]->patternImage;
        ASSERT_NE(pattern, nullptr);
        EXPECT_TRUE(pattern->node().isActiveInHierarchy()) << i;
        EXPECT_EQ(pattern->sprite().texture,
                  huebook::patterns::swatchFrame(static_cast<int>(i)).texture)
            << i;
        textures.insert(pattern->sprite().texture.get());
    }
    EXPECT_EQ(textures.size(), 4u) << "no two colours alike";
}

// The pattern image exists on each swatch even with the option off, and is merely inactive, so it
// can be dereferenced here.
TEST_F(GameScreenTest, SwatchesShowNoPatternByDefault) {
    for (huebook::ColorListItem* item : game->getColorList()->colorListItems)
        EXPECT_FALSE(item->patternImage->node().isActiveInHierarchy());
}

class ReducedMotion : public WithOption<&AccessibilityOptions::reducedMotion> {};

TEST_F(ReducedMotion, ThePaintBoosterColoursWithoutFlightsOrSparks) {
    game->screen->Show(false, true);
    EXPECT_FALSE(game->missileColor) << "nothing flies";
    EXPECT_FALSE(game->boosterBombProjectile) << "no burst";
    // Selects colour 1 although the tapped region has colour 0, so the booster must follow the tap
    // and not the selection.
    game->getColorList()->OnColorListItemClicked(1, {});
    huebook::CurrencyManager::Instance()->Give("paints", 1);
    game->OnPaintBoosterClicked();
    game->OnPixelClicked(Cell{5, 0}.x(), Cell{5, 0}.y());
    int flying = 0;
    // Waits for the last region of colour 0, giving up after 600 frames so that a failure cannot
    // hang the run.
    for (int i = 0; i < 600 && !picture().ColorDatas[0].Regions.back().IsColored; ++i) {
        frames(1);
        // Summed over each frame, so a projectile alive for a single frame is still noticed.
        flying += static_cast<int>(engine->findComponents<huebook::Projectile>().size());
    }
    EXPECT_EQ(flying, 0);
    for (const huebook::Region& region : picture().ColorDatas[0].Regions)
        EXPECT_TRUE(region.IsColored);
}

// Colour 3 has its regions at k = 13, 14 and 15 of the second row. Tapping all three finishes it,
// which would normally send its swatch off with an animation.
TEST_F(ReducedMotion, AColourFinishedByTapsLeavesThePaletteAtOnceWithoutItsFlight) {
    game->screen->Show(false, true);
    huebook::ColorList& palette = *game->getColorList();
    palette.OnColorListItemClicked(3, {});
    for (int k : {13, 14, 15}) {
        game->OnPixelClicked(Cell{k, 1}.x(), Cell{k, 1}.y());
        // Lets one tap's feedback end before the next tap, for at most 40 frames.
        for (int i = 0; i < 40 && game->runningFeedbacks() > 0; ++i)
            frames(1);
    }
    // Without this the checks below could fail merely because the colour was never finished.
    ASSERT_TRUE(regionAt({15, 1}).IsColored);
    frames(1);
    EXPECT_FALSE(palette.colorListItems[3]->node().isActiveSelf());
    // An unchanged scale shows that the swatch was switched off directly, not at the end of a
    // shrinking animation.
    EXPECT_FLOAT_EQ(palette.colorListItems[3]->colorDisplay->scale().x, 1.0f)
        << "not shrinking away either";
}

TEST_F(ReducedMotion, AZoomLandsOnTheNextFrame) {
    huebook::PictureArea& area = *game->getPictureArea();
    huebook::PictureScrollArea& view = *area.getPictureScrollArea();
    area.ZoomInOnRegion(regionAt({5, 0}));
    frames(1);
    EXPECT_FALSE(view.isAnimating());
    const float zoom = view.CurrentZoom();
    // A zoom that takes no time risks a division by a zero duration, and the result of that would
    // not be finite.
    EXPECT_TRUE(std::isfinite(zoom));
    // Thirty further frames would reveal an animation that was still running after the first.
    frames(30);
    EXPECT_FLOAT_EQ(view.CurrentZoom(), zoom) << "it arrived at once, nothing moves after";
}

}  // namespace
}  // namespace playtest
