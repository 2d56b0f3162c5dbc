#pragma once
// Private to engine/ui: the canvas's space, for effects that leave points
// behind while their element moves (sparks, streaks). Reference pixels of the
// canvas's root, y up; the screen when there is no canvas above.

#include <optional>

#include "engine/ui/ui_geometry.h"

namespace engine {
class Node;
}

namespace engine::ui::detail {

// From the local space of the node's element to the canvas's space.
Affine2 canvasFromLocal(const Node& node);
// The other way; nothing while the element is scaled to 0.
std::optional<Affine2> localFromCanvas(const Node& node);

// A setting that must be a finite, non-negative number: 0 (with a warning
// tagged "[owner]") otherwise.
void requireNonNegative(float& value, const char* owner, const char* name);

}  // namespace engine::ui::detail
