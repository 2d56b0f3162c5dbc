/*
 * Checks the atlas that packs rasterised glyphs into one bitmap and uploads it to a texture.
 * Asking for a glyph packs it on first use and returns its place; an empty answer means there is
 * no room, while a present answer of zero width means there is nothing to draw. Growing or
 * clearing raises a generation number, since places handed out earlier no longer hold. Packing is
 * tested on the bitmap alone; the GL tests add flush, which brings the texture up to date with it.
 */
#include "engine/ui/text/glyph_atlas.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "engine/gfx/texture.h"
#include "test_fonts.h"
#include "tests/support/gl_fixture.h"

namespace {
using namespace engine::ui;
using engine::gfx::PixelRect;

// Strict comparisons, so rectangles that merely touch do not overlap: x 0 to 4 and x 4 to 8 are
// clear of each other.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Every packed glyph, padding included, inside the atlas and clear of the others.
::testing::AssertionResult packedWithoutOverlap(const GlyphAtlas& atlas) {
    const auto rects = atlas.paddedRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const PixelRect& r = rects[i];
        if (r.x < 0 || r.y < 0 || r.x + r.width > atlas.width() || r.y + r.height > atlas.height())
            return ::testing::AssertionFailure() << "glyph " << i << " leaves the atlas";
        // Starting after i tests each pair once and never a glyph against itself.
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            if (overlap(r, rects[j]))
                return ::testing::AssertionFailure()
                       << "glyphs " << i << " and " << j << " overlap";
        }
    }
    return ::testing::AssertionSuccess();
}

// Highest alpha within the rectangle, or 0 if it is empty. The rectangle is not clamped, so
// callers pass one that lies inside the bitmap.
std::uint8_t maxAlpha(const engine::gfx::Bitmap& pixels, const PixelRect& rect) {
    std::uint8_t most = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            most = std::max(most, pixels.at(x, y).a);
    return most;
}

TEST(GlyphAtlas, ManyGlyphsOfManySizesGrowTheAtlasWithoutEverOverlapping) {
    auto face = texttest::regularTypeface();
    GlyphAtlas atlas(face, {.initialSize = 64, .maxSize = 1024});
    const std::uint64_t firstGeneration = atlas.generation();
    int packed = 0;
    // 94 characters in 5 sizes make 470 requests, far more than a 64 x 64 start can hold, so the
    // atlas has to grow on the way.
    for (int size : {9, 14, 23, 40, 64}) {
        for (char32_t c = U'!'; c <= U'~'; ++c) {
            auto glyph = atlas.glyph(face->glyphIndex(c), size);
            ASSERT_TRUE(glyph) << "ran full at size " << size;
            // Adds 1 for a glyph with visible pixels and 0 for a blank one, as blank glyphs get no
            // padded rectangle and would spoil the count below.
            packed += glyph->rect.width > 0;
        }
    }
    EXPECT_EQ(atlas.paddedRects().size(), static_cast<std::size_t>(packed));
    EXPECT_GT(atlas.width() * atlas.height(), 64 * 64);
    EXPECT_GT(atlas.generation(), firstGeneration) << "growth moves texture coordinates";
    EXPECT_TRUE(packedWithoutOverlap(atlas));
}

TEST(GlyphAtlas, AGlyphIsPackedOnceAsWhiteCoverageInsideTransparentPadding) {
    auto face = texttest::regularTypeface();
    GlyphAtlas atlas(face, {.padding = 2});
    auto first = atlas.glyph(face->glyphIndex(U'M'), 30);
    auto again = atlas.glyph(face->glyphIndex(U'M'), 30);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->rect, again->rect);
    // The same glyph at the same size is served from the first packing, so only one entry exists.
    EXPECT_EQ(atlas.glyphCount(), 1u);
    EXPECT_EQ(maxAlpha(atlas.pixels(), first->rect), 255);
    const PixelRect& r = first->rect;
    // This strip starts 2 to the left and is 4 wider than the glyph, so it takes in both lower
    // corners of the padding.
    EXPECT_EQ(maxAlpha(atlas.pixels(), {r.x - 2, r.y - 2, r.width + 4, 2}), 0) << "padding below";
    EXPECT_EQ(maxAlpha(atlas.pixels(), {r.x + r.width, r.y, 2, r.height}), 0) << "padding right";
    // Colour is white throughout the glyph's rectangle, even at its corner; only alpha carries the
    // coverage.
    EXPECT_EQ(atlas.pixels().at(r.x + r.width / 2, r.y + r.height / 2).r, 255);
    EXPECT_EQ(atlas.pixels().at(r.x, r.y).g, 255);

    auto space = atlas.glyph(face->glyphIndex(U' '), 30);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->rect.width, 0) << "blank glyphs take no room";
}

