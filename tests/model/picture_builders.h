#pragma once

#include <ostream>
#include <utility>
#include <vector>

#include "model/picture_data.h"

// Small hand-built pictures for the model tests.
namespace huebook {

// Readable failure messages for runs.
inline void PrintTo(const Range& run, std::ostream* os) {
    *os << "row " << run.Start / kRangePitch << " [" << run.Start % kRangePitch << ", "
        << run.End - run.Start / kRangePitch * kRangePitch << ")";
}

namespace test {

// The run on row y from column x0 up to, not including, column x1.
inline Range run(std::int32_t y, std::int32_t x0, std::int32_t x1) {
    return Range(y * kRangePitch + x0, y * kRangePitch + x1);
}

inline Region region(Rect bounds, std::vector<Range> runs) {
    Region made;
    made.Bounds = bounds;
    made.Ranges = std::move(runs);
    return made;
}

inline ColorData color(Color32 rgba, std::vector<Region> regions) {
    ColorData made;
    made.Color = rgba;
    made.Regions = std::move(regions);
    return made;
}

// An indexed picture of the given height.
inline PictureData picture(std::int32_t height, std::vector<ColorData> colors) {
    PictureData made;
    made.Height = height;
    made.ColorDatas = std::move(colors);
    made.indexRegions();
    return made;
}

}  // namespace test
}  // namespace huebook
