#pragma once
// PNG files from and to bitmaps and textures, with libpng.
//
// PNG stores the top row first and our bitmaps the bottom row first (see
// bitmap.h), so encoding and decoding flip: an image looks the same way up
// in a viewer as on screen. Decoding accepts any PNG (palette, grey, 16-bit,
// with or without alpha) and gives 8-bit RGBA. Corrupt or oversized input
// logs a "[PngCodec]" line and gives an empty result; writes are atomic
// (engine::files), so a crash leaves the old file or the new one.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/gfx/bitmap.h"
#include "engine/gfx/texture.h"

namespace engine {
class Resources;
}

namespace engine::gfx {

// Largest side accepted when decoding: larger claims are refused before any
// pixel memory is taken, so a hostile header cannot exhaust memory.
inline constexpr int kMaxPngSide = 16384;

// The PNG bytes of the bitmap; empty for an empty bitmap or on failure.
std::vector<std::uint8_t> encodePng(const Bitmap& bitmap);
// The bitmap a PNG holds; nothing when the bytes are no readable PNG.
std::optional<Bitmap> decodePng(std::span<const std::uint8_t> bytes);

// Encodes and writes atomically, creating parent folders; false on failure.
bool savePng(const std::filesystem::path& path, const Bitmap& bitmap);
// Reads the texture back and saves it.
bool saveTexturePng(const std::filesystem::path& path, TextureSource& texture);
// The bitmap in a PNG file; nothing (and a log line) when it is missing or corrupt.
std::optional<Bitmap> loadPng(const std::filesystem::path& path);

// A new texture of a PNG file, or of a PNG in the assets by resource path;
// null (and a log line) when missing or corrupt.
std::shared_ptr<Texture> loadPngTexture(const std::filesystem::path& path,
                                        Filter filter = Filter::Bilinear,
                                        Mipmaps mipmaps = Mipmaps::No);
std::shared_ptr<Texture> loadPngTextureResource(const Resources& resources, std::string_view path,
                                                Filter filter = Filter::Bilinear,
                                                Mipmaps mipmaps = Mipmaps::No);

}  // namespace engine::gfx
