/*
 * Checks how a string and its settings become lines, positioned glyphs and a triangle mesh. Tests
 * start from the fixture's default settings, change a few fields, call layOutText and compare the
 * result with positions worked out from the typeface metrics or with widths measured by the layout
 * itself, so no font measurements are written down here. The fixture's atlas is shared and keeps
 * the glyphs that earlier tests packed; tests that clear or overfill an atlas make their own.
 * Missing fonts, the layout cache and a full atlas come last.
 */
#include "engine/ui/text/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/log_capture.h"
#include "engine/ui/text/utf8.h"
#include "test_fonts.h"

namespace {
using namespace engine::ui;

class TextLayoutTest : public ::testing::Test {
protected:
    // Made once for all tests, including those of the derived fixtures, so clearing it in one test
    // would affect the others.
    static std::shared_ptr<GlyphAtlas> font() {
        static auto atlas = std::make_shared<GlyphAtlas>(texttest::regularTypeface());
        return atlas;
    }
    static TextLayoutSettings settings(std::string text) {
        return {.text = std::move(text),
                .font = font(),
                .size = 20.0f,
                .width = 400.0f,
                .height = 200.0f};
    }
    // The unwrapped width of a text at the test size.
    static float widthOf(std::string text) {
        // Measuring with the layout lets a test ask for a rect exactly as wide as some text,
        // whatever the font's advances are.
        return layOutText(settings(std::move(text))).preferredWidth;
    }
    static TypefaceMetrics metrics() { return font()->typeface().metrics(20.0f); }
};

// The characters of each line, from its first to its last drawn glyph.
std::vector<std::u32string> lines(const TextLayout& layout, const std::string& text) {
    // Glyphs refer to decoded characters and not to bytes, so the text is decoded before it is
    // cut.
    const std::u32string characters = decodeUtf8(text);
    // The map keeps lines in order. A line without drawn glyphs gets no entry, which is why tests
    // check lineCount separately.
    std::map<int, std::pair<int, int>> spans;
    for (const LaidOutGlyph& glyph : layout.glyphs) {
        // A negative index marks a glyph that is not in the text, such as an added ellipsis.
        if (glyph.characterIndex < 0)
            continue;
        // The first glyph of a line opens a span of one character, and later ones widen it at
        // either end.
        auto [it, fresh] =
            spans.try_emplace(glyph.line, glyph.characterIndex, glyph.characterIndex);
        it->second.first = std::min(it->second.first, glyph.characterIndex);
        it->second.second = std::max(it->second.second, glyph.characterIndex);
    }
    std::vector<std::u32string> out;
    // Spaces between drawn glyphs are kept and those at the ends are lost: glyphs 0 to 6 of "one
    // two three" give "one two".
    for (auto [line, span] : spans)
        out.push_back(characters.substr(span.first, span.second - span.first + 1));
    return out;
}

TEST_F(TextLayoutTest, EveryDrawnGlyphIsOneQuadOfSixVerticesAndSpacesAddNone) {
    auto s = settings("a b\tc");
    s.colour = {10, 20, 30, 40};
    const TextLayout layout = layOutText(s);
    // Of the five characters the space and the tab only move the pen, leaving 3 glyphs and 3 x 6 =
    // 18 vertices.
    ASSERT_EQ(layout.glyphs.size(), 3u);
    ASSERT_EQ(layout.mesh.size(), 18u);
    const std::u32string expected = U"abc";
    for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
        const LaidOutGlyph& g = layout.glyphs[i];
        EXPECT_EQ(g.character, expected[i]);
        ASSERT_EQ(g.firstVertex, static_cast<int>(6 * i));
        const UiVertex* v = &layout.mesh[g.firstVertex];
        // bottom-left, top-left, top-right, top-right, bottom-right, bottom-left
        const float xs[] = {g.x0, g.x0, g.x1, g.x1, g.x1, g.x0};
        const float ys[] = {g.y0, g.y1, g.y1, g.y1, g.y0, g.y0};
        for (int k = 0; k < 6; ++k) {
            EXPECT_FLOAT_EQ(v[k].x, xs[k]);
            EXPECT_FLOAT_EQ(v[k].y, ys[k]);
            EXPECT_EQ(v[k].a, 40);
        }
        // Vertex 0 is the bottom-left corner and vertex 2 the top-right, so both texture
        // coordinates must rise between them.
        EXPECT_LT(v[0].u, v[2].u);
        EXPECT_LT(v[0].v, v[2].v) << "v grows upwards with y";
    }
    EXPECT_GT(layout.glyphs[1].x0, layout.glyphs[0].x1) << "the space moved the pen";
}

