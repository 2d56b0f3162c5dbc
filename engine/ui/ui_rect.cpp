/*
 * Works out an element's box and its transform to the screen by recursing up the tree until a
 * Canvas or the top node is met, then applying each element's anchors, pivot, rotation and scale
 * on the way back down. The position and size setters solve the same equations backwards and store
 * only the anchored position and size delta. They use the parent's placement and this element's
 * anchors and pivot as they are at the call, so those need setting first.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/node.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void UiRect::setAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
}

// With position 10, size delta 100 and pivot 0.5, offsetMin is -40 and offsetMax is 60.
Vec2 UiRect::offsetMin() const {
    return anchoredPosition_ - scaled(sizeDelta_, pivot_);
}

Vec2 UiRect::offsetMax() const {
    return anchoredPosition_ + scaled(sizeDelta_, Vec2{1.0f, 1.0f} - pivot_);
}

void UiRect::setOffsets(Vec2 min, Vec2 max) {
    // The size comes first, as the position is derived from it.
    sizeDelta_ = max - min;
    anchoredPosition_ = min + scaled(sizeDelta_, pivot_);
}

void UiRect::stretchOverParent() {
    setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    setOffsets({}, {});
}

// Removes the part of the size that the anchors already supply: in a parent 400 wide with anchors
// 0 to 1, a size of 300 stores -100. Without a parent the span is zero and the size is stored as
// it is.
void UiRect::setSize(Axis axis, float size) {
    const Node* parent = node().parent();
    const Vec2 parentSize = parent ? placementOf(*parent).rect.size() : Vec2{};
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
}

namespace {

// The anchors' reference point in the parent's local space: where the pivot
// sits when anchoredPosition is zero.
Vec2 anchorReference(const Box& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot) {
    // The parent's minimum is added because its box is measured from its own pivot, not from its
    // corner.
    const Vec2 lo = parent.min() + scaled(parent.size(), anchorMin);
    const Vec2 hi = parent.min() + scaled(parent.size(), anchorMax);
    return lo + scaled(hi - lo, pivot);
}

Placement parentPlacement(const UiRect& rect) {
    const Node* parent = rect.node().parent();
    return parent ? UiRect::placementOf(*parent) : Placement{};
}

}  // namespace

Placement UiRect::placeIn(const Placement& parent) const {
    const Vec2 span = scaled(parent.rect.size(), anchorMax_ - anchorMin_);
    const Vec2 size = span + sizeDelta_;
    const Vec2 position =
        anchorReference(parent.rect, anchorMin_, anchorMax_, pivot_) + anchoredPosition_;
    Placement placed;
    // Puts the local origin at the pivot: a 200 by 100 box with pivot (0.5, 0) starts at (-100,
    // 0).
    placed.rect = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    // The right-hand transform acts first, so a point goes from local to parent space and then to
    // the screen.
    placed.toScreen = parent.toScreen * Affine2::place(position, rotation_, scale_);
    return placed;
}

// A Canvas on the same node overrides this element's anchors, size and transform.
Placement UiRect::placement() const {
    if (const auto* root = node().getComponent<Canvas>())
        return root->rootPlacement();
    return placeIn(parentPlacement(*this));
}

Placement UiRect::placementOf(const Node& node) {
    if (const auto* root = node.getComponent<Canvas>())
        return root->rootPlacement();
    if (const auto* rect = node.getComponent<UiRect>())
        return rect->placement();
    return node.parent() ? placementOf(*node.parent()) : Placement{};
}

Vec2 UiRect::localPosition() const {
    const Placement parent = parentPlacement(*this);
    return anchorReference(parent.rect, anchorMin_, anchorMax_, pivot_) + anchoredPosition_;
}

void UiRect::setLocalPosition(Vec2 position) {
    const Placement parent = parentPlacement(*this);
    anchoredPosition_ = position - anchorReference(parent.rect, anchorMin_, anchorMax_, pivot_);
}

Vec2 UiRect::screenPosition() const {
    return placement().toScreen.apply({});
}

void UiRect::setScreenPosition(Vec2 position) {
    // Goes through the parent's inverse, since the stored position is in the parent's space.
    const auto toParent = parentPlacement(*this).toScreen.inverse();
    if (toParent)
        setLocalPosition(toParent->apply(position));
}

std::optional<Vec2> UiRect::screenToLocal(Vec2 screen) const {
    const auto toLocal = placement().toScreen.inverse();
    if (!toLocal)
        return std::nullopt;
    return toLocal->apply(screen);
}

// Testing in local space makes rotated and scaled elements work with a plain box check. A
// flattened element contains no point.
bool UiRect::containsScreenPoint(Vec2 screen) const {
    const Placement placed = placement();
    const auto toLocal = placed.toScreen.inverse();
    return toLocal && placed.rect.contains(toLocal->apply(screen));
}

Canvas* UiRect::canvas() const {
    for (const Node* up = &node(); up; up = up->parent()) {
        if (auto* found = up->getComponent<Canvas>())
            return found;
    }
    return nullptr;
}

}  // namespace engine::ui
