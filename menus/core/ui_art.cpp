/*
 * Paints the menus' shapes in code: cards, a shadow, rings, icons and switches. Each shape
 * function hands a painter to the cache, which runs it only when no live texture has that name.
 * The crisp shapes measure a pixel centre's signed distance to an edge, negative inside, and turn
 * it into alpha over a ramp one pixel wide; the shadow and the glow fade over many pixels. Apart
 * from the switches the pixels are white, which leaves the colour to whoever tints the sprite.
 */
#include "menus/core/ui_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/texture.h"

namespace huebook::art {

using engine::gfx::Bitmap;
using engine::gfx::Rgba8;
using engine::ui::SpriteBorders;
using engine::ui::SpriteFrame;

// qx and qy are the pixel centre's offsets from the corner circle's centre, folded into one
// quadrant. Past it on both axes the hypotenuse rounds the corner; otherwise the larger offset
// decides. For a 64 x 64 box with radius 28, pixel (0, 32) gives qx 27.5 and qy -3.5, so the
// distance is 27.5 - 28 = -0.5, just inside. The radius must not exceed either half size.
float roundedBoxDistance(int x, int y, float w, float h, float halfW, float halfH, float radius) {
    const float qx = std::fabs(float(x) + 0.5f - w * 0.5f) - (halfW - radius);
    const float qy = std::fabs(float(y) + 0.5f - h * 0.5f) - (halfH - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by, float width) {
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    // Holding t within the segment gives strokes round caps. A segment of no length keeps t at 0,
    // which avoids a division by zero and measures from its one point.
    const float t =
        length2 > 0.0f ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) - width * 0.5f;
}

std::uint8_t toByte(float value) {
    return std::uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The mix does not clamp, so coverage must already lie in 0..1. Alpha takes the larger value, so a
// faint layer cannot thin an opaque base: a shadow at 0.18 over a track of alpha 255 leaves 255.
Rgba8 over(Rgba8 base, Rgba8 colour, float coverage) {
    auto mix = [coverage](std::uint8_t a, std::uint8_t b) {
        return std::uint8_t(std::lround(float(a) + (float(b) - float(a)) * coverage));
    };
    return {mix(base.r, colour.r), mix(base.g, colour.g), mix(base.b, colour.b),
            std::max(base.a, toByte(coverage * float(colour.a) / 255.0f))};
}

namespace {

Bitmap paint(int width, int height, const std::function<float(float, float)>& coverage) {
    Bitmap bitmap = Bitmap::filled(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bitmap.at(x, y) = {255, 255, 255, toByte(coverage(float(x) + 0.5f, float(y) + 0.5f))};
    }
    return bitmap;
}

Bitmap roundedBox(int width, int height, float radius) {
    Bitmap bitmap = Bitmap::filled(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float d = roundedBoxDistance(x, y, float(width), float(height),
                                               float(width) * 0.5f, float(height) * 0.5f, radius);
            // A distance of -0.5 or less is opaque, 0 gives half and 0.5 or more is clear; toByte
            // clamps the rest.
            bitmap.at(x, y) = {255, 255, 255, toByte(0.5f - d)};
        }
    }
    return bitmap;
}

// Coverage of a stroke made of segments on a side x side canvas (coordinates 0..1, y up).
Bitmap strokes(int side, float width, std::initializer_list<std::array<float, 4>> segments) {
    const std::vector<std::array<float, 4>> list(segments);
    // The nearest segment alone counts, so strokes that meet or cross merge into one shape. Points
    // and width scale with the side: 0.12 on 96 is 11.52 pixels.
    return paint(side, side, [=](float x, float y) {
        float best = 1e9f;
        for (const auto& s : list)
            best = std::min(best, segmentDistance(x, y, s[0] * side, s[1] * side, s[2] * side,
                                                  s[3] * side, width * side));
        return 0.5f - best;
    });
}

Bitmap switchArt(Rgba8 track, bool knobRight) {
    constexpr int kW = 240, kH = 120;
    Bitmap bitmap = Bitmap::filled(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const float body = 0.5f - roundedBoxDistance(x, y, kW, kH, kW * 0.5f, kH * 0.5f, 60.0f);
            Rgba8 pixel{track.r, track.g, track.b, toByte(body)};
            const float cx = knobRight ? kW - 60.0f : 60.0f;
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - 57.0f);
            // The knob's shadow goes on before the knob, which must stay white. It is strongest,
            // at 0.18, within 46 pixels of its centre and gone at 52; with y up, its centre at 57
            // sits three pixels below the knob's.
            pixel = over(pixel, {40, 30, 50, 255}, std::clamp((52.0f - d) / 6.0f, 0.0f, 1.0f) * 0.18f);
            const float knob = std::clamp(
                48.5f - std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - 60.0f), 0.0f, 1.0f);
            bitmap.at(x, y) = over(pixel, {255, 255, 255, 255}, knob);
        }
    }
    return bitmap;
}

