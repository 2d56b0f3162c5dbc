#pragma once
// How the device screen sits in a desktop window: the window's size when it
// opens, where in the window the screen shows, and how a point in the window
// becomes a point on the screen.
//
// Window points count from the top-left corner with y down, as the desktop
// reports the mouse; screen pixels count from the bottom-left corner with y up,
// as engine::Input wants them. The screen keeps its aspect ratio: a window of
// another shape shows bars beside or above it. Plain arithmetic, no SDL.

#include "engine/core/engine.h"

namespace engine {

// A size in window points or display pixels.
struct Extent {
    int width = 0;
    int height = 0;
};

// How much of the desktop a new window may take.
struct DisplayFit {
    float maxHeightFraction = 0.9f;
    float maxWidthFraction = 0.9f;
};

// The window size that shows the whole screen within the usable display, aspect
// kept, never larger than the screen itself; at least one point a side.
Extent fitWindowToDisplay(ScreenSize screen, Extent usableDisplay, DisplayFit fit = {});

// Where a picture of the screen's shape sits in an area, centred and as large
// as fits, in the area's own units (its offsets are the same from either edge).
struct AreaRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
AreaRect letterbox(Extent area, ScreenSize screen);

// A point on the device screen, in pixels.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Window points to screen pixels for one window size; an empty window (it is
// minimised) maps as if it were the screen itself.
class ScreenMapping {
public:
    ScreenMapping() = default;
    ScreenMapping(Extent window, ScreenSize screen);

    ScreenPoint toScreen(float windowX, float windowY) const;
    // The window rectangle (top-left corner, y down) an area of the screen shows in.
    AreaRect toWindow(ScreenArea area) const;
    // Whether a point lies on the screen (edges included), not in a bar.
    bool isOnScreen(ScreenPoint point) const;
    // The nearest point on the screen.
    ScreenPoint clampToScreen(ScreenPoint point) const;
    ScreenSize screen() const { return screen_; }

private:
    ScreenSize screen_;
    AreaRect shown_ = {.width = 1080.0f, .height = 1920.0f};
};

}  // namespace engine
