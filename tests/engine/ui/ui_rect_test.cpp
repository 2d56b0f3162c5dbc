/*
 * Checks how UiRect turns anchors, pivot, offsets, scale and rotation into sizes and screen
 * positions, and how Canvas derives its scale from the screen size. Fixture supplies an engine
 * with one canvas, and elements are added below it. Local coordinates have their origin at a
 * rectangle's pivot, while screen coordinates start at the lower-left pixel. The numbers follow
 * one path: local point, through each parent's transform, times the canvas scale, plus the screen
 * centre. Positions are read right after the setters, with no layout call in between.
 */
#include "engine/ui/ui_rect.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"

namespace {

using engine::Engine;
using engine::ui::Box;
using engine::ui::Canvas;
using engine::ui::CanvasScale;
using engine::ui::UiRect;
using engine::ui::Vec2;

// Compares each axis with a small tolerance, since chained float transforms rarely land on exact
// values; what names the failing case.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// A canvas at scale 1 over a 1080 x 1920 screen: its rectangle runs from
// (-540, -960) to (540, 960), centred on the screen.
struct Fixture {
    Engine engine{{}};
    Canvas* canvas = nullptr;
    // The screen is set before the canvas is created, so the canvas has its size from the start.
    Fixture(int width = 1080, int height = 1920, engine::ui::CanvasDesc desc = {}) {
        engine.setScreen({width, height});
        canvas = &engine.createNode("canvas").addComponent<Canvas>(desc);
    }
    UiRect& element(engine::Node& parent) { return parent.createChild("e").addComponent<UiRect>(); }
};

struct PlacementCase {
    const char* name;
    // The size is the span between the anchors plus sizeDelta: anchors 0 to 1 on a 1080 wide
    // parent with -40 give 1040. With equal anchors the span is zero and sizeDelta is the size.
    // anchoredPosition moves the pivot away from its place within the anchor span.
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 expectedSize;
    Vec2 expectedScreenPivot;  // in screen pixels
};

// In the "left half" row the anchors span 0 to 0.5 across and 0 to 1 up, so the size is 540 x
// 1920. The pivot (0, 0.5) then falls at the left edge, halfway up, at (0, 960).
TEST(UiRect, AnchorsPivotAndOffsetsPlaceTheRectangleInItsParent) {
    const PlacementCase cases[] = {
        {"centred fixed size",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {},
         {200, 100},
         {200, 100},
         {540, 960}},
        {"stretched over the parent",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {},
         {},
         {1080, 1920},
         {540, 960}},
        {"stretched with a 20 inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {},
         {-40, -40},
         {1040, 1880},
         {540, 960}},
        {"lower-left corner, pivot lower-left",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {50, 50},
         {50, 50},
         {10, 20}},
        {"upper-right corner, pivot upper-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {50, 50},
         {50, 50},
         {1075, 1915}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {1080, 200}, {540, 1920}},
        {"left half, pivot left",
         {0, 0},
         {0.5f, 1},
         {0, 0.5f},
         {0, 0},
         {0, 0},
         {540, 1920},
         {0, 960}},
    };
    for (const auto& c : cases) {
        // A new engine and canvas for each row, so no settings carry over.
        Fixture f;
        UiRect& rect = f.element(f.canvas->node());
        rect.setAnchors(c.anchorMin, c.anchorMax);
        rect.setPivot(c.pivot);
        rect.setAnchoredPosition(c.anchoredPosition);
        rect.setSizeDelta(c.sizeDelta);
        expectNear(rect.size(), c.expectedSize, c.name);
        expectNear(rect.screenPosition(), c.expectedScreenPivot, c.name);
        // The local rectangle has its origin at the pivot.
        expectNear(rect.rect().min(),
                   {-c.pivot.x * c.expectedSize.x, -c.pivot.y * c.expectedSize.y}, c.name);
    }
}

TEST(UiRect, OffsetsRoundTripThroughAnchoredPositionAndSizeDelta) {
    Fixture f;
    UiRect& rect = f.element(f.canvas->node());
    rect.setAnchors({0, 0}, {1, 1});
    rect.setPivot({0.25f, 0.75f});
    // Each offset runs from an anchor to the matching corner. Their difference is the size delta,
    // (-40, -60), which gives 1040 x 1860. The off-centre pivot matters: with it the anchored
    // position is (10 - 0.25 * 40, 20 - 0.75 * 60) = (0, -25), so a conversion that assumed a
    // centred pivot would fail.
    rect.setOffsets({10, 20}, {-30, -40});
    expectNear(rect.offsetMin(), {10, 20}, "offsetMin");
    expectNear(rect.offsetMax(), {-30, -40}, "offsetMax");
    expectNear(rect.size(), {1080 - 40, 1920 - 60}, "size");
    // Lower-left corner on the screen: 10 from the left, 20 from the bottom.
    expectNear(rect.localToScreen(rect.rect().min()), {10, 20}, "corner");
}

TEST(UiRect, NestedScaleAndRotationComposeAndConvertBothWays) {
    Fixture f;
    UiRect& outer = f.element(f.canvas->node());
    outer.setSizeDelta({400, 400});
    outer.setScale(2.0f);
    UiRect& inner = f.element(outer.node());
    inner.setAnchors({1, 1}, {1, 1});  // outer's upper-right corner: (200, 200) in outer space
    inner.setSizeDelta({10, 10});
    inner.setRotation(90.0f);
    // Outer doubles: inner's pivot is 400 px right and above the screen centre.
    expectNear(inner.screenPosition(), {540 + 400, 960 + 400}, "pivot");
    // Local +x turns into screen +y after the 90 degree turn, twice as long.
    expectNear(inner.localToScreen({5, 0}), {940, 1370}, "rotated point");
    // The way back must undo the turn and both scales in reverse order to land on the same local
    // point.
    auto back = inner.screenToLocal({940, 1370});
    ASSERT_TRUE(back.has_value());
    expectNear(*back, {5, 0}, "back to local");
    // The pivot is at (940, 1360) and the box reaches 5 local units each way, or 10 pixels. The
    // first point is 9 pixels up, 4.5 units along local x, so it is inside. The second is 20
    // pixels to the right, 10 units along local -y, so it is outside.
    EXPECT_TRUE(inner.containsScreenPoint({940, 1369}));
    EXPECT_FALSE(inner.containsScreenPoint({960, 1360}));
}

TEST(UiRect, ScreenPointOfAPictureMapsToPixelsFromTheLowerLeftCorner) {
    // The picture container: 2048 units scaled 0.25 at the middle of the screen.
    Fixture f;
    UiRect& container = f.element(f.canvas->node());
    container.setSizeDelta({2048, 2048});
    container.setScale(0.25f);
    const auto local = container.screenToLocal({540 + 128, 960 - 64});
    ASSERT_TRUE(local.has_value());
    // The screen offset (128, -64) divided by 0.25 is (512, -256) from the centred pivot. Adding
    // half the size moves the origin to the lower-left corner, giving (1536, 768).
    const Vec2 pixel = *local + container.size() * 0.5f;
    expectNear(pixel, {1024 + 512, 1024 - 256}, "picture pixel");
}

TEST(UiRect, ZeroScaleHasNoLocalPointAndSetScreenPositionLeavesItAlone) {
    Fixture f;
    UiRect& parent = f.element(f.canvas->node());
    parent.setScale(0.0f);
    UiRect& child = f.element(parent.node());
    child.setAnchoredPosition({3, 4});
    // At scale 0 all local points fall on one screen point, so there is no inverse, and the empty
    // optional says so.
    EXPECT_FALSE(parent.screenToLocal({10, 10}).has_value());
    // Placing the child needs the parent's inverse too; without one, the old position is kept
    // rather than overwritten with an unusable value.
    child.setScreenPosition({100, 100});
    expectNear(child.anchoredPosition(), {3, 4}, "unchanged");
}

TEST(UiRect, LocalAndScreenPositionSettersMoveThePivotThere) {
    Fixture f;
    UiRect& parent = f.element(f.canvas->node());
    parent.setSizeDelta({500, 500});
    parent.setAnchoredPosition({100, 0});
    UiRect& child = f.element(parent.node());
    child.setAnchors({0, 0}, {0, 0});
    // Local position counts from the parent's pivot, here its centre at screen (640, 960), and not
    // from the child's anchors. The anchors sit 250 left of and below that pivot, so the setter
    // has to allow for them.
    child.setLocalPosition({10, 20});
    expectNear(child.localPosition(), {10, 20}, "local");
    expectNear(child.screenPosition(), {540 + 100 + 10, 960 + 20}, "screen");
    child.setScreenPosition({700, 900});
    expectNear(child.screenPosition(), {700, 900}, "moved");
}

struct ScaleCase {
    const char* name;
    int width, height;
    CanvasScale mode;
    // Used by MatchWidthOrHeight: 0 follows the width, 1 the height.
    float match;
    float expected;
};

// Fit takes the smaller of the two ratios to 1080 x 1920: the tall phone has 1.0 and 1.25, so 1.0.
// The halfway row has ratios 2 and 0.5, whose logarithms cancel out to a scale of 1, where a plain
// average would give 1.25. A 0 x 0 screen gives 1 rather than 0, so the scale can still be divided
// by.
TEST(Canvas, ScaleFactorFollowsTheScreenAndTheMatchMode) {
    const ScaleCase cases[] = {
        {"reference screen", 1080, 1920, CanvasScale::Fit, 0, 1.0f},
        {"half size", 540, 960, CanvasScale::Fit, 0, 0.5f},
        {"wide tablet fits its height", 1536, 2048, CanvasScale::Fit, 0, 2048.0f / 1920.0f},
        {"tall phone fits its width", 1080, 2400, CanvasScale::Fit, 0, 1.0f},
        {"match width", 1536, 2048, CanvasScale::MatchWidthOrHeight, 0, 1536.0f / 1080.0f},
        {"match height", 1536, 2048, CanvasScale::MatchWidthOrHeight, 1, 2048.0f / 1920.0f},
        {"halfway blends in log space", 2160, 960, CanvasScale::MatchWidthOrHeight, 0.5f, 1.0f},
        {"constant pixels", 2160, 3840, CanvasScale::ConstantPixels, 0, 1.0f},
        {"no screen yet", 0, 0, CanvasScale::Fit, 0, 1.0f},
    };
    for (const auto& c : cases) {
        Fixture f(c.width, c.height, {.scale = c.mode, .matchFactor = c.match});
        EXPECT_NEAR(f.canvas->scaleFactor(), c.expected, 1e-4f) << c.name;
    }
}

TEST(Canvas, RootRectangleCoversTheScreenInReferenceUnits) {
    Fixture f(540, 1200);  // fits the width: scale 0.5
    const auto placed = f.canvas->rootPlacement();
    // The ratios are 540 / 1080 = 0.5 and 1200 / 1920 = 0.625, and the smaller wins. Dividing the
    // screen by 0.5 gives 1080 x 2400 units, centred on the origin, so the root is taller than the
    // 1920 reference.
    EXPECT_EQ(placed.rect, (Box{-540, -1200, 1080, 2400}));
    UiRect& corner = f.element(f.canvas->node());
    // A zero-size element marks the corner itself: (540, -1200) in canvas units, halved and added
    // to the screen centre (270, 600), is (540, 0).
    corner.setAnchors({1, 0}, {1, 0});
    corner.setSizeDelta({0, 0});
    expectNear(corner.screenPosition(), {540, 0}, "lower-right corner");
}

}  // namespace
