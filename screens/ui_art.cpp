/*
 * Paints the UI's shapes and icons pixel by pixel and hands them out as sprite frames. Each sprite
 * function gives a name and a painter to cachedTexture, which runs the painter only when no live
 * texture has that name. Painters measure how far a pixel lies from a shape's edge and turn that
 * into coverage, with half a pixel of offset for a soft rim. Where positive means inside, max
 * joins shapes and min cuts them; for plain distances, negative inside, it is the other way round.
 */
#include "screens/ui_art.h"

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

// The map holds weak pointers, so a texture lives only while something outside owns it, and is
// painted again when asked for after the last owner lets go. The name alone is the key: on a hit
// make is not called and mipmaps is ignored, so two different pictures must not share a name.
std::shared_ptr<engine::gfx::TextureSource> cachedTexture(const std::string& name,
                                                          const std::function<Bitmap()>& make,
                                                          engine::gfx::Mipmaps mipmaps) {
    static std::map<std::string, std::weak_ptr<engine::gfx::Texture>> live;
    // Indexing adds an empty entry for a new name. lock gives null for that and for an expired
    // entry alike, so both go on to be painted.
    if (auto texture = live[name].lock())
        return texture;
    auto texture = engine::gfx::Texture::fromBitmap(make(), engine::gfx::Filter::Bilinear, mipmaps);
    live[name] = texture;
    return texture;
}

namespace {

// Taking the distance from 0.5 puts half coverage on the outline, full coverage half a pixel
// inside and none half a pixel outside. A radius of half the side turns the square into a circle,
// as pill and disc use it.
Bitmap roundedBox(int width, int height, float radius) {
    const float halfW = float(width) * 0.5f, halfH = float(height) * 0.5f;
    return paintCoverage(width, height, [=](float x, float y) {
        return 0.5f - boxDistance(x, y, halfW, halfH, halfW, halfH, radius);
    });
}

// Coverage of a stroke made of segments on a side x side canvas (coordinates 0..1, y up).
Bitmap strokes(int side, float width, std::initializer_list<std::array<float, 4>> segments) {
    const std::vector<std::array<float, 4>> list(segments);
    return paintCoverage(side, side, [=](float x, float y) {
        // Keeps the nearest segment, so strokes that meet or cross merge with no brighter overlap.
        // The width scales like the coordinates: 0.12 on a side of 96 is 11.52 pixels. With no
        // segments best stays huge and nothing is covered.
        float best = 1e9f;
        for (const auto& s : list)
            best = std::min(best, segmentDistance(x, y, s[0] * side, s[1] * side, s[2] * side,
                                                  s[3] * side, width * side));
        return 0.5f - best;
    });
}

// Track, shade and knob are laid over each other in that order, so the shade shows only around the
// knob. The radius of 60 is half the height, which makes the track's ends semicircles, and the
// knob is centred on one of them. The alpha of track is not used.
Bitmap switchArt(Rgba8 track, bool knobRight) {
    constexpr int kW = 240, kH = 120;
    Bitmap bitmap = Bitmap::filled(kW, kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const float body = 0.5f - roundedBoxDistance(x, y, kW, kH, kW * 0.5f, kH * 0.5f, 60.0f);
            // The track's colour is kept even where alpha is 0, so filtering across the rim mixes
            // in no other colour.
            Rgba8 pixel{track.r, track.g, track.b, toByte(body)};
            const float cx = knobRight ? kW - 60.0f : 60.0f;
            // Measured from row 57, three rows off the knob's centre at 60, so the shade sticks
            // out further on one side. Its strength is 0.18 up to 46 pixels away, 0.09 at 49 and 0
            // from 52 on.
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - 57.0f);
            pixel =
                over(pixel, {40, 30, 50, 255}, std::clamp((52.0f - d) / 6.0f, 0.0f, 1.0f) * 0.18f);
            // A disc of radius 48 with a one-pixel rim, which leaves 12 pixels between it and the
            // track's edge.
            const float knob = std::clamp(
                48.5f - std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - 60.0f), 0.0f, 1.0f);
            bitmap.at(x, y) = over(pixel, {255, 255, 255, 255}, knob);
        }
    }
    return bitmap;
}

