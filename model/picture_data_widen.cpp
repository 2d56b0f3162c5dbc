// Load-time widening: the runs of a region grow so that filled areas close the gaps along the
// outlines of the line drawing.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <vector>

#include "model/picture_data.h"
#include "model/picture_data_widen.h"

namespace huebook {
namespace {

std::int32_t clampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Range::Expand2 without its argument checks. Inline so that the widening's constant pitch
// turns the divisions into shifts.
inline void growEnds(Range& run, std::int64_t value, std::int64_t width, bool expandStart,
                     bool expandEnd) {
    const std::int64_t start = run.Start;
    const std::int64_t end = run.End;
    // Both ends stay in the run's row; for the end, the row of its last pixel.
    const std::int64_t rowStart = start / width * width;
    const std::int64_t rowEnd = ((end > start ? end - 1 : start) / width + 1) * width;
    if (expandStart) {
        // Moving by value but not below column 0. Unlike a test on (Start + 1) mod width, this
        // keeps a start in the last column in its own row instead of sending it to the next.
        run.Start = clampToInt32(std::max(start - value, rowStart));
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
        run.End = clampToInt32(std::min(grown, rowEnd));
    }
}

// Step 1 for one run and the overlapping run on the next row: the end that lies further out
// wins. cur moves now; below only records where it should move, so later runs still see it as
// read.
void pullTogether(Range& cur, Range& below) {
    const std::int32_t a = below.Start - kRangePitch;
    if (a < cur.Start - 1) {
        cur.Start = a;
        cur.expandedStart = true;
    } else if (a > cur.Start + 1) {
        below.NextStart = cur.Start + kRangePitch;
    }
    const std::int32_t b = below.End - kRangePitch;
    if (b > cur.End + 1) {
        cur.End = b;
        cur.expandedEnd = true;
    } else if (b < cur.End - 1) {
        below.NextEnd = cur.End + kRangePitch;
    }
}

// Steps 2 and 3 for one run: apply its recorded moves, then grow the ends nothing moved by a
// pixel. Each run only reads its own fields here, so doing both steps run by run gives the
// same result as one pass per step.
void settle(Range& run) {
    if (run.NextStart > 0 && !run.expandedStart) {
        run.Start = run.NextStart;
        run.expandedStart = true;
    }
    if (run.NextEnd > 0 && !run.expandedEnd) {
        run.End = run.NextEnd;
        run.expandedEnd = true;
    }
    growEnds(run, 1, kRangePitch, !run.expandedStart, !run.expandedEnd);
}

// settle for runs whose values all lie in the picture's rows (fitsRowSearch): the same
// steps with a growth of one pixel, in unsigned shifts and masks. With one pixel an end
// moves unless it lies one short of the row's last column, and never past its row. Every
// choice is a select: which of the steps applies to a run varies from run to run.
inline void settleInRows(Range& run) {
    constexpr std::uint32_t kColumnMask = kRangePitch - 1;
    const bool moveStart = run.NextStart > 0 && !run.expandedStart;
    const bool moveEnd = run.NextEnd > 0 && !run.expandedEnd;
    const auto start = static_cast<std::uint32_t>(moveStart ? run.NextStart : run.Start);
    const auto end = static_cast<std::uint32_t>(moveEnd ? run.NextEnd : run.End);
    const bool expandedStart = run.expandedStart || moveStart;
    const bool expandedEnd = run.expandedEnd || moveEnd;
    const std::uint32_t grownStart = (start & kColumnMask) != 0 ? start - 1 : start;
    const std::uint32_t last = end > start ? end - 1 : start;
    const std::uint32_t rowEnd = (last / kRangePitch + 1) * kRangePitch;
    const std::uint32_t grownEnd = ((end + 1) & kColumnMask) == kColumnMask ? end : end + 1;
    run.Start = static_cast<std::int32_t>(expandedStart ? start : grownStart);
    run.End = static_cast<std::int32_t>(expandedEnd ? end : std::min(grownEnd, rowEnd));
    run.expandedStart = expandedStart;
    run.expandedEnd = expandedEnd;
}

// settleInRows for runs [begin, end).
void settleAllInRows(std::vector<Range>& runs, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        settleInRows(runs[i]);
    }
}

// Step 1 by comparing every pair of runs: kept for runs outside the picture's rows, where the
// row of a Start may change under step 1 and the row buckets below would not hold.
void pullTogetherByScan(std::vector<Range>& runs) {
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
        if (below != nullptr) {
            pullTogether(cur, *below);
        }
    }
}

