#pragma once
// Draws an outline round the graphic on its node: four copies of its mesh
// behind it, moved by (+x, +y), (+x, -y), (-x, +y) and (-x, -y) of distance
// in reference pixels, in the outline colour (its alpha times each vertex's).

#include "engine/gfx/bitmap.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

struct OutlineDesc {
    gfx::Rgba8 color{0, 0, 0, 128};
    Vec2 distance{1.0f, -1.0f};
};

class OutlineEffect : public UiMeshModifier {
public:
    explicit OutlineEffect(const OutlineDesc& desc = {}) : desc_(desc) {}

    const OutlineDesc& desc() const { return desc_; }
    void setDesc(const OutlineDesc& desc);
    void modifyMesh(UiMesh& mesh) override;

private:
    OutlineDesc desc_;
};

}  // namespace engine::ui
