#pragma once
// Drives a scene as a player's finger would: elements found by the automation
// paths the scripts use (from their canvas's node), taps on their middle and
// drags, through the engine's input. Each gesture steps frames of the length
// the fixture gives, so every fixture keeps its own clock.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/ui_geometry.h"

namespace uitest {

// The element at an automation path; null, failing the test, when missing.
engine::Node* elementAt(engine::Engine& engine, const std::string& path);
// The same for a test that goes on to use the element: when it is missing the
// test fails and this throws, so the test ends there rather than reading
// through a null node.
engine::Node& requireElementAt(engine::Engine& engine, const std::string& path);
// The middle of the element's rectangle on the screen.
engine::ui::Vec2 middleOf(const engine::Node& node);

// One finger pressed at the point for a frame and lifted the next.
void tapAt(engine::Engine& engine, engine::ui::Vec2 point, double frameSeconds);
// The same on the middle of the element.
void tap(engine::Engine& engine, const engine::Node& node, double frameSeconds);
// The same on the element at an automation path; fails the test and taps
// nothing when it is missing.
void tap(engine::Engine& engine, const std::string& path, double frameSeconds);
// One finger pressed at from, moved to to in steps (one a frame) and lifted there.
void drag(engine::Engine& engine, engine::ui::Vec2 from, engine::ui::Vec2 to, int steps,
          double frameSeconds);

}  // namespace uitest
