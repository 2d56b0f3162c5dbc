/*
 * Checks textures by uploading known pixels, reading them back and comparing whole bitmaps. Row 0
 * of a bitmap is the bottom row, while the helper that builds them takes the top row first. The
 * refusal tests also capture the log, because a refused call has to leave the old pixels in place
 * and write a line. The filtering tests cannot see sampling through a read-back, so they blit the
 * texture into a wider render target and compare that instead.
 */
#include "engine/gfx/texture.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/render_target.h"
#include "tests/support/gl_fixture.h"

namespace {
using namespace engine::gfx;
using namespace gfxtest;

class TextureTest : public GfxTest {};

// Three columns, two rows, no two pixels alike, some translucent.
Bitmap asymmetric() {
    // The pixel {1, 2, 3, 0} has colour under zero alpha, so multiplying colours by alpha on the
    // way would turn it into {0, 0, 0, 0} and show up in a comparison.
    return bitmapFromRowsTopFirst(
        {{kRed, kGreen, {10, 20, 30, 40}}, {kBlue, {1, 2, 3, 0}, {250, 128, 7, 200}}});
}

class TextureRoundTrip : public TextureTest,
                         public ::testing::WithParamInterface<std::tuple<Filter, Mipmaps>> {};

// Runs once for each pairing of filter and mipmaps, so four times, since neither setting may
// change what is read back.
TEST_P(TextureRoundTrip, UploadedPixelsReadBackUnchangedInTheirRows) {
    auto [filter, mipmaps] = GetParam();
    Bitmap pixels = asymmetric();
    auto texture = Texture::fromBitmap(pixels, filter, mipmaps);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->readPixels(), pixels);

    // The second upload goes into the same texture. The two rows differ, so an upload that left
    // the first pixels standing would fail the comparison.
    Bitmap flipped = flippedVertically(pixels);
    ASSERT_TRUE(texture->upload(flipped.pixels));
    EXPECT_EQ(texture->readPixels(), flipped);
}

INSTANTIATE_TEST_SUITE_P(
    Texture, TextureRoundTrip,
    ::testing::Combine(::testing::Values(Filter::Point, Filter::Bilinear),
                       ::testing::Values(Mipmaps::No, Mipmaps::Yes)),
    [](const auto& info) {
        // gtest needs a distinct name without spaces or punctuation for each case, such as
        // PointWithMipmaps.
        return std::string(std::get<0>(info.param) == Filter::Point ? "Point" : "Bilinear") +
               (std::get<1>(info.param) == Mipmaps::Yes ? "WithMipmaps" : "WithoutMipmaps");
    });

TEST_F(TextureTest, ColourArraysUploadAsBytesAndANewTextureIsTransparentBlack) {
    struct FourBytes {  // any 4-byte RGBA colour type, like a picture's palette colour
        std::uint8_t r, g, b, a;
    };
    std::vector<FourBytes> colours = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    auto texture = Texture::create({.width = 2, .height = 1, .filter = Filter::Point});
    ASSERT_TRUE(texture);
    // No pixels were passed to create, so this reads the initial content before the first upload
    // overwrites it.
    EXPECT_EQ(texture->readPixels(), Bitmap::filled(2, 1, kClear));
    // The struct is four single bytes without padding, so two colours are exactly the 2 * 4 = 8
    // bytes that a 2 by 1 texture takes.
    ASSERT_TRUE(texture->uploadBytes(
        {reinterpret_cast<const std::uint8_t*>(colours.data()), colours.size() * 4}));
    EXPECT_EQ(texture->readPixels().at(1, 0), (Rgba8{5, 6, 7, 8}));
}

