/*
 * Checks the picture model from its smallest parts up: half-open rectangles and runs, regions and
 * colours, then the links and lookups of a whole picture. AllRegions holds pointers into
 * ColorDatas, so expectIndexed tests those links after building and after moves. The lookup tests
 * share one picture of four regions whose bounds overlap and whose runs partly lie outside them.
 * It separates point lookups, which test bounds before runs, from lookups within a colour, which
 * use runs alone, and area lookups, which use bounds alone.
 */
#include "model/picture_data.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "picture_builders.h"

namespace huebook {
namespace {

using test::run;

TEST(Rect, MinMaxRectSpansTheCornersAndCenterIsHalfway) {
    const Rect rect = Rect::MinMaxRect(2.0F, 3.0F, 6.0F, 11.0F);
    // Stored as corner and size: 6 - 2 = 4 wide and 11 - 3 = 8 high, which puts the centre at 2 +
    // 4 / 2 = 4 and 3 + 8 / 2 = 7.
    EXPECT_EQ(rect, (Rect{2.0F, 3.0F, 4.0F, 8.0F}));
    EXPECT_EQ(rect.xMax(), 6.0F);
    EXPECT_EQ(rect.yMax(), 11.0F);
    EXPECT_EQ(rect.center(), (Vector2{4.0F, 7.0F}));
}

TEST(Rect, ContainsIncludesTheMinEdgesAndExcludesTheMaxEdges) {
    const Rect rect = Rect::MinMaxRect(0.0F, 0.0F, 10.0F, 5.0F);
    struct Case {
        Vector2 point;
        bool inside;
    };
    const std::vector<Case> cases = {
        {{0.0F, 0.0F}, true},  {{9.9F, 4.9F}, true},   {{10.0F, 2.0F}, false},
        {{2.0F, 5.0F}, false}, {{-0.1F, 2.0F}, false}, {{2.0F, -0.1F}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rect.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
}

TEST(Rect, OverlapsOnlyWhenTheAreasShareSpaceNotWhenTheyTouch) {
    const Rect rect = Rect::MinMaxRect(0.0F, 0.0F, 10.0F, 10.0F);
    struct Case {
        const char* name;
        Rect other;
        bool overlaps;
    };
    const std::vector<Case> cases = {
        {"inside", Rect::MinMaxRect(2, 2, 3, 3), true},
        {"across the right edge", Rect::MinMaxRect(9, 2, 12, 3), true},
        {"touching the right edge", Rect::MinMaxRect(10, 2, 12, 3), false},
        {"touching the bottom edge", Rect::MinMaxRect(2, -3, 3, 0), false},
        {"apart", Rect::MinMaxRect(20, 20, 30, 30), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rect.Overlaps(c.other), c.overlaps) << c.name;
        // Overlap must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.Overlaps(rect), c.overlaps) << c.name << " (reversed)";
    }
}

TEST(Range, LengthMidAndContainsTreatEndAsExclusive) {
    const Range range(3, 8);
    EXPECT_EQ(range.Length(), 5);
    // (3 + 8) / 2 is 5.5, cut to 5.
    EXPECT_EQ(range.Mid(), 5);
    EXPECT_TRUE(range.Contains(3));
    EXPECT_TRUE(range.Contains(7));
    EXPECT_FALSE(range.Contains(8));
    EXPECT_FALSE(range.Contains(2));
}

TEST(Range, EqualsComparesStartAndEndAndCompareToOrdersByStart) {
    Range widened(3, 8);
    // These two fields are working values of the widening and take no part in equality.
    widened.NextStart = 99;
    widened.expandedEnd = true;
    EXPECT_TRUE(widened.Equals(Range(3, 8)));
    EXPECT_FALSE(widened.Equals(Range(3, 9)));
    EXPECT_EQ(Range(5, 6).CompareTo(Range(4, 100)), 1);
    EXPECT_EQ(Range(4, 6).CompareTo(Range(5, 6)), -1);
    // Only the starts count, so an end of 100 against 6 changes nothing.
    EXPECT_EQ(Range(4, 6).CompareTo(Range(4, 100)), 0);
}

TEST(Region, ContainsAnyOfItsRunsAndComparesByItsFirstRun) {
    // Runs may be in any order. The first listed one, on row 5, starts at 5 * 2048 = 10240, below
    // 12288 for row 6, which gives -1.
    const Region first = test::region({}, {run(5, 0, 4), run(1, 10, 12)});
    const Region second = test::region({}, {run(6, 0, 4)});
    EXPECT_TRUE(first.Contains(run(1, 11, 12).Start));
    EXPECT_TRUE(first.Contains(run(5, 0, 1).Start));
    EXPECT_FALSE(first.Contains(run(1, 12, 13).Start));
    EXPECT_EQ(first.CompareTo(second), -1);
    EXPECT_EQ(second.CompareTo(first), 1);
    EXPECT_EQ(first.CompareTo(first), 0);
}

TEST(Region, RegionWithoutRunsComparesBeforeRegionsWithRuns) {
    const Region empty;
    // Starts at index 0, so an empty region treated as if it started at 0 would tie with it.
    const Region atZero = test::region({}, {Range(0, 1)});
    EXPECT_EQ(empty.CompareTo(atZero), -1);
    EXPECT_EQ(atZero.CompareTo(empty), 1);
    EXPECT_EQ(empty.CompareTo(Region{}), 0);
}

TEST(ColorData, IsCompletelyColoredOnlyWhenEveryRegionIsColored) {
    ColorData color = test::color({}, {Region{}, Region{}});
    EXPECT_FALSE(color.IsCompletelyColored());
    color.Regions[0].IsColored = true;
    EXPECT_FALSE(color.IsCompletelyColored());
    color.Regions[1].IsColored = true;
    EXPECT_TRUE(color.IsCompletelyColored());
    // A colour without regions has none left to paint, so it counts as complete.
    EXPECT_TRUE(ColorData{}.IsCompletelyColored());
}

// Checks the links that Deserialize and indexRegions promise.
void expectIndexed(const PictureData& picture) {
    std::size_t global = 0;
    for (std::size_t c = 0; c < picture.ColorDatas.size(); ++c) {
        const std::vector<Region>& regions = picture.ColorDatas[c].Regions;
        for (std::size_t i = 0; i < regions.size(); ++i, ++global) {
            ASSERT_LT(global, picture.AllRegions.size());
            // Compares addresses: an equal copy of the region would not do.
            EXPECT_EQ(picture.AllRegions[global], &regions[i]);
            EXPECT_EQ(regions[i].ColorIndex, static_cast<std::int32_t>(c));
            EXPECT_EQ(regions[i].Index, static_cast<std::int32_t>(i));
            EXPECT_EQ(regions[i].GlobalIndex, static_cast<std::int32_t>(global));
        }
    }
    EXPECT_EQ(picture.AllRegions.size(), global);
}

PictureData threeColorPicture() {
    // Two, none and three regions: the empty colour in the middle must use up no number.
    return test::picture(4, {test::color({}, {Region{}, Region{}}), test::color({}, {}),
                             test::color({}, {Region{}, Region{}, Region{}})});
}

TEST(PictureData, IndexRegionsNumbersRegionsColourByColourInFileOrder) {
    const PictureData picture = threeColorPicture();
    expectIndexed(picture);
    EXPECT_EQ(picture.ColorDatas[2].Regions[0].GlobalIndex, 2);
}

TEST(PictureData, MovingKeepsAllRegionsPointingIntoTheMovedPicture) {
    PictureData original = threeColorPicture();
    PictureData moved(std::move(original));
    expectIndexed(moved);

    // The target already has a region, whose link must be gone after the assignment: 5 regions,
    // not 6.
    PictureData assigned = test::picture(1, {test::color({}, {Region{}})});
    assigned = std::move(moved);
    expectIndexed(assigned);
    EXPECT_EQ(assigned.AllRegions.size(), 5U);
}

TEST(PictureData, GetAllRegionsReturnsANewListInAllRegionsOrder) {
    PictureData picture = threeColorPicture();
    std::vector<Region*> regions = picture.GetAllRegions();
    EXPECT_EQ(regions, picture.AllRegions);
    regions.clear();
    EXPECT_EQ(picture.AllRegions.size(), 5U);
}

// Colour 0: A and B; colour 1: C, which covers the whole corner, and D, whose runs lie outside
// its bounds (one of them in the last column of row 7).
PictureData lookupPicture() {
    return test::picture(
        16, {test::color({}, {test::region(Rect::MinMaxRect(0, 0, 10, 10), {run(2, 2, 5)}),
                              test::region(Rect::MinMaxRect(5, 5, 15, 15), {run(7, 6, 8)})}),
             test::color(
                 {}, {test::region(Rect::MinMaxRect(0, 0, 20, 20), {run(7, 0, 10), run(12, 0, 20)}),
                      test::region(Rect::MinMaxRect(30, 0, 40, 5),
                                   {run(7, 30, 35), run(7, 2040, kRangePitch)})})});
}

TEST(PictureData, PointInsideOneBoundsReturnsThatRegionWithoutRunTest) {
    PictureData picture = lookupPicture();
    // Only C's bounds reach x = 19, and C is returned although its runs are on rows 7 and 12.
    EXPECT_EQ(picture.GetRegion(19, 1), picture.AllRegions[2]);
}

TEST(PictureData, PointInsideSeveralBoundsReturnsTheFirstWhoseRunsHoldThePixel) {
    PictureData picture = lookupPicture();
    struct Case {
        std::int32_t x, y;
        int expected;  // index in AllRegions, -1 for none
    };
    const std::vector<Case> cases = {
        {7, 7, 1},   // A, B and C hold the point; B's run comes before C's
        {3, 7, 2},   // A and C hold the point; only C's run holds the pixel
        {9, 9, -1},  // A, B and C hold the point, no run holds the pixel
    };
    for (const Case& c : cases) {
        const Region* expected = c.expected < 0 ? nullptr : picture.AllRegions[c.expected];
        EXPECT_EQ(picture.GetRegion(c.x, c.y), expected) << c.x << ", " << c.y;
    }
}

TEST(PictureData, PointOutsideEveryBoundsReturnsNoneEvenOnARun) {
    PictureData picture = lookupPicture();
    // D's run covers columns 30 to 34 of row 7, but its bounds end at y = 5 and C's at x = 20.
    EXPECT_EQ(picture.GetRegion(31, 7), nullptr);
}

TEST(PictureData, ColourLookupIgnoresOtherColoursAndBounds) {
    PictureData picture = lookupPicture();
    // B's run and C's run both hold the pixel; the colour chooses between them.
    EXPECT_EQ(picture.GetRegion(7, 7, 0), picture.AllRegions[1]);
    EXPECT_EQ(picture.GetRegion(7, 7, 1), picture.AllRegions[2]);
    EXPECT_EQ(picture.GetRegion(31, 7, 1), picture.AllRegions[3]);
    EXPECT_EQ(picture.GetRegion(31, 7, 0), nullptr);
}

TEST(PictureData, ColourLookupOutsideThePictureColumnsDoesNotWrapToTheNextRow) {
    PictureData picture = lookupPicture();
    // Both would name a run pixel of row 7 through x + y * Width.
    EXPECT_EQ(picture.GetRegion(-1, 8, 1), nullptr);
    // 2048 + 6 * 2048 is 14336, column 0 of row 7, where C has a run. In the check above, -1 + 8 *
    // 2048 is 16383, the last column of row 7, in D's run.
    EXPECT_EQ(picture.GetRegion(kRangePitch, 6, 1), nullptr);
    // 1 << 30 times 2048 is 2 to the power of 41, far beyond 32 bits, and must not wrap to a
    // pixel.
    EXPECT_EQ(picture.GetRegion(0, 1 << 30, 1), nullptr);
}

TEST(PictureDataDeathTest, ColourLookupWithAnInvalidColourIsABug) {
    PictureData picture = lookupPicture();
    // The colours are 0 and 1, so 2 is the first invalid index. A debug build must die with a
    // message naming colorIndex; with NDEBUG defined the statement runs normally and the inner
    // check expects no region.
    EXPECT_DEBUG_DEATH({ EXPECT_EQ(picture.GetRegion(7, 7, 2), nullptr); }, "colorIndex");
}

TEST(PictureData, AreaLookupReturnsRegionsWhoseBoundsOverlapStrictlyInOrder) {
    PictureData picture = lookupPicture();
    struct Case {
        const char* name;
        Rect area;
        std::vector<int> expected;
    };
    // Expected entries are positions in AllRegions. In the first case A ends at x = 10 and B
    // starts at y = 5, so both only touch the area and C alone shares space with it.
    const std::vector<Case> cases = {
        {"touching A and B only at edges", Rect::MinMaxRect(10, 0, 15, 5), {2}},
        {"across A, B and C", Rect::MinMaxRect(9, 4, 11, 6), {0, 1, 2}},
        {"over D", Rect::MinMaxRect(35, 0, 100, 100), {3}},
        {"off the picture", Rect::MinMaxRect(-50, -50, -1, -1), {}},
    };
    for (const Case& c : cases) {
        std::vector<Region*> expected;
        for (int index : c.expected) {
            expected.push_back(picture.AllRegions[index]);
        }
        EXPECT_EQ(picture.GetAllRegionsInArea(c.area), expected) << c.name;
    }
}

}  // namespace
}  // namespace huebook
