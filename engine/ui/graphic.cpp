/*
 * Builds and caches a graphic's mesh. mesh() hands the node's rectangle (a default box without a
 * UiRect) to meshFor(), which returns the cached mesh while nothing changed and otherwise fills,
 * colours and modifies it in place. Callers get a reference to that one mesh, so the next rebuild
 * overwrites what they hold.
 */
#include "engine/ui/graphic.h"

#include "engine/core/node.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

namespace {
std::uint8_t multiplyChannel(std::uint8_t a, std::uint8_t b) {
    // Adding 127 rounds to the nearest value, and 255 leaves the other channel as it is: (255 *
    // 200 + 127) / 255 = 200.
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}
}  // namespace

gfx::Rgba8 multiply(gfx::Rgba8 a, gfx::Rgba8 b) {
    return {multiplyChannel(a.r, b.r), multiplyChannel(a.g, b.g), multiplyChannel(a.b, b.b),
            multiplyChannel(a.a, b.a)};
}

void UiGraphic::setColor(gfx::Rgba8 color) {
    if (color == color_)
        return;
    color_ = color;
    markDirty();
}

const UiMesh& UiGraphic::mesh() {
    const auto* rect = node().getComponent<UiRect>();
    return meshFor(rect ? rect->rect() : Box{});
}

const UiMesh& UiGraphic::meshFor(const Box& rect) {
    if (!dirty_ && rect == builtFor_ && !isMeshStale())
        return mesh_;
    mesh_.clear();
    populateMesh(mesh_, rect);
    if (color_ != gfx::Rgba8{255, 255, 255, 255}) {
        for (UiVertex& v : mesh_) {
            const gfx::Rgba8 c = multiply({v.r, v.g, v.b, v.a}, color_);
            v.r = c.r, v.g = c.g, v.b = c.b, v.a = c.a;
        }
    }
    // Modifiers run after the colour pass, so vertices they add are not multiplied by color().
    for (UiMeshModifier* modifier : node().getComponents<UiMeshModifier>()) {
        if (modifier->isActiveAndEnabled())
            modifier->modifyMesh(mesh_);
    }
    builtFor_ = rect;
    dirty_ = false;
    return mesh_;
}

void UiMeshModifier::markGraphicDirty() {
    if (auto* graphic = node().getComponent<UiGraphic>())
        graphic->markDirty();
}

void MeshGraphic::setBuilder(Builder builder) {
    builder_ = std::move(builder);
    markDirty();
}

void MeshGraphic::populateMesh(UiMesh& mesh, const Box& rect) {
    if (builder_)
        builder_(mesh, rect);
}

}  // namespace engine::ui
