#include <gtest/gtest.h>

#include <vector>

#include "model/picture_data.h"
#include "picture_builders.h"

namespace huebook {
namespace {

using test::run;

// Runs covering columns [x0, x1) of every row in [y0, y1).
std::vector<Range> block(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    std::vector<Range> runs;
    for (std::int32_t y = y0; y < y1; ++y) {
        runs.push_back(run(y, x0, x1));
    }
    return runs;
}

TEST(Region, CalibrateBoundsMeasuresTheRunsAndCentresTheLabelInABlock) {
    Region region = test::region({}, block(100, 50, 105, 53));
    EXPECT_TRUE(region.CalibrateBounds(kRangePitch, 0));
    EXPECT_EQ(region.Bounds, Rect::MinMaxRect(100, 50, 105, 53));
    // Candidate sides are one less than the pixels they span: the 5 x 3 block gives 4 x 2.
    EXPECT_EQ(region.MaxRect, Rect::MinMaxRect(0, 0, 4, 2));
    EXPECT_EQ(region.NumberPosition, (Vector2{102, 51}));
    EXPECT_EQ(region.NumberSize, 2);
}

TEST(Region, CalibrateBoundsPutsTheLabelInTheMostSquareInnerRectangle) {
    // A 20 x 2 bar with a 4 x 4 block hanging below its left end.
    std::vector<Range> runs = block(0, 0, 20, 2);
    for (const Range& r : block(0, 2, 4, 6)) {
        runs.push_back(r);
    }
    Region region = test::region({}, runs);
    EXPECT_TRUE(region.CalibrateBounds(kRangePitch, 0));
    EXPECT_EQ(region.Bounds, Rect::MinMaxRect(0, 0, 20, 6));
    EXPECT_EQ(region.NumberPosition, (Vector2{1.5F, 2.5F}));
    EXPECT_EQ(region.NumberSize, 3);
}

TEST(Region, CalibrateBoundsHandlesRunsThatReachTheRightEdge) {
    // Such runs end on the next row's boundary, so End's own column is 0.
    Region region = test::region({}, block(2040, 0, kRangePitch, 2));
    EXPECT_TRUE(region.CalibrateBounds(kRangePitch, 0));
    EXPECT_EQ(region.Bounds, Rect::MinMaxRect(2040, 0, 2048, 2));
    EXPECT_EQ(region.NumberPosition, (Vector2{2043.5F, 0.5F}));
    EXPECT_EQ(region.NumberSize, 1);
}

TEST(Region, FindNumberPositionGivesTiesToTheLaterRectangle) {
    // Two 3 x 3 blocks side by side; the right one is found last.
    std::vector<Range> runs = block(0, 0, 3, 3);
    for (const Range& r : block(4, 0, 7, 3)) {
        runs.push_back(r);
    }
    Region region = test::region({}, runs);
    EXPECT_TRUE(region.FindNumberPosition(kRangePitch, 0, 0, 7, 3));
    EXPECT_EQ(region.NumberPosition, (Vector2{5, 1}));
    EXPECT_EQ(region.NumberSize, 2);
}

TEST(Region, RegionWithoutMarkedCellsGetsItsLabelAtTheGridCorner) {
    Region region = test::region({}, {run(9, 7, 7)});
    EXPECT_TRUE(region.FindNumberPosition(kRangePitch, 7, 9, 4, 4));
    EXPECT_EQ(region.NumberPosition, (Vector2{7, 9}));
    EXPECT_EQ(region.NumberSize, 0);

    Region noRuns;
    EXPECT_TRUE(noRuns.CalibrateBounds(kRangePitch, 0));
    EXPECT_EQ(noRuns.Bounds, Rect{});
    EXPECT_EQ(noRuns.NumberPosition, (Vector2{0, 0}));
    EXPECT_EQ(noRuns.NumberSize, 0);
}

TEST(Region, RunsOutsideTheLabelGridAreReportedAndIgnored) {
    // The grid is 3 x 3 cells at (1, 0).
    struct Case {
        const char* name;
        Range run;
    };
    const std::vector<Case> cases = {
        {"past the right side", run(1, 2, 7)},
        {"left of the grid", run(1, 0, 2)},
        {"below the grid", run(5, 1, 3)},
    };
    for (const Case& c : cases) {
        Region region = test::region({}, {c.run});
        EXPECT_FALSE(region.FindNumberPosition(kRangePitch, 1, 0, 3, 3)) << c.name;
        EXPECT_EQ(region.NumberSize, 0) << c.name;
    }

    Region acrossRows = test::region({}, {Range(2040, kRangePitch + 10)});
    EXPECT_FALSE(acrossRows.CalibrateBounds(kRangePitch, 0));
}

}  // namespace
}  // namespace huebook
