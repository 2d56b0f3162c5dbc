#pragma once
// Turns the engine's pointers into UI events, each pointer on its own, so
// several fingers can press and drag different elements at once.
//
// Each frame, before any component's onFrame, the router reads engine::Input:
//   - a pointer going down hits the topmost raycast-target graphic under it
//     (highest canvas sort order first, then last in draw order), skipping
//     graphics under a group that does not block input and those outside an
//     enclosing mask's rectangle; the nearest receiver of each kind from that
//     node up gets the events of the gesture;
//   - press goes to the nearest PressReceiver;
//   - once it has moved dragThreshold reference pixels from where it went
//     down, the nearest DragReceiver gets onDragBegin, then onDrag every
//     frame it moves;
//   - release goes to the receiver that got the press; a click follows when
//     no drag began and the nearest ClickReceiver under the release point is
//     the one under the press; then onDragEnd when a drag began.
// A pointer that disappears without a release (input reset) gets release and
// drag end, no click. Receivers destroyed meanwhile are skipped.

#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

class Canvas;
class UiGraphic;

// The topmost graphic under a screen point.
struct UiHit {
    Node* node = nullptr;
    UiGraphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

// Hit-tests every canvas of the engine at a screen point (layouts updated first).
std::optional<UiHit> hitTest(Engine& engine, Vec2 screen);

struct PointerRouterDesc {
    float dragThreshold = 10.0f;  // reference pixels of the canvas hit
};

class PointerRouter : public Component {
public:
    explicit PointerRouter(const PointerRouterDesc& desc = {}) : desc_(desc) {}

    // Reads this frame's pointers and delivers their events; the frame hook
    // calls it, tests may too.
    void route();
    // Ends every gesture in progress as if its pointer had vanished.
    void cancelAll();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct Gesture {
        int id = 0;
        Vec2 pressPosition;
        Vec2 lastPosition;
        float threshold = 10.0f;  // screen pixels
        Ref<Component> press;
        Ref<Component> click;
        Ref<Component> drag;
        bool dragging = false;
    };
    void begin(const Pointer& pointer);
    void move(Gesture& gesture, Vec2 position);
    void end(Gesture& gesture, Vec2 position, bool released);

    PointerRouterDesc desc_;
    std::vector<Gesture> gestures_;
    int hook_ = 0;
};

}  // namespace engine::ui
