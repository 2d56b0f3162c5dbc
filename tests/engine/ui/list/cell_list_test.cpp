/*
 * Runs a cell list through scrolling, dragging, snapping, looping, automatic steps, a collapsing
 * header and reloads, and compares the views it places with positions worked out by hand. Each
 * test builds a Scene, gives its delegate the cell sizes, then moves the list by direct calls or
 * by simulated pointer input, one engine step per frame. Results are read back from the list and
 * from the views' rectangles on screen. The parameterised tests run once per axis, with distances
 * measured along the scroll axis so that the same numbers serve both.
 */
#include "engine/ui/list/cell_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/log_capture.h"
#include "list_scene.h"

namespace listtest {
namespace {

class CellListOnBothAxes : public ::testing::TestWithParam<Axis> {
protected:
    // Overwrites whatever axis the given settings carry, so a test states just the settings it
    // cares about and still runs on both axes.
    CellListDesc desc(CellListDesc base = {}) const {
        base.axis = GetParam();
        return base;
    }
};

INSTANTIATE_TEST_SUITE_P(Axes, CellListOnBothAxes,
                         ::testing::Values(Axis::Vertical, Axis::Horizontal), [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return info.param == Axis::Vertical ? "Vertical" : "Horizontal";
                         });

// Every view on screen shows the cell at its place, no cell twice, and every
// cell that overlaps the viewport has a view.
void expectViewsMatchCells(Scene& s) {
    const float position = s.list->scrollPosition();
    std::set<int> shown;
    std::set<const engine::Node*> views;
    for (const ShownCell& cell : s.list->shownCells()) {
        // The insert reports false when the index is already in the set, which means two views
        // show the same cell.
        EXPECT_TRUE(shown.insert(cell.index).second) << "cell " << cell.index << " shown twice";
        EXPECT_TRUE(views.insert(cell.view).second);
        const ViewTag* tag = cell.view->getComponent<ViewTag>();
        EXPECT_EQ(tag->index, cell.index);
        EXPECT_EQ(tag->kind, s.cells.viewKind(cell.index));
    }
    // Starts are summed from the sizes alone, so this check fits lists without spacing, padding or
    // a header.
    float start = 0.0f;
    for (int i = 0; i < s.cells.cellCount(); ++i) {
        const float size = s.cells.sizes[static_cast<std::size_t>(i)];
        // Both comparisons are strict: a cell that merely touches the viewport's edge, or a
        // zero-length one at its start, needs no view.
        const bool overlaps = start + size > position && start < position + s.viewLength();
        if (overlaps) {
            EXPECT_TRUE(shown.contains(i)) << "cell " << i << " on screen has no view";
        }
        start += size;
    }
}

TEST_P(CellListOnBothAxes, ScrollingAThousandCellsToTheEndMakesViewsOnlyForTheScreen) {
    Scene s(desc({.viewMargin = 50.0f}));
    // Month header rows (kind 1, short) among picture rows (kind 0).
    for (int i = 0; i < 1000; ++i) {
        const bool header = i % 7 == 0;
        s.cells.sizes.push_back(header ? 60.0f : 240.0f);
        s.cells.kinds.push_back(header ? 1 : 0);
    }
    s.list->setDelegate(&s.cells);
    // A viewport with its margins holds at most this many cells of each kind.
    const int pictures = static_cast<int>(std::ceil((s.viewLength() + 100.0f) / 240.0f)) + 1;
    const int headers = pictures;
    while (s.list->scrollPosition() < s.list->maxScrollPosition()) {
        s.list->setScrollPosition(s.list->scrollPosition() + 97.0f);
        expectViewsMatchCells(s);
        // Checked at each stop, because a list that leaked views while scrolling would pass a
        // single check made near the start.
        ASSERT_LE(s.list->viewCount(), pictures + headers);
    }
    EXPECT_NE(s.list->viewOf(999), nullptr);
    EXPECT_EQ(s.list->viewOf(0), nullptr);
    // buildView ran once per existing view, so a thousand cells went by on reused views without
    // any being thrown away and rebuilt.
    EXPECT_EQ(s.cells.built, s.list->viewCount());
}

TEST_P(CellListOnBothAxes, CellsOfDifferentSizesLieEndToEndWithTheSpacing) {
    Scene s(desc({.spacing = 12.0f, .paddingStart = 30.0f}), {40, 100, 600, 600});
    // With the 20 pixels of scroll taken off, the starts are 10, 72, 394, 406, 543.5, 645.5 and
    // 957.5. The empty cell 2 still has a view and spacing on both sides. Cell 5 lies past the
    // 600-pixel viewport but within the margin.
    s.feed({50, 310, 0, 125.5f, 90, 300, 40});
    s.list->setScrollPosition(20.0f);
    const auto shown = s.list->shownCells();
    ASSERT_EQ(shown.size(), 6u);  // the last starts beyond the margin
    float expected = 30.0f - 20.0f;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        ASSERT_EQ(shown[i].index, static_cast<int>(i));
        const auto [start, length] = s.spanOf(*shown[i].view);
        EXPECT_NEAR(start, expected, 1e-3f) << "cell " << i;
        EXPECT_NEAR(length, s.cells.sizes[i], 1e-3f);
        expected += length + 12.0f;
    }
}

TEST_P(CellListOnBothAxes, DragMovesByTheDraggedDistanceThenCoastsSlowingDown) {
    Scene s(desc());
    s.feed(uniform(100, 200));
    s.press(900);
    s.moveTo(900, 600, 10);  // 30 pixels a frame
    // The full 300 pixels count: the distance used up in crossing the drag threshold is not lost.
    EXPECT_FLOAT_EQ(s.list->scrollPosition(), 300.0f);
    s.release(600);
    std::vector<float> steps;
    float last = s.list->scrollPosition();
    for (int i = 0; i < 360; ++i) {
        s.frame();
        steps.push_back(s.list->scrollPosition() - last);
        last = s.list->scrollPosition();
    }
    EXPECT_GT(steps.front(), 0.0f);
    // Each frame may move no further than the one before, give or take rounding, so the coast
    // can't speed up again.
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_LE(steps[i], steps[i - 1] + 1e-4f) << "frame " << i;
    // Compared exactly: the coast has to stop, not creep on by ever smaller amounts.
    EXPECT_EQ(steps.back(), 0.0f) << "still coasting after six seconds";
    EXPECT_GT(s.list->scrollPosition(), 400.0f);
    EXPECT_FALSE(s.list->isMoving());
}

TEST_P(CellListOnBothAxes, AFlingComesToRestOnACellBoundary) {
    Scene s(desc({.spacing = 10.0f, .snap = true}));
    s.feed({300, 170, 420, 260, 380, 150, 500, 330, 290, 410, 200, 350});
    s.press(900);
    // The drag covers 270 pixels, short of the 310 where cell 1 starts (300 + 10 of spacing), so
    // the list has to travel on by itself after the release.
    s.moveTo(900, 630, 6);
    s.release(630);
    s.frame(300);
    // The checks below hold only at rest, so a list still in motion ends the test here.
    ASSERT_FALSE(s.list->isMoving());
    const int page = s.list->pageIndex();
    EXPECT_GT(page, 0);
    EXPECT_FLOAT_EQ(s.list->scrollPosition(), s.list->positionOfCell(page));
    const auto [start, length] = s.spanOf(*s.list->viewOf(page));
    EXPECT_NEAR(start, 0.0f, 1e-3f);
}

TEST_P(CellListOnBothAxes, ScrollToIndexShowsThatCell) {
    for (const Motion motion : {Motion::Instant, Motion::Animated}) {
        Scene s(desc({.spacing = 8.0f}));
        s.feed(uniform(60, 150));
        for (const int index : {37, 3, 59}) {
            s.list->scrollToIndex(index, motion);
            // One second, within which the animated motion has to arrive. The instant one gets the
            // same wait.
            s.frame(60);
            const engine::Node* view = s.list->viewOf(index);
            ASSERT_NE(view, nullptr) << "cell " << index;
            const auto [start, length] = s.spanOf(*view);
            EXPECT_GE(start, 0.0f);
            // Cell 59 starts at 9322, but a 1200-pixel viewport can scroll no further than 9472 -
            // 1200 = 8272. The cell therefore rests at 1050 and ends flush with the viewport.
            EXPECT_LE(start + length, s.viewLength() + 1e-3f);
            if (index != 59) {  // the last cell rests at the end, not the start
                EXPECT_NEAR(start, 0.0f, 1e-3f);
            }
        }
    }
}

TEST_P(CellListOnBothAxes, ALoopingListWrapsIndicesBothWays) {
    Scene s(desc({.spacing = 20.0f, .viewMargin = 0.0f, .wrap = Wrap::Loop}));
    // A lap is 5 x (280 + 20): the spacing also follows the last cell, between it and the next
    // lap's first.
    s.feed(uniform(5, 280));  // one lap is 1500 pixels
    auto indices = [&s] {
        std::vector<int> shown;
        for (const ShownCell& cell : s.list->shownCells())
            shown.push_back(cell.index);
        return shown;
    };
    s.press(300);
    s.moveTo(300, 750, 9);  // back past the first cell
    EXPECT_EQ(s.list->scrollPosition(), 1500.0f - 450.0f);
    // From 1050: cells 3 and 4 of the lap before, then 0 again.
    const auto behind = indices();
    ASSERT_GE(behind.size(), 3u);
    EXPECT_EQ(std::vector<int>(behind.begin(), behind.begin() + 3), (std::vector<int>{3, 4, 0}));
    // The 2300 pixels lead from 1050 to 3350, more than two laps on. The finger leaves the screen
    // on the way, and the drag still belongs to the list.
    s.moveTo(750, -1550, 20);  // forward through the seam
    s.release(-1550);
    // The release may add a coast of its own, so just the range is checked: the position stays
    // folded into [0, 1500).
    EXPECT_GE(s.list->scrollPosition(), 0.0f);
    EXPECT_LT(s.list->scrollPosition(), 1500.0f);
    // Neighbours on screen are consecutive modulo the count and lie end to end.
    const auto shown = s.list->shownCells();
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].index, (shown[i - 1].index + 1) % 5);
        EXPECT_NEAR(s.spanOf(*shown[i].view).first, s.spanOf(*shown[i - 1].view).first + 300.0f,
                    1e-2f);
    }
}

