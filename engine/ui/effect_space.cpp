/*
 * Maps points between an element's local space and its root canvas's space by way of the screen:
 * each direction multiplies one placement's toScreen by the inverse of the other's. A missing
 * rectangle or canvas counts as the identity, so without a canvas the results are in screen space.
 */
#include "engine/ui/effect_space.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui::detail {

namespace {

Affine2 screenFromLocal(const Node& node) {
    const auto* rect = node.getComponent<UiRect>();
    return rect ? rect->placement().toScreen : Affine2{};
}

Affine2 screenFromCanvas(const Node& node) {
    const auto* rect = node.getComponent<UiRect>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    return canvas ? canvas->rootPlacement().toScreen : Affine2{};
}

}  // namespace

Affine2 canvasFromLocal(const Node& node) {
    const Affine2 toScreen = screenFromLocal(node);
    const auto fromScreen = screenFromCanvas(node).inverse();
    // A canvas whose transform has no inverse leaves the points in screen space.
    return fromScreen ? *fromScreen * toScreen : toScreen;
}

std::optional<Affine2> localFromCanvas(const Node& node) {
    const auto fromScreen = screenFromLocal(node).inverse();
    if (!fromScreen)
        return std::nullopt;
    return *fromScreen * screenFromCanvas(node);
}

void requireNonNegative(float& value, const char* owner, const char* name) {
    // NaN fails both tests; positive infinity passes the second and is caught by isfinite alone.
    if (std::isfinite(value) && value >= 0.0f)
        return;
    log::warning(str("[", owner, "] ", name, " ", value, " is not allowed; using 0"));
    value = 0.0f;
}

}  // namespace engine::ui::detail
