/*
 * Puts layout components on a panel of known size, adds children and compares their boxes with
 * hand-computed ones. Panel supplies the engine, canvas and panel, and its fromTopLeft runs the
 * layout before measuring, so children can be added freely up to that call. Expected boxes count y
 * downward from the panel's upper-left corner, unlike the screen, where y goes up. No GL window is
 * needed, as nothing is drawn.
 */
#include "engine/ui/ui_layouts.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"

namespace {

using namespace engine::ui;
using engine::Engine;
using engine::Node;

// A 1080 x 1920 canvas at scale 1 with one 400 x 300 panel at its centre, so
// the panel's upper-left corner is at screen (340, 1110).
struct Panel {
    Engine engine{{}};
    // Both pointers refer to components on nodes of the engine above, so they are usable as long
    // as this Panel lives.
    Canvas* canvas;
    UiRect* panel;
    Panel() {
        engine.setScreen({1080, 1920});
        canvas = &engine.createNode("canvas").addComponent<Canvas>();
        panel = &canvas->node().createChild("panel").addComponent<UiRect>();
        panel->setSizeDelta({400, 300});
    }
    UiRect& child(Vec2 size) {
        auto& rect = panel->node().createChild("c").addComponent<UiRect>();
        rect.setSizeDelta(size);
        return rect;
    }
    // A child's box as (x, y from the panel's upper-left corner, y down, w, h).
    Box fromTopLeft(const UiRect& rect) {
        // Positions are stale until the layout has run, so it runs on each call.
        canvas->updateLayout();
        // A 50 x 40 child with its lower-left corner at screen (350, 1065) gives x = 350 - 340 =
        // 10 and y = 1110 - (1065 + 40) = 5. This holds for children that are neither turned nor
        // scaled.
        const Vec2 lower = rect.localToScreen(rect.rect().min());
        return {lower.x - 340, 1110 - (lower.y + rect.size().y), rect.size().x, rect.size().y};
    }
};

TEST(StackLayout, RowPlacesChildrenLeftToRightWithPaddingAndSpacing) {
    Panel p;
    p.panel->node().addComponent<StackLayout>(StackDesc{
        .padding = {.left = 10, .top = 5}, .spacing = 20, .childAlign = Align::UpperLeft});
    UiRect& a = p.child({50, 40});
    UiRect& b = p.child({70, 30});
    p.child({10, 10}).node().setActive(false);  // inactive children take no room
    UiRect& c = p.child({30, 60});
    EXPECT_EQ(p.fromTopLeft(a), (Box{10, 5, 50, 40}));
    // b starts at 10 + 50 + 20 = 80 and c at 80 + 70 + 20 = 170. Had the inactive child counted,
    // its width and one more spacing would have pushed c to 200.
    EXPECT_EQ(p.fromTopLeft(b), (Box{80, 5, 70, 30}));
    EXPECT_EQ(p.fromTopLeft(c), (Box{170, 5, 30, 60}));
}

TEST(StackLayout, ColumnCentredAndForceExpandedFillsTheSpace) {
    Panel p;
    p.panel->node().addComponent<StackLayout>(StackDesc{.axis = Axis::Vertical,
                                                        .padding = {10, 10, 10, 10},
                                                        .spacing = 20,
                                                        .childAlign = Align::MiddleCenter,
                                                        .controlWidth = true,
                                                        .controlHeight = true,
                                                        .expandWidth = true,
                                                        .expandHeight = true});
    // These sizes have no effect on the result, because the stack controls both dimensions.
    UiRect& a = p.child({50, 40});
    UiRect& b = p.child({70, 30});
    // Inner 380 x 280; two children share 280 - 20 = 260.
    EXPECT_EQ(p.fromTopLeft(a), (Box{10, 10, 380, 130}));
    // The second box starts below the first and the spacing: 10 + 130 + 20 = 160.
    EXPECT_EQ(p.fromTopLeft(b), (Box{10, 160, 380, 130}));
}

TEST(StackLayout, LowerRightAlignmentPushesTheRowToTheCorner) {
    Panel p;
    p.panel->node().addComponent<StackLayout>(
        StackDesc{.spacing = 10, .childAlign = Align::LowerRight});
    UiRect& a = p.child({100, 50});
    UiRect& b = p.child({100, 100});
    // The row is 100 + 10 + 100 = 210 wide and so starts at 400 - 210 = 190. Both bottoms sit at
    // 300, which puts the tops at 300 - 50 = 250 and 300 - 100 = 200.
    EXPECT_EQ(p.fromTopLeft(a), (Box{190, 250, 100, 50}));
    EXPECT_EQ(p.fromTopLeft(b), (Box{300, 200, 100, 100}));
}

TEST(CellGridLayout, FixedColumnsFillRowsTopFirst) {
    Panel p;
    p.panel->node().addComponent<CellGridLayout>(
        GridDesc{.cellSize = {100, 80},
                 .spacing = {10, 5},
                 .padding = {.left = 20, .top = 15},
                 .constraint = GridConstraint::FixedColumns,
                 .count = 3});
    std::vector<UiRect*> cells;
    // The children start at 1 x 1, so the expected 100 x 80 can come only from the grid.
    for (int i = 0; i < 5; ++i)
        cells.push_back(&p.child({1, 1}));
    EXPECT_EQ(p.fromTopLeft(*cells[0]), (Box{20, 15, 100, 80}));
    EXPECT_EQ(p.fromTopLeft(*cells[2]), (Box{240, 15, 100, 80}));
    EXPECT_EQ(p.fromTopLeft(*cells[3]), (Box{20, 100, 100, 80}));
    // Columns step by 100 + 10 and rows by 80 + 5. Index 4 is column 1 of row 1: x = 20 + 110 =
    // 130, y = 15 + 85 = 100.
    EXPECT_EQ(p.fromTopLeft(*cells[4]), (Box{130, 100, 100, 80}));
}

TEST(CellGridLayout, FlexibleGridFitsAsManyColumnsAsTheWidthHolds) {
    Panel p;
    auto& grid = p.panel->node().addComponent<CellGridLayout>(
        GridDesc{.cellSize = {100, 100}, .spacing = {50, 0}});
    // 400 wide: 100 + 50 + 100 + 50 + 100 = 400 holds three.
    EXPECT_EQ(grid.gridShape(7, 400), (std::pair{3, 3}));
    // The pair is columns, then rows. Columns never exceed the children, so two children take two
    // of the three possible; no children give no cells; and a width of 10, too narrow for one
    // cell, still gets one column.
    EXPECT_EQ(grid.gridShape(2, 400), (std::pair{2, 1}));
    EXPECT_EQ(grid.gridShape(0, 400), (std::pair{0, 0}));
    EXPECT_EQ(grid.gridShape(3, 10), (std::pair{1, 3}));
}

TEST(FitToContent, ScrollContentGrowsToItsColumnOfChildren) {
    Panel p;
    p.panel->setAnchors({0, 1}, {1, 1});  // a top strip as wide as the canvas
    // The pivot on the top edge keeps that edge in place, so the content grows downward.
    p.panel->setPivot({0.5f, 1.0f});
    p.panel->setSizeDelta({0, 0});
    p.panel->node().addComponent<StackLayout>(
        StackDesc{.axis = Axis::Vertical, .padding = {.top = 10, .bottom = 10}, .spacing = 5});
    p.panel->node().addComponent<FitToContent>();
    for (int i = 0; i < 4; ++i)
        p.child({100, 50});
    p.canvas->updateLayout();
    // The height adds up to 10 + 200 + 15 + 10 = 235. The width stays at the 1080 set by the
    // anchors, although the children are only 100 wide.
    EXPECT_EQ(p.panel->size(), (Vec2{1080, 10 + 4 * 50 + 3 * 5 + 10}));
}

}  // namespace
