/*
 * Answers which region lies under a pixel or inside a rectangle, and keeps the numbering those
 * answers rest on. A point lookup first asks the RegionIndex, which names a region by its position
 * in AllRegions, and falls back to visiting regions when the index replies kUnknown.
 * indexRegions() sets up that shared numbering, so it has to run before the first lookup and again
 * after regions change. Debug builds also scan after each indexed answer and assert that both
 * agree.
 */
#include "model/picture_data.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <limits>
#include <optional>

namespace huebook {
namespace {

// Linear index of pixel (x, y). A column outside the picture has none: x + y * width would
// name a pixel at the far edge of a neighbouring row.
std::optional<std::int32_t> linearIndex(std::int32_t x, std::int32_t y, std::int32_t width) {
    if (x < 0 || x >= width) {
        return std::nullopt;
    }
    // Multiplied in 64 bits so a large y cannot overflow before the range test below. With width
    // 2048, (5, 3) gives 6149; y = -1 gives -2043, which no run starting at 0 or later holds.
    const std::int64_t index = static_cast<std::int64_t>(y) * width + x;
    if (index < std::numeric_limits<std::int32_t>::min() ||
        index > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(index);
}

// Compares instead of subtracting, since a - b can overflow for starts far apart.
int compareStarts(std::int32_t a, std::int32_t b) {
    if (a > b) {
        return 1;
    }
    return a < b ? -1 : 0;
}

// The lookups by visiting every region; used where the index cannot answer (points off the
// picture, pictures built in memory with runs across rows) and to check it in debug builds.
Region* scanAnyColor(PictureData& picture, std::int32_t x, std::int32_t y) {
    const Vector2 point{static_cast<float>(x), static_cast<float>(y)};
    const std::optional<std::int32_t> index = linearIndex(x, y, picture.Width);
    Region* firstInBounds = nullptr;
    Region* firstHoldingPixel = nullptr;
    int inBounds = 0;
    for (Region* region : picture.AllRegions) {
        if (!region->Bounds.Contains(point)) {
            continue;
        }
        ++inBounds;
        if (firstInBounds == nullptr) {
            firstInBounds = region;
        }
        // With two or more Bounds over the point the runs decide, and the earlier region in
        // AllRegions wins where runs overlap. Off the picture's columns there is no index, so just
        // the single-Bounds case can still answer.
        if (firstHoldingPixel == nullptr && index && region->Contains(*index)) {
            firstHoldingPixel = region;
        }
    }
    // A point inside one region's bounds needs no run test: taps on the outline still count.
    return inBounds == 1 ? firstInBounds : firstHoldingPixel;
}

// Uses colorIndex as a subscript unchecked; GetRegion validates it first.
Region* scanInColor(PictureData& picture, std::int32_t x, std::int32_t y, std::int32_t colorIndex) {
    const std::optional<std::int32_t> index = linearIndex(x, y, picture.Width);
    if (!index) {
        return nullptr;
    }
    for (Region& region : picture.ColorDatas[static_cast<std::size_t>(colorIndex)].Regions) {
        if (region.Contains(*index)) {
            return &region;
        }
    }
    return nullptr;
}

}  // namespace

// End is exclusive, so an even run gives the right one of its two middle pixels: [10, 14) gives
// 12.
std::int32_t Range::Mid() const {
    // Summed in 64 bits so that runs near the int32 limit do not overflow.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(Start) + End) / 2);
}

int Range::CompareTo(const Range& other) const {
    return compareStarts(Start, other.Start);
}

// Tests the runs one by one, so they may be in any order; a region without runs holds nothing.
bool Region::Contains(std::int32_t i) const {
    return std::any_of(Ranges.begin(), Ranges.end(),
                       [i](const Range& run) { return run.Contains(i); });
}

int Region::CompareTo(const Region& other) const {
    // front() on an empty vector is undefined, so emptiness is ranked first: 0 for empty, 1
    // otherwise. Two empty regions compare equal.
    if (Ranges.empty() || other.Ranges.empty()) {
        return compareStarts(Ranges.empty() ? 0 : 1, other.Ranges.empty() ? 0 : 1);
    }
    return Ranges.front().CompareTo(other.Ranges.front());
}

bool ColorData::IsCompletelyColored() const {
    return std::all_of(Regions.begin(), Regions.end(),
                       [](const Region& region) { return region.IsColored; });
}

void PictureData::indexRegions() {
    // Dropped explicitly because lookupIndex() notices a changed region count but not changed
    // Bounds or Ranges.
    regionIndex_.clear();
    AllRegions.clear();
    std::size_t count = 0;
    for (const ColorData& color : ColorDatas) {
        count += color.Regions.size();
    }
    AllRegions.reserve(count);
    for (std::size_t i = 0; i < ColorDatas.size(); ++i) {
        std::vector<Region>& regions = ColorDatas[i].Regions;
        for (std::size_t j = 0; j < regions.size(); ++j) {
            Region& region = regions[j];
            region.ColorIndex = static_cast<std::int32_t>(i);
            region.Index = static_cast<std::int32_t>(j);
            // Taken before the push, so it equals the region's own position. With colours of 3 and
            // 2 regions, the second colour's first region gets ColorIndex 1, Index 0, GlobalIndex
            // 3.
            region.GlobalIndex = static_cast<std::int32_t>(AllRegions.size());
            // Points into the colour's vector: growing Regions or ColorDatas afterwards can
            // reallocate and leave this pointer dangling until the next indexRegions().
            AllRegions.push_back(&region);
        }
    }
}

const RegionIndex& PictureData::lookupIndex() {
    // A picture the index cannot cover still counts as built, so it is not rebuilt on each lookup.
    if (!regionIndex_.isBuilt() || regionIndex_.regionCount() != AllRegions.size()) {
        regionIndex_.build(AllRegions, Width, Height);
    }
    return regionIndex_;
}

Region* PictureData::GetRegion(std::int32_t x, std::int32_t y) {
    const std::int32_t found = lookupIndex().findAnyColor(x, y);
    // Both negative answers are sorted out before the cast, which would turn them into huge
    // subscripts.
    Region* region = found == RegionIndex::kUnknown ? scanAnyColor(*this, x, y)
                     : found == RegionIndex::kNone  ? nullptr
                                                    : AllRegions[static_cast<std::size_t>(found)];
    assert(region == scanAnyColor(*this, x, y) &&
           "GetRegion: stale lookup index; call indexRegions() after changing regions");
    return region;
}

Region* PictureData::GetRegion(std::int32_t x, std::int32_t y, std::int32_t colorIndex) {
    const bool validColor =
        colorIndex >= 0 && static_cast<std::size_t>(colorIndex) < ColorDatas.size();
    assert(validColor && "GetRegion: colorIndex must index ColorDatas; check the selected colour");
    // Where asserts are compiled out, this keeps a bad colour from reaching the subscript in
    // scanInColor.
    if (!validColor) {
        return nullptr;
    }
    const std::int32_t found = lookupIndex().findInColor(x, y, colorIndex);
    Region* region = found == RegionIndex::kUnknown ? scanInColor(*this, x, y, colorIndex)
                     : found == RegionIndex::kNone  ? nullptr
                                                    : AllRegions[static_cast<std::size_t>(found)];
    assert(region == scanInColor(*this, x, y, colorIndex) &&
           "GetRegion: stale lookup index; call indexRegions() after changing regions");
    return region;
}

std::vector<Region*> PictureData::GetAllRegionsInArea(const Rect& rect) {
    std::vector<Region*> regions;
    // Reads the current Bounds directly, so it neither needs nor builds the lookup index.
    std::copy_if(AllRegions.begin(), AllRegions.end(), std::back_inserter(regions),
                 [&rect](const Region* region) { return region->Bounds.Overlaps(rect); });
    return regions;
}

std::vector<Region*> PictureData::GetAllRegions() {
    // The copy can be reordered without upsetting GlobalIndex, but its pointers still lead to the
    // picture's own regions.
    return AllRegions;
}

}  // namespace huebook
