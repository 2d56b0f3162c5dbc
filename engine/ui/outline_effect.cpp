/*
 * Replaces a mesh with four shifted, recoloured copies followed by the original vertices, which
 * come last so that they cover the copies.
 */
#include "engine/ui/outline_effect.h"

namespace engine::ui {

void OutlineEffect::setDesc(const OutlineDesc& desc) {
    desc_ = desc;
    markGraphicDirty();
}

void OutlineEffect::modifyMesh(UiMesh& mesh) {
    const std::size_t count = mesh.size();
    const Vec2 d = desc_.distance;
    const Vec2 shifts[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    UiMesh out;
    out.reserve(count * 5);
    for (const Vec2& shift : shifts) {
        for (std::size_t i = 0; i < count; ++i) {
            UiVertex v = mesh[i];
            v.x += shift.x;
            v.y += shift.y;
            v.r = desc_.color.r, v.g = desc_.color.g, v.b = desc_.color.b;
            // Adding 127 rounds to nearest: 128 times 128 is 16384, and (16384 + 127) / 255 gives
            // 64.
            v.a = static_cast<std::uint8_t>((desc_.color.a * mesh[i].a + 127) / 255);
            out.push_back(v);
        }
    }
    out.insert(out.end(), mesh.begin(), mesh.end());
    mesh.swap(out);
}

}  // namespace engine::ui
