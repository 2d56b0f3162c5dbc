/*
 * Turns automation paths and screen points into input for the engine. Path lookups all go through
 * elementAt, which records the test failure, and every gesture ends up as pointer 1 being pressed,
 * moved or lifted, with one engine step after each change so that the scene gets a frame to see
 * it.
 */
#include "tests/support/ui_driving.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/automation/ui_query.h"

namespace uitest {

engine::Node* elementAt(engine::Engine& engine, const std::string& path) {
    const engine::automation::ElementLookup found = engine::automation::findElement(engine, path);
    // This check does not end the test: the caller still gets the null and has to look at it.
    EXPECT_NE(found.node, nullptr) << found.whyNot;
    return found.node;
}

engine::Node& requireElementAt(engine::Engine& engine, const std::string& path) {
    engine::Node* node = elementAt(engine, path);
    if (!node)
        throw std::runtime_error("no element at " + path);
    return *node;
}

engine::ui::Vec2 middleOf(const engine::Node& node) {
    return engine::automation::screenRect(node).center();
}

void tapAt(engine::Engine& engine, engine::ui::Vec2 point, double frameSeconds) {
    engine.input().pointerDown(1, point.x, point.y);
    engine.step(1, frameSeconds);
    engine.input().pointerUp(1, point.x, point.y);
    engine.step(1, frameSeconds);
}

void tap(engine::Engine& engine, const engine::Node& node, double frameSeconds) {
    tapAt(engine, middleOf(node), frameSeconds);
}

void tap(engine::Engine& engine, const std::string& path, double frameSeconds) {
    if (engine::Node* node = elementAt(engine, path))
        tap(engine, *node, frameSeconds);
}

void drag(engine::Engine& engine, engine::ui::Vec2 from, engine::ui::Vec2 to, int steps,
          double frameSeconds) {
    engine.input().pointerDown(1, from.x, from.y);
    engine.step(1, frameSeconds);
    for (int i = 1; i <= steps; ++i) {
        // i starts at 1 because the press already stands at from: 4 steps give t = 0.25, 0.5, 0.75
        // and 1, so the last move lands on to.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        engine.input().pointerDown(1, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        engine.step(1, frameSeconds);
    }
    engine.input().pointerUp(1, to.x, to.y);
    engine.step(1, frameSeconds);
}

}  // namespace uitest
