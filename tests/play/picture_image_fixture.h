#pragma once
// A PictureImage on an offscreen GL context with a small 2048 x 64 picture:
//
//   rows 32..61   C white (colour 1)   D blue (colour 2)   E2 blue (colour 2) ......
//   rows  2..29   A red   (colour 0)   B red  (colour 0)   E1 blue (colour 2) ......
//                 columns 2..19        columns 22..39      columns 42..2045
//
// Every other pixel is outline. Global indices: A 0, B 1, C 2, D 3, E1 4, E2 5.

#include <memory>

#include "engine/core/node.h"
#include "engine/ui/sprite_graphic.h"
#include "play/picture_image.h"
#include "tests/support/ui_gl_fixture.h"

namespace playtest {

// A rectangle of picture pixels, columns x0..x1 - 1 and rows y0..y1 - 1.
struct Box {
    int x0, y0, x1, y1;
    bool contains(int x, int y) const { return x0 <= x && x < x1 && y0 <= y && y < y1; }
};

inline constexpr Box kA{2, 2, 20, 30}, kB{22, 2, 40, 30}, kC{2, 32, 20, 62}, kD{22, 32, 40, 62},
    kE1{42, 2, 2046, 30}, kE2{42, 32, 2046, 62};
inline constexpr huebook::Color32 kRed{200, 40, 40, 255}, kWhitePalette{255, 255, 255, 255},
    kBlue{40, 60, 200, 255};

huebook::Region rectangleRegion(Box box);
// The picture above, at the given height (boxes above it are cut off).
huebook::PictureData testPicture(int height = 64);

class PictureImageTest : public uitest::UiGlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the player sees: the line layer laid over the colour layer, per upscaled pixel.
    engine::gfx::Bitmap shown();
    // The shown colour in the middle of a picture pixel (upscaled by the factor).
    static engine::gfx::Rgba8 at(const engine::gfx::Bitmap& shown, int x, int y, int factor = 2);

    huebook::PictureData picture = testPicture();
    huebook::PictureImage* image = nullptr;
};

}  // namespace playtest
