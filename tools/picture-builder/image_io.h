#pragma once
// Raster images in memory and their files: SVG and PNG in, PNG and gzip out.
//
// Images here are in raster order: row 0 is the TOP row, as in PNG and SVG. The picture's
// level file counts rows from the bottom; that flip happens in one place only
// (picture_assembly.cpp, pictureRowOf). Every writer is deterministic: fixed compression
// levels, no timestamps.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace huebook::tools {

// An 8-bit image with `channels` interleaved channels per pixel (1 grey, 2 grey + alpha,
// 3 RGB, 4 RGBA), rows top-down without padding.
struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;

    Image() = default;
    Image(int w, int h, int c, std::uint8_t fill = 0)
        : width(w), height(h), channels(c), pixels(static_cast<std::size_t>(w) * h * c, fill) {}
    std::uint8_t* at(int x, int y) {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
};

// Outcome of a read: the image, or why there is none.
struct [[nodiscard]] ImageResult {
    Image image;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Rasterises an SVG onto white at size x size RGB: the drawing's ink is scaled to fit inside
// the square less `margin` pixels on every side and centred.
ImageResult rasteriseSvg(const std::filesystem::path& file, int size, int margin);

// Reads a PNG and composites it onto white at size x size RGB: an image of exactly that size is
// kept pixel for pixel; any other is scaled (bilinear) to fit inside the margin and centred.
ImageResult readPngOnWhite(const std::filesystem::path& file, int size, int margin);

// The largest side of a PNG the builder reads: four times the picture's.
inline constexpr unsigned kMaxArtSide = 4 * 2048;

// Reads a PNG as it is (1 to 4 channels, 8 bits); used by tests and the contact sheet. A side
// above kMaxArtSide is refused before any pixel is read.
ImageResult readPng(const std::filesystem::path& file);

// Writes an image as an 8-bit PNG at zlib level 9 with no time chunk. Returns an error text,
// empty on success.
std::string writePng(const std::filesystem::path& file, const Image& image);

// The bytes wrapped in gzip with modification time 0, OS byte 255 (unknown) and deflate
// level 9, so the same bytes always give the same file.
std::vector<std::uint8_t> gzipBytes(std::span<const std::uint8_t> bytes);

// Writes bytes to a file; returns an error text, empty on success.
std::string writeFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// Box-filters an image down by an integer factor (width and height must divide by it).
Image downscale(const Image& image, int factor);

}  // namespace huebook::tools
