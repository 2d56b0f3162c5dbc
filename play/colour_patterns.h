#pragma once
// The colour-blind aid's patterns: one per palette colour, chosen by its
// index, so two colours that look alike still differ in the marks they
// carry. The swatch shows its colour's pattern, and the picture's line layer
// lays the same pattern faintly over the colour's uncoloured regions
// (assets/shaders/picture/lineMask.frag repeats coverage(); keep the two
// alike). Eight kinds of marks (lines across, up, both diagonals, dots, a
// grid, a diagonal grid, a checker) at four spacings make 32 before a
// pattern repeats.

#include "engine/ui/sprite_graphic.h"

namespace huebook {

// How dark the faint pattern makes an uncoloured region at full coverage.
inline constexpr float kRegionPatternStrength = 0.24f;

namespace patterns {

inline constexpr int kKinds = 8;
inline constexpr int kSpacings = 4;

// The spacing of pattern's marks, in pixels (picture pixels in a region,
// swatch texture pixels on a swatch).
float spacing(int pattern);
// How much of the pixel at (x, y) the pattern's marks cover, 0..1.
float coverage(int pattern, float x, float y);
// A white disc of the pattern's marks (transparent between them), to lay
// tinted over a swatch; the texture is shared while anything shows it.
engine::ui::SpriteFrame swatchFrame(int pattern);

}  // namespace patterns
}  // namespace huebook
