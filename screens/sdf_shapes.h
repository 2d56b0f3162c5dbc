#pragma once
// The shapes the game's drawn art is made of, as signed distances, and the
// step from a distance to antialiased pixels. Pure arithmetic on the CPU: the
// shared shapes (screens/ui_art.h), the play screen's icons, the menu's
// navigation icons and the promotion banners all draw with these, so an edge
// looks the same wherever it is drawn.
//
// Distances are in pixels, negative inside; y points up and a pixel's centre
// is at (x + 0.5, y + 0.5).

#include <cstdint>
#include <functional>

#include "engine/gfx/bitmap.h"

namespace huebook::art {

// A disc of the given radius about (cx, cy).
float circleDistance(float x, float y, float cx, float cy, float radius);
// A ring of the given width along the circle of the given radius about (cx, cy).
float ringDistance(float x, float y, float cx, float cy, float radius, float width);
// The part of that ring between the angles from and to, with round ends
// (radians counter-clockwise from +x, -pi <= from < to <= from + 2 pi).
float arcDistance(float x, float y, float cx, float cy, float radius, float width, float from,
                  float to);
// A box of half sizes (halfW, halfH) about (cx, cy) whose corners are
// rounded by radius (at most the smaller half size).
float boxDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
// The same box centred in a w x h image, measured from the centre of pixel (x, y).
float roundedBoxDistance(int x, int y, float w, float h, float halfW, float halfH, float radius);
// The segment (ax, ay)-(bx, by) drawn with round ends, width wide.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by, float width);

// How much of a pixel a shape covers when the pixel's centre lies at that
// distance, 0..1: a one-pixel ramp across the edge.
float coverage(float distance);
// 0..1 to a byte, clamped.
std::uint8_t toByte(float value);
// Lays colour over base by coverage 0..1.
engine::gfx::Rgba8 over(engine::gfx::Rgba8 base, engine::gfx::Rgba8 colour, float coverage);
// A white image whose alpha is the coverage 0..1 (clamped) at each pixel centre.
engine::gfx::Bitmap paintCoverage(int width, int height,
                                  const std::function<float(float x, float y)>& coverage);

}  // namespace huebook::art
