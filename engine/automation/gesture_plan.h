#pragma once
// The pointer sequences a script's gestures make, frame by frame, as the UI
// sees real fingers: a press, moves, a release, each in a frame of its own.
//
//   tap    frame 0 down at the point, frame 1 up there
//   drag   frame 0 down at the start, frames 1..N moved evenly along the line
//          (frame N at the end), frame N + 1 up at the end
//   pinch  two fingers on a horizontal line through the centre, symmetric
//          about it: frame 0 both down kPinchStartSpread apart, frames 1..N the
//          distance scaled towards FACTOR times it (evenly in scale), frame
//          N + 1 both up
//
// Positions are screen pixels, origin bottom-left. No engine state: tests
// check the plans, the runner replays them into engine::Input.

#include <vector>

#include "engine/core/input.h"
#include "engine/ui/ui_geometry.h"

namespace engine::automation {

// Pointer ids of scripted fingers, away from the mouse's, the touch fingers'
// and the desktop wheel pinch's.
inline constexpr int kScriptPointerId = 3000;
inline constexpr int kScriptSecondPointerId = kScriptPointerId + 1;
// The first id of the wheel's two-finger pinch when a script turns the wheel.
inline constexpr int kScriptWheelPointerId = kScriptPointerId + 10;
// Distance between a pinch's fingers as they go down, in screen pixels.
inline constexpr float kPinchStartSpread = 200.0f;

enum class PointerPhase { Down, Move, Up };

struct PointerStep {
    int id = kScriptPointerId;
    ui::Vec2 position;
    PointerPhase phase = PointerPhase::Down;
};

// What every scripted finger does in one frame.
using PointerFrame = std::vector<PointerStep>;
using GesturePlan = std::vector<PointerFrame>;

GesturePlan planTap(ui::Vec2 at);
// frames below 1 count as 1.
GesturePlan planDrag(ui::Vec2 from, ui::Vec2 to, int frames);
GesturePlan planPinch(ui::Vec2 centre, float factor, int frames);

// Hands one frame's steps to the input.
void applyPointerFrame(Input& input, const PointerFrame& frame);

}  // namespace engine::automation
