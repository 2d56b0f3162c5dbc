/*
 * Turns each frame's pointers into press, drag, release and click calls on components. A press
 * hit-tests the canvases from the top down and fixes its receivers in a Gesture; later events go
 * to those receivers wherever the pointer moves. route runs from a frame hook while the router is
 * enabled, and end closes a gesture whether it was released or cancelled. Receivers may call back
 * into the router, so gestures are looked up afresh between calls.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/graphic.h"
#include "engine/ui/opacity_group.h"

namespace engine::ui {

namespace {

// Visits a node before its children and overwrites best at each match, so a child beats its parent
// and a later sibling beats an earlier one.
void hitVisit(Node& node, const Placement& parent, Vec2 screen, Canvas& canvas,
              std::optional<UiHit>& best) {
    if (!node.isActiveSelf())
        return;
    // Returning here skips the whole subtree, including any group further down that does block
    // input.
    if (const auto* group = node.getComponent<OpacityGroup>();
        group && group->isEnabled() && !group->blocksInput())
        return;
    Placement here = parent;
    if (const auto* root = node.getComponent<Canvas>())
        here = root->rootPlacement();
    else if (const auto* rect = node.getComponent<UiRect>())
        here = rect->placeIn(parent);
    // A placement that cannot be inverted, such as one scaled to zero, counts as not hit.
    const auto toLocal = here.toScreen.inverse();
    const bool inside = toLocal && here.rect.contains(toLocal->apply(screen));
    UiGraphic* graphic = nullptr;
    for (UiGraphic* candidate : node.getComponents<UiGraphic>()) {
        if (candidate->isActiveAndEnabled()) {
            graphic = candidate;
            break;
        }
    }
    const auto* mask = node.getComponent<ClipMask>();
    // A mask cuts off its subtree only when the node also has an enabled graphic.
    if (graphic && mask && mask->isActiveAndEnabled() && !inside)
        return;
    if (graphic && graphic->isRaycastTarget() && inside)
        best = UiHit{&node, graphic, &canvas};
    // Children are visited even when the point is outside this node, because they may reach beyond
    // its rect.
    for (std::size_t i = 0; i < node.childCount(); ++i)
        hitVisit(node.child(i), here, screen, canvas, best);
}

// The nearest enabled component from node up that implements Receiver.
template <class Receiver>
Component* nearestReceiver(Node* node) {
    for (Node* up = node; up; up = up->parent()) {
        for (Component* component : up->getComponents<Component>()) {
            if (component->isActiveAndEnabled() && dynamic_cast<Receiver*>(component))
                return component;
        }
    }
    return nullptr;
}

// Checked again for each event: a component destroyed or disabled since the press gives null, and
// the event is skipped.
template <class Receiver>
Receiver* receiver(const Ref<Component>& ref) {
    Component* component = ref.get();
    return component && component->isActiveAndEnabled() ? dynamic_cast<Receiver*>(component)
                                                        : nullptr;
}

}  // namespace

std::optional<UiHit> hitTest(Engine& engine, Vec2 screen) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : engine.findComponents<Canvas>()) {
        bool nested = false;
        // Nested canvases are reached by hitVisit from their outermost canvas, so listing them too
        // would test them twice.
        for (const Node* up = canvas->node().parent(); up && !nested; up = up->parent())
            nested = up->getComponent<Canvas>() != nullptr;
        if (!nested)
            canvases.push_back(canvas);
    }
    // Reverse of draw order: the canvas drawn last is on top.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder() < b->sortOrder();
    });
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        canvas.updateLayout();
        std::optional<UiHit> best;
        hitVisit(canvas.node(), canvas.rootPlacement(), screen, canvas, best);
        if (best)
            return best;
    }
    return std::nullopt;
}

void PointerRouter::onEnable() {
    hook_ = engine().addFrameHook([this] { route(); });
}

void PointerRouter::onDisable() {
    engine().removeFrameHook(hook_);
    hook_ = 0;
    cancelAll();
}

void PointerRouter::cancelAll() {
    // The list is emptied before any callback, so a receiver that calls cancelAll again cannot end
    // a gesture twice.
    auto gestures = std::move(gestures_);
    gestures_.clear();
    for (Gesture& gesture : gestures)
        end(gesture, gesture.lastPosition, false);
}

void PointerRouter::route() {
    const auto pointers = engine().input().pointers();
    auto find = [this](int id) {
        return std::find_if(gestures_.begin(), gestures_.end(),
                            [id](const Gesture& g) { return g.id == id; });
    };
    // Fingers whose release never came.
    for (std::size_t i = 0; i < gestures_.size();) {
        const int id = gestures_[i].id;
        const bool present = std::any_of(pointers.begin(), pointers.end(),
                                         [id](const Pointer& p) { return p.id == id; });
        if (present) {
            ++i;
            continue;
        }
        // Copied and erased before end, whose callbacks may change gestures_. The index stays put,
        // as the next gesture has moved into this place.
        Gesture gone = gestures_[i];
        gestures_.erase(gestures_.begin() + static_cast<std::ptrdiff_t>(i));
        end(gone, gone.lastPosition, false);
    }
    for (const Pointer& pointer : pointers) {
        const Vec2 position{pointer.x, pointer.y};
        if (pointer.pressedThisFrame) {
            // A new press under an id still in use cancels the older gesture, which gets its
            // release but no click.
            if (auto old = find(pointer.id); old != gestures_.end()) {
                Gesture stale = *old;
                gestures_.erase(old);
                end(stale, stale.lastPosition, false);
            }
            begin(pointer);
        }
        // Press, move and release are handled in this order, so a tap that falls within one frame
        // still gets all its events.
        if (auto it = find(pointer.id); it != gestures_.end() && !(it->lastPosition == position))
            move(*it, position);
        if (pointer.releasedThisFrame) {
            if (auto it = find(pointer.id); it != gestures_.end()) {
                Gesture done = *it;
                gestures_.erase(it);
                end(done, position, true);
            }
        }
    }
}

void PointerRouter::begin(const Pointer& pointer) {
    const Vec2 position{pointer.x, pointer.y};
    Gesture gesture;
    gesture.id = pointer.id;
    gesture.pressPosition = gesture.lastPosition = position;
    gesture.threshold = desc_.dragThreshold;
    if (const auto hit = hitTest(engine(), position)) {
        // The threshold is scaled to screen pixels: 10 on a canvas with a scale factor of 2 needs
        // 20. A press that hits nothing keeps the plain value and has no receivers.
        gesture.threshold = desc_.dragThreshold * hit->canvas->scaleFactor();
        gesture.press = nearestReceiver<PressReceiver>(hit->node);
        gesture.click = nearestReceiver<ClickReceiver>(hit->node);
        gesture.drag = nearestReceiver<DragReceiver>(hit->node);
    }
    // Stored before the callback so that cancelAll can find it from there; the local copy stays
    // valid if the list changes.
    gestures_.push_back(gesture);
    if (auto* press = receiver<PressReceiver>(gesture.press))
        press->onPointerPress({pointer.id, position, position, {}});
}

void PointerRouter::move(Gesture& gesture, Vec2 position) {
    const PointerEvent event{gesture.id, position, gesture.pressPosition,
                             position - gesture.lastPosition};
    // Updated before the early returns, so each delta covers one movement even while the threshold
    // is not reached.
    gesture.lastPosition = position;
    auto* drag = receiver<DragReceiver>(gesture.drag);
    if (!drag)
        return;
    const int id = gesture.id;
    if (!gesture.dragging) {
        // Measured straight from the press, not along the path. The movement that reaches the
        // threshold gives both onDragBegin and onDrag.
        if ((position - gesture.pressPosition).length() < gesture.threshold)
            return;
        gesture.dragging = true;
        drag->onDragBegin(event);
    }
    // The receiver may have ended this gesture (or the router) meanwhile.
    const bool alive = std::any_of(gestures_.begin(), gestures_.end(),
                                   [id](const Gesture& g) { return g.id == id; });
    if (alive && (drag = receiver<DragReceiver>(gesture.drag)))
        drag->onDrag(event);
}

void PointerRouter::end(Gesture& gesture, Vec2 position, bool released) {
    const PointerEvent event{gesture.id, position, gesture.pressPosition,
                             position - gesture.lastPosition};
    if (auto* release = receiver<ReleaseReceiver>(gesture.press))
        release->onPointerRelease(event);
    // Once a drag has begun, no click follows, even if the pointer returns to where it was
    // pressed.
    if (released && !gesture.dragging) {
        if (auto* click = receiver<ClickReceiver>(gesture.click)) {
            const auto hit = hitTest(engine(), position);
            // The node under the pointer may differ from the one pressed, as long as both lead to
            // the same click receiver, such as two children of one button.
            if (hit && nearestReceiver<ClickReceiver>(hit->node) == gesture.click.get())
                click->onPointerClick(event);
        }
    }
    if (gesture.dragging) {
        if (auto* drag = receiver<DragReceiver>(gesture.drag))
            drag->onDragEnd(event);
    }
}

}  // namespace engine::ui
