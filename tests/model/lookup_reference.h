#pragma once

#include <cstdint>
#include <limits>

#include "model/picture_data.h"

// The point lookups exactly as the rules read, visiting every region: the reference the indexed
// lookups must match, here and in the benchmarks. A column outside the picture names no pixel
// (x + y * Width would wrap into a neighbouring row).
namespace huebook::reference {

// True when (x, y) is a pixel of region, with its linear index computed without overflow.
inline bool holdsPixel(const Region& region, std::int32_t x, std::int32_t y, std::int32_t width) {
    if (x < 0 || x >= width) {
        return false;
    }
    const std::int64_t index = std::int64_t{y} * width + x;
    if (index < std::numeric_limits<std::int32_t>::min() ||
        index > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    return region.Contains(static_cast<std::int32_t>(index));
}

inline Region* regionAt(PictureData& picture, std::int32_t x, std::int32_t y) {
    const Vector2 point{static_cast<float>(x), static_cast<float>(y)};
    Region* firstInBounds = nullptr;
    Region* firstHoldingPixel = nullptr;
    int inBounds = 0;
    for (Region* region : picture.AllRegions) {
        if (!region->Bounds.Contains(point)) {
            continue;
        }
        ++inBounds;
        firstInBounds = firstInBounds == nullptr ? region : firstInBounds;
        if (firstHoldingPixel == nullptr && holdsPixel(*region, x, y, picture.Width)) {
            firstHoldingPixel = region;
        }
    }
    return inBounds == 1 ? firstInBounds : firstHoldingPixel;
}

inline Region* regionOfColorAt(PictureData& picture, std::int32_t x, std::int32_t y,
                               std::int32_t colorIndex) {
    for (Region& region : picture.ColorDatas[static_cast<std::size_t>(colorIndex)].Regions) {
        if (holdsPixel(region, x, y, picture.Width)) {
            return &region;
        }
    }
    return nullptr;
}

}  // namespace huebook::reference
