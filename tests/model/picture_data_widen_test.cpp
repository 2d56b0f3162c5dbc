/*
 * Tests the widening of runs, from its two building blocks up to whole pictures. Tables of small
 * cases state the rules for connecting two runs and growing one. Larger random and line-art
 * pictures are then widened twice, by ExpandRanges and by the pairwise scan in the reference
 * header, and compared field by field. The same comparison is made for pictures that are written
 * out and loaded, since loading widens as well. Widening changes runs in place and depends on
 * their order, so each side starts from its own copy of the same picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/level_file.h"
#include "model/picture_data.h"
#include "picture_builders.h"
#include "random_pictures.h"
#include "synthetic_picture.h"
#include "widen_reference.h"

namespace huebook {
namespace {

using test::run;

TEST(PictureData, IsConnectedOnlyForRunsOverlappingOnAdjacentRows) {
    struct Case {
        const char* name;
        Range a, b;
        bool connected;
    };
    // End is exclusive, so [10, 20) and [20, 30) share no column and are not connected, while [10,
    // 20) and [19, 30) share column 19.
    const std::vector<Case> cases = {
        {"overlapping on adjacent rows", run(0, 10, 20), run(1, 15, 25), true},
        {"overlapping by one column", run(0, 10, 20), run(1, 19, 30), true},
        {"one inside the other", run(4, 0, 100), run(3, 40, 50), true},
        {"same row", run(0, 10, 20), run(0, 15, 25), false},
        {"two rows apart", run(0, 10, 20), run(2, 10, 20), false},
        {"touching end to start", run(0, 10, 20), run(1, 20, 30), false},
        {"touching start to end", run(0, 20, 30), run(1, 10, 20), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PictureData::IsConnected(c.a, c.b, kRangePitch), c.connected) << c.name;
        // The answer must not depend on which run is passed first.
        EXPECT_EQ(PictureData::IsConnected(c.b, c.a, kRangePitch), c.connected)
            << c.name << " (reversed)";
    }
}

TEST(Range, Expand2GrowsTheChosenEndsWithinTheirRow) {
    struct Case {
        const char* name;
        Range before;
        std::int32_t value;
        bool expandStart, expandEnd;
        Range after;
    };
    // A run that reaches the right edge ends on the next row's first index: run(1, 5, 2048) ends
    // at 4096, whose column works out as 0. Growth has to leave that End alone, or the run would
    // spill into row 2.
    const std::vector<Case> cases = {
        {"both ends by one", run(1, 5, 10), 1, true, true, run(1, 4, 11)},
        {"neither end", run(1, 5, 10), 1, false, false, run(1, 5, 10)},
        {"only the start", run(1, 5, 10), 1, true, false, run(1, 4, 10)},
        {"a start at column 0 stays", run(1, 0, 10), 1, true, false, run(1, 0, 10)},
        {"a start in the last column stays in its row", run(1, 2047, 2048), 1, true, false,
         run(1, 2046, 2048)},
        {"an end with End mod 2048 = 2046 stays", run(1, 5, 2046), 1, false, true, run(1, 5, 2046)},
        {"an end with End mod 2048 = 2047 reaches the row end", run(1, 5, 2047), 1, false, true,
         run(1, 5, 2048)},
        {"an end on the row boundary stays in its row", run(1, 5, 2048), 1, false, true,
         run(1, 5, 2048)},
        {"a larger growth stops at column 0", run(1, 2, 10), 3, true, false, run(1, 0, 10)},
        {"a larger growth stops at the row end", run(1, 5, 2047), 3, false, true, run(1, 5, 2048)},
        {"an empty run grows like any other", run(1, 5, 5), 1, true, true, run(1, 4, 6)},
    };
    for (const Case& c : cases) {
        // Expand2 changes the run it is called on, so it works on a copy of the table's entry.
        Range range = c.before;
        range.Expand2(c.value, kRangePitch, c.expandStart, c.expandEnd);
        EXPECT_EQ(range, c.after) << c.name;
    }
}

TEST(PictureData, ExpandRangesPullsAdjacentRunsTogetherAndGrowsTheRest) {
    struct Case {
        const char* name;
        std::vector<Range> before;
        std::vector<Range> after;
    };
    // An end that is pulled to its neighbour takes the neighbour's value and is not grown as well;
    // the other ends grow by one. With [10, 20) above [5, 20), the upper start moves to 5, the
    // lower start grows to 4, and both ends grow to 21. In the three-row case B becomes [0, 30)
    // first, so C also reaches [0, 30), wider than B was as read.
    const std::vector<Case> cases = {
        {"a lone run grows a pixel at each end", {run(3, 5, 10)}, {run(3, 4, 11)}},
        {"a wider start below pulls the upper start out",
         {run(0, 10, 20), run(1, 5, 20)},
         {run(0, 5, 21), run(1, 4, 21)}},
        {"a wider start above pulls the lower start out",
         {run(0, 5, 20), run(1, 10, 20)},
         {run(0, 4, 21), run(1, 5, 21)}},
        {"a wider end below pulls the upper end out",
         {run(0, 5, 20), run(1, 5, 30)},
         {run(0, 4, 30), run(1, 4, 31)}},
        {"a wider end above pulls the lower end out",
         {run(0, 5, 30), run(1, 5, 20)},
         {run(0, 4, 31), run(1, 4, 30)}},
        {"ends one pixel apart are not pulled",
         {run(0, 5, 20), run(1, 6, 21)},
         {run(0, 4, 21), run(1, 5, 22)}},
        {"with several runs below only the last one is pulled",
         {run(0, 0, 100), run(1, 10, 20), run(1, 50, 60)},
         {run(0, 0, 101), run(1, 9, 21), run(1, 0, 100)}},
        // C is pulled to B as B was already pulled to A, not to B as read.
        {"each run sees the runs moved before it",
         {run(2, 0, 30), run(1, 10, 20), run(0, 12, 20)},
         {run(2, 0, 31), run(1, 0, 30), run(0, 0, 30)}},
        {"a run on the last row that reaches the right edge stays in the picture",
         {run(3, 2040, 2048)},
         {run(3, 2039, 2048)}},
    };
    for (const Case& c : cases) {
        // These bounds and the label values below have nothing to do with the runs, so any attempt
        // to measure the region again would show up as a change.
        const Rect bounds = Rect::MinMaxRect(1, 2, 3, 4);
        Region region = test::region(bounds, c.before);
        region.NumberPosition = {5, 6};
        region.NumberSize = 7;
        // Four rows make row 3 the last one, which the right-edge case needs.
        PictureData picture = test::picture(4, {test::color({}, {region})});

        PictureData::ExpandRanges(picture);

        const Region& widened = picture.ColorDatas[0].Regions[0];
        EXPECT_EQ(widened.Ranges, c.after) << c.name;
        EXPECT_EQ(widened.Bounds, bounds) << c.name;
        EXPECT_EQ(widened.NumberPosition, (Vector2{5, 6})) << c.name;
        EXPECT_EQ(widened.NumberSize, 7) << c.name;
    }
}

TEST(PictureData, ExpandRangesWidensEveryRegionOfEveryColourSeparately) {
    // The two runs would be pulled together if they belonged to one region.
    PictureData picture = test::picture(2, {test::color({}, {test::region({}, {run(0, 10, 20)})}),
                                            test::color({}, {test::region({}, {run(1, 0, 40)})})});
    PictureData::ExpandRanges(picture);
    // Each run only grows by a pixel, and the second keeps its start at column 0. Pulled to its
    // neighbour, the first would have become [0, 40).
    EXPECT_EQ(picture.ColorDatas[0].Regions[0].Ranges, std::vector<Range>{run(0, 9, 21)});
    EXPECT_EQ(picture.ColorDatas[1].Regions[0].Ranges, std::vector<Range>{run(1, 0, 41)});
}

// Every field of every run, the widening's working values included, must match.
void expectSameRuns(const PictureData& actual, const PictureData& expected) {
    // The sizes are checked before anything is indexed, here for regions and below for runs.
    ASSERT_EQ(actual.AllRegions.size(), expected.AllRegions.size());
    for (std::size_t g = 0; g < actual.AllRegions.size(); ++g) {
        const std::vector<Range>& got = actual.AllRegions[g]->Ranges;
        const std::vector<Range>& want = expected.AllRegions[g]->Ranges;
        ASSERT_EQ(got.size(), want.size()) << "region " << g;
        for (std::size_t k = 0; k < got.size(); ++k) {
            // Lists the six fields one by one instead of relying on how Range compares itself, and
            // lets a failure print all the values side by side.
            const auto fields = [](const Range& r) {
                return std::vector<std::int32_t>{r.Start,   r.End,           r.NextStart,
                                                 r.NextEnd, r.expandedStart, r.expandedEnd};
            };
            ASSERT_EQ(fields(got[k]), fields(want[k]))
                << "region " << g << ", run " << k << " of " << got.size()
                << " (Start, End, NextStart, NextEnd, expandedStart, expandedEnd)";
        }
    }
}

void expectWidensLikeTheScan(const PictureData& picture) {
    // Both copies are taken before either is widened, so the two methods begin with identical
    // runs.
    PictureData fast = test::copyOf(picture);
    PictureData literal = test::copyOf(picture);
    PictureData::ExpandRanges(fast);
    reference::widen(literal);
    expectSameRuns(fast, literal);
}

// Loading widens each region as it reads it; the runs must come out as the scan widens them.
void expectLoadsLikeTheScan(const PictureData& picture) {
    // The picture is written before any widening. The loader widens what it reads, while the
    // expected runs come from widening the picture in memory.
    BinaryWriter writer;
    picture.Serialize(writer);
    BinaryReader reader(writer.bytes());
    PictureReadResult loaded = PictureData::Deserialize(reader);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    PictureData literal = test::copyOf(picture);
    reference::widen(literal);
    expectSameRuns(*loaded.picture, literal);
}

// Small regions of a few rows each, with runs in any index order; outsideRuns adds some runs
// outside the picture, which only a picture built in memory can hold.
PictureData randomSmallRegions(bool outsideRuns) {
    // The fixed seed gives the same regions on each run of the tests. Asking for outside runs
    // draws extra numbers, so the two variants differ in more than those runs.
    test::Random random(20240611);
    PictureData picture;
    picture.Height = kRangePitch;
    // 16 colours of 250 regions: within the level file's 256 regions of a colour.
    picture.ColorDatas.resize(16);
    for (int i = 0; i < 4000; ++i) {
        // A few rows, at the top, the bottom or anywhere, with runs in any index order.
        const std::int32_t rows[] = {0, kRangePitch - 4, random.below(kRangePitch - 3)};
        const std::int32_t firstRow = rows[random.below(3)];
        std::vector<Range> runs;
        // At least one run in each region, which the replacement of runs[0] below depends on.
        const std::int32_t count = 1 + random.below(14);
        for (std::int32_t k = 0; k < count; ++k) {
            runs.push_back(test::randomRun(random, firstRow + random.below(4)));
        }
        if (outsideRuns && random.below(50) == 0) {
            // Either a run that starts before the first pixel, or one turned backwards: [5, 10)
            // becomes a start of 10 and an end of 4. The widening must cope with both exactly as
            // the scan does.
            runs[0] = random.below(2) == 0 ? Range(-1 - random.below(3000), random.below(100))
                                           : Range(runs[0].End, runs[0].Start - 1);
        }
        // Handing the regions out in turn gives each of the 16 colours 4000 / 16 = 250 of them.
        picture.ColorDatas[static_cast<std::size_t>(i % 16)].Regions.push_back(
            test::region({}, std::move(runs)));
    }
    // Has to follow the last push_back, because growing a colour's list may move its regions and
    // AllRegions refers to them where they are.
    picture.indexRegions();
    return picture;
}

TEST(PictureData, ExpandRangesMatchesThePairwiseScanOnRandomSmallRegions) {
    expectWidensLikeTheScan(randomSmallRegions(true));
}

// The same runs in other orders, so that rows must be gathered from all over the region.
PictureData shuffledRuns(const PictureData& picture) {
    PictureData shuffled = test::copyOf(picture);
    test::Random random(3);
    for (Region* region : shuffled.AllRegions) {
        std::vector<Range>& runs = region->Ranges;
        // Regions with an even index get their runs reversed, the others get them mixed at random.
        if (region->GlobalIndex % 2 == 0) {
            std::reverse(runs.begin(), runs.end());
        } else {
            // Swaps the last of the first k runs with any of those k, itself included, then
            // shortens the range by one. Regions with no run or a single run pass through
            // unchanged.
            for (std::size_t k = runs.size(); k > 1; --k) {
                std::swap(
                    runs[k - 1],
                    runs[static_cast<std::size_t>(random.below(static_cast<std::int32_t>(k)))]);
            }
        }
    }
    return shuffled;
}

// The seed is fixed, so the direct test and the loading test work on the same picture.
PictureData lineArt() {
    return synthetic::makePicture(
        {.height = 384, .cells = 300, .colors = 20, .strokes = 3200, .seed = 7});
}

TEST(PictureData, ExpandRangesMatchesThePairwiseScanOnLineArt) {
    const PictureData picture = lineArt();
    expectWidensLikeTheScan(picture);
    // A different order may widen to different runs, because each run sees those moved before it.
    // The scan is therefore run again on the shuffled picture instead of reusing the first result.
    expectWidensLikeTheScan(shuffledRuns(picture));
}

TEST(PictureData, DeserializeWidensLikeThePairwiseScan) {
    const PictureData picture = lineArt();
    // Covers the generated order, a shuffled order and small random regions, as the loader has to
    // match the scan for whatever order the file holds.
    expectLoadsLikeTheScan(picture);
    expectLoadsLikeTheScan(shuffledRuns(picture));
    expectLoadsLikeTheScan(randomSmallRegions(false));
}

}  // namespace
}  // namespace huebook