std::shared_ptr<engine::gfx::TextureSource> cached(const std::string& name,
                                                   const std::function<Bitmap()>& make) {
    return cachedTexture(name, make);
}

}  // namespace

// The borders of 30 are wider than the corner radius of 28, so each rounded corner lies wholly
// within its border, and 64 - 60 leaves 4 plain pixels in the middle. Change the radius and the
// borders together.
SpriteFrame card() {
    return {.texture = cached("card", [] { return roundedBox(64, 64, 28.0f); }),
            .borders = SpriteBorders{30, 30, 30, 30}};
}

// The same rule as for card: borders of 18 enclose the radius of 16 and leave 40 - 36 = 4 pixels
// in the middle.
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
                                          // The box is 56 wide on a canvas of 112, which leaves 28
                                          // pixels on each side for the fade. The fade is 1 until
                                          // 6 pixels inside the edge and 0 from 24 outside, so it
                                          // ends before the canvas does. At 9 pixels outside it is
                                          // 0.5, which squares to 0.25.
                                          const float d =
                                              roundedBoxDistance(x, y, 112, 112, 28, 28, 22);
                                          const float fade =
                                              1.0f - std::clamp((d + 6.0f) / 30.0f, 0.0f, 1.0f);
                                          b.at(x, y) = {255, 255, 255, toByte(fade * fade)};
                                      }
                                  }
                                  return b;
                              }),
            .borders = SpriteBorders{56, 56, 56, 56}};
}

// Radius and borders are both half the side, so the picture is a full circle split into four
// corners with no middle strip.
SpriteFrame pill() {
    return {.texture = cached("pill", [] { return roundedBox(64, 64, 32.0f); }),
            .borders = SpriteBorders{32, 32, 32, 32}};
}

SpriteFrame disc() {
    return {.texture = cached("disc", [] { return roundedBox(192, 192, 96.0f); })};
}

SpriteFrame ring() {
    return {.texture = cached("ring", [] {
                return paintCoverage(192, 192, [](float x, float y) {
                    const float d = std::hypot(x - 96.0f, y - 96.0f);
                    // The smaller of the distances to the two edges decides, giving a band 10
                    // pixels wide from 85.5 to 95.5. The outer rim fades to 0 at exactly 96, where
                    // the canvas ends.
                    return std::min(95.5f - d, d - 85.5f) + 0.5f;
                });
            })};
}

// Shares its outer edge with ring, but the inner edge at 80.5 makes the band 15 pixels wide, so
// the two line up when drawn at the same size.
SpriteFrame progressRing() {
    return {.texture = cached("progressRing", [] {
                return paintCoverage(192, 192, [](float x, float y) {
                    const float d = std::hypot(x - 96.0f, y - 96.0f);
                    return std::min(95.5f - d, d - 80.5f) + 0.5f;
                });
            })};
}

SpriteFrame glow() {
    return {.texture = cached("glow", [] {
                return paintCoverage(32, 32, [](float x, float y) {
                    const float a =
                        std::clamp(1.0f - std::hypot(x - 16.0f, y - 16.0f) / 16.0f, 0.0f, 1.0f);
                    // Squaring makes the light fall off quickly: halfway out, at 8 pixels, 0.5
                    // becomes 0.25. It reaches 0 at 16, the canvas edge, so no square outline
                    // shows.
                    return a * a;
                });
            })};
}

SpriteFrame tick() {
    return {
        .texture = cached("tick", [] {
            // Both strokes use the point 0.42, 0.28, which closes the corner of the tick.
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
                return strokes(96, 0.1f,
                               {{{0.25f, 0.25f, 0.75f, 0.75f}}, {{0.25f, 0.75f, 0.75f, 0.25f}}});
            })};
}

