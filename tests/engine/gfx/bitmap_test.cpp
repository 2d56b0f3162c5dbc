/*
 * Checks the image operations that work on plain memory: laying one bitmap over another, building
 * one from bytes and flipping it. Row 0 is the bottom row, while bitmapFromRowsTopFirst takes the
 * rows as they are seen, so the expected pictures read naturally. Single pixels pin down the blend
 * arithmetic and larger images the placement, which lines up the top left corners.
 */
#include "engine/gfx/bitmap.h"

#include <gtest/gtest.h>

#include "tests/support/gl_fixture.h"

namespace {
using engine::gfx::Bitmap;
using engine::gfx::Rgba8;
using namespace gfxtest;

struct BlendCase {
    const char* name;
    Rgba8 background;
    Rgba8 watermark;
    Rgba8 expected;
    // GoogleTest finds this through argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }
};

class OverlayBlend : public ::testing::TestWithParam<BlendCase> {};

// Each channel becomes b + (w - b) x a. In the "Half" case red is 200 - 200 x 0.502 = 99.6, stored
// as 100, and green is 100 + 100 x 0.502 = 150.2, stored as 150.
TEST_P(OverlayBlend, EachChannelIncludingAlphaMovesTowardsTheWatermarkByItsAlpha) {
    auto background = Bitmap::filled(1, 1, GetParam().background);
    engine::gfx::overlay(background, Bitmap::filled(1, 1, GetParam().watermark));
    EXPECT_EQ(background.at(0, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bitmap, OverlayBlend,
    ::testing::Values(
        BlendCase{"Transparent", {200, 100, 0, 255}, {0, 200, 255, 0}, {200, 100, 0, 255}},
        BlendCase{"Opaque", {200, 100, 0, 255}, {0, 200, 255, 255}, {0, 200, 255, 255}},
        // alpha 128/255: a = 1 + (0.502 - 1) x 0.502 = 0.75 -> 191
        BlendCase{"Half", {200, 100, 0, 255}, {0, 200, 255, 128}, {100, 150, 128, 191}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bitmap, ShorterWatermarkCoversTheTopRowsAndLargerOneOnlyItsOverlap) {
    auto background = Bitmap::filled(2, 3, kWhite);
    engine::gfx::overlay(background, Bitmap::filled(2, 1, kRed));
    EXPECT_EQ(background,
              bitmapFromRowsTopFirst({{kRed, kRed}, {kWhite, kWhite}, {kWhite, kWhite}}));

    // Three columns and four rows over a 2 x 3 background: the watermark's row 0
    // would fall below the background and its third column beside it.
    auto larger = bitmapFromRowsTopFirst({{kBlue, kBlue, kGreen},
                                          {kBlue, kBlue, kGreen},
                                          {kRed, kRed, kGreen},
                                          {kGreen, kGreen, kGreen}});
    // With four rows over three, watermark row y lands on background row y - 1, so row 0 is
    // dropped.
    engine::gfx::overlay(background, larger);
    EXPECT_EQ(background, bitmapFromRowsTopFirst({{kBlue, kBlue}, {kBlue, kBlue}, {kRed, kRed}}));
}

TEST(Bitmap, BytesOfTheWrongCountGiveAnEmptyBitmapAndFlipSwapsRows) {
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A 2 x 2 bitmap needs 16 bytes and gets 8, which is just right for the 1 x 2 one below.
    EXPECT_TRUE(Bitmap::fromBytes(2, 2, bytes).empty());
    auto column = Bitmap::fromBytes(1, 2, bytes);
    ASSERT_FALSE(column.empty());
    EXPECT_EQ(column.at(0, 1), (Rgba8{5, 6, 7, 8}));
    auto flipped = engine::gfx::flippedVertically(column);
    EXPECT_EQ(flipped.at(0, 0), (Rgba8{5, 6, 7, 8}));
    EXPECT_EQ(flipped.at(0, 1), (Rgba8{1, 2, 3, 4}));
}

}  // namespace
