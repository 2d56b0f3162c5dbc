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
    const std::int64_t index = static_cast<std::int64_t>(y) * width + x;
    if (index < std::numeric_limits<std::int32_t>::min() ||
        index > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(index);
}

int compareStarts(std::int32_t a, std::int32_t b) {
    if (a > b) {
        return 1;
    }
    return a < b ? -1 : 0;
}

}  // namespace

std::int32_t Range::Mid() const {
    // Summed in 64 bits so that runs near the int32 limit do not overflow.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(Start) + End) / 2);
}

int Range::CompareTo(const Range& other) const {
    return compareStarts(Start, other.Start);
}

bool Region::Contains(std::int32_t i) const {
    return std::any_of(Ranges.begin(), Ranges.end(),
                       [i](const Range& run) { return run.Contains(i); });
}

int Region::CompareTo(const Region& other) const {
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
    AllRegions.clear();
    for (std::size_t i = 0; i < ColorDatas.size(); ++i) {
        std::vector<Region>& regions = ColorDatas[i].Regions;
        for (std::size_t j = 0; j < regions.size(); ++j) {
            Region& region = regions[j];
            region.ColorIndex = static_cast<std::int32_t>(i);
            region.Index = static_cast<std::int32_t>(j);
            region.GlobalIndex = static_cast<std::int32_t>(AllRegions.size());
            AllRegions.push_back(&region);
        }
    }
}

Region* PictureData::GetRegion(std::int32_t x, std::int32_t y) {
    const Vector2 point{static_cast<float>(x), static_cast<float>(y)};
    const std::optional<std::int32_t> index = linearIndex(x, y, Width);
    Region* firstInBounds = nullptr;
    Region* firstHoldingPixel = nullptr;
    int inBounds = 0;
    for (Region* region : AllRegions) {
        if (!region->Bounds.Contains(point)) {
            continue;
        }
        ++inBounds;
        if (firstInBounds == nullptr) {
            firstInBounds = region;
        }
        if (firstHoldingPixel == nullptr && index && region->Contains(*index)) {
            firstHoldingPixel = region;
        }
    }
    // A point inside one region's bounds needs no run test: taps on the outline still count.
    return inBounds == 1 ? firstInBounds : firstHoldingPixel;
}

Region* PictureData::GetRegion(std::int32_t x, std::int32_t y, std::int32_t colorIndex) {
    const bool validColor =
        colorIndex >= 0 && static_cast<std::size_t>(colorIndex) < ColorDatas.size();
    assert(validColor && "GetRegion: colorIndex must index ColorDatas; check the selected colour");
    if (!validColor) {
        return nullptr;
    }
    const std::optional<std::int32_t> index = linearIndex(x, y, Width);
    if (!index) {
        return nullptr;
    }
    for (Region& region : ColorDatas[static_cast<std::size_t>(colorIndex)].Regions) {
        if (region.Contains(*index)) {
            return &region;
        }
    }
    return nullptr;
}

std::vector<Region*> PictureData::GetAllRegionsInArea(const Rect& rect) {
    std::vector<Region*> regions;
    std::copy_if(AllRegions.begin(), AllRegions.end(), std::back_inserter(regions),
                 [&rect](const Region* region) { return region->Bounds.Overlaps(rect); });
    return regions;
}

std::vector<Region*> PictureData::GetAllRegions() {
    return AllRegions;
}

}  // namespace huebook
