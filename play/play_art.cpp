#include "play/play_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/texture.h"
#include "screens/sdf_shapes.h"
#include "screens/ui_art.h"

namespace huebook::play_art {

using engine::gfx::Bitmap;
using engine::gfx::Rgba8;
using engine::ui::SpriteFrame;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kIcon = 128;
constexpr Rgba8 kWhite{255, 255, 255, 255};

// A signed distance in pixels: negative inside the shape.
using Shape = std::function<float(float x, float y)>;

// An icon being drawn: shapes laid over each other, y up, pixel centres at +0.5.
struct Sketch {
    // Transparent white, so antialiased edges stay white and only alpha fades.
    explicit Sketch(int side) : bitmap(Bitmap::filled(side, side, {255, 255, 255, 0})) {}

    // Lays the shape over what is there, in colour (white, or grey for a darker part).
    void fill(const Shape& shape, Rgba8 colour = kWhite, float alpha = 1.0f) {
        each([&](float x, float y, Rgba8& pixel) {
            const float covered = art::coverage(shape(x, y)) * alpha;
            if (covered > 0.0f)
                pixel = art::over(pixel, colour, covered);
        });
    }
    // Lightens what is under the shape by taking alpha away, down to keep of it.
    void cut(const Shape& shape, float keep) {
        each([&](float x, float y, Rgba8& pixel) {
            const float covered = art::coverage(shape(x, y));
            pixel.a = art::toByte(float(pixel.a) / 255.0f * (1.0f - covered * (1.0f - keep)));
        });
    }
    void each(const std::function<void(float, float, Rgba8&)>& visit) {
        for (int y = 0; y < bitmap.height; ++y) {
            for (int x = 0; x < bitmap.width; ++x)
                visit(float(x) + 0.5f, float(y) + 0.5f, bitmap.at(x, y));
        }
    }

    Bitmap bitmap;
};

Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return art::circleDistance(x, y, cx, cy, r); };
}

Shape ring(float cx, float cy, float r, float width) {
    return [=](float x, float y) { return art::ringDistance(x, y, cx, cy, r, width); };
}

// The part of a ring between two angles (degrees, counter-clockwise from +x), round-ended.
Shape arc(float cx, float cy, float r, float width, float fromDegrees, float toDegrees) {
    const float from = fromDegrees * kPi / 180.0f, to = toDegrees * kPi / 180.0f;
    return [=](float x, float y) { return art::arcDistance(x, y, cx, cy, r, width, from, to); };
}

Shape capsule(float ax, float ay, float bx, float by, float width) {
    return [=](float x, float y) { return art::segmentDistance(x, y, ax, ay, bx, by, width); };
}

// A box of half sizes (hw, hh) and corner radius r, turned by degrees about its centre.
Shape box(float cx, float cy, float hw, float hh, float r, float degrees = 0.0f) {
    const float c = std::cos(-degrees * kPi / 180.0f), s = std::sin(-degrees * kPi / 180.0f);
    return [=](float x, float y) {
        const float lx = (x - cx) * c - (y - cy) * s, ly = (x - cx) * s + (y - cy) * c;
        return art::boxDistance(lx, ly, 0.0f, 0.0f, hw, hh, r);
    };
}

// A closed polygon (any shape, corners in order), its outline grown by r to round it.
Shape polygon(std::vector<std::pair<float, float>> corners, float r = 0.0f) {
    return [corners = std::move(corners), r](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const auto [ax, ay] = corners[j];
            const auto [bx, by] = corners[i];
            best = std::min(best, art::segmentDistance(x, y, ax, ay, bx, by, 0.0f));
            if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax)
                inside = !inside;
        }
        return (inside ? -best : best) - r;
    };
}

