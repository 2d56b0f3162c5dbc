/*
 * Draws textures into targets and onto the screen, then reads the pixels back and compares them
 * with bitmaps. Plain copies, resizing and the watermark overlay go through the same path: upload
 * a small bitmap, draw, read back. The copy tests also check that the caller's blend state,
 * viewport and active target outlast a blit. Most images differ from row to row or column to
 * column, so a flip would show.
 */
#include "engine/gfx/blit.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "engine/gfx/render_target.h"
#include "tests/support/gl_fixture.h"

namespace {
using namespace engine::gfx;
using namespace gfxtest;

class BlitTest : public GfxTest {};

// The half transparent and the fully transparent pixel are there to tell a copy from a blend.
Bitmap asymmetric() {
    return bitmapFromRowsTopFirst(
        {{kRed, kGreen, kBlue, kWhite}, {kBlack, {10, 20, 30, 128}, {0, 0, 0, 0}, kGreen}});
}

TEST_F(BlitTest, CopyKeepsRowsAndReplacesPixelsWhateverTheBlendState) {
    auto source = Texture::fromBitmap(asymmetric(), Filter::Point);
    auto target = RenderTarget::create({.width = 4, .height = 2});
    ASSERT_TRUE(source && target);
    // White lies underneath so that blending would show: the {0, 0, 0, 0} pixel would stay white
    // and the one with alpha 128 would turn lighter.
    target->clear(kWhite);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ASSERT_TRUE(blit(*source, *target));
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "a blit puts the blend state back";
    glDisable(GL_BLEND);
    EXPECT_EQ(target->readPixels(), asymmetric());
}

TEST_F(BlitTest, ActiveTargetAndViewportAreTheSameAfterwards) {
    auto active = RenderTarget::create({.width = 8, .height = 8});
    auto other = RenderTarget::create({.width = 2, .height = 2});
    auto source = Texture::fromBitmap(Bitmap::filled(1, 1, kRed));
    ASSERT_TRUE(active && other && source);
    ScopedActiveTarget use(active.get());
    // Four different numbers that match the size of neither target, so a viewport reset to a
    // target's full area cannot pass for a restored one.
    glViewport(1, 2, 3, 4);
    ASSERT_TRUE(blit(*source, *other));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((PixelRect{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (PixelRect{1, 2, 3, 4}));
    EXPECT_EQ(activeTarget(), active.get());
    // Nothing was drawn into the active target, so it still has the clear pixels it was made with;
    // a blit that went astray would leave red.
    EXPECT_EQ(readActiveTarget({0, 0, 1, 1}), Bitmap::filled(1, 1, kClear));
    EXPECT_EQ(other->readPixels(), Bitmap::filled(2, 2, kRed));
}

TEST_F(BlitTest, TargetIntoItselfIsRefused) {
    auto target = RenderTarget::create({.width = 2, .height = 2});
    ASSERT_TRUE(target);
    engine::log::Capture log;
    // GL leaves the result undefined when a texture is sampled while it is being drawn into, so
    // the call has to fail and say why.
    EXPECT_FALSE(blit(*target, *target));
    EXPECT_TRUE(log.contains("cannot be blitted into itself"));
}

TEST_F(BlitTest, ScreenRectangleDrawnIsCapturedBackUnchanged) {
    // Opaque: the screen has no alpha channel to read back.
    Bitmap opaque = bitmapFromRowsTopFirst(
        {{kRed, kGreen, kBlue, kWhite}, {kBlack, {10, 20, 30, 255}, kWhite, kGreen}});
    auto source = Texture::fromBitmap(opaque, Filter::Point);
    ASSERT_TRUE(source);
    // Away from the origin, to catch a lost offset, and exactly as large as the source, so each
    // texel covers one pixel.
    PixelRect rect{8, 4, 4, 2};
    ASSERT_TRUE(blitToScreen(*source, rect));
    EXPECT_EQ(readActiveTarget(rect), opaque);
    auto captured = captureActiveTarget(rect, Filter::Point);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->readPixels(), opaque);
}

struct ResizeCase {
    const char* name;
    Bitmap source;
    Filter sourceFilter;
    int width, height;
    Bitmap expected;
    friend void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }
};

// Takes WithParamInterface instead of TestWithParam, because the fixture already derives from
// ::testing::Test and a second copy of that base would be ambiguous.
class Resize : public BlitTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(Resize, SamplesBilinearlyWhateverTheSourceFilterAndKeepsRows) {
    const ResizeCase& c = GetParam();
    auto source = Texture::fromBitmap(c.source, c.sourceFilter);
    ASSERT_TRUE(source);
    auto resized = resize(*source, c.width, c.height, Filter::Point);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->filter(), Filter::Point);
    Bitmap result = resized->readPixels();
    // Fatal checks, since the loop below would index outside a result of another size.
    ASSERT_EQ(result.width, c.width);
    ASSERT_EQ(result.height, c.height);
    // Drivers round filtered values differently, hence the tolerance of 2 per channel.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            EXPECT_TRUE(near(result.at(x, y), c.expected.at(x, y), 2)) << x << ", " << y;
}

// Expects v from 0 to 255; the cast would wrap anything else.
constexpr Rgba8 grey(int v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
            static_cast<std::uint8_t>(v), 255};
}

// In "Up", pixel 1 has its centre at 1.5 / 4 x 2 = 0.75 texels, a quarter of the way from centre
// 0.5 to centre 1.5, giving 255 / 4 = 64. The outer pixels sample at 0.25 and 1.75, beyond the
// last centres, and stay pure black and white, which needs clamped edges. In "Down" the sample
// points fall midway between two texels: (0 + 100) / 2 = 50 and (200 + 254) / 2 = 227.
INSTANTIATE_TEST_SUITE_P(
    Blit, Resize,
    ::testing::Values(
        // Up: middle pixels a quarter of the way between texel centres.
        ResizeCase{"Up", bitmapFromRowsTopFirst({{kBlack, kWhite}}), Filter::Point, 4, 1,
                   bitmapFromRowsTopFirst({{kBlack, grey(64), grey(191), kWhite}})},
        // Down: each pixel the mean of the two texels it covers.
        ResizeCase{"Down", bitmapFromRowsTopFirst({{grey(0), grey(100), grey(200), grey(254)}}),
                   Filter::Bilinear, 2, 1, bitmapFromRowsTopFirst({{grey(50), grey(227)}})},
        // Rows stay the way up: red at the bottom, blue at the top.
        ResizeCase{
            "Tall", bitmapFromRowsTopFirst({{kBlue}, {kRed}}), Filter::Point, 1, 4,
            bitmapFromRowsTopFirst({{kBlue}, {{64, 0, 191, 255}}, {{191, 0, 64, 255}}, {kRed}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlitTest, WatermarkTextureIsLaidOverTheBackgroundWithItsAlpha) {
    auto background = Texture::fromBitmap(Bitmap::filled(2, 2, kWhite), Filter::Point);
    auto watermark =
        Texture::fromBitmap(bitmapFromRowsTopFirst({{kBlack, {0, 0, 0, 0}}}), Filter::Point);
    ASSERT_TRUE(background && watermark);
    // Changes the background texture in place. The watermark is one row high and so touches the
    // top row: its opaque pixel replaces the white, its transparent one leaves it.
    ASSERT_TRUE(overlayTexture(*background, *watermark));
    EXPECT_EQ(background->readPixels(),
              bitmapFromRowsTopFirst({{kBlack, kWhite}, {kWhite, kWhite}}));
}

}  // namespace
