/*
 * Draws small node trees through a Canvas and checks single pixels of the result, along with the
 * counts of graphics and batches. The fixture supplies the engine, a canvas, element() to place a
 * node, and draw(), which returns the pixels and is followed by reads of stats. Pixel y goes up
 * from the bottom, and what is not covered is black. Tests that draw several cases destroy the old
 * node and step the engine before the next one, so the cases do not overlap.
 */
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/gfx/material.h"
#include "engine/gfx/shader.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/sprite_graphic.h"
#include "tests/support/ui_gl_fixture.h"

namespace {

using namespace engine::ui;
using engine::Node;
using engine::gfx::Rgba8;
using uitest::near;

constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kYellow{255, 255, 0, 255};

using CanvasRender = uitest::UiGlTest;

// Point filtering keeps texel colours unmixed, so a pixel right beside a colour edge can be
// compared with a plain colour.
std::shared_ptr<engine::gfx::Texture> pointTexture(const engine::gfx::Bitmap& bitmap) {
    return engine::gfx::Texture::fromBitmap(bitmap, engine::gfx::Filter::Point);
}

// 8 x 8, white, with a 2-texel corner block in its own colour in each corner.
std::shared_ptr<engine::gfx::Texture> cornerTexture() {
    auto bitmap = engine::gfx::Bitmap::filled(8, 8, kWhite);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            // Row 0 of the bitmap appears at the bottom, so red is the lower-left corner and
            // yellow the upper-right one.
            bitmap.at(x, y) = kRed;
            bitmap.at(6 + x, y) = kGreen;
            bitmap.at(x, 6 + y) = kBlue;
            bitmap.at(6 + x, 6 + y) = kYellow;
        }
    }
    return pointTexture(bitmap);
}

TEST_F(CanvasRender, SlicedImageKeepsItsBorderPixelsAtAnySize) {
    auto texture = cornerTexture();
    struct Size {
        int width, height;
    };
    // The sizes cover the sprite's own size, growth in both directions, and a height of 6 that
    // leaves just two rows between the borders.
    for (const Size size : {Size{8, 8}, Size{20, 12}, Size{50, 40}, Size{60, 6}}) {
        Node& node = element(canvas->node(), 2, 3, float(size.width), float(size.height));
        node.addComponent<SpriteGraphic>(SpriteFrame{.texture = texture, .borders = {2, 2, 2, 2}},
                                         SpriteStyle{.draw = SpriteDraw::Sliced});
        const auto pixels = draw();
        // The last covered pixel is start + size - 1: a width of 8 from x = 2 ends at 9.
        const int x0 = 2, y0 = 3, x1 = 2 + size.width - 1, y1 = 3 + size.height - 1;
        const std::string what = std::to_string(size.width) + " x " + std::to_string(size.height);
        // Both pixels of each 2-wide corner are tested, since a stretched or shrunk border would
        // show first in the inner one.
        for (int d : {0, 1}) {
            EXPECT_TRUE(near(pixels.at(x0 + d, y0 + d), kRed)) << what;
            EXPECT_TRUE(near(pixels.at(x1 - d, y0 + d), kGreen)) << what;
            EXPECT_TRUE(near(pixels.at(x0 + d, y1 - d), kBlue)) << what;
            EXPECT_TRUE(near(pixels.at(x1 - d, y1 - d), kYellow)) << what;
        }
        // The middle exists only where the size exceeds both borders together. At height 6 the
        // borders take rows 3, 4, 7 and 8, and the sample falls in row 6.
        if (size.width > 4 && size.height > 4) {
            EXPECT_TRUE(near(pixels.at(x0 + size.width / 2, y0 + size.height / 2), kWhite)) << what;
        }
        node.destroy();
        engine->step();
    }
}

