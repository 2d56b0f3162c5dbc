// Load-time widening: the runs of a region grow so that filled areas close the gaps along the
// outlines of the line drawing.

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <limits>

#include "model/picture_data.h"

namespace huebook {
namespace {

std::int32_t clampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Pulls the ends of vertically adjacent runs together, then grows the other ends by a pixel.
void expandRegionRanges(std::vector<Range>& runs) {
    const std::size_t n = runs.size();
    for (std::size_t k = 0; k < n; ++k) {
        Range& cur = runs[k];
        // The overlapping run on the next row; with several, the last in file order.
        Range* below = nullptr;
        for (std::size_t l = 0; l < n; ++l) {
            if (l != k && PictureData::IsConnected(runs[l], cur, kRangePitch) &&
                runs[l].Start > cur.Start) {
                below = &runs[l];
            }
        }
        if (below == nullptr) {
            continue;
        }
        const std::int32_t a = below->Start - kRangePitch;
        if (a < cur.Start - 1) {
            cur.Start = a;
            cur.expandedStart = true;
        } else if (a > cur.Start + 1) {
            below->NextStart = cur.Start + kRangePitch;
        }
        const std::int32_t b = below->End - kRangePitch;
        if (b > cur.End + 1) {
            cur.End = b;
            cur.expandedEnd = true;
        } else if (b < cur.End - 1) {
            below->NextEnd = cur.End + kRangePitch;
        }
    }
    for (Range& run : runs) {
        if (run.NextStart > 0 && !run.expandedStart) {
            run.Start = run.NextStart;
            run.expandedStart = true;
        }
        if (run.NextEnd > 0 && !run.expandedEnd) {
            run.End = run.NextEnd;
            run.expandedEnd = true;
        }
    }
    for (Range& run : runs) {
        run.Expand2(1, kRangePitch, !run.expandedStart, !run.expandedEnd);
    }
}

}  // namespace

void Range::Expand2(std::int32_t value, std::int32_t maxWidth, bool expandStart, bool expandEnd) {
    assert(maxWidth > 0 && value >= 0 && "Expand2: pass a positive row width and a growth >= 0");
    if (maxWidth <= 0 || value < 0) {
        return;
    }
    const std::int64_t width = maxWidth;
    const std::int64_t start = Start;
    const std::int64_t end = End;
    // Both ends stay in the run's row; for the end, the row of its last pixel.
    const std::int64_t rowStart = start / width * width;
    const std::int64_t rowEnd = ((end > start ? end - 1 : start) / width + 1) * width;
    if (expandStart) {
        // Moving by value but not below column 0. Unlike a test on (Start + 1) mod width, this
        // keeps a start in the last column in its own row instead of sending it to the next.
        Start = clampToInt32(std::max(start - value, rowStart));
    }
    if (expandEnd) {
        const std::int64_t c = (end + 1) % width;
        std::int64_t grown = end + value;
        if (c != 0 && c + value > width) {
            grown = end + width - c;
        } else if (c + value >= width) {
            grown = end;
        }
        // An end on the row boundary would otherwise grow into the next row's first pixel,
        // and past the picture on its last row.
        End = clampToInt32(std::min(grown, rowEnd));
    }
}

bool PictureData::IsConnected(const Range& a, const Range& b, std::int32_t lineWidth) {
    assert(lineWidth > 0 && "IsConnected: pass the picture's row pitch as lineWidth");
    if (lineWidth <= 0) {
        return false;
    }
    const auto row = [lineWidth](std::int32_t v) { return std::int64_t{v / lineWidth}; };
    const auto col = [lineWidth](std::int32_t v) { return v % lineWidth; };
    return std::abs(row(a.Start) - row(b.Start)) == 1 && col(a.Start) < col(b.End) &&
           col(b.Start) < col(a.End);
}

void PictureData::ExpandRanges(PictureData& picture) {
    for (ColorData& color : picture.ColorDatas) {
        for (Region& region : color.Regions) {
            expandRegionRanges(region.Ranges);
        }
    }
}

}  // namespace huebook
