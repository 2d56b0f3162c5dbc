#pragma once
// Raster images in memory and their files: SVG and PNG in, PNG and gzip out.
//
// Images here are in raster order: row 0 is the TOP row, as in PNG and SVG. The picture's
// level file counts rows from the bottom; that flip happens in one place only
// (picture_assembly.cpp, pictureRowOf). Every writer is deterministic: fixed compression
// levels, no timestamps.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/raster_image.h"

namespace huebook::tools {

// The images the builder reads, segments and writes (see model/raster_image.h).
using Image = RasterImage;

// Outcome of a read: the image, or why there is none.
struct [[nodiscard]] ImageResult {
    Image image;
    std::string error;
    bool ok() const { return error.empty(); }
};

// A box of an image's pixels, ends exclusive.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Rasterises an SVG at size x size RGBA (colours over white, alpha the art's coverage): what
// the drawing visibly draws is scaled to fit inside the square less `margin` pixels on every
// side and centred. `refit` names the box of an earlier rendering (with the same arguments)
// that is to fill the margin instead, when the art's extent is only known after segmenting.
ImageResult rasteriseSvg(const std::filesystem::path& file, int size, int margin,
                         const std::optional<PixelBox>& refit = std::nullopt);

// Reads a PNG and composites it onto white at size x size RGB: an image of exactly that size is
// kept pixel for pixel; any other is scaled (bilinear) to fit inside the margin and centred.
ImageResult readPngOnWhite(const std::filesystem::path& file, int size, int margin);

// Reads a PNG as it is (1 to 4 channels, 8 bits); used by tests and the contact sheet.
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
