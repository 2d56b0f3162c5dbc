#pragma once
// The rectangle of a UI element, placed inside its parent's rectangle.
//
// Anchors are fractions (0..1) of the parent's rectangle; the pivot is a
// fraction of this rectangle. The rectangle's size is the anchors' span of
// the parent plus sizeDelta; its pivot sits at the anchors' reference point
// (the anchors interpolated by the pivot) plus anchoredPosition. The element's
// local space has its origin at the pivot, in reference pixels, y up; meshes,
// children and rect() are expressed in it. Scale and rotation (degrees about
// z, counter-clockwise) apply about the pivot.
//
// Screen space is the engine's: pixels, origin bottom-left (engine::Input's
// pointers). A tree reaches the screen through a Canvas at its root; an element
// with no canvas above it treats its parent's space as the screen.
//
// Nothing is cached: every query walks up to the canvas, so results are always
// current, and a draw or hit test walks down once with placeIn(). Main thread.

#include <optional>

#include "engine/core/component.h"
#include "engine/ui/ui_geometry.h"

namespace engine::ui {

class Canvas;

enum class Axis { Horizontal, Vertical };

// Where an element is: its rectangle in local space and local to screen.
struct Placement {
    Box rect;
    Affine2 toScreen;
};

class UiRect : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchors(Vec2 min, Vec2 max);
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 pivot) { pivot_ = pivot; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vec2 position) { anchoredPosition_ = position; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 delta) { sizeDelta_ = delta; }

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsets(Vec2 min, Vec2 max);
    // Anchors (0, 0) to (1, 1) with zero offsets: covers the parent exactly.
    void stretchOverParent();
    // Sets the size along one axis whatever the anchors span (a fitter's step).
    void setSize(Axis axis, float size);
    // A fixed size at the anchors (sizeDelta, when the anchors meet in a point).
    void setSize(Vec2 size) { setSizeDelta(size); }

    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    Vec2 scale() const { return scale_; }
    void setScale(Vec2 scale) { scale_ = scale; }
    void setScale(float uniform) { scale_ = {uniform, uniform}; }

    // The pivot in the parent's local space, and the same set directly.
    Vec2 localPosition() const;
    void setLocalPosition(Vec2 position);
    // The pivot on the screen, and the same set directly (a no-op when the
    // parent's transform flattens space).
    Vec2 screenPosition() const;
    void setScreenPosition(Vec2 position);

    // The rectangle in local space: origin at the pivot.
    Box rect() const { return placement().rect; }
    Vec2 size() const { return rect().size(); }
    Placement placement() const;
    // This element placed inside a parent placed at parent.
    Placement placeIn(const Placement& parent) const;

    Vec2 localToScreen(Vec2 local) const { return placement().toScreen.apply(local); }
    // The local point under a screen point; nothing when the element is scaled to 0.
    std::optional<Vec2> screenToLocal(Vec2 screen) const;
    bool containsScreenPoint(Vec2 screen) const;

    // The canvas at the root of this element's tree, or null.
    Canvas* canvas() const;

    // Where a node's children are placed: its own element, a pass-through node's
    // parent, or the screen at the root.
    static Placement placementOf(const Node& node);

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100.0f, 100.0f};
    Vec2 scale_{1.0f, 1.0f};
    float rotation_ = 0.0f;
};

}  // namespace engine::ui