SpriteFrame chevronLeft() {
    return {
        .texture = cached("chevronLeft", [] {
            return strokes(96, 0.11f, {{{0.62f, 0.2f, 0.34f, 0.5f}}, {{0.34f, 0.5f, 0.62f, 0.8f}}});
        })};
}

// Has the same canvas and track as switchOff, so exchanging the two moves only the knob and
// changes the colour.
SpriteFrame switchOn() {
    return {.texture = cached("switchOn", [] { return switchArt({52, 168, 158, 255}, true); })};
}

SpriteFrame switchOff() {
    return {.texture = cached("switchOff", [] { return switchArt({206, 200, 214, 255}, false); })};
}

SpriteFrame crown() {
    return {.texture = cached("crown", [] {
                // A band along the bottom with three spikes rising from it, the
                // middle one tallest; rows count from the bottom.
                return paintCoverage(96, 96, [](float x, float y) {
                    const float u = x / 96.0f;
                    const float v = y / 96.0f;
                    // The distance to the nearest side in pixels, positive inside. The -1 used
                    // elsewhere stays below 0 even after the final 0.5 is added.
                    const float band =
                        (v >= 0.16f && v <= 0.34f && u >= 0.14f && u <= 0.86f)
                            ? std::min({(u - 0.14f), (0.86f - u), (v - 0.16f), (0.34f - v)}) * 96.0f
                            : -1.0f;
                    // The spikes' top edge: a zigzag between the band and three peaks.
                    auto peak = [](float c, float h, float at) {
                        // Falls in a straight line from height h at the centre c to 0.3 at 0.18 on
                        // either side. Neighbouring peaks cross at about 0.38, above the band's
                        // top of 0.34, so no gap opens between the spikes and the band.
                        return h - std::fabs(at - c) * (h - 0.3f) / 0.18f;
                    };
                    const float top = std::max(
                        {peak(0.2f, 0.74f, u), peak(0.5f, 0.84f, u), peak(0.8f, 0.74f, u)});
                    // Starts at 0.3, below the band's top, so the two overlap without a seam. The
                    // value is the vertical gap to the zigzag in pixels, not the true distance to
                    // its slope.
                    const float spikes =
                        (u >= 0.14f && u <= 0.86f && v >= 0.3f) ? (top - v) * 96.0f : -1.0f;
                    // Small balls on the tips: 19.2, 48 and 76.8 are the peak positions 0.2, 0.5
                    // and 0.8 times 96, and each centre sits about 2 pixels above its peak.
                    const float dots = std::max({3.5f - std::hypot(x - 19.2f, y - 73.0f),
                                                 3.5f - std::hypot(x - 48.0f, y - 82.6f),
                                                 3.5f - std::hypot(x - 76.8f, y - 73.0f)});
                    return std::max({band, spikes, dots}) + 0.5f;
                });
            })};
}

SpriteFrame gear() {
    return {.texture = cached("gear", [] {
                // Eight square teeth round a ring, a round hole in the middle.
                return paintCoverage(96, 96, [](float x, float y) {
                    const float dx = x - 48.0f, dy = y - 48.0f;
                    const float r = std::hypot(dx, dy);
                    const float angle = std::atan2(dy, dx);
                    // Folds the full turn into eight equal sectors and centres each on 0, where
                    // its tooth is. A whole turn is added first because fmod keeps the sign of a
                    // negative angle.
                    const float sector = std::fmod(angle + 6.2831853f, 0.7853982f) - 0.3926991f;
                    const float toothHalf = 0.19f;  // radians either side of a tooth's centre
                    // Multiplying by the radius turns the angle into pixels, so the rim is equally
                    // soft along the tooth. Teeth widen outwards: the half width is about 6 pixels
                    // at radius 32 and 8 at 44.
                    const float toothEdge = (toothHalf - std::fabs(sector)) * r;
                    const float body = 32.0f - r;
                    const float tooth = std::min(toothEdge, 44.0f - r);
                    const float hole = r - 13.0f;
                    // The hole is cut last, after body and teeth are joined; the other way round
                    // the body would fill it again.
                    return std::min(std::max(body, tooth), hole) + 0.5f;
                });
            })};
}