// The faster forms of step 1 below rely on two facts. Only a run of the next row can be below
// a run (a greater Start exactly one row away), so a run need only search that row for its
// last connected run in index order. And step 1 never moves a Start out of its row (it moves
// one only to a pitch above a Start of the next row), so the rows can be gathered once. Runs
// are still visited and changed in index order, so each sees exactly the changes the scan
// would have made.

std::uint32_t rowOf(std::int32_t v) {
    return static_cast<std::uint32_t>(v) / kRangePitch;
}

enum class RunOrder { Unfit, RowOrder, AnyOrder };

// Unfit unless every value is an index of some row and no step 1 sum can overflow (rows and
// columns are then a shift and a mask); then whether the runs come row by row. One pass.
RunOrder runOrder(const std::vector<Range>& runs) {
    constexpr auto kHigh =
        static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max() - kRangePitch);
    // Gathered without a branch per run: nearly every run fits and follows the one before.
    int fits = 1;
    int sorted = 1;
    std::uint32_t previousRow = 0;
    for (const Range& run : runs) {
        // Negative values turn into large unsigned ones and fail the bound.
        const auto start = static_cast<std::uint32_t>(run.Start);
        const auto end = static_cast<std::uint32_t>(run.End);
        fits &= static_cast<int>(start <= kHigh) & static_cast<int>(end <= kHigh);
        const std::uint32_t row = start / kRangePitch;
        sorted &= static_cast<int>(row >= previousRow);
        previousRow = row;
    }
    if (fits == 0) {
        return RunOrder::Unfit;
    }
    return sorted != 0 ? RunOrder::RowOrder : RunOrder::AnyOrder;
}

std::int32_t colOf(std::int32_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) % kRangePitch);
}

// Pulls cur to the last connected run of the next row, whose runs at(0) ... at(count - 1) are
// given in index order (IsConnected with the rows known to be adjacent). Rows hold few runs,
// so all are tested without a branch on the outcome, which mispredicts often here.
template <typename At>
void pullToLastConnected(Range& cur, std::size_t count, At at) {
    const std::int32_t start = colOf(cur.Start);
    const std::int32_t end = colOf(cur.End);
    std::size_t last = count;
    for (std::size_t i = 0; i < count; ++i) {
        const Range& below = at(i);
        const bool connected =
            static_cast<int>(colOf(below.Start) < end) & static_cast<int>(start < colOf(below.End));
        last = connected ? i : last;
    }
    if (last != count) {
        pullTogether(cur, at(last));
    }
}

// One past the last of the runs from begin on whose Start lies in row, and in inOrder whether
// those runs lie left to right without overlapping, each with a column span that is not empty
// (an end on the row boundary has column 0 and fails). One loop for both: rows hold few runs,
// and the end of each loop is a branch hard to foresee.
std::size_t scanRow(const std::vector<Range>& runs, std::size_t begin, std::uint32_t row,
                    bool& inOrder) {
    std::int32_t previousEnd = 0;
    int ordered = 1;
    std::size_t i = begin;
    for (; i < runs.size() && rowOf(runs[i].Start) == row; ++i) {
        const std::int32_t start = colOf(runs[i].Start);
        const std::int32_t stop = colOf(runs[i].End);
        ordered &= static_cast<int>(start < stop) & static_cast<int>(start >= previousEnd);
        previousEnd = stop;
    }
    inOrder = ordered != 0;
    return i;
}

// Steps 1 to 3 for runs listed row by row, as level files list them: the current and the
// next row's runs are consecutive, found as k moves on. When both rows lie left to right,
// the runs of the next row that overlap a run are consecutive and the last of them is found
// by a pointer that only moves forward; otherwise every run of the next row is tested.
// A run is settled as soon as its own step 1 is done: only the row above writes its
// recorded moves, and only the row above reads its Start and End, both earlier. The result
// is that of one pass per step.
void widenInRowOrder(std::vector<Range>& runs) {
    const std::size_t n = runs.size();
    std::size_t rowEnd = 0;
    std::size_t nextEnd = 0;
    bool rowsInOrder = false;
    bool nextInOrder = false;
    std::size_t last = 0;  // in the next row: one past the last run starting before cur ends
    for (std::size_t k = 0; k < n; ++k) {
        if (k == rowEnd) {
            // A row that was the next one is this one now. Step 1 moves no Start of the next row,
            // so its extent and order found before hold.
            bool rowInOrder = nextInOrder;
            const std::uint32_t row = rowOf(runs[k].Start);
            if (nextEnd <= k) {
                rowEnd = scanRow(runs, k, row, rowInOrder);
            } else {
                rowEnd = nextEnd;
            }
            nextEnd = scanRow(runs, rowEnd, row + 1, nextInOrder);
            rowsInOrder = rowInOrder && nextInOrder;
            last = rowEnd;
        }
        Range& cur = runs[k];
        if (rowsInOrder) {
            const std::int32_t end = colOf(cur.End);
            while (last < nextEnd && colOf(runs[last].Start) < end) {
                ++last;
            }
            if (last > rowEnd && colOf(cur.Start) < colOf(runs[last - 1].End)) {
                pullTogether(cur, runs[last - 1]);
            }
        } else {
            pullToLastConnected(cur, nextEnd - rowEnd,
                                [&](std::size_t i) -> Range& { return runs[rowEnd + i]; });
        }
        settleInRows(cur);
    }
}

