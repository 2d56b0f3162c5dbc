/*
 * Checks the geometry between a fixed-size game screen and the window that shows it: the window's
 * opening size, the centred letterbox rectangle, and the mapping of points and areas in both
 * directions. Window points count y down from the top and screen pixels count y up from the
 * bottom, so each mapping scales, shifts by the bars and flips y. The tables use sizes whose scale
 * is exactly one half, which makes the expected values easy to work out by hand.
 */
#include "engine/platform/screen_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Extent;
using engine::ScreenSize;

TEST(ScreenFit, WindowKeepsTheAspectWithinTheDisplayFractionAndNeverGrows) {
    struct Case {
        ScreenSize screen;
        Extent display;
        Extent expected;
    };
    // Sizes are cut to whole points, not rounded: 945 * 1080 / 1920 is 531.56 and gives 531. In
    // the first case 921.6 * 9 / 16 is 518.4, which gives 518.
    const std::vector<Case> cases = {
        // Height bound: 90% of 1024 is 921.6.
        {{1080, 1920}, {1280, 1024}, {518, 921}},
        {{1536, 2048}, {1280, 1024}, {691, 921}},
        {{1080, 1920}, {1920, 1050}, {531, 945}},
        // Width bound on a landscape screen: 90% of 1280 is 1152.
        {{1920, 1080}, {1280, 1024}, {1152, 648}},
        // Small enough already: opens at its own size.
        {{320, 480}, {1920, 1080}, {320, 480}},
        // No display size known: the screen's own size.
        {{720, 1280}, {0, 0}, {720, 1280}},
    };
    for (const Case& c : cases) {
        Extent window = engine::fitWindowToDisplay(c.screen, c.display);
        EXPECT_EQ(window.width, c.expected.width) << c.screen.width << "x" << c.screen.height;
        EXPECT_EQ(window.height, c.expected.height) << c.screen.width << "x" << c.screen.height;
        // An unknown display has height 0 and sets no limit to check against.
        if (c.display.height > 0) {
            EXPECT_LE(window.height, 0.9 * c.display.height);
            EXPECT_LE(window.width, 0.9 * c.display.width);
        }
        double aspect = double(c.screen.width) / c.screen.height;
        // Each side may lose up to one point when it is cut, which bends the ratio by less than 2
        // / height for the shapes in the table.
        EXPECT_NEAR(double(window.width) / window.height, aspect, 2.0 / window.height);
    }
}

TEST(ScreenFit, FitHonoursItsFractions) {
    Extent window =
        engine::fitWindowToDisplay({1080, 1920}, {2000, 1000}, {.maxHeightFraction = 0.5f});
    // Half of 1000 is 500, and 500 * 9 / 16 = 281.25 is cut to 281. The width leaves plenty of
    // room, so the height alone decides.
    EXPECT_EQ(window.height, 500);
    EXPECT_EQ(window.width, 281);
}

