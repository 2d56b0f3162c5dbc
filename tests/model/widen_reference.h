#pragma once

#include <cstddef>
#include <vector>

#include "model/picture_data.h"

// The load-time widening exactly as the algorithm reads: for each run, a scan of every other run
// of the region. Quadratic per region; the reference the fast widening must match, here and in
// the benchmarks.
namespace huebook::reference {

inline void widenRegion(std::vector<Range>& runs) {
    const std::size_t n = runs.size();
    for (std::size_t k = 0; k < n; ++k) {
        Range& cur = runs[k];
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
    // Range::Expand2 keeps both ends in the run's row (a start in the last column, an end on
    // the row boundary); its own tests cover that.
    for (Range& run : runs) {
        run.Expand2(1, kRangePitch, !run.expandedStart, !run.expandedEnd);
    }
}

// Widens every region of every colour; unlike PictureData::ExpandRanges it builds no index.
inline void widen(PictureData& picture) {
    for (ColorData& color : picture.ColorDatas) {
        for (Region& region : color.Regions) {
            widenRegion(region.Ranges);
        }
    }
}

}  // namespace huebook::reference