// Buffers of pullTogetherInAnyOrder, reused from region to region.
struct RowBuckets {
    // Run indices ordered by the row of their Start, then by index.
    std::vector<std::uint32_t> order;
    // Per run: the part of order that holds the runs of the next row.
    std::vector<std::uint32_t> nextBegin;
    std::vector<std::uint32_t> nextEnd;
};

// Step 1 for runs in any order: the runs are gathered by row first.
void pullTogetherInAnyOrder(std::vector<Range>& runs, RowBuckets& buckets) {
    const std::size_t n = runs.size();
    std::vector<std::uint32_t>& order = buckets.order;
    order.resize(n);
    std::iota(order.begin(), order.end(), 0U);
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
        return rowOf(runs[x].Start) < rowOf(runs[y].Start);
    });
    const auto rowAt = [&](std::size_t position) { return rowOf(runs[order[position]].Start); };
    buckets.nextBegin.resize(n);
    buckets.nextEnd.resize(n);
    for (std::size_t begin = 0, end = 0; begin < n; begin = end) {
        const std::uint32_t row = rowAt(begin);
        for (end = begin + 1; end < n && rowAt(end) == row; ++end) {
        }
        std::size_t nextEnd = end;
        for (; nextEnd < n && rowAt(nextEnd) == row + 1; ++nextEnd) {
        }
        for (std::size_t p = begin; p < end; ++p) {
            buckets.nextBegin[order[p]] = static_cast<std::uint32_t>(end);
            buckets.nextEnd[order[p]] = static_cast<std::uint32_t>(nextEnd);
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t first = buckets.nextBegin[k];
        pullToLastConnected(runs[k], buckets.nextEnd[k] - first,
                            [&](std::size_t i) -> Range& { return runs[order[first + i]]; });
    }
}

}  // namespace

void Range::Expand2(std::int32_t value, std::int32_t maxWidth, bool expandStart, bool expandEnd) {
    assert(maxWidth > 0 && value >= 0 && "Expand2: pass a positive row width and a growth >= 0");
    if (maxWidth <= 0 || value < 0) {
        return;
    }
    growEnds(*this, value, maxWidth, expandStart, expandEnd);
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

namespace {

void widenRuns(std::vector<Range>& runs, RowBuckets& buckets) {
    switch (runOrder(runs)) {
        case RunOrder::Unfit:
            pullTogetherByScan(runs);
            std::for_each(runs.begin(), runs.end(), settle);
            break;
        case RunOrder::RowOrder:
            widenInRowOrder(runs);
            break;
        case RunOrder::AnyOrder:
            pullTogetherInAnyOrder(runs, buckets);
            settleAllInRows(runs, 0, runs.size());
            break;
    }
}

}  // namespace

void widenRunsInRows(std::vector<Range>& runs, bool rowOrder) {
    if (rowOrder) {
        widenInRowOrder(runs);
    } else {
        RowBuckets buckets;
        pullTogetherInAnyOrder(runs, buckets);
        settleAllInRows(runs, 0, runs.size());
    }
}

void PictureData::ExpandRanges(PictureData& picture) {
    RowBuckets buckets;
    for (ColorData& color : picture.ColorDatas) {
        for (Region& region : color.Regions) {
            widenRuns(region.Ranges, buckets);
        }
    }
    // The runs moved: the first lookup builds the index afresh (a few milliseconds for the
    // largest pictures, well within the frame of the first tap), so loading does not pay
    // for it and a picture that is only shown never does.
    picture.regionIndex_.clear();
}

}  // namespace huebook