TEST(CellList, AutomaticStepsGoOnwardOneCellAtATimeAcrossTheSeam) {
    Scene s({.axis = Axis::Horizontal, .wrap = Wrap::Loop, .autoStep = {.interval = 1.0f}},
            {0, 1000, 1000, 400});
    s.feed(uniform(3, 1000));
    std::vector<int> pages;
    s.list->onPageChanged.add([&pages](int page) { pages.push_back(page); });
    float last = s.list->scrollPosition();
    // Three intervals of 60 frames, plus half a second for the third step to come to rest.
    for (int i = 0; i < 60 * 3 + 30; ++i) {
        s.frame();
        // On the frame of a fold the difference is that frame's advance minus 3000, so the
        // tolerance below admits a fold only when the advance is under one pixel.
        const float moved = s.list->scrollPosition() - last;
        // Forwards only; a fold back into the lap shows as minus one lap.
        EXPECT_TRUE(moved >= 0.0f || std::fabs(moved + 3000.0f) < 1.0f) << moved;
        last = s.list->scrollPosition();
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 0}));
    EXPECT_FLOAT_EQ(s.list->scrollPosition(), 0.0f);
}

TEST(CellList, AFingerOnTheListHoldsOffAutomaticSteps) {
    Scene s({.axis = Axis::Horizontal, .autoStep = {.interval = 1.0f, .pauseAfterTouch = 2.0f}},
            {0, 1000, 1000, 400});
    s.feed(uniform(3, 1000));
    s.press(500);
    // Held for 2.5 seconds, longer than the one-second interval, yet no step may happen under the
    // finger.
    s.frame(150);
    s.release(500);
    s.frame(150);  // 2.5 s: within the pause and the first interval
    EXPECT_EQ(s.list->pageIndex(), 0);
    // Now about 3.5 seconds after the release, past the 2-second pause and the full interval that
    // follows it.
    s.frame(60);
    EXPECT_EQ(s.list->pageIndex(), 1);
}