TEST_F(CanvasRender, RadialFillOfAQuarterCoversOneQuadrant) {
    struct Case {
        FillOrigin origin;
        FillDirection direction;
        int quadrantX, quadrantY;  // 0 left or lower, 1 right or upper
    };
    // The fill sweeps from the middle of the origin side. Clockwise from the bottom goes left, so
    // a quarter covers the lower-left quadrant; clockwise from the left goes up and covers the
    // upper-left one.
    const Case cases[] = {
        {FillOrigin::Bottom, FillDirection::Clockwise, 0, 0},
        {FillOrigin::Bottom, FillDirection::CounterClockwise, 1, 0},
        {FillOrigin::Top, FillDirection::Clockwise, 1, 1},
        {FillOrigin::Left, FillDirection::Clockwise, 0, 1},
    };
    for (const Case& c : cases) {
        Node& node = element(canvas->node(), 12, 12, 40, 40);
        // A frame without a texture is drawn in plain white.
        node.addComponent<SpriteGraphic>(SpriteFrame{},
                                         SpriteStyle{.draw = SpriteDraw::Filled,
                                                     .fillMethod = FillMethod::Radial360,
                                                     .fillOrigin = c.origin,
                                                     .fillDirection = c.direction,
                                                     .fillAmount = 0.25f});
        const auto pixels = draw();
        for (int qy = 0; qy < 2; ++qy) {
            for (int qx = 0; qx < 2; ++qx) {
                const bool filled = qx == c.quadrantX && qy == c.quadrantY;
                // Sample well inside each quadrant, and near its outer corner.
                for (auto [px, py] : {std::pair{22, 22}, std::pair{14, 14}, std::pair{28, 15}}) {
                    // The square covers pixels 12 to 51, so 63 - p mirrors a sample into the
                    // opposite half: 22 becomes 41 and 14 becomes 49.
                    const int x = qx ? 63 - px : px, y = qy ? 63 - py : py;
                    EXPECT_TRUE(near(pixels.at(x, y), filled ? kWhite : kBlack))
                        << "origin " << int(c.origin) << " quadrant " << qx << qy << " at " << x
                        << ", " << y;
                }
            }
        }
        node.destroy();
        engine->step();
    }
}

TEST_F(CanvasRender, TiledSpriteRepeatsAtItsOwnSize) {
    auto bitmap = engine::gfx::Bitmap::filled(2, 1, kRed);
    bitmap.at(1, 0) = kGreen;
    // A width of 7 holds three whole 2-pixel tiles and half of a fourth, so the last column is red
    // and the tile is cut, not squeezed.
    Node& node = element(canvas->node(), 0, 0, 7, 4);
    node.addComponent<SpriteGraphic>(SpriteFrame{.texture = pointTexture(bitmap)},
                                     SpriteStyle{.draw = SpriteDraw::Tiled});
    const auto pixels = draw();
    for (int x = 0; x < 7; ++x)
        EXPECT_TRUE(near(pixels.at(x, 2), x % 2 ? kGreen : kRed)) << x;
    // The first pixel past the element has to stay background.
    EXPECT_TRUE(near(pixels.at(7, 2), kBlack));
}

TEST_F(CanvasRender, MaskClipsItsChildrenAndMasksNest) {
    // Outer mask 10..40, inner mask 25..55 inside it, content everywhere.
    Node& outer = element(canvas->node(), 10, 10, 30, 30);
    outer.addComponent<SpriteGraphic>().setColor(kRed);
    // With Hide the red graphic still gives the mask its shape but is not drawn itself, which is
    // why (20, 30) comes out black.
    outer.addComponent<ClipMask>(MaskGraphic::Hide);
    // Positions are canvas coordinates, not offsets from the parent. As an offset, 25 would start
    // this mask at 35 and leave the sample at (30, 30) outside it.
    Node& inner = element(outer, 25, 25, 30, 30);
    inner.addComponent<SpriteGraphic>();
    inner.addComponent<ClipMask>(MaskGraphic::Hide);
    element(inner, 0, 0, 64, 64).addComponent<SpriteGraphic>().setColor(kGreen);
    // A later mask where the first one was: the first must have left the stencil clean.
    Node& later = element(canvas->node(), 12, 12, 6, 6);
    later.addComponent<SpriteGraphic>().setColor(kBlue);
    // Show draws the blue graphic too, but the yellow child covers all of it.
    later.addComponent<ClipMask>(MaskGraphic::Show);
    element(later, 0, 0, 30, 30).addComponent<SpriteGraphic>().setColor(kYellow);

    const auto pixels = draw();
    EXPECT_TRUE(near(pixels.at(30, 30), kGreen));  // inside both
    EXPECT_TRUE(near(pixels.at(20, 30), kBlack));  // outer only; its graphic hidden
    EXPECT_TRUE(near(pixels.at(50, 50), kBlack));  // inner only
    EXPECT_TRUE(near(pixels.at(5, 5), kBlack));
    EXPECT_TRUE(near(pixels.at(14, 14), kYellow));  // clipped to the later mask
    EXPECT_TRUE(near(pixels.at(25, 14), kBlack));   // the child outside the later mask
}

TEST_F(CanvasRender, MaskShapeFollowsItsTexturesAlpha) {
    auto bitmap = engine::gfx::Bitmap::filled(2, 1, kWhite);
    // The right texel is fully transparent. Stretched over 64 pixels, it leaves the mask open only
    // for x below 32.
    bitmap.at(1, 0) = {255, 255, 255, 0};
    Node& mask = element(canvas->node(), 0, 0, 64, 20);
    mask.addComponent<TextureGraphic>(pointTexture(bitmap));
    mask.addComponent<ClipMask>(MaskGraphic::Hide);
    element(mask, 0, 0, 64, 64).addComponent<SpriteGraphic>().setColor(kGreen);
    const auto pixels = draw();
    EXPECT_TRUE(near(pixels.at(10, 10), kGreen));
    EXPECT_TRUE(near(pixels.at(50, 10), kBlack));
    // The child reaches up here, but the mask is only 20 high.
    EXPECT_TRUE(near(pixels.at(10, 30), kBlack));
}

