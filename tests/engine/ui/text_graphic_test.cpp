/*
 * Checks text labels by the pixels they produce: a label is put on the fixture's canvas, drawn and
 * read back, and the bitmap is reduced to the box, count and brightness of its lit pixels. Tests
 * then compare that with fixed bounds or with a second drawing after a change. A mesh modifier on
 * the label's node counts mesh builds and can shift glyphs, which shows when a label is rebuilt
 * and how its glyph list matches its vertices. Bitmap rows count upwards, so a larger y is nearer
 * the top. The stack test reads layout sizes and draws nothing.
 */
#include "engine/ui/text_graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/gfx/render_target.h"
#include "engine/ui/ui_layouts.h"
#include "tests/support/ui_gl_fixture.h"

namespace {

using namespace engine::ui;
using engine::Node;
using engine::gfx::Bitmap;

using TextRender = uitest::UiGlTest;

// The box of the lit pixels (white text on black), inclusive.
struct Ink {
    // The minimums start far above any pixel position and the maximums below zero, so the first
    // lit pixel sets all four. Until then the box means nothing, so check empty() before using it.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    int pixels = 0;
    int coverage = 0;  // summed red channel
    bool empty() const { return pixels == 0; }
    // Pixel positions are inclusive, so ink over the whole width of 64 pixels, 0 to 63, has its
    // centre at 31.5.
    float centerX() const { return (x0 + x1) * 0.5f; }
    float centerY() const { return (y0 + y1) * 0.5f; }
    int height() const { return y1 - y0 + 1; }
};

Ink inkOf(const Bitmap& bitmap) {
    Ink ink;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const int lit = bitmap.at(x, y).r;
            // Faint pixels count towards the coverage but not towards the box: a red of 60 adds 60
            // here, then fails the threshold of 96. Soft glyph edges therefore do not widen the
            // box.
            ink.coverage += lit;
            if (lit < 96)
                continue;
            ++ink.pixels;
            ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
        }
    }
    return ink;
}

// Moves every glyph's six vertices by an offset, reading the label's glyph list.
class GlyphShifter : public UiMeshModifier {
public:
    explicit GlyphShifter(Vec2 offset) : offset_(offset) {}
    // Holds the characters of the latest build, since it is cleared at the start of each one,
    // while the counter beside it keeps growing.
    std::u32string seen;
    int builds = 0;

    // Needs a TextGraphic on the same node, whose glyph list must already match the mesh handed
    // in.
    void modifyMesh(UiMesh& mesh) override {
        ++builds;
        seen.clear();
        const auto* label = node().getComponent<TextGraphic>();
        UiMesh moved;
        for (const LaidOutGlyph& glyph : label->glyphs()) {
            seen += glyph.character;
            for (int i = 0; i < 6; ++i) {
                // A glyph with firstVertex 6 owns vertices 6 to 11, two triangles.
                UiVertex v = mesh[static_cast<std::size_t>(glyph.firstVertex + i)];
                v.x += offset_.x, v.y += offset_.y;
                moved.push_back(v);
            }
        }
        // The mesh is replaced as a whole, so vertices that no listed glyph owns vanish from the
        // drawing.
        mesh = std::move(moved);
    }

private:
    Vec2 offset_;
};

