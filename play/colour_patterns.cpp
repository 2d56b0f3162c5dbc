/*
 * Computes the mark patterns as soft coverage values and paints them into round swatch textures.
 * The low part of a pattern's index picks the kind of mark and the next part its spacing.
 */
#include "play/colour_patterns.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "screens/sdf_shapes.h"
#include "screens/ui_art.h"

namespace huebook::patterns {

namespace {

constexpr float kSpacing[kSpacings] = {22.0f, 14.0f, 32.0f, 18.0f};

float fract(float v) {
    return v - std::floor(v);
}

// Lines across u at every multiple of period, each about a sixth of it wide.
float lines(float u, float period) {
    // Distance to the nearest multiple of period: u = 25 with period 22 gives about 3. The 0.5
    // shifts centre the lines on the multiples.
    const float distance = std::abs(fract(u / period + 0.5f) - 0.5f) * period;
    const float halfWidth = std::max(1.5f, period * 0.16f);
    return std::clamp(halfWidth - distance + 0.5f, 0.0f, 1.0f);
}

}  // namespace

float spacing(int pattern) {
    const int p = std::max(pattern, 0);
    // The spacing changes after every eight kinds: pattern 9 is kind 1 at spacing 14.
    return kSpacing[(p / kKinds) % kSpacings];
}

float coverage(int pattern, float x, float y) {
    const float period = spacing(pattern);
    constexpr float kDiagonal = 0.70710678f;
    switch (std::max(pattern, 0) % kKinds) {
        case 0:
            return lines(y, period);
        case 1:
            return lines(x, period);
        case 2:
            return lines((x + y) * kDiagonal, period);
        case 3:
            return lines((x - y) * kDiagonal, period);
        case 4: {
            // Offsets from the nearest grid crossing, where each dot is centred.
            const float dx = (fract(x / period + 0.5f) - 0.5f) * period;
            const float dy = (fract(y / period + 0.5f) - 0.5f) * period;
            return std::clamp(period * 0.24f - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
        }
        case 5:
            return std::max(lines(x, period), lines(y, period));
        case 6:
            return std::max(lines((x + y) * kDiagonal, period), lines((x - y) * kDiagonal, period));
        default: {
            const bool a = fract(x / period) < 0.5f;
            const bool b = fract(y / period) < 0.5f;
            return a != b ? 1.0f : 0.0f;
        }
    }
}

engine::ui::SpriteFrame swatchFrame(int pattern) {
    constexpr int kSide = 132;  // about a swatch on the reference screen
    // Wrapped before it becomes the key, so patterns 3 and 35 share one texture.
    const int p = std::max(pattern, 0) % (kKinds * kSpacings);
    return {.texture = art::cachedTexture("patterns.swatch" + std::to_string(p), [p] {
                return art::paintCoverage(kSide, kSide, [p](float x, float y) {
                    const float half = kSide * 0.5f;
                    // Fades the disc's rim over one pixel.
                    const float inside =
                        std::clamp(half - 1.0f - std::hypot(x - half, y - half), 0.0f, 1.0f);
                    return inside * coverage(p, x, y);
                });
            })};
}

}  // namespace huebook::patterns
