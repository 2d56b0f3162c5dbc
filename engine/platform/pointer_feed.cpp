/*
 * Window events are mapped to screen pixels first, then turned into pointer reports on Input. A
 * new press counts only when it lands on the screen, while moves and releases of a held pointer
 * are clamped to the edge. One flag tracks the mouse and a slot table tracks the fingers. Moves go
 * out through pointerDown with the id of the press, and wheel notches only change the pinch's
 * state until step reports its fingers.
 */
#include "engine/platform/pointer_feed.h"

#include <algorithm>

namespace engine {

// Slots are fixed at kMaxFingers, so finger pointers take ids 10 to 49, below the pinch's default
// 1000 and 1001.
PointerFeed::PointerFeed(ScreenMapping mapping, WheelPinchDesc pinch)
    : mapping_(mapping), pinch_(pinch), fingers_(kMaxFingers, 0), slotUsed_(kMaxFingers, false) {}

void PointerFeed::mouseDown(Input& input, float windowX, float windowY) {
    ScreenPoint point = mapping_.toScreen(windowX, windowY);
    if (mouseHeld_ || !mapping_.isOnScreen(point))
        return;
    // A click ends a wheel pinch rather than making a third finger.
    pinch_.cancel(input);
    mouseHeld_ = true;
    input.pointerDown(kMousePointerId, point.x, point.y);
}

void PointerFeed::mouseMove(Input& input, float windowX, float windowY) {
    if (!mouseHeld_)
        return;
    ScreenPoint point = mapping_.clampToScreen(mapping_.toScreen(windowX, windowY));
    input.pointerDown(kMousePointerId, point.x, point.y);
}

void PointerFeed::mouseUp(Input& input, float windowX, float windowY) {
    if (!mouseHeld_)
        return;
    mouseHeld_ = false;
    ScreenPoint point = mapping_.clampToScreen(mapping_.toScreen(windowX, windowY));
    input.pointerUp(kMousePointerId, point.x, point.y);
}

// A lifted finger's id stays in fingers_, so the slotUsed_ test is essential: without it a
// platform finger id of 0 would match the initial fill of a free slot.
int PointerFeed::pointerOf(std::int64_t finger) const {
    for (int slot = 0; slot < kMaxFingers; ++slot) {
        if (slotUsed_[slot] && fingers_[slot] == finger)
            return kFirstFingerPointerId + slot;
    }
    return -1;
}

void PointerFeed::fingerDown(Input& input, std::int64_t finger, float windowX, float windowY) {
    ScreenPoint point = mapping_.toScreen(windowX, windowY);
    if (pointerOf(finger) >= 0 || !mapping_.isOnScreen(point))
        return;
    // The lowest free slot wins, so pointer ids are reused: with slots 0 and 2 held, the next
    // finger gets slot 1 and pointer id 11.
    auto free = std::find(slotUsed_.begin(), slotUsed_.end(), false);
    if (free == slotUsed_.end())
        return;
    auto slot = static_cast<std::size_t>(free - slotUsed_.begin());
    slotUsed_[slot] = true;
    fingers_[slot] = finger;
    input.pointerDown(kFirstFingerPointerId + static_cast<int>(slot), point.x, point.y);
}

void PointerFeed::fingerMove(Input& input, std::int64_t finger, float windowX, float windowY) {
    int id = pointerOf(finger);
    if (id < 0)
        return;
    ScreenPoint point = mapping_.clampToScreen(mapping_.toScreen(windowX, windowY));
    input.pointerDown(id, point.x, point.y);
}

void PointerFeed::fingerUp(Input& input, std::int64_t finger, float windowX, float windowY) {
    int id = pointerOf(finger);
    if (id < 0)
        return;
    slotUsed_[static_cast<std::size_t>(id - kFirstFingerPointerId)] = false;
    ScreenPoint point = mapping_.clampToScreen(mapping_.toScreen(windowX, windowY));
    input.pointerUp(id, point.x, point.y);
}

void PointerFeed::wheel(float windowX, float windowY, float notches) {
    // The screen test matters only for starting a pinch. One under way keeps its own centre, so a
    // notch still counts after the cursor has drifted into a bar.
    ScreenPoint point = mapping_.toScreen(windowX, windowY);
    // Two fingers plus a dragging mouse would be a three-finger gesture.
    if (mouseHeld_ || (!pinch_.isActive() && !mapping_.isOnScreen(point)))
        return;
    pinch_.wheel(point.x, point.y, notches);
}

void PointerFeed::step(Input& input, double seconds) {
    pinch_.step(input, seconds);
}

}  // namespace engine