// One alignment with its pivot. The expected edges are spelled out as words, so the test does not
// have to work them out from the enum value.
struct AlignCase {
    const char* name;
    TextAlign align;
    float pivotX, pivotY;
    // The line's expected left edge and baseline, from the rect's edges.
    const char* horizontal;  // "left", "centre", "right"
    const char* vertical;    // "upper", "middle", "lower"
};

class TextAlignment : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheLineInTheRectAroundThePivot) {
    const AlignCase c = GetParam();
    auto s = settings("HIH");
    s.align = c.align;
    s.pivotX = c.pivotX;
    s.pivotY = c.pivotY;
    const TextLayout layout = layOutText(s);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    // Positions are relative to the pivot. Pivot 0.25, 1.0 puts the 400 x 200 rect at x -100 to
    // 300 and y -200 to 0.
    const float left = -c.pivotX * 400.0f, bottom = -c.pivotY * 200.0f;
    const float width = layout.preferredWidth;
    const std::string h = c.horizontal, v = c.vertical;
    const float lineLeft = h == "left"     ? left
                           : h == "centre" ? left + (400.0f - width) / 2.0f
                                           : left + 400.0f - width;
    const TypefaceMetrics m = metrics();
    // The descender lies below the baseline as a negative number, so subtracting it adds its
    // depth. With 19 and -5, say, the box is 24 high, and a middle line has its top at 112 above
    // the bottom, with 88 free on both sides.
    const float box = m.ascender - m.descender;
    const float lineTop = v == "upper"    ? bottom + 200.0f
                          : v == "middle" ? bottom + (200.0f + box) / 2.0f
                                          : bottom + box;
    const float baseline = lineTop - m.ascender;
    // 'H' has small side bearings and stands on the baseline.
    EXPECT_NEAR(layout.glyphs.front().x0, lineLeft + 1.5f, 1.5f);
    EXPECT_NEAR(layout.glyphs.back().x1, lineLeft + width - 1.5f, 1.5f);
    EXPECT_NEAR(layout.glyphs.front().y0, baseline, 0.5f);
    // The glyph may stay below the line's top, since the ascender leaves room above a capital.
    EXPECT_LE(layout.glyphs.front().y1, lineTop);
}

INSTANTIATE_TEST_SUITE_P(
    TextLayout, TextAlignment,
    ::testing::Values(
        AlignCase{"UpperLeft", TextAlign::UpperLeft, 0.5f, 0.5f, "left", "upper"},
        AlignCase{"UpperCentre", TextAlign::UpperCentre, 0.5f, 0.5f, "centre", "upper"},
        AlignCase{"UpperRight", TextAlign::UpperRight, 0.5f, 0.5f, "right", "upper"},
        AlignCase{"MiddleLeft", TextAlign::MiddleLeft, 0.5f, 0.5f, "left", "middle"},
        AlignCase{"MiddleCentre", TextAlign::MiddleCentre, 0.5f, 0.5f, "centre", "middle"},
        AlignCase{"MiddleRight", TextAlign::MiddleRight, 0.5f, 0.5f, "right", "middle"},
        AlignCase{"LowerLeft", TextAlign::LowerLeft, 0.5f, 0.5f, "left", "lower"},
        AlignCase{"LowerCentre", TextAlign::LowerCentre, 0.5f, 0.5f, "centre", "lower"},
        AlignCase{"LowerRight", TextAlign::LowerRight, 0.5f, 0.5f, "right", "lower"},
        AlignCase{"MiddleCentreWithPivot00x00", TextAlign::MiddleCentre, 0.0f, 0.0f, "centre",
                  "middle"},
        AlignCase{"UpperRightWithPivot10x00", TextAlign::UpperRight, 1.0f, 0.0f, "right", "upper"},
        AlignCase{"LowerLeftWithPivot025x10", TextAlign::LowerLeft, 0.25f, 1.0f, "left", "lower"}),
    [](const auto& info) { return std::string(info.param.name); });