TEST(GlyphAtlas, AFullAtlasGivesNothingUntilClearedAndAnOversizedGlyphIsBlank) {
    engine::log::Capture log;
    auto face = texttest::regularTypeface();
    GlyphAtlas atlas(face, {.initialSize = 64, .maxSize = 64, .maxPixelSize = 200});
    // The loop stops at the first letter that finds no room, and what was packed up to then must
    // still be in order.
    bool ranFull = false;
    for (char32_t c = U'A'; c <= U'Z' && !ranFull; ++c)
        ranFull = !atlas.glyph(face->glyphIndex(c), 24);
    EXPECT_TRUE(ranFull);
    EXPECT_TRUE(packedWithoutOverlap(atlas));

    const std::uint64_t before = atlas.generation();
    atlas.clear();
    EXPECT_GT(atlas.generation(), before);
    EXPECT_EQ(atlas.glyphCount(), 0u);
    EXPECT_TRUE(atlas.glyph(face->glyphIndex(U'Z'), 24));

    // 200 is within the size cap, but the letter cannot fit in 64 x 64 even when that is empty.
    // Clearing would not help, so the answer is present but blank, with a log message, unlike that
    // of a full atlas.
    auto huge = atlas.glyph(face->glyphIndex(U'W'), 200);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->rect.width, 0);
    EXPECT_TRUE(log.contains("[GlyphAtlas] Glyph"));
}

TEST(GlyphAtlas, PixelSizesFollowTheCanvasScaleUpToTheCap) {
    GlyphAtlas atlas(texttest::regularTypeface(), {.maxPixelSize = 100});
    EXPECT_EQ(atlas.pixelSizeFor(20.0f, 1.0f), 20);
    EXPECT_EQ(atlas.pixelSizeFor(20.0f, 2.5f), 50);
    EXPECT_EQ(atlas.pixelSizeFor(300.0f, 1.0f), 100);
    // Far beyond the range of int, so the cap has to apply before the conversion to a whole
    // number.
    EXPECT_EQ(atlas.pixelSizeFor(1e30f, 1.0f), 100);
    EXPECT_EQ(atlas.pixelSizeFor(20.0f, 0.0f), 0);
}

class GlyphAtlasGl : public gfxtest::GfxTest {};

TEST_F(GlyphAtlasGl, FlushedGlyphsReadBackFromTheTextureWithTheirCoverage) {
    auto face = texttest::regularTypeface();
    GlyphAtlas atlas(face, {.initialSize = 64, .maxSize = 512});
    // Packing alone touches no texture; the first flush creates it.
    EXPECT_FALSE(atlas.texture());
    auto h = atlas.glyph(face->glyphIndex(U'H'), 24);
    ASSERT_TRUE(h);
    ASSERT_TRUE(atlas.flush());
    auto texture = atlas.texture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->readPixels(), atlas.pixels());

    // A later glyph goes up as a region of the same texture.
    auto o = atlas.glyph(face->glyphIndex(U'o'), 24);
    ASSERT_TRUE(o);
    ASSERT_TRUE(atlas.flush());
    EXPECT_EQ(atlas.texture(), texture);
    const engine::gfx::Bitmap readBack = texture->readPixels();
    EXPECT_EQ(readBack, atlas.pixels());
    // The first glyph must survive the partial upload of the second.
    EXPECT_EQ(maxAlpha(readBack, h->rect), 255);
    // The bound is below 255 because the thin, curved strokes of a small letter need not cover any
    // pixel completely.
    EXPECT_GT(maxAlpha(readBack, o->rect), 200);

    // Growth makes a new, larger texture on the next flush.
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        ASSERT_TRUE(atlas.glyph(face->glyphIndex(c), 40));
    ASSERT_TRUE(atlas.flush());
    ASSERT_NE(atlas.texture(), texture);
    EXPECT_EQ(atlas.texture()->width(), atlas.width());
    EXPECT_EQ(atlas.texture()->readPixels(), atlas.pixels());
}

}  // namespace
