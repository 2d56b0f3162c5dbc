#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/level_file.h"
#include "model/picture_data.h"

// A generated picture shaped like detailed line art, for benchmarks and equivalence tests: a
// wavy Voronoi partition of the picture with outlines of 1 to 3 pixels between the areas, and
// short detail strokes inside them that split their rows into several runs. The same options
// always give the same picture.
namespace huebook::synthetic {

struct PictureOptions {
    std::int32_t height = kRangePitch;
    // Voronoi cells, about one region each.
    std::int32_t cells = 1600;
    std::int32_t colors = 24;
    // Detail strokes, mostly upright, 6 to 26 pixels long.
    std::int32_t strokes = 19000;
    std::uint64_t seed = 1;
};

// A small deterministic generator (SplitMix64); the standard distributions differ between
// libraries, so they are not used.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound).
    std::int32_t below(std::int32_t bound) {
        return static_cast<std::int32_t>(next() % static_cast<std::uint64_t>(bound));
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t state_;
};

// The picture, indexed and not widened, as a level file would describe it.
inline PictureData makePicture(const PictureOptions& options) {
    constexpr std::int32_t kWidth = kRangePitch;
    const std::int32_t height = options.height;
    Random random(options.seed);

    // Seeds on a jittered grid, so that the cells have similar sizes.
    const double cell =
        std::sqrt(double{kWidth} * static_cast<double>(height) / std::max(options.cells, 1));
    const std::int32_t gridColumns = std::max(1, static_cast<std::int32_t>(kWidth / cell));
    const std::int32_t gridRows = std::max(1, static_cast<std::int32_t>(height / cell));
    const double cellWidth = double{kWidth} / gridColumns;
    const double cellHeight = static_cast<double>(height) / gridRows;
    std::vector<double> seedX(static_cast<std::size_t>(gridColumns) * gridRows);
    std::vector<double> seedY(seedX.size());
    for (std::int32_t gy = 0; gy < gridRows; ++gy) {
        for (std::int32_t gx = 0; gx < gridColumns; ++gx) {
            const std::size_t s = static_cast<std::size_t>(gy) * gridColumns + gx;
            seedX[s] = (gx + 0.1 + 0.8 * random.unit()) * cellWidth;
            seedY[s] = (gy + 0.1 + 0.8 * random.unit()) * cellHeight;
        }
    }

    // Wavy borders: every pixel is displaced by separable sine waves before the nearest seed
    // is looked up.
    const double amplitude = 0.25 * std::min(cellWidth, cellHeight);
    const double phase[4] = {random.unit() * 6.3, random.unit() * 6.3, random.unit() * 6.3,
                             random.unit() * 6.3};
    std::vector<double> shiftXByRow(static_cast<std::size_t>(height));
    std::vector<double> shiftYByRow(shiftXByRow.size());
    std::vector<double> shiftXByColumn(static_cast<std::size_t>(kWidth));
    std::vector<double> shiftYByColumn(shiftXByColumn.size());
    for (std::int32_t y = 0; y < height; ++y) {
        shiftXByRow[static_cast<std::size_t>(y)] = amplitude * std::sin(y * 0.045 + phase[0]);
        shiftYByRow[static_cast<std::size_t>(y)] = 0.5 * amplitude * std::sin(y * 0.11 + phase[1]);
    }
    for (std::int32_t x = 0; x < kWidth; ++x) {
        shiftXByColumn[static_cast<std::size_t>(x)] =
            0.5 * amplitude * std::sin(x * 0.13 + phase[2]);
        shiftYByColumn[static_cast<std::size_t>(x)] = amplitude * std::sin(x * 0.037 + phase[3]);
    }
    std::vector<std::int32_t> label(static_cast<std::size_t>(kWidth) * height);
    const auto at = [&](std::int32_t x, std::int32_t y) -> std::int32_t& {
        return label[static_cast<std::size_t>(y) * kWidth + x];
    };
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const double wx = x + shiftXByRow[static_cast<std::size_t>(y)] +
                              shiftXByColumn[static_cast<std::size_t>(x)];
            const double wy = y + shiftYByRow[static_cast<std::size_t>(y)] +
                              shiftYByColumn[static_cast<std::size_t>(x)];
            const std::int32_t gx =
                std::clamp(static_cast<std::int32_t>(wx / cellWidth), 0, gridColumns - 1);
            const std::int32_t gy =
                std::clamp(static_cast<std::int32_t>(wy / cellHeight), 0, gridRows - 1);
            double best = std::numeric_limits<double>::max();
            std::int32_t nearest = 0;
            for (std::int32_t ny = std::max(gy - 1, 0); ny <= std::min(gy + 1, gridRows - 1);
                 ++ny) {
                for (std::int32_t nx = std::max(gx - 1, 0); nx <= std::min(gx + 1, gridColumns - 1);
                     ++nx) {
                    const std::size_t s = static_cast<std::size_t>(ny) * gridColumns + nx;
                    const double dx = wx - seedX[s];
                    const double dy = wy - seedY[s];
                    if (dx * dx + dy * dy < best) {
                        best = dx * dx + dy * dy;
                        nearest = static_cast<std::int32_t>(s);
                    }
                }
            }
            at(x, y) = nearest;
        }
    }

    // Outlines: a pixel is line when an area change lies within the local line width to its
    // right or below; the width drifts between 1 and 3 across the picture.
    constexpr std::int32_t kLine = -1;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const std::int32_t lineWidth = 1 + ((x >> 7) + (y >> 7)) % 3;
            const std::int32_t own = at(x, y);
            bool line = false;
            for (std::int32_t d = 1; d <= lineWidth && !line; ++d) {
                line = (x + d < kWidth && at(x + d, y) != own && at(x + d, y) != kLine) ||
                       (y + d < height && at(x, y + d) != own);
            }
            if (line) {
                at(x, y) = kLine;
            }
        }
    }
    for (std::int32_t s = 0; s < options.strokes; ++s) {
        const double length = 6 + random.below(21);
        const double angle = 1.5708 + (random.unit() - 0.5) * 1.2;
        const std::int32_t thickness = 1 + random.below(2);
        const double x0 = random.below(kWidth);
        const double y0 = random.below(height);
        for (double t = 0; t < length; t += 0.5) {
            const std::int32_t x = static_cast<std::int32_t>(x0 + t * std::cos(angle));
            const std::int32_t y = static_cast<std::int32_t>(y0 + t * std::sin(angle));
            for (std::int32_t d = 0; d < thickness; ++d) {
                if (x + d >= 0 && x + d < kWidth && y >= 0 && y < height) {
                    at(x + d, y) = kLine;
                }
            }
        }
    }

    // Runs of each area, row by row as a level file lists them.
    std::vector<std::vector<Range>> runs(seedX.size());
    for (std::int32_t y = 0; y < height; ++y) {
        std::int32_t x = 0;
        while (x < kWidth) {
            const std::int32_t own = at(x, y);
            std::int32_t end = x + 1;
            while (end < kWidth && at(end, y) == own) {
                ++end;
            }
            if (own != kLine) {
                runs[static_cast<std::size_t>(own)].emplace_back(y * kWidth + x, y * kWidth + end);
            }
            x = end;
        }
    }

    PictureData picture;
    picture.Width = kWidth;
    picture.Height = height;
    picture.ColorDatas.resize(static_cast<std::size_t>(std::max(options.colors, 1)));
    for (ColorData& color : picture.ColorDatas) {
        color.Color = Color32{static_cast<std::uint8_t>(random.below(256)),
                              static_cast<std::uint8_t>(random.below(256)),
                              static_cast<std::uint8_t>(random.below(256)), 255};
    }
    for (std::vector<Range>& areaRuns : runs) {
        if (areaRuns.empty()) {
            continue;
        }
        Region region;
        region.Ranges = std::move(areaRuns);
        // Bounds and label as the authoring tool stores them; the label goes to the centre, as
        // placing it properly is not what these pictures are for.
        std::int32_t minX = kWidth;
        std::int32_t minY = height;
        std::int32_t maxX = 0;
        std::int32_t maxY = 0;
        for (const Range& run : region.Ranges) {
            minX = std::min(minX, run.Start % kWidth);
            minY = std::min(minY, run.Start / kWidth);
            maxX = std::max(maxX, (run.End - 1) % kWidth + 1);
            maxY = std::max(maxY, run.Start / kWidth);
        }
        region.Bounds = Rect::MinMaxRect(static_cast<float>(minX), static_cast<float>(minY),
                                         static_cast<float>(maxX), static_cast<float>(maxY + 1));
        region.NumberPosition = region.Bounds.center();
        region.NumberSize = std::max(1, std::min(maxX - minX, maxY + 1 - minY) / 3);
        picture.ColorDatas[static_cast<std::size_t>(random.below(options.colors))]
            .Regions.push_back(std::move(region));
    }
    picture.indexRegions();
    return picture;
}

// The bytes of a level file holding picture.
inline std::vector<std::uint8_t> levelFileBytes(const PictureData& picture) {
    BinaryWriter writer;
    picture.Serialize(writer);
    return writer.bytes();
}

}  // namespace huebook::synthetic
