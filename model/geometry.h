#pragma once

#include <cstdint>

namespace huebook {

// An 8-bit-per-channel colour, as stored in a picture's palette.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Color32&) const = default;
};

// A point in picture pixels.
struct Vector2 {
    float x = 0.0F;
    float y = 0.0F;

    bool operator==(const Vector2&) const = default;
};

// An axis-aligned rectangle in picture pixels: corner (x, y) and a size.
struct Rect {
    float x = 0.0F;
    float y = 0.0F;
    float width = 0.0F;
    float height = 0.0F;

    // The rectangle spanning the two corners; a max below its min gives a negative size.
    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return Rect{xmin, ymin, xmax - xmin, ymax - ymin};
    }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return Vector2{x + width * 0.5F, y + height * 0.5F}; }

    // True when p lies inside; the max edges are excluded.
    bool Contains(Vector2 p) const {
        return xMin() <= p.x && p.x < xMax() && yMin() <= p.y && p.y < yMax();
    }

    // True when the two share an area; rectangles that only touch do not overlap.
    bool Overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace huebook
