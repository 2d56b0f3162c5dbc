// Authoring tools: produce a region's stored Bounds, NumberPosition and NumberSize from its
// runs. The game never runs them while playing.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <limits>
#include <vector>

#include "model/picture_data.h"

namespace huebook {

bool Region::CalibrateBounds(std::int32_t lineWidth, [[maybe_unused]] std::int32_t lineHeight) {
    assert(lineWidth > 0 && "CalibrateBounds: pass the picture's row pitch as lineWidth");
    if (lineWidth <= 0) {
        return false;
    }
    // Without runs the minimum and maximum seeds below would survive as bounds. The empty grid
    // still resets the label fields, and the result is true because no run lies outside it.
    if (Ranges.empty()) {
        Bounds = Rect{};
        return FindNumberPosition(lineWidth, 0, 0, 0, 0);
    }
    const auto col = [lineWidth](std::int32_t v) { return v % lineWidth; };
    const auto row = [lineWidth](std::int32_t v) { return v / lineWidth; };
    std::int32_t minCol = std::numeric_limits<std::int32_t>::max();
    std::int32_t minRow = std::numeric_limits<std::int32_t>::max();
    std::int32_t maxColEnd = std::numeric_limits<std::int32_t>::min();
    std::int32_t maxRowEnd = std::numeric_limits<std::int32_t>::min();
    for (const Range& run : Ranges) {
        minCol = std::min(minCol, col(run.Start));
        minRow = std::min(minRow, row(run.Start));
        // Measured on the last pixel: a run that reaches the right edge ends on the next row's
        // boundary, where col(End) would be 0 and row(End) one row too far.
        const bool empty = run.End <= run.Start;
        // For pitch 2048 and run [2040, 2048), the last pixel is 2047, giving an exclusive column
        // end of 2048 and row 0. An empty run has no last pixel, so its End is used as it is.
        maxColEnd = std::max(maxColEnd, empty ? col(run.End) : col(run.End - 1) + 1);
        maxRowEnd = std::max(maxRowEnd, empty ? row(run.End) : row(run.End - 1));
    }
    Bounds = Rect::MinMaxRect(static_cast<float>(minCol), static_cast<float>(minRow),
                              static_cast<float>(maxColEnd), static_cast<float>(maxRowEnd) + 1.0F);
    // Sizes in 64 bits: rows of arbitrary authoring input may be far apart.
    const auto size = [](std::int32_t from, std::int32_t to) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(
            std::int64_t{to} - from + 1, std::numeric_limits<std::int32_t>::max()));
    };
    return FindNumberPosition(lineWidth, minCol, minRow, size(minCol, maxColEnd),
                              size(minRow, maxRowEnd));
}

bool Region::FindNumberPosition(std::int32_t lineWidth, std::int32_t regionX, std::int32_t regionY,
                                std::int32_t regionWidth, std::int32_t regionHeight) {
    assert(lineWidth > 0 && "FindNumberPosition: pass the picture's row pitch as lineWidth");
    // Also guards release builds, where a zero pitch would divide by zero below; the label fields
    // stay unchanged.
    if (lineWidth <= 0) {
        return false;
    }
    // Negative sizes count as an empty grid, and 64 bits keep the product of two int32 sizes from
    // overflowing.
    const std::int64_t width = std::max(regionWidth, 0);
    const std::int64_t height = std::max(regionHeight, 0);
    std::vector<std::uint8_t> marked(static_cast<std::size_t>(width * height), 0);
    bool allInside = true;
    for (const Range& run : Ranges) {
        if (run.End <= run.Start) {
            continue;
        }
        const std::int64_t first = std::int64_t{run.Start % lineWidth} - regionX;
        const std::int64_t last = first + (std::int64_t{run.End} - run.Start);  // exclusive
        const std::int64_t y = std::int64_t{run.Start / lineWidth} - regionY;
        // A run across rows keeps counting columns past its row: at pitch 2048, [2046, 2050) on a
        // full-width grid has last = 2050, so it is reported and only columns 2046 and 2047 are
        // marked.
        if (y < 0 || y >= height || first < 0 || last > width) {
            allInside = false;
            // A row outside the grid would index outside marked; columns outside are clipped by
            // the loop below.
            if (y < 0 || y >= height) {
                continue;
            }
        }
        for (std::int64_t x = std::max<std::int64_t>(first, 0); x < std::min(last, width); ++x) {
            marked[static_cast<std::size_t>(y * width + x)] = 1;
        }
    }

    // Cleared so that a larger rectangle from an earlier call cannot win.
    MaxRect = Rect{};
    // Judges by the shorter side, so 5 x 5 beats 20 x 4.
    const auto consider = [this](const Rect& candidate) {
        // Ties go to the later candidate.
        if (std::min(candidate.width, candidate.height) >=
            std::min(MaxRect.width, MaxRect.height)) {
            MaxRect = candidate;
        }
    };
    // Largest rectangle under the histogram of marked column heights, row by row.
    std::vector<std::int32_t> h(static_cast<std::size_t>(width), 0);
    // Column numbers whose heights never decrease from bottom to top. Each column is pushed and
    // popped once per row, so the search takes time proportional to the number of cells.
    std::vector<std::int64_t> stack;
    stack.reserve(static_cast<std::size_t>(width));
    for (std::int64_t i = 0; i < height; ++i) {
        for (std::int64_t j = 0; j < width; ++j) {
            std::int32_t& column = h[static_cast<std::size_t>(j)];
            // Counts the marked cells ending at row i without a gap; an unmarked cell restarts the
            // count.
            column = marked[static_cast<std::size_t>(i * width + j)] != 0 ? column + 1 : 0;
        }
        // Takes the top column as the lowest of a rectangle that reaches left to just after the
        // next column on the stack. With heights 2, 3, 1 at row 4, column 2 first pops column 1
        // (rows 2 to 4), then column 0, which spans columns 0 to 1 and rows 3 to 4.
        const auto popInto = [&](std::int64_t right) {
            const std::int64_t top = stack.back();
            stack.pop_back();
            const std::int64_t left = stack.empty() ? 0 : stack.back() + 1;
            const std::int64_t bottom = i + 1 - h[static_cast<std::size_t>(top)];
            consider(Rect::MinMaxRect(static_cast<float>(left), static_cast<float>(bottom),
                                      static_cast<float>(right), static_cast<float>(i)));
        };
        for (std::int64_t j = 0; j < width; ++j) {
            // Taller columns cannot extend through column j, so their rectangles end at j - 1.
            // Equal heights stay, and the earliest of them later yields the full width.
            while (!stack.empty() &&
                   h[static_cast<std::size_t>(stack.back())] > h[static_cast<std::size_t>(j)]) {
                popInto(j - 1);
            }
            stack.push_back(j);
        }
        // The columns left reach the right edge. Emptying the stack also readies it for the next
        // row.
        while (!stack.empty()) {
            popInto(width - 1);
        }
    }

    const Vector2 center = MaxRect.center();
    // MaxRect stays in grid cells; only the label position is shifted back to picture pixels.
    NumberPosition =
        Vector2{center.x + static_cast<float>(regionX), center.y + static_cast<float>(regionY)};
    NumberSize = static_cast<std::int32_t>(std::min(MaxRect.width, MaxRect.height));
    return allInside;
}

}  // namespace huebook
