#pragma once
// Pixels on the CPU: 8-bit RGBA colours in a width x height grid.
//
// Row order, once for the whole graphics layer: row 0 is the bottom row as the
// player sees it, as in GL (texel (x, y) of a texture, pixel (x, y) of a
// read-back, uv (0, 0) in a shader are all the lower-left corner). Files in
// formats that store the top row first (PNG) are flipped on encode and decode,
// so a picture shows the same way up on screen and in the file.

#include <cstdint>
#include <span>
#include <vector>

namespace engine::gfx {

// One pixel: red, green, blue, alpha, each 0 to 255, laid out as four bytes.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Rgba8&) const = default;
};
static_assert(sizeof(Rgba8) == 4, "Rgba8 must be four tightly packed bytes");

// A rectangle of whole pixels, corner (x, y) counted from the lower-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// A CPU image; pixels hold width x height colours, row 0 (the bottom row) first.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;

    // A bitmap of that size filled with one colour; empty for a size below 1.
    static Bitmap filled(int width, int height, Rgba8 colour = {});
    // The bitmap of tightly packed RGBA bytes (any 4-byte colour array, e.g. a
    // picture's colours); empty when the byte count does not match the size.
    static Bitmap fromBytes(int width, int height, std::span<const std::uint8_t> rgba);

    bool empty() const { return pixels.empty(); }
    // The pixel in column x of row y (row 0 at the bottom); asserts it is inside.
    Rgba8& at(int x, int y);
    const Rgba8& at(int x, int y) const;
    // The same pixels as bytes, r g b a per pixel.
    std::span<const std::uint8_t> bytes() const;

    bool operator==(const Bitmap&) const = default;
};

// The bitmap upside down (row 0 becomes the last row).
Bitmap flippedVertically(const Bitmap& bitmap);

// Lays watermark over background with its alpha: every pixel p under a
// watermark pixel q becomes p + (q - p) x q.alpha, channel by channel including
// alpha. The watermark's rows land on the background's top rows (its row 0 on
// row H - h); only the part that overlaps the background is used.
void overlay(Bitmap& background, const Bitmap& watermark);

}  // namespace engine::gfx
