/*
 * Loads typefaces from the shipped assets or from raw bytes and checks their metrics, glyph
 * lookup, advances and rasterized coverage. Expected values are mostly relations, such as four
 * times the size giving four times the advance, so they don't depend on one font's exact numbers.
 * A failed load still yields an object, and the same calls on it must give zeros and empty
 * bitmaps.
 */
#include "engine/ui/text/typeface.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log_capture.h"
#include "test_fonts.h"

namespace {
using namespace engine::ui;

TEST(Typeface, ShippedFontsLoadWithMetricsThatScaleWithTheSize) {
    for (auto path : {kRegularTypefacePath, kBoldTypefacePath}) {
        auto face = Typeface::load(texttest::shippedAssets(), path);
        ASSERT_TRUE(face->isReady()) << path;
        const TypefaceMetrics small = face->metrics(10.0f), large = face->metrics(40.0f);
        EXPECT_GT(small.ascender, 0.0f);
        EXPECT_LT(small.descender, 0.0f);
        // The descender is negative, so subtracting it adds the depth below the baseline: 8 and -2
        // need a line of at least 10.
        EXPECT_GE(small.lineHeight, small.ascender - small.descender);
        EXPECT_FLOAT_EQ(large.ascender, small.ascender * 4.0f);
        EXPECT_FLOAT_EQ(large.lineHeight, small.lineHeight * 4.0f);
        const std::uint32_t a = face->glyphIndex(U'A');
        EXPECT_NE(a, 0u);
        EXPECT_FLOAT_EQ(face->advance(a, 40.0f), face->advance(a, 10.0f) * 4.0f);
    }
}

TEST(Typeface, AGlyphRastersToCoverageAboveTheBaselineAndASpaceToNothing) {
    auto face = texttest::regularTypeface();
    const GlyphBitmap h = face->rasterize(face->glyphIndex(U'H'), 32);
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h.coverage.size(), static_cast<std::size_t>(h.width * h.height));
    // top counts rows up from the baseline, so it equals the height exactly when the lowest row
    // rests on the baseline.
    EXPECT_EQ(h.top, h.height) << "'H' stands on the baseline";
    EXPECT_GT(h.height, 16);
    EXPECT_LT(h.height, 32);
    EXPECT_EQ(*std::max_element(h.coverage.begin(), h.coverage.end()), 255)
        << "the stems are fully covered";
    EXPECT_TRUE(face->rasterize(face->glyphIndex(U' '), 32).empty());
    EXPECT_TRUE(face->rasterize(face->glyphIndex(U'H'), 0).empty());
}

TEST(Typeface, MissingOrCorruptFontsLogAndGiveAFailedTypefaceThatDrawsNothing) {
    // Starts before the loads, because the messages checked at the end are logged during them.
    engine::log::Capture log;
    auto missing = Typeface::load(texttest::shippedAssets(), "fonts/NoSuchFont");
    auto corrupt = Typeface::fromBytes({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, "junk");
    auto empty = Typeface::fromBytes({}, "empty");
    for (const auto& face : {missing, corrupt, empty}) {
        EXPECT_EQ(face->state(), TypefaceState::Failed) << face->name();
        EXPECT_EQ(face->metrics(20.0f).lineHeight, 0.0f);
        EXPECT_EQ(face->glyphIndex(U'A'), 0u);
        // Glyph 0 is what the lookup above gives on a failed face.
        EXPECT_EQ(face->advance(0, 20.0f), 0.0f);
        EXPECT_TRUE(face->rasterize(0, 20).empty());
    }
    EXPECT_TRUE(log.contains("[Typeface] Cannot load the font 'fonts/NoSuchFont'"));
    EXPECT_TRUE(log.contains("[Typeface] Cannot use the font 'junk'"));
    EXPECT_TRUE(log.contains("[Typeface] Cannot use the font 'empty'"));
}

}  // namespace