TEST(CellList, TheHeaderCollapsesAsTheListScrollsAndTheCellsFollow) {
    Scene s({.header = {.full = 300.0f, .minimum = 100.0f}});
    s.feed(uniform(50, 200));
    std::vector<float> reported;
    s.list->onHeaderCollapse.add([&reported](float f) { reported.push_back(f); });
    struct Case {
        float position;
        float collapse;
        float header;
    };
    // The header has 300 - 100 = 200 pixels to lose, so position 50 gives 50 / 200 = 0.25 and a
    // header of 250. From 200 onward it stays at the minimum.
    for (const Case c : {Case{50, 0.25f, 250}, Case{200, 1, 100}, Case{1000, 1, 100},
                         Case{100, 0.5f, 200}, Case{0, 0, 300}}) {
        s.list->setScrollPosition(c.position);
        EXPECT_FLOAT_EQ(s.list->headerCollapse(), c.collapse) << c.position;
        EXPECT_FLOAT_EQ(s.spanOf(s.list->headerNode()).second, c.header) << c.position;
        ASSERT_FALSE(reported.empty());
        EXPECT_FLOAT_EQ(reported.back(), c.collapse);
        // The content moves with the scroll: cell 0 starts below the full header.
        const auto first = s.list->shownCells().front();
        EXPECT_NEAR(s.spanOf(*first.view).first, 300.0f + 200.0f * first.index - c.position, 1e-3f);
    }
    // Scrolling to a cell puts it right under the collapsed header.
    s.list->scrollToIndex(10, Motion::Instant);
    // Cell 10 starts at 300 + 10 x 200 = 2300, so the list stops at 2200 to leave the header its
    // 100 pixels.
    EXPECT_NEAR(s.spanOf(*s.list->viewOf(10)).first, 100.0f, 1e-3f);
    // Cell 0 is the exception: going to it returns to position 0 and opens the header fully, where
    // 200 would already put it under the collapsed one.
    s.list->scrollToIndex(0, Motion::Instant);
    EXPECT_FLOAT_EQ(s.list->headerCollapse(), 0.0f);
}

