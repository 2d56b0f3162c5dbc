// The patterned ground the picture builder lays behind art: its tones, its cells and how art
// is laid on it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "model/backdrop.h"
#include "model/segmentation.h"

namespace {

using namespace huebook;
using namespace huebook::authoring;

constexpr int kSide = 512;

int luminance(const std::uint8_t* p) {
    return (54 * p[0] + 183 * p[1] + 19 * p[2]) / 256;
}

TEST(BackdropThemes, EveryThemeHasTonesAPlayerTellsApartThatCarryDarkNumbers) {
    ASSERT_FALSE(backdropThemes().empty());
    for (const BackdropTheme& theme : backdropThemes()) {
        SCOPED_TRACE(std::string(theme.name));
        EXPECT_EQ(backdropThemeNamed(theme.name), &theme);
        EXPECT_GE(theme.tones.size(), 4u);
        EXPECT_FALSE(theme.styles.empty());
        for (std::size_t a = 0; a < theme.tones.size(); ++a) {
            // Light enough for dark numbers and lines, never the white of a page.
            const double lightness = lightnessOf(theme.tones[a]);
            EXPECT_GT(lightness, 70.0);
            EXPECT_LT(lightness, 95.0);
            for (std::size_t b = a + 1; b < theme.tones.size(); ++b)
                EXPECT_GE(colorDistance(theme.tones[a], theme.tones[b]), 10.0) << a << " " << b;
        }
    }
    EXPECT_EQ(backdropThemeNamed("no such theme"), nullptr);
}

class BackdropStyleTest : public ::testing::TestWithParam<BackdropStyle> {};

// Drawn small, every style must tile the whole square (no page shows between cells), close
// every cell at the frame, use the theme's tones flat, and never give two cells across one
// line the same tone.
TEST_P(BackdropStyleTest, TilesTheSquareWithOutlinedCellsNoTwoNeighboursAlike) {
    const BackdropTheme* theme = backdropThemeNamed("meadow");
    ASSERT_NE(theme, nullptr);
    Backdrop backdrop{.style = GetParam(), .tones = theme->tones, .cellSize = 60, .lineWidth = 3};
    ImageResult drawn = drawBackdrop(backdrop, kSide);
    ASSERT_TRUE(drawn.ok()) << drawn.error;
    const Image& image = drawn.image;
    ASSERT_EQ(image.width, kSide);

    auto toneAt = [&](int x, int y) -> int {
        const std::uint8_t* p = image.at(x, y);
        for (std::size_t t = 0; t < theme->tones.size(); ++t)
            if (std::equal(p, p + 3, theme->tones[t].begin()))
                return static_cast<int>(t);
        return -1;
    };
    int lightest = 0;
    for (const Tone& tone : theme->tones)
        lightest = std::max(lightest, luminance(tone.data()));
    std::set<int> used;
    int crossings = 0, alike = 0;
    for (int y = 0; y < kSide; ++y) {
        int lastTone = -1, gap = 0;
        for (int x = 0; x < kSide; ++x) {
            const std::uint8_t* p = image.at(x, y);
            ASSERT_EQ(p[3], 255);
            ASSERT_LE(luminance(p), lightest + 1) << "the page shows at " << x << "," << y;
            if (x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1) {
                ASSERT_LT(luminance(p), 96) << "the frame is open at " << x << "," << y;
            }
            const int tone = toneAt(x, y);
            if (tone < 0) {
                ++gap;
                continue;
            }
            used.insert(tone);
            // A short stretch of line between two flat tones is one outline between two cells.
            if (lastTone >= 0 && gap > 0 && gap <= 8) {
                ++crossings;
                alike += tone == lastTone ? 1 : 0;
            }
            lastTone = tone;
            gap = 0;
        }
    }
    EXPECT_GE(used.size(), 3u);
    ASSERT_GT(crossings, 100);
    // A scan line through a corner where two cells meet only at a point may see one tone on
    // both sides; anywhere else the tones differ.
    EXPECT_LE(alike * 50, crossings) << alike << " of " << crossings;
}

INSTANTIATE_TEST_SUITE_P(Styles, BackdropStyleTest,
                         ::testing::Values(BackdropStyle::Rays, BackdropStyle::Diamonds,
                                           BackdropStyle::Hexagons, BackdropStyle::Mosaic,
                                           BackdropStyle::Waves, BackdropStyle::Dots),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST(BackdropStyles, AreNamedAsTheManifestWritesThem) {
    for (BackdropStyle style :
         {BackdropStyle::Rays, BackdropStyle::Diamonds, BackdropStyle::Hexagons,
          BackdropStyle::Mosaic, BackdropStyle::Waves, BackdropStyle::Dots})
        EXPECT_EQ(backdropStyleNamed(nameOf(style)), style);
    EXPECT_FALSE(backdropStyleNamed("stripes").has_value());
}

TEST(BackdropPlacing, ThePageOfTheArtBecomesTheBackdropAndTheInkStays) {
    struct Case {
        std::array<std::uint8_t, 4> art;  // over white, alpha the coverage
        std::array<std::uint8_t, 3> expected;
    };
    const Case cases[] = {
        {{255, 255, 255, 0}, {200, 100, 50}},     // page: the backdrop
        {{127, 127, 127, 128}, {100, 50, 25}},    // the art's black rim, half over it
        {{10, 20, 30, 255}, {10, 20, 30}},        // ink: as it is
        {{255, 255, 255, 255}, {255, 255, 255}},  // a white fill of the art stays white
        {{128, 128, 128, 255}, {128, 128, 128}},
    };
    Image art(static_cast<int>(std::size(cases)), 1, 4);
    Image ground(art.width, 1, 4, 255);
    for (int x = 0; x < art.width; ++x) {
        std::copy(cases[x].art.begin(), cases[x].art.end(), art.at(x, 0));
        ground.at(x, 0)[0] = 200;
        ground.at(x, 0)[1] = 100;
        ground.at(x, 0)[2] = 50;
    }
    placeOnBackdrop(art, ground);
    for (int x = 0; x < art.width; ++x) {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(art.at(x, 0)[c], cases[x].expected[c], 1)
                << "case " << x << " channel " << c;
        EXPECT_EQ(art.at(x, 0)[3], 255);
    }
}

// Line art: a black ring on a clear page. The ground takes the page around it, never the
// inside the ring closes in.
TEST(BackdropPlacing, TheGroundStopsAtTheArtAndLeavesWhatItClosesInAsPage) {
    constexpr int kSize = 11;
    Image art(kSize, kSize, 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool ring =
                (x == 3 || x == 7 || y == 3 || y == 7) && x >= 3 && x <= 7 && y >= 3 && y <= 7;
            std::uint8_t* p = art.at(x, y);
            p[0] = p[1] = p[2] = ring ? 0 : 255;
            p[3] = ring ? 255 : 0;
        }
    Image ground(kSize, kSize, 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            ground.at(x, y)[0] = 100;
    placeOnBackdrop(art, ground);
    struct Probe {
        int x, y;
        std::uint8_t red, alpha;
    };
    for (const Probe& p : {Probe{0, 0, 100, 255}, Probe{2, 5, 100, 255}, Probe{3, 5, 0, 255},
                           Probe{5, 5, 255, 0}, Probe{4, 6, 255, 0}})
        EXPECT_EQ(std::pair(art.at(p.x, p.y)[0], art.at(p.x, p.y)[3]), std::pair(p.red, p.alpha))
            << p.x << "," << p.y;
}

}  // namespace
