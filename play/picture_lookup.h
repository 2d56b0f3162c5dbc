#pragma once
// The encodings the picture renderer and the colour numbers overlay share: the
// lookup index of a region, the index-texture pixel that names it, the table
// entry of a colour, and the device rule that turns upscaling off. Plain
// functions with no GL, so logic tests need no context.

#include <cstdint>
#include <string_view>

#include "engine/gfx/bitmap.h"
#include "model/geometry.h"

namespace huebook {

// Side of the square lookup table, and its largest index.
inline constexpr int MaxLookupSize = 256;
inline constexpr std::int32_t MaxLookupIndex = 65535;
// Entry 0 and every index-texture pixel outside all regions.
inline constexpr engine::gfx::Rgba8 ColorBlack{0, 0, 0, 255};
// The entry of a region that is not coloured yet.
inline constexpr engine::gfx::Rgba8 ColorWhite{255, 255, 255, 255};
// What a white palette colour is stored as, so it differs from ColorWhite.
inline constexpr engine::gfx::Rgba8 kColorColoredWhite{230, 230, 230, 255};

// x + y * 256 + 256, at most MaxLookupIndex: x is the region's index within its
// colour, y the colour index.
std::int32_t GetLookupIndex(std::int32_t x, std::int32_t y);
// The index-texture pixel of region (colorIndex, index): red (colorIndex + 1)
// mod 256, green index mod 256, blue 0, alpha 255.
engine::gfx::Rgba8 sourcePixel(std::int32_t colorIndex, std::int32_t index);
// Whether a palette colour counts as white (all four channels at full).
bool isWhiteColor(Color32 color);
// The table entry of a coloured region: its colour with alpha 255, or
// kColorColoredWhite for a white colour.
engine::gfx::Rgba8 coloredEntry(Color32 color);
// The upscale factor for a graphics device: 1 for an Adreno whose decimal
// digits, joined, make a number below 520; otherwise current.
std::int32_t upscaleFactorForDevice(std::string_view graphicsDeviceName, std::int32_t current);

}  // namespace huebook
