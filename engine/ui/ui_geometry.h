#pragma once
// Small value types of UI geometry: a 2D point, an axis-aligned box and a 2D
// affine transform. Units are whatever the caller's space is (reference pixels
// inside an element, screen pixels outside); y grows upwards everywhere.

#include <cmath>
#include <optional>

namespace engine::ui {

// A point or a size.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const Vec2&) const = default;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    // Component by component, as anchors scale a parent's size.
    friend Vec2 scaled(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    float length() const { return std::sqrt(x * x + y * y); }
};

// An axis-aligned box: lower-left corner and size. Contains its lower and left
// edges but not its upper and right ones, so boxes that tile share no point.
struct Box {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const Box&) const = default;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < xMax() && p.y < yMax(); }
};

// p' = (a * x + c * y + tx, b * x + d * y + ty).
struct Affine2 {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static Affine2 translation(Vec2 t) { return {1.0f, 0.0f, 0.0f, 1.0f, t.x, t.y}; }
    // Translation, then rotation (degrees, counter-clockwise), then scale, as
    // an element places its children.
    static Affine2 place(Vec2 position, float degrees, Vec2 scale) {
        const float r = degrees * 3.14159265358979f / 180.0f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This transform after other: (this * other)(p) = this(other(p)).
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // The inverse, or nothing when the transform flattens space (a zero scale).
    std::optional<Affine2> inverse() const {
        const float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f)
            return std::nullopt;
        const float inv = 1.0f / det;
        return Affine2{
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    bool operator==(const Affine2&) const = default;
};

}  // namespace engine::ui
