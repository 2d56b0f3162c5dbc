/*
 * Creates, addresses, flips and blends CPU images stored as one row-after-row array. Sizes below 1
 * or mismatched byte counts give an empty bitmap instead of an error. overlay() works in place on
 * the background, through at() and a per-channel blend.
 */
#include "engine/gfx/bitmap.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace engine::gfx {

Bitmap Bitmap::filled(int width, int height, Rgba8 colour) {
    if (width < 1 || height < 1)
        return {};
    return Bitmap{width, height,
                  std::vector<Rgba8>(static_cast<std::size_t>(width) * height, colour)};
}

Bitmap Bitmap::fromBytes(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width < 1 || height < 1 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return {};
    Bitmap bitmap = filled(width, height);
    // A plain byte copy works because Rgba8 is asserted to be exactly four packed bytes.
    std::memcpy(bitmap.pixels.data(), rgba.data(), rgba.size());
    return bitmap;
}

Rgba8& Bitmap::at(int x, int y) {
    assert(x >= 0 && x < width && y >= 0 && y < height && "Bitmap::at outside the bitmap");
    // Widening y first keeps the product out of int range limits; in a bitmap 4 wide, (1, 2) is
    // index 9.
    return pixels[static_cast<std::size_t>(y) * width + x];
}

const Rgba8& Bitmap::at(int x, int y) const {
    assert(x >= 0 && x < width && y >= 0 && y < height && "Bitmap::at outside the bitmap");
    return pixels[static_cast<std::size_t>(y) * width + x];
}

std::span<const std::uint8_t> Bitmap::bytes() const {
    // A view, not a copy: it is valid only while pixels is neither resized nor destroyed.
    return {reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size() * sizeof(Rgba8)};
}

Bitmap flippedVertically(const Bitmap& bitmap) {
    Bitmap flipped = bitmap;
    for (int y = 0; y < bitmap.height; ++y) {
        std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(y) * bitmap.width,
                    bitmap.width,
                    flipped.pixels.begin() +
                        static_cast<std::ptrdiff_t>(bitmap.height - 1 - y) * bitmap.width);
    }
    return flipped;
}

namespace {

// Blends one channel as fractions and rounds back half to even, like every
// other fraction-to-byte conversion of the game.
std::uint8_t blendChannel(std::uint8_t p, std::uint8_t q, float alpha) {
    float pf = p / 255.0f;
    float qf = q / 255.0f;
    // With p = 100, q = 200 and a watermark alpha of 128, the result is about 150.2 and rounds to
    // 150.
    float value = std::clamp(pf + (qf - pf) * alpha, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::nearbyint(value * 255.0f));
}

}  // namespace

void overlay(Bitmap& background, const Bitmap& watermark) {
    int columns = std::min(background.width, watermark.width);
    // Watermark row j lands on background row H - h + j; rows that would fall
    // below the background (a taller watermark) are skipped.
    int firstRow = std::max(0, watermark.height - background.height);
    for (int j = firstRow; j < watermark.height; ++j) {
        // With H = 10 and h = 4, row 0 lands on row 6. With h = 12 the loop starts at j = 2, which
        // lands on row 0, so the watermark's lowest two rows are dropped.
        int row = background.height - watermark.height + j;
        for (int i = 0; i < columns; ++i) {
            Rgba8& p = background.at(i, row);
            const Rgba8& q = watermark.at(i, j);
            float alpha = q.a / 255.0f;
            p = {blendChannel(p.r, q.r, alpha), blendChannel(p.g, q.g, alpha),
                 blendChannel(p.b, q.b, alpha), blendChannel(p.a, q.a, alpha)};
        }
    }
}

}  // namespace engine::gfx