TEST_F(TextRender, AlignmentPutsTheInkOnThatSideOfTheRect) {
    struct Case {
        TextAlign align;
        int column, row;  // 0 left / top, 1 centre, 2 right / bottom
    };
    const Case cases[] = {{TextAlign::UpperLeft, 0, 0},
                          {TextAlign::MiddleCentre, 1, 1},
                          {TextAlign::LowerRight, 2, 2},
                          {TextAlign::UpperRight, 2, 0}};
    for (const Case& c : cases) {
        Node& node = element(canvas->node(), 0, 0, 64, 64);
        node.addComponent<TextGraphic>("Hi", TextStyle{.size = 16.0f, .align = c.align});
        const Ink ink = inkOf(draw());
        const std::string what = "align " + std::to_string(static_cast<int>(c.align));
        ASSERT_FALSE(ink.empty()) << what;
        // Without a limit on the width, ink stretched across the whole rect would pass the left
        // and the right checks alike.
        EXPECT_LT(ink.x1 - ink.x0, 24) << what;
        switch (c.column) {
            case 0:
                EXPECT_LE(ink.x0, 4) << what;
                break;
            case 1:
                EXPECT_NEAR(ink.centerX(), 31.5f, 3.0f) << what;
                break;
            case 2:
                EXPECT_GE(ink.x1, 59) << what;
                break;
        }
        switch (c.row) {
            case 0:
                // Rows count upwards, so text at the top has its highest ink in row 52 or above.
                EXPECT_GE(ink.y1, 52) << what;
                break;
            case 1:
                EXPECT_NEAR(ink.centerY(), 31.5f, 4.0f) << what;
                break;
            case 2:
                EXPECT_LE(ink.y0, 8) << what;
                break;
        }
        // The label must be gone before the next case draws, or its ink would be measured too; the
        // step lets the destruction take effect.
        node.destroy();
        engine->step();
    }
}

TEST_F(TextRender, WrappedLabelIsTallerAndStaysInsideItsWidth) {
    Node& node = element(canvas->node(), 0, 0, 64, 64);
    auto& label = node.addComponent<TextGraphic>("one two three four", TextStyle{.size = 12.0f});
    const Ink single = inkOf(draw());
    EXPECT_GE(single.x1, 63);  // the line runs off the right edge
    // The new style replaces the old one whole, so the size is given again.
    label.setStyle({.size = 12.0f, .wrap = TextWrap::Words});
    const Ink wrapped = inkOf(draw());
    // Two lines cover more than twice the ink height of one, because the gap between the lines
    // counts as well.
    EXPECT_GT(wrapped.height(), 2 * single.height());
    EXPECT_LT(wrapped.x1, 63);
    EXPECT_EQ(label.layout()->lineCount, 2);
}

TEST_F(TextRender, ChangingTheTextChangesThePixelsAndChangingBackRestoresThem) {
    Node& node = element(canvas->node(), 0, 0, 64, 64);
    auto& label = node.addComponent<TextGraphic>("A", TextStyle{.size = 24.0f});
    const Bitmap a = draw();
    label.setText("B");
    const Bitmap b = draw();
    label.setText("A");
    const Bitmap again = draw();
    EXPECT_FALSE(inkOf(a).empty());
    EXPECT_NE(a.pixels, b.pixels);
    // The bitmaps must match exactly, although the atlas has gained the glyph "B" in between.
    EXPECT_EQ(a.pixels, again.pixels);
}

TEST_F(TextRender, MeshIsBuiltAgainOnlyWhenSomethingChanged) {
    Node& node = element(canvas->node(), 0, 0, 64, 64);
    auto& label = node.addComponent<TextGraphic>("12", TextStyle{.size = 16.0f});
    // With a zero offset the shifter leaves the label where it is and serves as a build counter.
    auto& counter = node.addComponent<GlyphShifter>(Vec2{});
    draw();
    draw();
    EXPECT_EQ(counter.builds, 1);
    // Setting the text and colour the label already has must not count as a change.
    label.setText("12");
    label.setColor(label.color());
    draw();
    EXPECT_EQ(counter.builds, 1);
    label.setText("13");
    draw();
    EXPECT_EQ(counter.builds, 2);
    label.setColor({255, 0, 0, 255});
    draw();
    EXPECT_EQ(counter.builds, 3);
    // The label is not touched here, so the fourth build has to be set off by the atlas alone. The
    // ink check then shows that the glyphs were put back.
    uiTypefaces(*engine).atlas(kRegularTypefacePath)->clear();  // every texture coordinate moved
    const Ink ink = inkOf(draw());
    EXPECT_EQ(counter.builds, 4);
    EXPECT_FALSE(ink.empty());
}

