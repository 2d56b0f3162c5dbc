/*
 * Turns mouse, finger, wheel and touchpad input in window coordinates into pointers on the device
 * screen. The mouse has one fixed pointer id and each touching finger borrows an id from a slot,
 * while wheel and pad movements feed a simulated two-finger pinch. A press must start on the
 * screen, but once held it is followed everywhere and clamped to the edge. The held mouse and the
 * pinch exclude each other, and step must run once per frame to advance the pinch.
 */
#include "engine/platform/pointer_feed.h"

#include <algorithm>
#include <cmath>

namespace engine {

PointerFeed::PointerFeed(ScreenMapping mapping, WheelPinchDesc pinch)
    : mapping_(mapping), pinch_(pinch), fingers_(kMaxFingers, 0), slotUsed_(kMaxFingers, false) {}

void PointerFeed::mouseDown(Input& input, float windowX, float windowY) {
    ScreenPoint point = mapping_.toScreen(windowX, windowY);
    // Presses in the window but outside the device screen are dropped, and with them the later
    // moves and release, because mouseHeld_ stays false.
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
    // A move is sent as another pointerDown with the same id; hovering without a press sends
    // nothing.
    input.pointerDown(kMousePointerId, point.x, point.y);
}

void PointerFeed::mouseUp(Input& input, float windowX, float windowY) {
    if (!mouseHeld_)
        return;
    mouseHeld_ = false;
    ScreenPoint point = mapping_.clampToScreen(mapping_.toScreen(windowX, windowY));
    input.pointerUp(kMousePointerId, point.x, point.y);
}

// Gives the pointer id of a finger that is down, or -1. The used flag must be tested too, as a
// freed slot still holds its old finger number.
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
    // The lowest free slot is taken: with fingers in slots 0 and 1, lifting the first lets the
    // next one reuse slot 0 and its pointer id. When all slots are taken the finger is ignored.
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
    // Freed even when the finger lifts off the screen, or the slot would stay taken for good.
    slotUsed_[static_cast<std::size_t>(id - kFirstFingerPointerId)] = false;
    ScreenPoint point = mapping_.clampToScreen(mapping_.toScreen(windowX, windowY));
    input.pointerUp(id, point.x, point.y);
}

void PointerFeed::wheel(float windowX, float windowY, float notches) {
    ScreenPoint point = mapping_.toScreen(windowX, windowY);
    // Two fingers plus a dragging mouse would be a three-finger gesture.
    if (mouseHeld_ || (!pinch_.isActive() && !mapping_.isOnScreen(point)))
        return;
    pinch_.wheel(point.x, point.y, notches);
}

void PointerFeed::padFingerDown(std::int64_t finger, float padX, float padY) {
    const bool known = std::any_of(padFingers_.begin(), padFingers_.end(),
                                   [finger](const PadFinger& f) { return f.finger == finger; });
    // A repeated finger would count twice in the distance, and a position that is not finite would
    // spoil it.
    if (known || padFingers_.size() >= static_cast<std::size_t>(kMaxFingers) ||
        !std::isfinite(padX) || !std::isfinite(padY))
        return;
    padFingers_.push_back({finger, padX, padY});
}

void PointerFeed::padFingerMove(std::int64_t finger, float padX, float padY, float cursorX,
                                float cursorY) {
    auto it = std::find_if(padFingers_.begin(), padFingers_.end(),
                           [finger](const PadFinger& f) { return f.finger == finger; });
    if (it == padFingers_.end() || !std::isfinite(padX) || !std::isfinite(padY))
        return;
    // The first two fingers make the pinch; a third only rests on the pad.
    const auto index = static_cast<std::size_t>(it - padFingers_.begin());
    auto distance = [this] {
        return std::hypot(padFingers_[1].x - padFingers_[0].x, padFingers_[1].y - padFingers_[0].y);
    };
    // Taken before the position is updated below. It stays 0 for a lone finger or one beyond the
    // first two, which means no pinch.
    const float before = padFingers_.size() >= 2 && index < 2 ? distance() : 0.0f;
    // Stored even when no pinch follows, so the next move is measured from here and does not jump.
    it->x = padX;
    it->y = padY;
    if (!(before > 0.0f) || mouseHeld_)
        return;
    ScreenPoint point = mapping_.toScreen(cursorX, cursorY);
    if (!pinch_.isActive() && !mapping_.isOnScreen(point))
        return;
    // distance now sees the new position: fingers going from 0.2 to 0.3 apart scale by 1.5. The
    // check above keeps the divisor above zero.
    pinch_.scaleBy(point.x, point.y, distance() / before);
}

void PointerFeed::padFingerUp(std::int64_t finger) {
    // The remaining fingers close up, so when one of the first two lifts, a resting third takes
    // its part in the pair.
    std::erase_if(padFingers_, [finger](const PadFinger& f) { return f.finger == finger; });
}

void PointerFeed::step(Input& input, double seconds) {
    pinch_.step(input, seconds);
}

}  // namespace engine
