/*
 * Holds the indexed point lookups of PictureData to the plain scans in the reference header, first
 * on random pictures and then on generated line art that has been written and loaded again. Both
 * kinds of lookup are compared, the one over all regions and the one within a colour. Small
 * hand-built pictures then pin down when the index follows changed regions, what a move does to
 * it, and which points RegionIndex hands back undecided. The random seeds are fixed, so a failure
 * repeats.
 */
#include "model/picture_data_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "lookup_reference.h"
#include "model/level_file.h"
#include "model/picture_data.h"
#include "picture_builders.h"
#include "random_pictures.h"
#include "synthetic_picture.h"

namespace huebook {
namespace {

using test::run;

// Both lookups at (x, y), every colour form included, against the scans.
void expectLooksUpLikeTheScan(PictureData& picture, std::int32_t x, std::int32_t y) {
    // Compares pointers, so the lookup must find the very same Region object, or null where the
    // scan finds none. A failed ASSERT leaves this helper only; the calling loop goes on.
    ASSERT_EQ(picture.GetRegion(x, y), reference::regionAt(picture, x, y)) << x << ", " << y;
    for (std::size_t c = 0; c < picture.ColorDatas.size(); ++c) {
        const auto color = static_cast<std::int32_t>(c);
        ASSERT_EQ(picture.GetRegion(x, y, color), reference::regionOfColorAt(picture, x, y, color))
            << x << ", " << y << ", colour " << c;
    }
}

// Bounds around the runs as authored, or anything a file may hold.
Rect randomBounds(test::Random& random, std::int32_t height) {
    // For a size of 48 this gives whole numbers from 0 to 49, sometimes -1, and sometimes halves
    // from -1.5 to 49.5, so edges fall on, between and just outside pixels.
    const auto coordinate = [&](std::int32_t size) {
        switch (random.below(8)) {
            case 0:
                return static_cast<float>(random.below(size + 4) - 2) + 0.5F;
            case 1:
                return -1.0F;
            default:
                return static_cast<float>(random.below(size + 2));
        }
    };
    // One rectangle in twelve has a NaN edge, for which comparisons are false, and one in twelve
    // is infinitely wide.
    switch (random.below(12)) {
        case 0:
            return Rect::MinMaxRect(std::nanf(""), 0, 10, 10);
        case 1:
            return Rect::MinMaxRect(-std::numeric_limits<float>::infinity(), 0,
                                    std::numeric_limits<float>::infinity(), 1e30F);
        default: {
            // Mostly near column 0 or the last column, where the queries are.
            const float x = random.below(2) == 0 ? coordinate(48) : 2000.0F + coordinate(48);
            const float y = coordinate(height);
            // The added size can be negative, which turns the rectangle inside out; the index must
            // treat that as the scan does.
            return Rect::MinMaxRect(x, y, x + coordinate(48), y + coordinate(height));
        }
    }
}

TEST(PictureData, IndexedLookupsMatchTheScanOnRandomPictures) {
    test::Random random(99);
    for (int i = 0; i < 300; ++i) {
        const std::int32_t height = 1 + random.below(24);
        std::vector<ColorData> colors(static_cast<std::size_t>(1 + random.below(4)));
        for (ColorData& color : colors) {
            // A colour may have no regions and a region no runs.
            const std::int32_t regions = random.below(8);
            for (std::int32_t r = 0; r < regions; ++r) {
                std::vector<Range> runs;
                const std::int32_t count = random.below(10);
                for (std::int32_t k = 0; k < count; ++k) {
                    // Rows past the picture's height too: pictures built in memory hold them.
                    runs.push_back(test::randomRun(random, random.below(height + 2)));
                }
                if (random.below(40) == 0) {
                    // Starts before the first pixel and may end rows later, a shape the index does
                    // not resolve by itself.
                    runs.push_back(Range(-5, random.below(3 * kRangePitch)));  // across rows
                }
                // The bounds are drawn without regard to the runs. That produces points inside the
                // bounds of a single region but in none of its runs, where the scan still answers
                // with that region.
                color.Regions.push_back(test::region(randomBounds(random, height), runs));
            }
        }
        PictureData picture = test::picture(height, std::move(colors));
        // Half of the pictures are widened after they were indexed, so lookups must reflect the
        // new runs.
        if (random.below(2) == 0) {
            PictureData::ExpandRanges(picture);
        }
        for (int q = 0; q < 400; ++q) {
            // The first three columns lie on the picture, two of them within 50 pixels of a side
            // edge; -1 and 2048 are just off it and are chosen one time in ten.
            const std::int32_t columns[] = {random.below(50), kRangePitch - 1 - random.below(50),
                                            random.below(kRangePitch), -1, kRangePitch};
            // The usual row runs from -1 to one past the height. The extreme rows, one query in
            // twenty, times the width of 2048 reach 2^41, far beyond 32 bits.
            const std::int32_t rows[] = {random.below(height + 3) - 1, 1 << 30, -(1 << 30)};
            const std::int32_t x =
                columns[random.below(10) == 0 ? 3 + random.below(2) : random.below(3)];
            const std::int32_t y = rows[random.below(20) == 0 ? 1 + random.below(2) : 0];
            expectLooksUpLikeTheScan(picture, x, y);
        }
    }
}

TEST(PictureData, IndexedLookupsMatchTheScanOnLoadedLineArt) {
    // Going through the file bytes tests runs as the loader leaves them, already widened.
    const std::vector<std::uint8_t> bytes = synthetic::levelFileBytes(synthetic::makePicture(
        {.height = 512, .cells = 400, .colors = 24, .strokes = 4000, .seed = 11}));
    BinaryReader reader(bytes);
    PictureReadResult loaded = PictureData::Deserialize(reader);
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    PictureData& picture = *loaded.picture;
    // Loading leaves the index to the first lookup, which builds it for the widened runs.
    EXPECT_FALSE(picture.lookupIndexBuilt());
    test::Random random(5);
    for (int q = 0; q < 20000; ++q) {
        const std::int32_t x = random.below(kRangePitch);
        const std::int32_t y = random.below(picture.Height);
        ASSERT_EQ(picture.GetRegion(x, y), reference::regionAt(picture, x, y)) << x << ", " << y;
        // One random colour for each point, since trying all 24 at 20000 points would multiply the
        // scans.
        const std::int32_t color =
            random.below(static_cast<std::int32_t>(picture.ColorDatas.size()));
        ASSERT_EQ(picture.GetRegion(x, y, color), reference::regionOfColorAt(picture, x, y, color))
            << x << ", " << y << ", colour " << color;
        ASSERT_TRUE(picture.lookupIndexBuilt());
    }
}

TEST(PictureData, LookupsFollowRegionChangesOnceIndexRegionsRuns) {
    // The second region's bounds contain the first's, so at (5, 1) both match and the runs have to
    // decide.
    PictureData picture = test::picture(
        4, {test::color({}, {test::region(Rect::MinMaxRect(0, 0, 10, 4), {run(1, 0, 10)}),
                             test::region(Rect::MinMaxRect(0, 0, 20, 4), {run(2, 0, 20)})})});
    Region* first = picture.AllRegions[0];
    Region* second = picture.AllRegions[1];
    ASSERT_EQ(picture.GetRegion(5, 1), first);
    ASSERT_EQ(picture.GetRegion(5, 2, 0), second);

    first->Ranges = {run(2, 0, 10)};
    first->Bounds = Rect::MinMaxRect(0, 0, 30, 4);
    // Adding to the vector may move its regions, after which the pointers in AllRegions and the
    // local ones no longer hold. No lookup may come before indexRegions, and first is read again
    // after it.
    picture.ColorDatas[0].Regions.push_back(
        test::region(Rect::MinMaxRect(40, 0, 50, 4), {run(3, 40, 50)}));
    picture.indexRegions();
    first = picture.AllRegions[0];
    // Both bounds hold this point but both runs are now on row 2, so there is no region. One row
    // further down both runs hold it, and the earlier region wins.
    EXPECT_EQ(picture.GetRegion(5, 1), nullptr);
    EXPECT_EQ(picture.GetRegion(5, 2), first);
    EXPECT_EQ(picture.GetRegion(25, 1), first);  // only its new Bounds hold the point
    EXPECT_EQ(picture.GetRegion(45, 0), picture.AllRegions[2]);
    EXPECT_EQ(picture.GetRegion(45, 3, 0), picture.AllRegions[2]);

    // The widening grows the run by a pixel at each end.
    EXPECT_EQ(picture.GetRegion(10, 2, 0), picture.AllRegions[1]);
    // No indexRegions call follows: the widening itself must make later lookups see the new runs.
    // The first region's run now ends at 11 and covers column 10, ahead of the second region.
    PictureData::ExpandRanges(picture);
    EXPECT_EQ(picture.GetRegion(10, 2, 0), first);
}

TEST(PictureData, LookupsOfAMovedPictureReturnItsOwnRegions) {
    PictureData original = test::picture(
        4, {test::color({}, {test::region(Rect::MinMaxRect(0, 0, 10, 4), {run(1, 0, 10)}),
                             test::region(Rect::MinMaxRect(0, 0, 10, 4), {run(2, 0, 10)})})});
    // A lookup before the move makes sure that there is a built index to carry over.
    ASSERT_NE(original.GetRegion(3, 2), nullptr);
    PictureData moved(std::move(original));
    // The bounds are identical, so the runs choose. The result is compared with the moved
    // picture's own list, which shows that it points at regions that picture holds.
    EXPECT_EQ(moved.GetRegion(3, 2), moved.AllRegions[1]);
    EXPECT_EQ(moved.GetRegion(3, 1, 0), moved.AllRegions[0]);
}

TEST(RegionIndex, LeavesPointsOffThePictureAndRunsAcrossRowsToTheScan) {
    PictureData picture = test::picture(
        4, {test::color({}, {test::region(Rect::MinMaxRect(-5, 0, 10, 4), {run(1, 0, 10)})})});
    RegionIndex index;
    index.build(picture.AllRegions, picture.Width, picture.Height);
    // The index answers with a position in the region list, here 0, rather than a pointer.
    EXPECT_EQ(index.findAnyColor(3, 1), 0);
    // The rows are 0 to 3. kUnknown means undecided, so the caller has to scan; it does not mean
    // that there is no region.
    EXPECT_EQ(index.findAnyColor(3, 4), RegionIndex::kUnknown);
    EXPECT_EQ(index.findAnyColor(-1, 1), RegionIndex::kUnknown);
    // Within a colour only runs count, and column -1 has no pixel, so the answer is a definite
    // none. The lookup over all colours stays undecided there because the bounds begin at -5 and
    // could match alone.
    EXPECT_EQ(index.findInColor(-1, 1, 0), RegionIndex::kNone);
    EXPECT_GT(index.memoryBytes(), 0U);

    // Covers column 2047 of row 0 and column 0 of row 1. With such a run in the colour even (3,
    // 1), plainly held by the first run, is left to the scan.
    picture.AllRegions[0]->Ranges.push_back(Range(kRangePitch - 1, kRangePitch + 1));
    index.build(picture.AllRegions, picture.Width, picture.Height);
    EXPECT_EQ(index.findInColor(3, 1, 0), RegionIndex::kUnknown);
}

}  // namespace
}  // namespace huebook
