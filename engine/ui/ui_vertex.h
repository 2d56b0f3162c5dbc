#pragma once
// One vertex of UI geometry: a position in the element's local space
// (reference pixels, y up), a texture coordinate (0..1, v up, so v = 0 is the
// bottom row of a texture) and a colour (0..255, straight alpha).
//
// Geometry is a flat list of triangles, three vertices each; a quad is six
// vertices: (bottom-left, top-left, top-right) then (top-right, bottom-right,
// bottom-left). Text emits one such quad per glyph, so code that rewrites a
// text's geometry can copy a glyph's six vertices.

#include <cstdint>
#include <vector>

namespace engine::ui {

struct UiVertex {
    float x = 0.0f, y = 0.0f;
    float u = 0.0f, v = 0.0f;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

using UiMesh = std::vector<UiVertex>;

// Appends the two triangles of the quad (x0, y0)-(x1, y1) with texture
// coordinates (u0, v0)-(u1, v1), in the order described above.
inline void appendQuad(UiMesh& mesh, float x0, float y0, float x1, float y1, float u0, float v0,
                       float u1, float v1, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a) {
    const UiVertex bl{x0, y0, u0, v0, r, g, b, a}, tl{x0, y1, u0, v1, r, g, b, a},
        tr{x1, y1, u1, v1, r, g, b, a}, br{x1, y0, u1, v0, r, g, b, a};
    mesh.insert(mesh.end(), {bl, tl, tr, tr, br, bl});
}

}  // namespace engine::ui
