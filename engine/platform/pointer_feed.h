#pragma once
// Desktop pointers as phone fingers: the platform layer reports mouse, touch
// and wheel events here in window points, and the feed turns them into
// engine::Input pointers in screen pixels (origin bottom-left).
//
// - The left mouse button is pointer kMousePointerId while it is held.
// - Each touch finger is its own pointer from kFirstFingerPointerId on, so a
//   finger never takes the mouse's id or the wheel pinch's.
// - Wheel notches become a two-finger pinch around the cursor (WheelPinch),
//   except while the mouse button is held.
// - A touchpad's fingers move no pointer; two of them spreading or closing
//   pinch around the cursor by the ratio of their distances, so the zoom
//   follows them.
// A press in the bars beside the screen is not a press; a held pointer that
// wanders off the screen stays on its edge. No SDL; tests drive it directly.

#include <cstdint>
#include <vector>

#include "engine/core/input.h"
#include "engine/platform/screen_fit.h"
#include "engine/platform/wheel_pinch.h"

namespace engine {

inline constexpr int kMousePointerId = 0;
inline constexpr int kFirstFingerPointerId = 10;
// More fingers than any touch screen reports; further ones are ignored.
inline constexpr int kMaxFingers = 40;

class PointerFeed {
public:
    explicit PointerFeed(ScreenMapping mapping = {}, WheelPinchDesc pinch = {});

    // The window changed size.
    void setMapping(ScreenMapping mapping) { mapping_ = mapping; }
    const ScreenMapping& mapping() const { return mapping_; }

    void mouseDown(Input& input, float windowX, float windowY);
    void mouseMove(Input& input, float windowX, float windowY);
    void mouseUp(Input& input, float windowX, float windowY);

    // Fingers by the platform's finger id, which may be any number.
    void fingerDown(Input& input, std::int64_t finger, float windowX, float windowY);
    void fingerMove(Input& input, std::int64_t finger, float windowX, float windowY);
    void fingerUp(Input& input, std::int64_t finger, float windowX, float windowY);

    // Wheel notches at the cursor; positive zooms in.
    void wheel(float windowX, float windowY, float notches);

    // Touchpad fingers, in the pad's own units (any scale, the same on both
    // axes); the cursor is where a pinch of them zooms.
    void padFingerDown(std::int64_t finger, float padX, float padY);
    void padFingerMove(std::int64_t finger, float padX, float padY, float cursorX, float cursorY);
    void padFingerUp(std::int64_t finger);
    // Once a frame, before the engine's frame: moves the wheel pinch.
    void step(Input& input, double seconds);

private:
    // The pointer id a held finger has, or -1.
    int pointerOf(std::int64_t finger) const;

    ScreenMapping mapping_;
    WheelPinch pinch_;
    bool mouseHeld_ = false;
    std::vector<std::int64_t> fingers_;  // held finger per slot; slot i is id first + i
    std::vector<bool> slotUsed_;
    struct PadFinger {
        std::int64_t finger = 0;
        float x = 0.0f;
        float y = 0.0f;
    };
    // The touchpad's fingers in the order they came down (at most kMaxFingers).
    std::vector<PadFinger> padFingers_;
};

}  // namespace engine
