// The point lookup index: runs by row and 64-column span, and a coarse grid of region Bounds.

#include "model/picture_data_index.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "model/picture_data.h"

namespace huebook {
namespace {

// Cells of 32 x 32 pixels: a few regions per cell on detailed pictures, 4096 cells on 2048 x 2048.
constexpr std::int32_t kCellShift = 5;
// Rows are cut into spans of 64 columns: a few runs each on detailed pictures.
constexpr std::int32_t kSpanShift = 6;
// Columns are stored in 16 bits; taller pictures than any level file are left to the scan.
constexpr std::int32_t kMaxIndexedWidth = std::numeric_limits<std::uint16_t>::max();
constexpr std::int32_t kMaxIndexedHeight = 1 << 16;

// The integer coordinates c in [0, size) with min <= c < max, compared as floats like
// Rect::Contains; false when there are none (also for NaN).
bool integerSpan(float min, float max, std::int32_t size, std::int32_t& first, std::int32_t& last) {
    const double lo = std::max(std::ceil(static_cast<double>(min)), 0.0);
    const double hi = std::min(std::ceil(static_cast<double>(max)) - 1.0, size - 1.0);
    if (!(lo <= hi)) {
        return false;
    }
    first = static_cast<std::int32_t>(lo);
    last = static_cast<std::int32_t>(hi);
    return true;
}

}  // namespace

void RegionIndex::clear() {
    *this = RegionIndex{};
}

void RegionIndex::build(const std::vector<Region*>& regions, std::int32_t width,
                        std::int32_t height) {
    clear();
    built_ = true;
    width_ = width;
    height_ = height;
    bounds_.reserve(regions.size());
    colors_.reserve(regions.size());
    for (const Region* region : regions) {
        bounds_.push_back(region->Bounds);
        colors_.push_back(region->ColorIndex);
    }
    usable_ = width > 0 && width <= kMaxIndexedWidth && height > 0 && height <= kMaxIndexedHeight &&
              buildSpans(regions);
    if (!usable_) {
        spanBegin_.clear();
        spans_.clear();
        return;
    }
    buildGrid();
}

bool RegionIndex::buildSpans(const std::vector<Region*>& regions) {
    const std::int64_t pixels = std::int64_t{width_} * height_;
    spansPerRow_ = ((width_ - 1) >> kSpanShift) + 1;
    // Pictures are 2048 pixels wide: a shift instead of a division per run.
    const bool powerOfTwo = (width_ & (width_ - 1)) == 0;
    const int shift = std::countr_zero(static_cast<std::uint32_t>(width_));
    // Calls visit(span index, entry) for each 64-column span a run crosses; false for a run
    // across rows.
    const auto forEachSpan = [&](const Range& run, std::int32_t region, auto visit) {
        const std::int64_t from = std::max<std::int64_t>(run.Start, 0);
        const std::int64_t to = std::min<std::int64_t>(run.End, pixels);
        if (from >= to) {
            return true;
        }
        const std::int64_t row = powerOfTwo ? from >> shift : from / width_;
        if ((powerOfTwo ? (to - 1) >> shift : (to - 1) / width_) != row) {
            return false;  // only a picture built in memory; loaded runs keep to one row
        }
        const auto start = static_cast<std::int32_t>(from - row * width_);
        const auto end = static_cast<std::int32_t>(to - row * width_);
        const Span entry{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(end),
                         region};
        const std::size_t rowFirst = static_cast<std::size_t>(row) * spansPerRow_;
        for (std::int32_t i = start >> kSpanShift; i <= (end - 1) >> kSpanShift; ++i) {
            visit(rowFirst + static_cast<std::size_t>(i), entry);
        }
        return true;
    };
    spanBegin_.assign(static_cast<std::size_t>(height_) * spansPerRow_ + 1, 0);
    for (const Region* region : regions) {
        for (const Range& run : region->Ranges) {
            if (!forEachSpan(run, 0,
                             [&](std::size_t span, const Span&) { ++spanBegin_[span + 1]; })) {
                return false;
            }
        }
    }
    for (std::size_t i = 1; i < spanBegin_.size(); ++i) {
        spanBegin_[i] += spanBegin_[i - 1];
    }
    // Filled in AllRegions order, so the first holder found in a span is the first region.
    spans_.resize(spanBegin_.back());
    std::vector<std::uint32_t> fill(spanBegin_.begin(), spanBegin_.end() - 1);
    for (std::size_t g = 0; g < regions.size(); ++g) {
        for (const Range& run : regions[g]->Ranges) {
            forEachSpan(run, static_cast<std::int32_t>(g),
                        [&](std::size_t span, const Span& entry) { spans_[fill[span]++] = entry; });
        }
    }
    return true;
}

void RegionIndex::buildGrid() {
    gridColumns_ = ((width_ - 1) >> kCellShift) + 1;
    const std::int32_t gridRows = ((height_ - 1) >> kCellShift) + 1;
    const std::size_t cells = static_cast<std::size_t>(gridColumns_) * gridRows;
    cellBegin_.assign(cells + 1, 0);
    // Two passes over the same cell spans: count, then fill in AllRegions order.
    const auto forEachCell = [&](std::size_t g, auto visit) {
        const Rect& bounds = bounds_[g];
        std::int32_t x0 = 0;
        std::int32_t x1 = 0;
        std::int32_t y0 = 0;
        std::int32_t y1 = 0;
        if (!integerSpan(bounds.xMin(), bounds.xMax(), width_, x0, x1) ||
            !integerSpan(bounds.yMin(), bounds.yMax(), height_, y0, y1)) {
            return;
        }
        for (std::int32_t cy = y0 >> kCellShift; cy <= y1 >> kCellShift; ++cy) {
            for (std::int32_t cx = x0 >> kCellShift; cx <= x1 >> kCellShift; ++cx) {
                visit(static_cast<std::size_t>(cy) * gridColumns_ + cx);
            }
        }
    };
    for (std::size_t g = 0; g < bounds_.size(); ++g) {
        forEachCell(g, [&](std::size_t cell) { ++cellBegin_[cell + 1]; });
    }
    for (std::size_t c = 1; c < cellBegin_.size(); ++c) {
        cellBegin_[c] += cellBegin_[c - 1];
    }
    cellRegions_.resize(cellBegin_.back());
    std::vector<std::uint32_t> fill(cellBegin_.begin(), cellBegin_.end() - 1);
    for (std::size_t g = 0; g < bounds_.size(); ++g) {
        forEachCell(g, [&](std::size_t cell) {
            cellRegions_[fill[cell]++] = static_cast<std::int32_t>(g);
        });
    }
}

template <typename Accept>
std::int32_t RegionIndex::firstHolder(std::int32_t x, std::int32_t y, Accept accept) const {
    const std::size_t span = static_cast<std::size_t>(y) * spansPerRow_ + (x >> kSpanShift);
    for (std::uint32_t i = spanBegin_[span]; i < spanBegin_[span + 1]; ++i) {
        const Span& entry = spans_[i];
        if (entry.start <= x && x < entry.end && accept(entry.region)) {
            return entry.region;
        }
    }
    return kNone;
}

std::int32_t RegionIndex::findAnyColor(std::int32_t x, std::int32_t y) const {
    if (!usable_ || x < 0 || x >= width_ || y < 0 || y >= height_) {
        return kUnknown;
    }
    const Vector2 point{static_cast<float>(x), static_cast<float>(y)};
    const std::size_t cell =
        static_cast<std::size_t>(y >> kCellShift) * gridColumns_ + (x >> kCellShift);
    std::int32_t first = kNone;
    int inBounds = 0;
    for (std::uint32_t i = cellBegin_[cell]; i < cellBegin_[cell + 1] && inBounds < 2; ++i) {
        const std::int32_t g = cellRegions_[i];
        if (bounds_[static_cast<std::size_t>(g)].Contains(point)) {
            first = inBounds == 0 ? g : first;
            ++inBounds;
        }
    }
    if (inBounds < 2) {
        return first;
    }
    return firstHolder(
        x, y, [&](std::int32_t g) { return bounds_[static_cast<std::size_t>(g)].Contains(point); });
}

std::int32_t RegionIndex::findInColor(std::int32_t x, std::int32_t y,
                                      std::int32_t colorIndex) const {
    if (!usable_ || y < 0 || y >= height_) {
        return kUnknown;
    }
    if (x < 0 || x >= width_) {
        return kNone;  // a column outside the picture names no pixel
    }
    return firstHolder(
        x, y, [&](std::int32_t g) { return colors_[static_cast<std::size_t>(g)] == colorIndex; });
}

std::size_t RegionIndex::memoryBytes() const {
    return bounds_.capacity() * sizeof(Rect) + colors_.capacity() * sizeof(std::int32_t) +
           spanBegin_.capacity() * sizeof(std::uint32_t) + spans_.capacity() * sizeof(Span) +
           cellBegin_.capacity() * sizeof(std::uint32_t) +
           cellRegions_.capacity() * sizeof(std::int32_t);
}

}  // namespace huebook
