#pragma once
// Who the keyboard types into: at most one owner at a time, such as a focused
// text field. The platform layer listens, to show a phone's on-screen keyboard
// next to the owner's rectangle while someone has it and to hide it after; the
// back key takes the keyboard back from its owner before it does anything else.
// Main thread only.

#include <functional>

namespace engine {

// A rectangle in screen pixels, origin bottom-left, y up (as Input's pointers).
struct ScreenArea {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class Keyboard {
public:
    // Told each time the keyboard is taken (true, with the owner's area) or
    // given up (false).
    using Listener = std::function<void(bool taken, const ScreenArea& area)>;

    // owner takes the keyboard; a previous owner is released first. release
    // runs when the keyboard is taken from owner (never after giveUp).
    void take(const void* owner, ScreenArea area, std::function<void()> release);
    // The owner gives the keyboard up; a no-op for anyone else.
    void giveUp(const void* owner);
    // Takes the keyboard back from its owner, whose release runs; false when
    // nobody had it.
    bool takeBack();

    bool isTaken() const { return owner_ != nullptr; }
    bool isOwnedBy(const void* owner) const { return owner && owner_ == owner; }

    void setListener(Listener listener) { listener_ = std::move(listener); }

private:
    void tell(bool taken, const ScreenArea& area);

    const void* owner_ = nullptr;
    std::function<void()> release_;
    Listener listener_;
};

}  // namespace engine
