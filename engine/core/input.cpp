/*
 * Gathers input events into per-frame lists and keeps one entry per pointer id. Down and up events
 * find their entry by id and set its flags, which stay readable until endFrame drops the released
 * pointers and clears the rest for the next frame.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace engine {

bool Input::wasPressed(Key key) const {
    return std::find(pressed_.begin(), pressed_.end(), key) != pressed_.end();
}

const Pointer* Input::findPointer(int id) const {
    for (const auto& pointer : pointers_) {
        if (pointer.id == id)
            return &pointer;
    }
    return nullptr;
}

void Input::pointerDown(int id, float x, float y) {
    for (auto& pointer : pointers_) {
        if (pointer.id != id)
            continue;
        pointer.x = x;
        pointer.y = y;
        // Down again in the frame it came up: a fresh press.
        if (pointer.releasedThisFrame) {
            pointer.releasedThisFrame = false;
            pointer.pressedThisFrame = true;
        }
        return;
    }
    pointers_.push_back({.id = id, .x = x, .y = y, .pressedThisFrame = true});
}

void Input::pointerUp(int id, float x, float y) {
    for (auto& pointer : pointers_) {
        // An entry already released keeps the position of its first release; a second up in the
        // same frame changes nothing.
        if (pointer.id != id || pointer.releasedThisFrame)
            continue;
        pointer.x = x;
        pointer.y = y;
        pointer.releasedThisFrame = true;
        return;
    }
}

void Input::endFrame() {
    pressed_.clear();
    typed_.clear();
    dropped_.clear();
    // Released entries survive until here, so a tap within one frame is still seen by whoever
    // reads the pointers.
    std::erase_if(pointers_, [](const Pointer& p) { return p.releasedThisFrame; });
    for (auto& pointer : pointers_)
        pointer.pressedThisFrame = false;
}

}  // namespace engine