TEST_F(CanvasRender, GroupAlphaMultipliesDownTheTree) {
    Node& half = element(canvas->node(), 0, 0, 64, 64);
    half.addComponent<OpacityGroup>(OpacityGroupDesc{.alpha = 0.5f});
    element(half, 0, 0, 32, 64).addComponent<SpriteGraphic>();
    Node& quarter = element(half, 32, 0, 32, 64);
    quarter.addComponent<OpacityGroup>(OpacityGroupDesc{.alpha = 0.5f});
    // The group applies to a graphic on its own node as well as to those further down.
    quarter.addComponent<SpriteGraphic>();
    const auto pixels = draw();
    // White at half alpha over black gives about 128. The nested group makes it 0.5 * 0.5 = 0.25,
    // which gives about 64.
    EXPECT_TRUE(near(pixels.at(10, 10), {128, 128, 128, 255}));
    EXPECT_TRUE(near(pixels.at(50, 10), {64, 64, 64, 255}));
}

TEST_F(CanvasRender, SiblingsWithOneTextureShareABatchAndAMaterialGetsItsOwn) {
    auto texture = cornerTexture();
    for (int i = 0; i < 5; ++i)
        element(canvas->node(), float(i * 10), 0, 8, 8)
            .addComponent<SpriteGraphic>(SpriteFrame{.texture = texture});
    draw();
    EXPECT_EQ(stats.graphics, 5);
    EXPECT_EQ(stats.batches, 1);

    // Blue through a material whose fragment stage ignores the vertex colour.
    auto shader = engine::gfx::Shader::compile(uiVertexSource(), {"blue.frag", R"(#version 300 es
precision mediump float;
uniform vec4 _Tint;
in vec2 vUv;
in vec4 vColor;
in float vAlpha;
out vec4 fragColor;
void main() { fragColor = _Tint; }
)"});
    ASSERT_TRUE(shader);
    auto material = std::make_shared<engine::gfx::Material>(shader);
    material->setColor("_Tint", kBlue);
    Node& special = element(canvas->node(), 0, 20, 8, 8);
    // It has the same texture as its neighbours, so only the material can force a separate batch.
    special.addComponent<SpriteGraphic>(SpriteFrame{.texture = texture}).setMaterial(material);
    element(canvas->node(), 10, 20, 8, 8)
        .addComponent<SpriteGraphic>(SpriteFrame{.texture = texture});
    const auto pixels = draw();
    EXPECT_EQ(stats.graphics, 7);
    // One batch holds the first five, one the material, and one the last sprite. That sprite
    // matches the first five but comes after the material in drawing order, so it cannot join
    // them.
    EXPECT_EQ(stats.batches, 3);
    EXPECT_TRUE(near(pixels.at(4, 24), kBlue));
    // The sample hits the white middle of the corner texture, which shows that the material's blue
    // did not carry over to the next sprite.
    EXPECT_TRUE(near(pixels.at(14, 24), kWhite));
}

TEST_F(CanvasRender, TextureGraphicShowsARenderTargetThroughItsUvRect) {
    auto source = engine::gfx::RenderTarget::create({.width = 4, .height = 4});
    ASSERT_TRUE(source);
    source->clear(kBlue);
    Node& node = element(canvas->node(), 0, 0, 16, 16);
    // A render target is passed where other tests pass a texture. White as the colour leaves its
    // blue unchanged.
    node.addComponent<TextureGraphic>(source).setColor({255, 255, 255, 255});
    const auto pixels = draw();
    EXPECT_TRUE(near(pixels.at(8, 8), kBlue));
    EXPECT_TRUE(near(pixels.at(20, 8), kBlack));
}

TEST_F(CanvasRender, CanvasesDrawInSortOrderAndTintAppliesAtDrawTime) {
    Node& top = engine->createNode("top");
    top.addComponent<Canvas>(CanvasDesc{.referenceSize = {64, 64}, .sortOrder = 2});
    element(top, 0, 0, 32, 32).addComponent<SpriteGraphic>().setColor(kRed);
    // This graphic is added after the red one and covers the whole canvas, yet it must stay
    // beneath, because the red one's canvas has the higher sort order.
    auto& below = element(canvas->node(), 0, 0, 64, 64).addComponent<SpriteGraphic>();
    // The graphic keeps its white colour, and the tint is multiplied in to give green.
    below.setTint({0, 255, 0, 255});
    const auto pixels = draw();
    EXPECT_TRUE(near(pixels.at(10, 10), kRed));
    EXPECT_TRUE(near(pixels.at(40, 40), kGreen));
}

}  // namespace
