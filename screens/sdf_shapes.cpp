/*
 * Computes signed distances to simple shapes and turns them into antialiased pixels. A caller
 * picks a distance function, passes its result through coverage, and then either blends a colour
 * with over or lets paintCoverage fill a whole bitmap. The functions keep no state, so they can be
 * called in any order.
 */
#include "screens/sdf_shapes.h"

#include <algorithm>
#include <cmath>

namespace huebook::art {

using engine::gfx::Bitmap;
using engine::gfx::Rgba8;

float circleDistance(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float ringDistance(float x, float y, float cx, float cy, float radius, float width) {
    // With radius 10 and width 4, a point 13 from the centre gives 3 - 2 = 1 (outside) and one at
    // 9 gives 1 - 2 = -1 (inside).
    return std::fabs(std::hypot(x - cx, y - cy) - radius) - width * 0.5f;
}

float arcDistance(float x, float y, float cx, float cy, float radius, float width, float from,
                  float to) {
    float angle = std::atan2(y - cy, x - cx);
    // atan2 answers within -pi..pi, so an arc crossing pi needs one turn added: for 3 to 4
    // radians, a point at -2.5 becomes 3.78 and lies in the arc.
    if (angle < from)
        angle += 6.2831853f;
    if (angle <= to)
        return ringDistance(x, y, cx, cy, radius, width);
    // Beyond the sweep the nearest part is one of the two round ends, so the closer end point
    // decides.
    const float ends =
        std::min(std::hypot(x - cx - radius * std::cos(from), y - cy - radius * std::sin(from)),
                 std::hypot(x - cx - radius * std::cos(to), y - cy - radius * std::sin(to)));
    return ends - width * 0.5f;
}

float boxDistance(float x, float y, float cx, float cy, float halfW, float halfH, float radius) {
    // For half sizes 10 and 6 with radius 2, a point 13 right of the centre has qx 5 and qy -4,
    // giving 5 + 0 - 2 = 3; the centre has -8 and -4, giving 0 - 4 - 2 = -6.
    const float qx = std::fabs(x - cx) - (halfW - radius);
    const float qy = std::fabs(y - cy) - (halfH - radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           radius;
}

float roundedBoxDistance(int x, int y, float w, float h, float halfW, float halfH, float radius) {
    return boxDistance(float(x) + 0.5f, float(y) + 0.5f, w * 0.5f, h * 0.5f, halfW, halfH, radius);
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by, float width) {
    const float dx = bx - ax, dy = by - ay;
    const float length2 = dx * dx + dy * dy;
    // Clamping keeps the nearest point on the segment. Equal end points would divide by zero, so t
    // is 0 and the shape becomes a disc.
    const float t =
        length2 > 0.0f ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) - width * 0.5f;
}

float coverage(float distance) {
    // Distance 0 gives 0.5, -0.5 or less gives 1, and 0.5 or more gives 0.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

std::uint8_t toByte(float value) {
    return std::uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

Rgba8 over(Rgba8 base, Rgba8 colour, float coverage) {
    auto mix = [coverage](std::uint8_t a, std::uint8_t b) {
        // Coverage must already be within 0..1, as the result is not clamped: from 0 to 200 at
        // 0.25 gives 50.
        return std::uint8_t(std::lround(float(a) + (float(b) - float(a)) * coverage));
    };
    return {mix(base.r, colour.r), mix(base.g, colour.g), mix(base.b, colour.b),
            std::max(base.a, toByte(coverage * float(colour.a) / 255.0f))};
}

Bitmap paintCoverage(int width, int height,
                     const std::function<float(float x, float y)>& coverage) {
    Bitmap bitmap = Bitmap::filled(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bitmap.at(x, y) = {255, 255, 255, toByte(coverage(float(x) + 0.5f, float(y) + 0.5f))};
    }
    return bitmap;
}

}  // namespace huebook::art
