#pragma once
// Cuts a rasterised drawing into colourable regions.
//
// The art's thin dark strokes, plus a two-pixel line wherever two palette colours meet, form
// the outline, which belongs to no region. Every other 4-connected area of one palette colour
// is a region, except the page: the white area around the art and, in art that has colours
// of its own and comes with its coverage (RGBA), the page showing through inside it. Areas
// too small to hold a number are merged into a neighbouring colour or, when only strokes
// surround them, into the outline, so every region holds a square of minNumberSize + 1
// pixels. A near-black area thinner than the stroke width is ink, not a fill: it joins the
// outline. No two palette colours are closer than minColorDistance (CIEDE2000) and no hue has
// more than maxShadesPerHue shades. Everything is deterministic: the same image and settings
// give the same result.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/raster_image.h"

namespace huebook {

// Settings of one picture; the defaults suit most line art.
struct SegmentationSettings {
    // Most palette colours of the result.
    int maxColors = 30;
    // Smallest NumberSize any region may have, in pixels.
    int minNumberSize = 14;
    // Seed of the colours given to uncoloured line art.
    std::uint32_t seed = 1;
    // Luminance (0..255) below which a pixel is stroke ink.
    int darkThreshold = 96;
    // Dark areas holding a square of 2 * thickDarkRadius + 1 pixels are fills, not strokes.
    int thickDarkRadius = 7;
    // Colours closer than this (CIELAB delta E) are one palette colour.
    double mergeDistance = 9.0;
    // Colour the art from our own palette even when it has colours of its own.
    bool recolor = false;
    // Palette colours closer than this (CIEDE2000) merge: a player tells them apart.
    double minColorDistance = 8.0;
    // Most shades of one hue (a 30 degree sector of CIELCh; greys count as one hue).
    int maxShadesPerHue = 4;

    // Width of the art's strokes: a near-black area that holds no square this wide is ink.
    int strokeWidth() const { return 2 * thickDarkRadius + 1; }
};

// CIELAB lightness below which a palette colour is near-black.
inline constexpr double kNearBlackLightness = 30.0;

// Marker values of Segmentation::pixelRegion besides region ids.
inline constexpr std::int32_t kOutlinePixel = -1;
inline constexpr std::int32_t kBackgroundPixel = -2;

// The regions of one picture, in raster order (row 0 at the top).
struct Segmentation {
    int width = 0;
    int height = 0;
    // Per pixel: region id (0 ..), kOutlinePixel or kBackgroundPixel.
    std::vector<std::int32_t> pixelRegion;
    // Colour of each region id.
    std::vector<std::array<std::uint8_t, 3>> regionColor;
    // Per pixel: the line image's coverage, 255 on every outline pixel, softer beside them.
    std::vector<std::uint8_t> lineAlpha;
    // The art had no colours of its own and was coloured from our palette.
    bool recolored = false;
};

// Segments an RGB image, or an RGBA one whose fully transparent pixels are the page (see the
// header comment; the colour channels are the art composited onto white).
Segmentation segment(const RasterImage& image, const SegmentationSettings& settings);

// CIELAB lightness of an sRGB colour, 0 (black) to 100 (white).
double lightnessOf(const std::array<std::uint8_t, 3>& rgb);

// Perceptual distance of two sRGB colours (CIEDE2000); about 2 is just noticeable.
double colorDistance(const std::array<std::uint8_t, 3>& p, const std::array<std::uint8_t, 3>& q);

}  // namespace huebook
