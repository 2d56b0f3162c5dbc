#pragma once
// Opacity and input flags for a whole subtree. Alphas multiply down the tree;
// a group that does not block input makes every graphic below it transparent
// to pointers (they reach what lies beneath); a group that is not interactable
// switches off every button and toggle below it, which still catch pointers.
// Screens and popups fade and lock themselves with one of these.

#include "engine/core/component.h"

namespace engine::ui {

struct OpacityGroupDesc {
    float alpha = 1.0f;  // 0..1
    bool interactable = true;
    bool blocksInput = true;
};

class OpacityGroup : public Component {
public:
    explicit OpacityGroup(const OpacityGroupDesc& desc = {}) : desc_(desc) {}

    float alpha() const { return desc_.alpha; }
    // Clamped to 0..1.
    void setAlpha(float alpha);
    bool isInteractable() const { return desc_.interactable; }
    void setInteractable(bool interactable) { desc_.interactable = interactable; }
    bool blocksInput() const { return desc_.blocksInput; }
    void setBlocksInput(bool blocks) { desc_.blocksInput = blocks; }

private:
    OpacityGroupDesc desc_;
};

// Whether every enabled group from node up to the root is interactable.
bool isInteractableAt(const Node& node);

}  // namespace engine::ui
