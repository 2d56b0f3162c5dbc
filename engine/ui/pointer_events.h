#pragma once
// What a component implements to receive pointer events from the router
// (pointer_router.h). A component inherits the receivers it wants beside
// engine::Component; the router finds the nearest enabled one from the node
// hit up to the root. All positions are screen pixels, origin bottom-left.

#include "engine/core/component.h"
#include "engine/core/input.h"
#include "engine/ui/ui_geometry.h"

namespace engine::ui {

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;
    Vec2 pressPosition;
    // Movement since this pointer's previous event.
    Vec2 delta;
};

class PressReceiver {
public:
    virtual ~PressReceiver() = default;
    virtual void onPointerPress(const PointerEvent& event) = 0;
};

class ReleaseReceiver {
public:
    virtual ~ReleaseReceiver() = default;
    // Comes to whatever took the press, wherever the pointer is now.
    virtual void onPointerRelease(const PointerEvent& event) = 0;
};

class ClickReceiver {
public:
    virtual ~ClickReceiver() = default;
    virtual void onPointerClick(const PointerEvent& event) = 0;
};

class DragReceiver {
public:
    virtual ~DragReceiver() = default;
    virtual void onDragBegin(const PointerEvent& event) { (void)event; }
    virtual void onDrag(const PointerEvent& event) = 0;
    virtual void onDragEnd(const PointerEvent& event) { (void)event; }
};

}  // namespace engine::ui
