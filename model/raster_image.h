#pragma once
// An 8-bit raster image in memory, rows top-down as in PNG and SVG. Picture rows count from
// the bottom; the flip between the two happens where a level file is assembled.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace huebook {

// `channels` interleaved channels per pixel (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA), rows
// top-down without padding.
struct RasterImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;

    RasterImage() = default;
    RasterImage(int w, int h, int c, std::uint8_t fill = 0)
        : width(w), height(h), channels(c), pixels(static_cast<std::size_t>(w) * h * c, fill) {}
    std::uint8_t* at(int x, int y) {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
};

}  // namespace huebook