// --- Booster icons ---------------------------------------------------------------------

namespace {

// Mip levels keep the icons crisp from 48 to 128 reference pixels.
std::shared_ptr<engine::gfx::TextureSource> cachedIcon(const std::string& name,
                                                       const std::function<Bitmap()>& make) {
    return cachedTexture(name, make, engine::gfx::Mipmaps::Yes);
}

}  // namespace

SpriteFrame findIcon() {
    return {.texture = cachedIcon("findIcon", [] {
                return paintCoverage(128, 128, [](float x, float y) {
                    // The glass is a faint tint, and its radius of 27 tucks under the rim so that
                    // no gap shows between them.
                    const float lens = 0.22f * coverage(circleDistance(x, y, 54.0f, 74.0f, 27.0f));
                    const float rim = coverage(ringDistance(x, y, 54.0f, 74.0f, 32.0f, 12.0f));
                    const float shine =
                        0.8f * coverage(arcDistance(x, y, 54.0f, 74.0f, 18.0f, 5.0f, 1.83f, 2.88f));
                    // The near end lies about 35 pixels from the lens centre, inside the rim, so
                    // handle and rim join.
                    const float handle =
                        coverage(segmentDistance(x, y, 79.0f, 49.0f, 106.0f, 22.0f, 19.0f));
                    // Taking the strongest part instead of adding them keeps overlaps from growing
                    // brighter than either part.
                    return std::max({lens, rim, shine, handle});
                });
            })};
}

SpriteFrame bombIcon() {
    return {.texture = cachedIcon("bombIcon", [] {
                return paintCoverage(128, 128, [](float x, float y) {
                    const float body = coverage(circleDistance(x, y, 56.0f, 52.0f, 40.0f));
                    // Starts about 34 pixels from the body's centre, inside its radius of 40, so
                    // the cap grows out of the sphere without a gap.
                    const float cap =
                        coverage(segmentDistance(x, y, 80.0f, 76.0f, 88.0f, 84.0f, 18.0f));
                    const float fuse = std::max(
                        coverage(segmentDistance(x, y, 88.0f, 86.0f, 94.0f, 98.0f, 6.0f)),
                        coverage(segmentDistance(x, y, 94.0f, 98.0f, 104.0f, 104.0f, 6.0f)));
                    // The longest arms reach 9 pixels from here, to 120 across and 118 up, and so
                    // stay within the canvas of 128.
                    const float sx = 111.0f, sy = 109.0f;
                    const float spark = std::max(
                        {coverage(segmentDistance(x, y, sx - 9.0f, sy, sx + 9.0f, sy, 4.5f)),
                         coverage(segmentDistance(x, y, sx, sy - 9.0f, sx, sy + 9.0f, 4.5f)),
                         coverage(segmentDistance(x, y, sx - 6.0f, sy - 6.0f, sx + 6.0f, sy + 6.0f,
                                                  3.5f)),
                         coverage(segmentDistance(x, y, sx - 6.0f, sy + 6.0f, sx + 6.0f, sy - 6.0f,
                                                  3.5f))});
                    // A shine on the upper left reads as a sphere.
                    const float shine =
                        coverage(arcDistance(x, y, 56.0f, 52.0f, 28.0f, 7.0f, 2.0f, 2.88f));
                    // The shine is taken out of the body rather than added, as the body is already
                    // at full coverage: under it 0.35 remains.
                    return std::max({body * (1.0f - 0.65f * shine), cap, fuse, spark});
                });
            })};
}

