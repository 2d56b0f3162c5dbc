/*
 * Clamps a group's alpha, and tells whether a node accepts input by climbing to the root until an
 * enabled group refuses it.
 */
#include "engine/ui/opacity_group.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine::ui {

void OpacityGroup::setAlpha(float alpha) {
    desc_.alpha = std::clamp(alpha, 0.0f, 1.0f);
}

bool isInteractableAt(const Node& node) {
    for (const Node* up = &node; up; up = up->parent()) {
        const auto* group = up->getComponent<OpacityGroup>();
        if (group && group->isEnabled() && !group->isInteractable())
            return false;
    }
    return true;
}

}  // namespace engine::ui
