/*
 * Places the device screen inside a desktop window and converts between the two coordinate
 * systems. The ScreenMapping constructor runs letterbox once and keeps the rectangle; toScreen and
 * toWindow both scale by it and flip y, so a mapping is good for one window size and a resize
 * needs a new one. toScreen does not clamp: a point in a bar comes out below 0 or past the
 * screen's size, which isOnScreen detects and clampToScreen pulls back.
 */
#include "engine/platform/screen_fit.h"

#include <algorithm>

namespace engine {

Extent fitWindowToDisplay(ScreenSize screen, Extent usableDisplay, DisplayFit fit) {
    if (screen.width <= 0 || screen.height <= 0)
        return {.width = 1, .height = 1};
    double scale = 1.0;  // a small screen opens at its own size, not blown up
    if (usableDisplay.width > 0 && usableDisplay.height > 0) {
        // The tightest limit wins: a 1080 x 1920 screen on a 1920 x 1080 display at 0.9 gets
        // min(1, 0.50625, 1.6), so the window is 546 x 972.
        scale =
            std::min({scale, usableDisplay.height * double(fit.maxHeightFraction) / screen.height,
                      usableDisplay.width * double(fit.maxWidthFraction) / screen.width});
    }
    // Rounded down (bar float noise), so the window stays within its fraction.
    return {
        .width = std::max(1, static_cast<int>(screen.width * scale + 1e-3)),
        .height = std::max(1, static_cast<int>(screen.height * scale + 1e-3)),
    };
}

AreaRect letterbox(Extent area, ScreenSize screen) {
    if (area.width <= 0 || area.height <= 0 || screen.width <= 0 || screen.height <= 0)
        return {};
    float scale = std::min(float(area.width) / float(screen.width),
                           float(area.height) / float(screen.height));
    float width = screen.width * scale;
    float height = screen.height * scale;
    return {
        .x = (area.width - width) * 0.5f,
        .y = (area.height - height) * 0.5f,
        .width = width,
        .height = height,
    };
}

ScreenMapping::ScreenMapping(Extent window, ScreenSize screen) : screen_(screen) {
    shown_ = letterbox(window, screen);
    // An empty window letterboxes to a zero rectangle, and toScreen divides by its sides; the
    // screen's own size gives scale 1.
    if (shown_.width <= 0.0f || shown_.height <= 0.0f)
        shown_ = {.width = float(screen.width), .height = float(screen.height)};
}

ScreenPoint ScreenMapping::toScreen(float windowX, float windowY) const {
    float scaleX = screen_.width / shown_.width;
    float scaleY = screen_.height / shown_.height;
    return {
        .x = (windowX - shown_.x) * scaleX,
        .y = screen_.height - (windowY - shown_.y) * scaleY,
    };
}

AreaRect ScreenMapping::toWindow(ScreenArea area) const {
    const float scaleX = shown_.width / float(screen_.width);
    const float scaleY = shown_.height / float(screen_.height);
    // The area's y is its bottom edge, the result's its top: on a 1920-high screen, y 100 and
    // height 200 start 1620 pixels down.
    return {
        .x = shown_.x + area.x * scaleX,
        .y = shown_.y + (float(screen_.height) - area.y - area.height) * scaleY,
        .width = area.width * scaleX,
        .height = area.height * scaleY,
    };
}

bool ScreenMapping::isOnScreen(ScreenPoint point) const {
    return point.x >= 0.0f && point.y >= 0.0f && point.x <= float(screen_.width) &&
           point.y <= float(screen_.height);
}

ScreenPoint ScreenMapping::clampToScreen(ScreenPoint point) const {
    return {
        .x = std::clamp(point.x, 0.0f, float(screen_.width)),
        .y = std::clamp(point.y, 0.0f, float(screen_.height)),
    };
}

}  // namespace engine