TEST_F(TextRender, ModifierMovingEachGlyphsSixVerticesMovesTheInk) {
    Node& node = element(canvas->node(), 0, 0, 64, 64);
    node.addComponent<TextGraphic>("12", TextStyle{.size = 16.0f});
    auto& shifter = node.addComponent<GlyphShifter>(Vec2{});
    const Ink before = inkOf(draw());
    EXPECT_EQ(shifter.seen, U"12");
    node.destroy();
    engine->step();

    Node& moved = element(canvas->node(), 0, 0, 64, 64);
    moved.addComponent<TextGraphic>("12", TextStyle{.size = 16.0f});
    // Whole-pixel offsets let the ink be compared exactly: an x0 of 3 would become 27. The
    // negative y moves the text down, and the equal pixel count shows that nothing was lost at an
    // edge.
    const auto& movedShifter = moved.addComponent<GlyphShifter>(Vec2{24.0f, -20.0f});
    const Ink after = inkOf(draw());
    EXPECT_EQ(movedShifter.seen, U"12");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(after.x0, before.x0 + 24);
    EXPECT_EQ(after.x1, before.x1 + 24);
    EXPECT_EQ(after.y0, before.y0 - 20);
    EXPECT_EQ(after.y1, before.y1 - 20);
    EXPECT_EQ(after.pixels, before.pixels);
}

TEST_F(TextRender, StackGivesEachLabelItsPreferredHeightAndFitsAroundThem) {
    // The height of 10 is too small on purpose: FitToContent has to replace it with the height of
    // the content.
    Node& stack = element(canvas->node(), 0, 0, 64, 10);
    stack.addComponent<StackLayout>(StackDesc{.axis = Axis::Vertical,
                                              .padding = {.top = 2.0f, .bottom = 3.0f},
                                              .spacing = 1.0f,
                                              .controlWidth = true,
                                              .controlHeight = true,
                                              .expandWidth = true});
    stack.addComponent<FitToContent>();
    auto addLabel = [&](std::string text, TextWrap wrap) -> TextGraphic& {
        Node& child = stack.createChild("label");
        child.addComponent<UiRect>();
        return child.addComponent<TextGraphic>(std::move(text),
                                               TextStyle{.size = 12.0f, .wrap = wrap});
    };
    auto& shortLabel = addLabel("Hi", TextWrap::None);
    auto& longLabel = addLabel("one two three four five", TextWrap::Words);
    // Layout alone is enough here, as the test reads rects and not pixels.
    canvas->updateLayout();

    const auto& shortRect = *shortLabel.node().getComponent<UiRect>();
    const auto& longRect = *longLabel.node().getComponent<UiRect>();
    EXPECT_FLOAT_EQ(shortRect.size().x, 64.0f);
    EXPECT_FLOAT_EQ(shortRect.size().y, shortLabel.preferredSizeAt(64.0f).y);
    EXPECT_FLOAT_EQ(longRect.size().y, longLabel.preferredSizeAt(64.0f).y);
    EXPECT_GT(longRect.size().y, 2.5f * shortRect.size().y);
    // At a width of 1000 nothing has to wrap, so this is the length of the full line, which would
    // not fit the stack's 64.
    EXPECT_GT(longLabel.preferredSizeAt(1000.0f).x, 64.0f);  // its unwrapped line
    // Stacked top down with the spacing between them, and the stack fits both.
    const float shortBottom =
        shortRect.localPosition().y - shortRect.pivot().y * shortRect.size().y;
    // An edge is the position plus or minus the pivot's share of the height: at position 40,
    // height 14 and pivot 0.5, the bottom is 33 and the top 47.
    const float longTop =
        longRect.localPosition().y + (1.0f - longRect.pivot().y) * longRect.size().y;
    EXPECT_NEAR(shortBottom - longTop, 1.0f, 1e-3f);
    // Top padding, first label, spacing, second label, bottom padding: heights of 14 and 42 would
    // give 2 + 14 + 1 + 42 + 3 = 62.
    EXPECT_NEAR(stack.getComponent<UiRect>()->size().y,
                2.0f + shortRect.size().y + 1.0f + longRect.size().y + 3.0f, 1e-3f);
}