SpriteFrame paintIcon() {
    return {.texture = cachedIcon("paintIcon", [] {
                return paintCoverage(128, 128, [](float x, float y) {
                    const float handle =
                        coverage(arcDistance(x, y, 64.0f, 84.0f, 36.0f, 6.0f, 0.14f, 3.0f));
                    // The body narrows towards the bottom; drawn light under the paint.
                    const float halfWidth = 26.0f + (y - 16.0f) / 68.0f * 8.0f;
                    // Inside all the limits at once the value is negative, and the largest one is
                    // the nearest side. The half width goes from 26 at y = 16 to 34 at y = 84.
                    const float bodyDistance =
                        std::max({std::fabs(x - 64.0f) - halfWidth, 16.0f - y, y - 84.0f}) - 0.0f;
                    const float body = coverage(bodyDistance);
                    const float wave = 62.0f + 4.0f * std::sin(x * 0.16f);
                    const float paintTop = body * coverage(y - wave);
                    const float drips = std::max(
                        {coverage(segmentDistance(x, y, 44.0f, 62.0f, 44.0f, 34.0f, 10.0f)),
                         coverage(segmentDistance(x, y, 62.0f, 62.0f, 62.0f, 48.0f, 9.0f)),
                         coverage(segmentDistance(x, y, 80.0f, 62.0f, 80.0f, 40.0f, 9.0f))});
                    // Shifting the row by 64 - 86 moves the box from the canvas centre up to y =
                    // 86. It spans 79 to 93, covering the body's top edge at 84, and is 6 pixels
                    // wider than the body on each side; the ends of the handle also fall inside
                    // it.
                    const float rim = coverage(roundedBoxDistance(int(x), int(y) - 86 + 64, 128.0f,
                                                                  128.0f, 40.0f, 7.0f, 7.0f));
                    return std::max({0.55f * body, paintTop, drips * body, rim, handle});
                });
            })};
}

SpriteFrame cloud() {
    return {.texture = cached("cloud", [] {
                // Three puffs on a rounded base; an upward arrow cut through the middle.
                return paintCoverage(96, 96, [](float x, float y) {
                    const float puffs = std::max({14.0f - std::hypot(x - 34.0f, y - 42.0f),
                                                  20.0f - std::hypot(x - 52.0f, y - 50.0f),
                                                  13.0f - std::hypot(x - 70.0f, y - 40.0f)});
                    // Negated because the puffs count positive inside while a segment distance is
                    // negative there; max needs both to agree.
                    const float base = -segmentDistance(x, y, 31.0f, 33.0f, 71.0f, 33.0f, 22.0f);
                    const float arrow =
                        std::min({segmentDistance(x, y, 51.0f, 30.0f, 51.0f, 54.0f, 7.0f),
                                  segmentDistance(x, y, 51.0f, 58.0f, 42.0f, 48.0f, 7.0f),
                                  segmentDistance(x, y, 51.0f, 58.0f, 60.0f, 48.0f, 7.0f)});
                    // The arrow keeps its plain distance, negative within its strokes, so min lets
                    // it win there and cuts it out of the cloud.
                    return std::min(std::max(puffs, base), arrow) + 0.5f;
                });
            })};
}

SpriteFrame playTriangle() {
    return {.texture = cached("playTriangle", [] {
                // Inside is where all three edges agree; the distance to the
                // nearest edge gives the antialiased rim.
                return paintCoverage(96, 96, [](float x, float y) {
                    auto edge = [x, y](float px, float py, float qx, float qy) {
                        const float ex = qx - px, ey = qy - py;
                        // The signed distance to the line from p to q, positive on its right. The
                        // corners are given clockwise, with y upwards, so the inside is positive
                        // for all three edges: at 46, 48 each gives about 16. Listing them the
                        // other way round would leave the triangle empty.
                        return ((x - px) * ey - (y - py) * ex) / std::hypot(ex, ey);
                    };
                    return std::min({edge(30.0f, 20.0f, 30.0f, 76.0f),
                                     edge(30.0f, 76.0f, 78.0f, 48.0f),
                                     edge(78.0f, 48.0f, 30.0f, 20.0f)}) +
                           0.5f;
                });
            })};
}

}  // namespace huebook::art