TEST_F(TextureTest, WrongPixelCountsAndSizesAreRefusedWithALogLine) {
    engine::log::Capture log;
    auto texture = Texture::fromBitmap(asymmetric(), Filter::Point);
    ASSERT_TRUE(texture);
    // Four pixels are offered where the 3 by 2 texture needs six.
    EXPECT_FALSE(texture->upload(Bitmap::filled(2, 2).pixels));
    // A 2 by 3 bitmap has the right six pixels but the wrong shape, so the count alone would let
    // it through; width and height have to be compared as well.
    EXPECT_FALSE(texture->uploadBitmap(Bitmap::filled(2, 3)));
    EXPECT_EQ(texture->readPixels(), asymmetric()) << "a refused upload keeps the old pixels";
    EXPECT_FALSE(Texture::create({.width = 0, .height = 4}));
    EXPECT_FALSE(Texture::create({.width = 2, .height = 2}, Bitmap::filled(1, 1).pixels));
    EXPECT_FALSE(Texture::fromBitmap(Bitmap{}));
    // One line for each of the five refusals above: two uploads, an empty width, too few initial
    // pixels and an empty bitmap. More lines are tolerated.
    EXPECT_GE(log.count("[Texture]"), 5);
}

TEST_F(TextureTest, ARegionUploadReplacesOnlyThatRectangleAndRefusesOneOutside) {
    engine::log::Capture log;
    auto texture = Texture::fromBitmap(asymmetric(), Filter::Point);
    ASSERT_TRUE(texture);
    // Two pixels in the right two columns of the top row (row 1).
    ASSERT_TRUE(texture->uploadRegion({.x = 1, .y = 1, .width = 2, .height = 1},
                                      std::vector<Rgba8>{kWhite, kBlack}));
    Bitmap expected = asymmetric();
    expected.at(1, 1) = kWhite;
    expected.at(2, 1) = kBlack;
    EXPECT_EQ(texture->readPixels(), expected);

    // Columns 2 and 3 are asked for, but the last column of a texture three wide is 2.
    EXPECT_FALSE(texture->uploadRegion({.x = 2, .y = 0, .width = 2, .height = 1},
                                       std::vector<Rgba8>(2, kRed)));
    // The rectangle lies inside the texture, but no pixels come with it where one is needed.
    EXPECT_FALSE(texture->uploadRegion({.x = 0, .y = 0, .width = 1, .height = 1}, {}));
    EXPECT_EQ(texture->readPixels(), expected) << "a refused upload keeps the old pixels";
    EXPECT_EQ(log.count("[Texture]"), 2);
}

// Each parameter pairs a filter with the row of four pixels it should produce.
class TextureFiltering : public TextureTest,
                         public ::testing::WithParamInterface<std::tuple<Filter, Bitmap>> {};

// Two texels, black and white, stretched over four pixels: the two middle
// pixels sit a quarter of the way between texel centres.
TEST_P(TextureFiltering, StretchedTexelsAreRepeatedByPointAndBlendedByBilinear) {
    // Pixel centres fall at 0.25, 0.75, 1.25 and 1.75 texels, and texel centres at 0.5 and 1.5.
    // Pixel 1 is therefore a quarter white, 255 * 0.25 = 63.75, and pixel 2 three quarters,
    // 191.25. The outer pixels lie beyond the last centres and stay pure, which holds only if
    // sampling clamps at the edge; wrapping round would blend in the opposite texel.
    auto [filter, expected] = GetParam();
    auto texture = Texture::fromBitmap(bitmapFromRowsTopFirst({{kBlack, kWhite}}), filter);
    auto target = RenderTarget::create({.width = 4, .height = 1});
    ASSERT_TRUE(texture && target);
    ASSERT_TRUE(blit(*texture, *target));
    Bitmap result = target->readPixels();
    // The tolerance of 2 leaves room for rounding in the sampler, as 63.75 need not come back as
    // exactly 64.
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(near(result.at(x, 0), expected.at(x, 0), 2)) << "pixel " << x;
}

INSTANTIATE_TEST_SUITE_P(
    Texture, TextureFiltering,
    ::testing::Values(
        std::tuple{Filter::Point, bitmapFromRowsTopFirst({{kBlack, kBlack, kWhite, kWhite}})},
        std::tuple{
            Filter::Bilinear,
            bitmapFromRowsTopFirst({{kBlack, {64, 64, 64, 255}, {191, 191, 191, 255}, kWhite}})}),
    [](const auto& info) {
        return std::get<0>(info.param) == Filter::Point ? "Point" : "Bilinear";
    });

}  // namespace