TEST_F(TextRender, CanvasScaleKeepsTextInProportionAndRasterisesAtScreenPixels) {
    Node& node = element(canvas->node(), 6, 20, 52, 24);
    node.addComponent<TextGraphic>("Ag",
                                   TextStyle{.size = 16.0f, .align = TextAlign::MiddleCentre});
    const Ink small = inkOf(draw());
    const std::size_t glyphsAtOne = uiTypefaces(*engine).atlas(kRegularTypefacePath)->glyphCount();

    constexpr int kLarge = 2 * uitest::kSize;
    engine->setScreen({kLarge, kLarge});  // the same canvas, twice the pixels
    auto large = engine::gfx::RenderTarget::create(
        {.width = kLarge, .height = kLarge, .depth = engine::gfx::DepthBuffer::Depth24Stencil8});
    ASSERT_TRUE(large);
    Bitmap pixels;
    {
        // The large target is active inside this block alone, so the pixels are read back before
        // the scope ends.
        engine::gfx::ScopedActiveTarget scope(large.get());
        large->clear({0, 0, 0, 255});
        drawCanvases(*engine);
        pixels = large->readPixels();
    }
    const Ink big = inkOf(pixels);
    ASSERT_FALSE(small.empty());
    EXPECT_NEAR(big.x0, 2 * small.x0, 2);
    // One small pixel covers two large ones, so a last column of 40 becomes columns 80 and 81;
    // hence the added 1 for the maximums.
    EXPECT_NEAR(big.x1, 2 * small.x1 + 1, 2);
    EXPECT_NEAR(big.y0, 2 * small.y0, 2);
    EXPECT_NEAR(big.y1, 2 * small.y1 + 1, 2);
    // New atlas entries show that the glyphs were rasterised again for the larger size and not
    // just stretched.
    EXPECT_GT(uiTypefaces(*engine).atlas(kRegularTypefacePath)->glyphCount(), glyphsAtOne);
}

TEST_F(TextRender, BoldTypefaceInksMoreThanRegular) {
    Node& node = element(canvas->node(), 0, 0, 64, 64);
    auto& label = node.addComponent<TextGraphic>("Hello", TextStyle{.size = 14.0f});
    const Ink regular = inkOf(draw());
    const float regularWidth = label.preferredSizeAt(64.0f).x;
    label.setStyle({.typeface = std::string(kBoldTypefacePath), .size = 14.0f});
    const Ink bold = inkOf(draw());
    // In whole numbers, at least a tenth more: a regular coverage of 1000 asks for more than 1100.
    // Coverage also catches strokes that thicken in faint pixels.
    EXPECT_GT(bold.coverage, regular.coverage * 11 / 10);
    EXPECT_GT(label.preferredSizeAt(64.0f).x, regularWidth);
}

TEST_F(TextRender, BadSizeOrMissingFontIsLoggedAndDrawsNothing) {
    // Starts before the label exists, so a message logged while it is being added is caught too.
    engine::log::Capture capture;
    Node& node = element(canvas->node(), 0, 0, 64, 64);
    auto& label = node.addComponent<TextGraphic>("A", TextStyle{.size = std::nanf("")});
    EXPECT_TRUE(inkOf(draw()).empty());
    EXPECT_TRUE(capture.contains("[TextGraphic]"));
    // The size is valid again, so what fails now is the typeface.
    label.setStyle({.typeface = "fonts/NoSuchFont", .size = 20.0f});
    EXPECT_TRUE(inkOf(draw()).empty());
    EXPECT_TRUE(capture.contains("[Typeface]"));
}

}  // namespace