// One text, the width it is wrapped to and the lines expected from it, without the spaces dropped
// at a break.
struct WrapCase {
    const char* name;
    std::string text;
    std::string widthOf;  // the rect is as wide as this text
    TextWrap wrap;
    std::vector<std::u32string> lines;
};

class TextWrapping : public TextLayoutTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(TextWrapping, BreaksLinesAtSpacesAndSplitsWordsLongerThanALine) {
    const WrapCase& c = GetParam();
    auto s = settings(c.text);
    // The small slack keeps rounding from pushing out a line that fits exactly.
    s.width = widthOf(c.widthOf) + 0.01f;
    s.wrap = c.wrap;
    const TextLayout layout = layOutText(s);
    EXPECT_EQ(lines(layout, c.text), c.lines);
    // Also catches extra lines without drawn glyphs, which the lines helper cannot show.
    EXPECT_EQ(layout.lineCount, static_cast<int>(c.lines.size()));
}

// In "one   two" all three spaces vanish at the break and make no line of their own. In "a
// abcdefghij" the long word does not fill up the space after "a": it starts on a new line and is
// then split into five and five.
INSTANTIATE_TEST_SUITE_P(
    TextLayout, TextWrapping,
    ::testing::Values(
        WrapCase{"AtTheLastSpaceThatFits",
                 "one two three",
                 "one two",
                 TextWrap::Words,
                 {U"one two", U"three"}},
        WrapCase{"SpacesAtABreakAreDropped", "one   two", "one", TextWrap::Words, {U"one", U"two"}},
        WrapCase{
            "AnOverLongWordIsSplit", "abcdefghij", "abcde", TextWrap::Words, {U"abcde", U"fghij"}},
        WrapCase{"AnOverLongWordAfterAShortOne",
                 "a abcdefghij",
                 "abcde",
                 TextWrap::Words,
                 {U"a", U"abcde", U"fghij"}},
        WrapCase{"NewlinesAlwaysBreak", "ab\ncd", "abcd", TextWrap::Words, {U"ab", U"cd"}},
        WrapCase{
            "NoWrapKeepsALongLine", "one two three", "one", TextWrap::None, {U"one two three"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextLayoutTest, TruncationDropsLinesThatDoNotFitWhole) {
    const TypefaceMetrics m = metrics();
    auto s = settings("a\nb\nc");
    // The first line needs only its box, from ascender to descender, and each further one adds a
    // line height. Two lines therefore need one box and one line height; the half pixel absorbs
    // rounding.
    s.height = (m.ascender - m.descender) + m.lineHeight + 0.5f;  // room for two lines
    s.overflow = TextOverflow::Overflow;
    EXPECT_EQ(layOutText(s).lineCount, 3);

    s.overflow = TextOverflow::Truncate;
    TextLayout cut = layOutText(s);
    EXPECT_EQ(lines(cut, s.text), (std::vector<std::u32string>{U"a", U"b"}));
    EXPECT_TRUE(cut.truncated);

    // A line count worked out from this height would not fit in an int, so it must not wrap round
    // and drop lines.
    s.height = 1e30f;
    EXPECT_EQ(layOutText(s).lineCount, 3) << "a huge rect keeps every line";

    s.height = m.ascender - m.descender - 1.0f;  // not even one line
    cut = layOutText(s);
    EXPECT_TRUE(cut.mesh.empty());
    EXPECT_TRUE(cut.truncated);
}

TEST_F(TextLayoutTest, AnEllipsisEndsACutLineWhereItFits) {
    auto s = settings("abcdefghij");
    s.overflow = TextOverflow::Ellipsis;
    // Room for four letters and the ellipsis, so everything from 'e' on has to go.
    s.width = widthOf("abcd\u2026") + 0.01f;
    TextLayout layout = layOutText(s);
    ASSERT_FALSE(layout.glyphs.empty());
    // The ellipsis has index -1 and is skipped by the helper, so only the kept letters appear
    // here.
    EXPECT_EQ(lines(layout, s.text), (std::vector<std::u32string>{U"abcd"}));
    EXPECT_EQ(layout.glyphs.back().character, U'\u2026');
    EXPECT_EQ(layout.glyphs.back().characterIndex, -1);
    // The rect is centred on its pivot, which puts its right edge at half the width; the ellipsis
    // must end inside it.
    EXPECT_LE(layout.glyphs.back().x1, s.width / 2.0f);
    EXPECT_TRUE(layout.truncated);

    // Wrapped text cut by height ends its last kept line with the ellipsis.
    const TypefaceMetrics m = metrics();
    s = settings("one two three four");
    s.wrap = TextWrap::Words;
    s.overflow = TextOverflow::Ellipsis;
    s.width = widthOf("one two") + 0.01f;
    // Tall enough for one line only, while the text wraps to more, so here the height does the
    // cutting.
    s.height = m.ascender - m.descender + 0.5f;
    layout = layOutText(s);
    EXPECT_EQ(layout.lineCount, 1);
    EXPECT_EQ(layout.glyphs.back().character, U'\u2026');

    // Too narrow for even the ellipsis: plain truncation, no ellipsis.
    s = settings("abcdefghij");
    s.overflow = TextOverflow::Ellipsis;
    s.width = widthOf("\u2026") / 2.0f;
    layout = layOutText(s);
    EXPECT_TRUE(std::none_of(layout.glyphs.begin(), layout.glyphs.end(),
                             [](const LaidOutGlyph& g) { return g.character == U'\u2026'; }));
}

TEST_F(TextLayoutTest, PreferredSizeIsTheWidestUnwrappedLineAndTheWrappedHeight) {
    const TypefaceMetrics m = metrics();
    const float box = m.ascender - m.descender;
    auto s = settings("ab\nabcd");
    TextLayout layout = layOutText(s);
    // Each newline starts a new line to measure, so the width is that of "abcd" and not of both
    // lines joined.
    EXPECT_FLOAT_EQ(layout.preferredWidth, widthOf("abcd"));
    EXPECT_FLOAT_EQ(layout.preferredHeight, box + m.lineHeight);
    EXPECT_GT(widthOf("abcd"), widthOf("ab"));
    EXPECT_FLOAT_EQ(widthOf("ab  "), widthOf("ab")) << "trailing spaces do not count";

    s.wrap = TextWrap::Words;
    // "abcd" no longer fits and splits into "ab" and "cd", making three lines with the first "ab".
    // The preferred width ignores this wrapping, but the preferred height follows it.
    s.width = widthOf("ab") + 0.01f;
    s.lineSpacing = 1.5f;
    layout = layOutText(s);
    EXPECT_FLOAT_EQ(layout.preferredWidth, widthOf("abcd"));
    // Three lines have two gaps, and the spacing factor scales the gaps but not the box of the
    // first line.
    EXPECT_FLOAT_EQ(layout.preferredHeight, box + 2.0f * 1.5f * m.lineHeight) << "three lines";

    // Empty text takes no height at all, not that of one blank line.
    EXPECT_EQ(layOutText(settings("")).preferredHeight, 0.0f);
}

TEST_F(TextLayoutTest, GlyphsAreDrawnAtTheScreenPixelSizeAndKeepTheirReferenceSize) {
    auto s = settings("H");
    const TextLayout one = layOutText(s);
    // Scale 2 picks a 40 pixel glyph for size 20, but the quad stays in reference units, so its
    // height hardly changes.
    s.scale = 2.0f;
    const TextLayout two = layOutText(s);
    ASSERT_EQ(one.glyphs.size(), 1u);
    ASSERT_EQ(two.glyphs.size(), 1u);
    const float h1 = one.glyphs[0].y1 - one.glyphs[0].y0, h2 = two.glyphs[0].y1 - two.glyphs[0].y0;
    // Glyph bitmaps have whole-pixel heights, so the two sizes can differ slightly after scaling
    // back.
    EXPECT_NEAR(h1, h2, 1.0f);
    // Fetches the 40 pixel 'H' from the same shared atlas the layout used, to compare its texels
    // with the quad.
    auto packed = font()->glyph(font()->typeface().glyphIndex(U'H'), 40);
    ASSERT_TRUE(packed);
    EXPECT_FLOAT_EQ(h2 * 2.0f, static_cast<float>(packed->rect.height)) << "one texel per pixel";
}

TEST_F(TextLayoutTest, MalformedUtf8ShowsAsTheReplacementCharacter) {
    // FF can never occur in UTF-8, and E2 80 opens a three-byte sequence that 'b' cuts short. Each
    // gives one replacement character, so the two bytes of the cut sequence count once and 'b'
    // survives. The literal is split because "\x80b" would be read as a single longer hex escape.
    const TextLayout layout =
        layOutText(settings("a\xFF\xE2\x80"
                            "b"));
    std::u32string shown;
    for (const LaidOutGlyph& glyph : layout.glyphs)
        shown += glyph.character;
    EXPECT_EQ(shown, (std::u32string{U'a', kReplacementCharacter, kReplacementCharacter, U'b'}));
}

TEST_F(TextLayoutTest, AMissingFontLogsAndLaysOutToAnEmptyMesh) {
    engine::log::Capture log;
    TypefaceLibrary library(texttest::shippedAssets());
    auto missing = library.atlas("fonts/Missing");
    EXPECT_EQ(library.atlas("fonts/Missing"), missing) << "loaded and logged once";
    EXPECT_EQ(log.count("[Typeface]"), 1);
    auto s = settings("Hello");
    s.font = missing;
    const TextLayout layout = layOutText(s);
    EXPECT_TRUE(layout.mesh.empty());
    EXPECT_TRUE(layout.glyphs.empty());
    EXPECT_EQ(layout.preferredWidth, 0.0f);
    // A null font is accepted as well and gives the same empty mesh.
    s.font = nullptr;
    EXPECT_TRUE(layOutText(s).mesh.empty());
}

TEST_F(TextLayoutTest, TheCacheReusesALayoutUntilTheSettingsOrTheAtlasChange) {
    // Uses an atlas of its own, since the clear below would make the shared one's glyphs stale for
    // other tests.
    auto atlas = std::make_shared<GlyphAtlas>(texttest::regularTypeface());
    TextLayoutCache cache(2);
    auto s = settings("Score 12");
    s.font = atlas;
    auto first = cache.layOut(s);
    // Compares the returned handles, so a hit must give back the same layout and not an equal
    // copy.
    EXPECT_EQ(cache.layOut(s), first);

    auto other = s;
    other.text = "Score 13";
    EXPECT_NE(cache.layOut(other), first);
    // Laying out the second text must not push out the first, as the cache is made for 2.
    EXPECT_EQ(cache.layOut(s), first);

    // The settings stay the same, but the texture coordinates in the cached mesh are now stale.
    // Only the atlas generation reveals this, so the cache has to compare it too.
    atlas->clear();
    auto fresh = cache.layOut(s);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->atlasGeneration, atlas->generation());
    // The same text gives as many vertices as before, and the replaced layout can still be read
    // through its handle.
    EXPECT_EQ(fresh->mesh.size(), first->mesh.size());
}

TEST_F(TextLayoutTest, ATextTooBigForAFreshAtlasIsDrawnInPartAndSaysSo) {
    engine::log::Capture log;
    // Both sizes are 64, so the atlas cannot grow to take all 26 capitals at 24 pixels.
    auto atlas = std::make_shared<GlyphAtlas>(texttest::regularTypeface(),
                                              GlyphAtlasDesc{.initialSize = 64, .maxSize = 64});
    auto s = settings("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    s.font = atlas;
    s.size = 24.0f;
    const TextLayout layout = layOutText(s);
    EXPECT_LT(layout.glyphs.size(), 26u);
    EXPECT_FALSE(layout.glyphs.empty());
    // A glyph that found no room is missing from both lists, which keeps six vertices for each
    // listed glyph and firstVertex usable.
    EXPECT_EQ(layout.mesh.size(), layout.glyphs.size() * 6);
    EXPECT_TRUE(log.contains("[TextLayout]"));
}

}  // namespace
