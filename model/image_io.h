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
#include <string_view>
#include <vector>

#include "model/raster_image.h"

namespace huebook::authoring {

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

// Rasterises an SVG document given as text at size x size RGBA, one document unit a pixel
// (the document's own viewBox, if any, maps onto the square): used for what the builder
// draws itself.
ImageResult rasteriseSvgText(std::string_view svg, int size);

// Reads a PNG and composites it onto white at size x size RGB: an image of exactly that size is
// kept pixel for pixel; any other is scaled (bilinear) to fit inside the margin and centred.
ImageResult readPngOnWhite(const std::filesystem::path& file, int size, int margin);

// What an image brought from outside (a player's own file) may be: anything larger is refused
// from its header, before a pixel is decoded, so a hostile file cannot exhaust memory.
struct ImageLimits {
    std::uintmax_t maxFileBytes = 64u << 20;
    int maxSide = 16384;
    std::uint64_t maxPixels = 24'000'000;  // a 24-megapixel photo decodes to under 100 MB
};

enum class ImageFormat { Unknown, Png, Jpeg, Svg };

// The format by the file's first bytes, whatever its name says.
ImageFormat sniffImageFormat(const std::filesystem::path& file);

// Reads a PNG, JPEG or SVG within the limits and places it onto white at size x size RGB, as
// readPngOnWhite and rasteriseSvg do. The error says plainly why a file was refused.
ImageResult readImageOnWhite(const std::filesystem::path& file, int size, int margin,
                             const ImageLimits& limits = {});

// Composites an RGBA image onto white at size x size RGB: an image of exactly that size is kept
// pixel for pixel; any other is scaled (bilinear) to fit inside the margin and centred.
ImageResult fitOnWhite(const Image& rgba, int size, int margin);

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

}  // namespace huebook::authoring
