#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/geometry.h"

namespace huebook {

struct Region;

// Answers a picture's point lookups without visiting every region: each row cut into spans of
// 64 columns listing the runs that cross them, and a grid of 32 x 32 pixel cells listing the
// regions whose Bounds reach each cell, both in AllRegions order. It copies what it needs
// (Bounds, colour, runs) and names regions by their AllRegions position, so it stays valid when
// the picture moves but not when regions change: rebuild it then. Memory: 8 bytes per run and
// 64-column span it crosses, 20 bytes per region, 4 bytes per 64 pixels of a row and per cell,
// and 4 bytes per cell a region's Bounds reach; 3.4 MB for the benchmarks'
// 2048 x 2048 picture with 312,000 runs.
class RegionIndex {
public:
    // Lookup answers besides an AllRegions position.
    static constexpr std::int32_t kNone = -1;
    // The point lies outside the indexed pixels, or the picture has runs the row table cannot
    // hold (a run across rows): the caller must scan.
    static constexpr std::int32_t kUnknown = -2;

    // Indexes regions (AllRegions order) of a picture of width x height pixels; runs are linear
    // indices with width as the pitch, as the lookups compute them.
    void build(const std::vector<Region*>& regions, std::int32_t width, std::int32_t height);
    // Forgets everything; isBuilt() is false until the next build.
    void clear();
    bool isBuilt() const { return built_; }
    // Number of regions indexed by the last build.
    std::size_t regionCount() const { return bounds_.size(); }

    // The any-colour lookup: the only region whose Bounds hold (x, y), else the first whose
    // runs hold the pixel and whose Bounds hold the point; kNone or kUnknown.
    std::int32_t findAnyColor(std::int32_t x, std::int32_t y) const;
    // The first region of colour colorIndex whose runs hold pixel (x, y); kNone or kUnknown.
    std::int32_t findInColor(std::int32_t x, std::int32_t y, std::int32_t colorIndex) const;

    // Bytes held by the tables.
    std::size_t memoryBytes() const;

private:
    // A run's columns [start, end) within one row, and its region.
    struct Span {
        std::uint16_t start = 0;
        std::uint16_t end = 0;
        std::int32_t region = 0;
    };

    // First AllRegions position among the runs holding pixel (x, y) that accept() takes.
    template <typename Accept>
    std::int32_t firstHolder(std::int32_t x, std::int32_t y, Accept accept) const;
    bool buildSpans(const std::vector<Region*>& regions);
    void buildGrid();

    bool built_ = false;
    // False when lookups must scan: a size the tables do not cover, or a run across rows.
    bool usable_ = false;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t spansPerRow_ = 0;
    std::int32_t gridColumns_ = 0;
    std::vector<Rect> bounds_;
    std::vector<std::int32_t> colors_;
    // spans_[spanBegin_[s] .. spanBegin_[s + 1]) are the runs crossing span s (row y, columns
    // 64 * i to 64 * i + 63, s = y * spansPerRow_ + i).
    std::vector<std::uint32_t> spanBegin_;
    std::vector<Span> spans_;
    // cellRegions_[cellBegin_[c] .. cellBegin_[c + 1]) are the regions whose Bounds hold a
    // pixel of cell c.
    std::vector<std::uint32_t> cellBegin_;
    std::vector<std::int32_t> cellRegions_;
};

}  // namespace huebook