TEST(CellList, ReloadKeepsThePositionWhereItStillFitsAndRefillsTheViews) {
    Scene s({});
    s.feed(uniform(100, 100));
    s.list->setScrollPosition(5000.0f);
    // Changes the delegate's data behind the list's back. The list learns of it through
    // reloadData, not through a new setDelegate. With 8000 pixels of content, position 5000 still
    // fits.
    s.cells.sizes = uniform(80, 100);
    s.list->reloadData();
    EXPECT_FLOAT_EQ(s.list->scrollPosition(), 5000.0f);
    expectViewsMatchCells(s);
    s.cells.sizes = uniform(20, 100);  // 2000 pixels of content in 1200
    s.list->reloadData();
    // The old position is past the new end, so it is clamped to 2000 - 1200.
    EXPECT_FLOAT_EQ(s.list->scrollPosition(), 800.0f);
    expectViewsMatchCells(s);
    s.list->reloadData(ReloadPosition::Start);
    EXPECT_FLOAT_EQ(s.list->scrollPosition(), 0.0f);
    EXPECT_NE(s.list->viewOf(0), nullptr);
}

TEST(CellList, BadDelegateAnswersAreLoggedAndReadAsNothing) {
    engine::log::Capture log;
    Scene s({});
    s.cells.count = -3;
    s.list->setDelegate(&s.cells);
    EXPECT_EQ(s.list->cellCount(), 0);
    EXPECT_TRUE(s.list->shownCells().empty());
    EXPECT_TRUE(log.contains("[CellList]"));

    log.clear();
    // The count follows sizes again, so the delegate now reports four cells.
    s.cells.count.reset();
    s.cells.sizes = {100, -40, 100, NAN};
    s.list->reloadData();
    s.frame();
    EXPECT_TRUE(log.contains("[CellList]"));
    EXPECT_EQ(s.list->shownCells().size(), 4u);
    // The -40 counts as 0, so cell 2 starts right where cell 0 ends. Left as it is, it would pull
    // the cell back to 60.
    EXPECT_NEAR(s.spanOf(*s.list->viewOf(2)).first, 100.0f, 1e-3f);
}

}  // namespace
}  // namespace listtest