Shape intersect(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// A star of n points between the two radii, the first point straight up.
std::vector<std::pair<float, float>> starCorners(float cx, float cy, int points, float outer,
                                                 float inner) {
    std::vector<std::pair<float, float>> corners;
    for (int i = 0; i < points * 2; ++i) {
        const float angle = kPi * 0.5f + float(i) * kPi / float(points);
        const float radius = i % 2 == 0 ? outer : inner;
        corners.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    return corners;
}

// The play screen's icons, with mip levels, in the shared cache under names of their own.
std::shared_ptr<engine::gfx::TextureSource> cached(const std::string& name,
                                                   const std::function<Bitmap()>& make) {
    return art::cachedTexture("play." + name, make, engine::gfx::Mipmaps::Yes);
}

Bitmap drawBomb() {
    Sketch s(kIcon);
    const float cx = 56.0f, cy = 52.0f, r = 40.0f;
    s.fill(circle(cx, cy, r));
    // The cap where the fuse leaves the body, turned towards the upper right.
    s.fill(box(cx + r * 0.72f, cy + r * 0.72f, 13.0f, 9.0f, 3.0f, 45.0f));
    // The fuse curls up and right to the spark.
    s.fill(capsule(88.0f, 86.0f, 94.0f, 98.0f, 6.0f));
    s.fill(capsule(94.0f, 98.0f, 104.0f, 104.0f, 6.0f));
    const float sx = 111.0f, sy = 109.0f;
    s.fill(capsule(sx - 9.0f, sy, sx + 9.0f, sy, 4.5f));
    s.fill(capsule(sx, sy - 9.0f, sx, sy + 9.0f, 4.5f));
    s.fill(capsule(sx - 6.0f, sy - 6.0f, sx + 6.0f, sy + 6.0f, 3.5f));
    s.fill(capsule(sx - 6.0f, sy + 6.0f, sx + 6.0f, sy - 6.0f, 3.5f));
    // A shine on the upper left of the body reads as a sphere.
    s.cut(arc(cx, cy, r - 12.0f, 7.0f, 115.0f, 165.0f), 0.35f);
    return s.bitmap;
}

Bitmap drawPaintBucket() {
    Sketch s(kIcon);
    // The handle arches over the bucket.
    s.fill(arc(64.0f, 84.0f, 36.0f, 6.0f, 8.0f, 172.0f));
    // The body narrows towards the bottom; drawn light, the paint goes over it.
    const Shape body =
        polygon({{30.0f, 84.0f}, {38.0f, 16.0f}, {90.0f, 16.0f}, {98.0f, 84.0f}}, 5.0f);
    s.fill(body, kWhite, 0.55f);
    // Paint under the rim with a wavy edge, and drips running down the front.
    const Shape paint =
        intersect(body, [](float x, float y) { return 62.0f + 4.0f * std::sin(x * 0.16f) - y; });
    s.fill(paint);
    s.fill(capsule(44.0f, 62.0f, 44.0f, 34.0f, 10.0f));
    s.fill(capsule(62.0f, 62.0f, 62.0f, 48.0f, 9.0f));
    s.fill(capsule(80.0f, 62.0f, 80.0f, 40.0f, 9.0f));
    // The rim, full white, a little wider than the body.
    s.fill(box(64.0f, 86.0f, 40.0f, 7.0f, 7.0f));
    return s.bitmap;
}

Bitmap drawMagnifier() {
    Sketch s(kIcon);
    const float cx = 54.0f, cy = 74.0f;
    s.fill(circle(cx, cy, 27.0f), kWhite, 0.22f);
    s.fill(ring(cx, cy, 32.0f, 12.0f));
    s.fill(arc(cx, cy, 18.0f, 5.0f, 105.0f, 165.0f), kWhite, 0.8f);
    s.fill(capsule(79.0f, 49.0f, 106.0f, 22.0f, 19.0f));
    return s.bitmap;
}

Bitmap drawCoin() {
    Sketch s(kIcon);
    constexpr Rgba8 kShade{205, 205, 205, 255};
    constexpr Rgba8 kDeep{180, 180, 180, 255};
    s.fill(circle(64.0f, 64.0f, 58.0f));
    // A darker lower edge gives the coin its thickness.
    s.fill(intersect(circle(64.0f, 64.0f, 58.0f),
                     [](float x, float y) { return -(std::hypot(x - 64.0f, y - 70.0f) - 54.0f); }),
           kDeep);
    s.fill(ring(64.0f, 64.0f, 45.0f, 5.0f), kShade);
    s.fill(polygon(starCorners(64.0f, 62.0f, 5, 27.0f, 12.0f), 2.0f), kShade);
    return s.bitmap;
}

Bitmap drawHoverMarker() {
    Sketch s(64);
    s.fill(polygon({{32.0f, 46.0f}, {14.0f, 18.0f}, {50.0f, 18.0f}}, 5.0f));
    return s.bitmap;
}

Bitmap drawRoundShadow() {
    constexpr int kSide = 128;
    Sketch s(kSide);
    // Full under the button (radius 0.71 of the image), fading out to the edge.
    s.each([](float x, float y, Rgba8& pixel) {
        const float r = std::hypot(x - 64.0f, y - 64.0f) / 64.0f;
        const float t = std::clamp((1.0f - r) / 0.3f, 0.0f, 1.0f);
        pixel.a = art::toByte(t * t);
    });
    return s.bitmap;
}

Bitmap drawBurst() {
    constexpr int kSide = 256;
    constexpr float kCentre = kSide * 0.5f;
    Sketch s(kSide);
    // Rays alternate long and short and taper to their tips.
    constexpr int kRays = 12;
    for (int i = 0; i < kRays; ++i) {
        const float angle = float(i) * 2.0f * kPi / float(kRays) + kPi / float(kRays);
        const float length = i % 2 == 0 ? 118.0f : 92.0f;
        const float ux = std::cos(angle), uy = std::sin(angle);
        s.fill(
            [=](float x, float y) {
                const float along =
                    std::clamp((x - kCentre) * ux + (y - kCentre) * uy, 0.0f, length);
                const float width = 18.0f * (1.0f - along / length) + 2.0f;
                return std::hypot(x - (kCentre + ux * along), y - (kCentre + uy * along)) -
                       width * 0.5f;
            },
            kWhite, 0.9f);
    }
    s.fill(ring(kCentre, kCentre, 104.0f, 5.0f), kWhite, 0.45f);
    // A soft core: full in the middle, fading out to its edge.
    s.each([&](float x, float y, Rgba8& pixel) {
        const float t = std::clamp(1.0f - std::hypot(x - kCentre, y - kCentre) / 60.0f, 0.0f, 1.0f);
        pixel = art::over(pixel, kWhite, std::min(1.0f, t * 1.6f));
    });
    return s.bitmap;
}

}  // namespace

SpriteFrame bomb() {
    return {.texture = cached("bomb", drawBomb)};
}

SpriteFrame paintBucket() {
    return {.texture = cached("paintBucket", drawPaintBucket)};
}

SpriteFrame magnifier() {
    return {.texture = cached("magnifier", drawMagnifier)};
}

SpriteFrame coin() {
    return {.texture = cached("coin", drawCoin)};
}

SpriteFrame hoverMarker() {
    return {.texture = cached("hoverMarker", drawHoverMarker)};
}

SpriteFrame roundShadow() {
    return {.texture = cached("roundShadow", drawRoundShadow)};
}

SpriteFrame burst() {
    return {.texture = cached("burst", drawBurst)};
}

}  // namespace huebook::play_art