// The live texture under a name, made by make when none is alive.
std::shared_ptr<engine::gfx::TextureSource> cached(const std::string& name,
                                                   const std::function<Bitmap()>& make) {
    // Weak pointers, so the cache itself keeps no texture alive; once the last holder lets go, the
    // next call paints it again. The name is the whole key, so two different pictures must not
    // share one.
    static std::map<std::string, std::weak_ptr<engine::gfx::Texture>> live;
    if (auto texture = live[name].lock())
        return texture;
    auto texture = engine::gfx::Texture::fromBitmap(make());
    live[name] = texture;
    return texture;
}

}  // namespace

// Borders of 30 enclose the radius of 28, so the corners keep their shape and the 4 pixels between
// them stretch.
SpriteFrame card() {
    return {.texture = cached("card", [] { return roundedBox(64, 64, 28.0f); }),
            .borders = SpriteBorders{30, 30, 30, 30}};
}

SpriteFrame smallCard() {
    return {.texture = cached("smallCard", [] { return roundedBox(40, 40, 16.0f); }),
            .borders = SpriteBorders{18, 18, 18, 18}};
}

SpriteFrame shadow() {
    return {.texture = cached("shadow",
                              [] {
                                  Bitmap b = Bitmap::filled(112, 112);
                                  for (int y = 0; y < 112; ++y) {
                                      for (int x = 0; x < 112; ++x) {
                                          const float d =
                                              roundedBoxDistance(x, y, 112, 112, 28, 28, 22);
                                          // Full from 6 pixels inside the box's edge, zero from 24
                                          // outside it, which is 4 short of the canvas side.
                                          // Squaring softens the tail: at d = 9 the fade is 0.5
                                          // and the alpha a quarter.
                                          const float fade =
                                              1.0f - std::clamp((d + 6.0f) / 30.0f, 0.0f, 1.0f);
                                          b.at(x, y) = {255, 255, 255, toByte(fade * fade)};
                                      }
                                  }
                                  return b;
                              }),
            .borders = SpriteBorders{56, 56, 56, 56}};
}

SpriteFrame pill() {
    return {.texture = cached("pill", [] { return roundedBox(64, 64, 32.0f); }),
            .borders = SpriteBorders{32, 32, 32, 32}};
}

SpriteFrame disc() {
    return {.texture = cached("disc", [] { return roundedBox(192, 192, 96.0f); })};
}

SpriteFrame ring() {
    return {.texture = cached("ring", [] {
                return paint(192, 192, [](float x, float y) {
                    const float d = std::hypot(x - 96.0f, y - 96.0f);
                    // The nearer of the two edges decides, which leaves a band 10 pixels wide
                    // between radius 85.5 and 95.5.
                    return std::min(95.5f - d, d - 85.5f) + 0.5f;
                });
            })};
}

SpriteFrame progressRing() {
    return {.texture = cached("progressRing", [] {
                return paint(192, 192, [](float x, float y) {
                    const float d = std::hypot(x - 96.0f, y - 96.0f);
                    return std::min(95.5f - d, d - 80.5f) + 0.5f;
                });
            })};
}

SpriteFrame glow() {
    return {.texture = cached("glow", [] {
                return paint(32, 32, [](float x, float y) {
                    const float a = std::clamp(1.0f - std::hypot(x - 16.0f, y - 16.0f) / 16.0f,
                                               0.0f, 1.0f);
                    return a * a;
                });
            })};
}

SpriteFrame tick() {
    return {.texture = cached("tick", [] {
                // Both strokes share the point (0.42, 0.28), so their round caps form the corner
                // at the tick's foot.
                return strokes(96, 0.12f, {{{0.2f, 0.5f, 0.42f, 0.28f}}, {{0.42f, 0.28f, 0.8f, 0.7f}}});
            })};
}

SpriteFrame plus() {
    return {.texture = cached("plus", [] {
                return strokes(96, 0.12f, {{{0.5f, 0.2f, 0.5f, 0.8f}}, {{0.2f, 0.5f, 0.8f, 0.5f}}});
            })};
}

SpriteFrame cross() {
    return {.texture = cached("cross", [] {
                return strokes(96, 0.1f, {{{0.25f, 0.25f, 0.75f, 0.75f}}, {{0.25f, 0.75f, 0.75f, 0.25f}}});
            })};
}

SpriteFrame chevronLeft() {
    return {.texture = cached("chevronLeft", [] {
                return strokes(96, 0.11f, {{{0.62f, 0.2f, 0.34f, 0.5f}}, {{0.34f, 0.5f, 0.62f, 0.8f}}});
            })};
}

SpriteFrame switchOn() {
    return {.texture = cached("switchOn", [] { return switchArt({52, 168, 158, 255}, true); })};
}

SpriteFrame switchOff() {
    return {.texture = cached("switchOff", [] { return switchArt({206, 200, 214, 255}, false); })};
}

}  // namespace huebook::art
