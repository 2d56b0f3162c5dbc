#pragma once
// A patterned ground behind art drawn on an empty page. Clip art fills a square only in part;
// the page around it would be one white area nobody paints. Behind it we lay cells outlined
// like the art's own lines and filled in a few soft tones, so the whole square is a picture
// and the segmentation cuts the cells into regions like any other part of the art.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/image_io.h"

namespace huebook::authoring {

enum class BackdropStyle { Rays, Diamonds, Hexagons, Mosaic, Waves, Dots };

using Tone = std::array<std::uint8_t, 3>;

// Tones that sit well together and a few styles that suit one kind of picture.
struct BackdropTheme {
    std::string_view name;
    std::vector<Tone> tones;
    std::vector<BackdropStyle> styles;
};

struct Backdrop {
    BackdropStyle style = BackdropStyle::Mosaic;
    // At least two; neighbouring cells never share one.
    std::vector<Tone> tones;
    // About the side of a square of a cell's area, in pixels.
    double cellSize = 256;
    double lineWidth = 5;
    std::uint32_t seed = 1;
};

std::optional<BackdropStyle> backdropStyleNamed(std::string_view name);
std::string_view nameOf(BackdropStyle style);

// The theme of that name, or nullptr.
const BackdropTheme* backdropThemeNamed(std::string_view name);
const std::vector<BackdropTheme>& backdropThemes();

// The backdrop as an SVG document of size x size units: every cell filled, then every outline
// over them, and a frame along the edge so no cell runs off the square open.
std::string backdropSvg(const Backdrop& backdrop, int size);

// The backdrop rasterised at size x size, opaque.
ImageResult drawBackdrop(const Backdrop& backdrop, int size);

// Lays RGBA art (colours over white, alpha its coverage, as rasteriseSvg gives it) over an
// opaque backdrop of the same size: the page around the art (its clear pixels reached from
// the edge without crossing the art) becomes the backdrop, opaque; a clear area the art
// closes in stays page, so the ground never runs through the drawing.
void placeOnBackdrop(Image& art, const Image& backdrop);

}  // namespace huebook::authoring