TEST(ScreenFit, LetterboxCentresTheScreenWithBarsOnTheLongSide) {
    struct Case {
        Extent area;
        engine::AreaRect expected;
    };
    // The smaller of the two scales wins. For 1000 x 960 that is 960 / 1920 = 0.5, so the screen
    // is 540 wide and each bar is (1000 - 540) / 2 = 230. An area without width gives an empty
    // rectangle.
    const std::vector<Case> cases = {
        {{540, 960}, {0, 0, 540, 960}},
        {{1000, 960}, {230, 0, 540, 960}},
        {{540, 1200}, {0, 120, 540, 960}},
        {{0, 960}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        engine::AreaRect shown = engine::letterbox(c.area, {1080, 1920});
        EXPECT_FLOAT_EQ(shown.x, c.expected.x) << c.area.width << "x" << c.area.height;
        EXPECT_FLOAT_EQ(shown.y, c.expected.y) << c.area.width << "x" << c.area.height;
        EXPECT_FLOAT_EQ(shown.width, c.expected.width) << c.area.width << "x" << c.area.height;
        EXPECT_FLOAT_EQ(shown.height, c.expected.height) << c.area.width << "x" << c.area.height;
    }
}

TEST(ScreenMapping, WindowPointsBecomeScreenPixelsWithYUpFromTheBottom) {
    // wx and wy are window points, sx and sy the screen pixels expected for them.
    struct Case {
        Extent window;
        float wx, wy;
        float sx, sy;
        bool onScreen;
    };
    // Points in the bars are mapped beyond the screen and not clamped: (100 - 230) * 2 = -260, and
    // 1920 - (1190 - 120) * 2 = -220.
    const std::vector<Case> cases = {
        // Half-size window of the phone: twice the pixels, y flipped.
        {{540, 960}, 0, 0, 0, 1920, true},
        {{540, 960}, 540, 960, 1080, 0, true},
        {{540, 960}, 100, 200, 200, 1520, true},
        {{540, 960}, 270, 480, 540, 960, true},
        // Wider window: bars of 230 points on each side.
        {{1000, 960}, 230, 0, 0, 1920, true},
        {{1000, 960}, 770, 960, 1080, 0, true},
        {{1000, 960}, 100, 480, -260, 960, false},
        // Taller window: bars of 120 points above and below.
        {{540, 1200}, 270, 120, 540, 1920, true},
        {{540, 1200}, 270, 1190, 540, -220, false},
        // Minimised (empty) window: the screen itself, still y up.
        {{0, 0}, 10, 20, 10, 1900, true},
    };
    for (const Case& c : cases) {
        engine::ScreenMapping mapping(c.window, {1080, 1920});
        engine::ScreenPoint point = mapping.toScreen(c.wx, c.wy);
        EXPECT_NEAR(point.x, c.sx, 1e-3)
            << c.window.width << "x" << c.window.height << " at " << c.wx << "," << c.wy;
        EXPECT_NEAR(point.y, c.sy, 1e-3)
            << c.window.width << "x" << c.window.height << " at " << c.wx << "," << c.wy;
        // The edges count as on the screen, the far ones too: x = 1080 and y = 1920 are accepted
        // in the table.
        EXPECT_EQ(mapping.isOnScreen(point), c.onScreen) << c.wx << "," << c.wy;
        engine::ScreenPoint clamped = mapping.clampToScreen(point);
        EXPECT_TRUE(mapping.isOnScreen(clamped));
        // Clamping may move only points that lie outside.
        if (c.onScreen) {
            EXPECT_FLOAT_EQ(clamped.x, point.x);
            EXPECT_FLOAT_EQ(clamped.y, point.y);
        }
    }
}

TEST(ScreenMapping, AScreenAreaBecomesTheWindowRectangleItShowsIn) {
    struct Case {
        Extent window;
        engine::ScreenArea area;
        engine::AreaRect expected;
    };
    // An area starts at its lower-left corner, a window rectangle at its upper-left one. The first
    // area ends at y = 100 + 80 = 180, so its top shows at (1920 - 180) / 2 = 870.
    const std::vector<Case> cases = {
        // Half-size window: half the size, measured from the top.
        {{540, 960}, {100, 100, 400, 80}, {50, 870, 200, 40}},
        // Bars left and right: the screen starts 60 points in.
        {{660, 960}, {0, 1840, 1080, 80}, {60, 0, 540, 40}},
    };
    for (const Case& c : cases) {
        const engine::ScreenMapping mapping(c.window, {1080, 1920});
        const engine::AreaRect shown = mapping.toWindow(c.area);
        EXPECT_FLOAT_EQ(shown.x, c.expected.x) << c.window.width;
        EXPECT_FLOAT_EQ(shown.y, c.expected.y) << c.window.width;
        EXPECT_FLOAT_EQ(shown.width, c.expected.width) << c.window.width;
        EXPECT_FLOAT_EQ(shown.height, c.expected.height) << c.window.width;
        // The height is added because the lower edge has the larger y in the window: (50, 910)
        // maps back to (100, 100).
        const engine::ScreenPoint corner = mapping.toScreen(shown.x, shown.y + shown.height);
        EXPECT_NEAR(corner.x, c.area.x, 0.01f) << "the lower-left corner maps back";
        EXPECT_NEAR(corner.y, c.area.y, 0.01f) << "the lower-left corner maps back";
    }
}

}  // namespace
