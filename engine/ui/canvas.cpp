/*
 * Works out how reference units scale to the screen, derives the root rectangle from that, and
 * draws canvas trees with their layout refreshed first. drawCanvases is the entry point for a
 * whole frame: it picks the canvases with no canvas above them, sorts them and adds up their
 * statistics.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/ui_layouts.h"
#include "engine/ui/ui_renderer.h"

namespace engine::ui {

void Canvas::onCreate() {
    if (!node().getComponent<UiRect>())
        node().addComponent<UiRect>();
}

// On a 1080 x 2400 screen with a 1080 x 1920 reference the ratios are 1 and 1.25. Fit gives 1, and
// matching at 0.5 gives about 1.118. Sizes that are not positive give 1, which keeps the divisions
// here and in rootPlacement valid.
float Canvas::scaleFactor() const {
    const ScreenSize screen = engine().screen();
    const Vec2 reference = desc_.referenceSize;
    if (screen.width <= 0 || screen.height <= 0 || reference.x <= 0.0f || reference.y <= 0.0f)
        return 1.0f;
    const float byWidth = static_cast<float>(screen.width) / reference.x;
    const float byHeight = static_cast<float>(screen.height) / reference.y;
    switch (desc_.scale) {
        case CanvasScale::Fit:
            return std::min(byWidth, byHeight);
        case CanvasScale::MatchWidthOrHeight: {
            // Blended in log space, so halfway between 2x and 0.5x is 1x.
            const float t = std::clamp(desc_.matchFactor, 0.0f, 1.0f);
            return std::exp2(std::log2(byWidth) * (1.0f - t) + std::log2(byHeight) * t);
        }
        case CanvasScale::ConstantPixels:
            return 1.0f;
    }
    return 1.0f;
}

// At 2160 x 3840 with scale 2 the rectangle is 1080 x 1920 starting at (-540, -960). Its origin
// lands on the screen centre (1080, 1920), so that corner maps to (0, 0).
Placement Canvas::rootPlacement() const {
    const ScreenSize screen = engine().screen();
    const float s = scaleFactor();
    const float w = static_cast<float>(screen.width) / s;
    const float h = static_cast<float>(screen.height) / s;
    Placement placed;
    placed.rect = {-w * 0.5f, -h * 0.5f, w, h};
    placed.toScreen = Affine2::place(
        {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f}, 0.0f,
        {s, s});
    return placed;
}

void Canvas::updateLayout() {
    updateLayoutBelow(node());
}

DrawStats Canvas::draw() {
    // Layout also runs in onLateFrame; repeating it here picks up changes made between then and
    // the draw.
    updateLayout();
    return detail::drawCanvasTree(*this);
}

DrawStats drawCanvases(Engine& engine) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : engine.findComponents<Canvas>()) {
        const Node* up = canvas->node().parent();
        bool nested = false;
        // Climbs through all ancestors, not just the parent, since plain nodes may sit between two
        // canvases. A nested canvas is drawn with its outer one and would otherwise appear twice.
        for (; up && !nested; up = up->parent())
            nested = up->getComponent<Canvas>() != nullptr;
        if (!nested)
            canvases.push_back(canvas);
    }
    // The sort must be stable so that canvases with equal sortOrder keep the order findComponents
    // gave them.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder() < b->sortOrder();
    });
    DrawStats total;
    for (Canvas* canvas : canvases) {
        const DrawStats one = canvas->draw();
        total.graphics += one.graphics;
        total.batches += one.batches;
        total.vertices += one.vertices;
    }
    return total;
}

}  // namespace engine::ui
