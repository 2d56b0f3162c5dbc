#pragma once
// A phone-sized scene for the small popups: a state stack with the menu state
// at the bottom, the popup manager, a sound manager, pointer routing and the
// popup prefabs registered. Frames of 0.1 s.

#include <string>

#include "engine/core/node.h"
#include "engine/ui/ui_geometry.h"
#include "screens/state_machine.h"
#include "tests/support/ui_driving.h"
#include "tests/support/ui_gl_fixture.h"

namespace popupstest {

class PopupsTest : public uitest::UiGlTest {
protected:
    void SetUp() override;

    // Instantiates a registered prefab in the scene.
    engine::Node& instantiate(const std::string& path);
    // The element at an automation path (from its canvas's node); a missing one ends the test.
    engine::Node& at(const std::string& path) { return uitest::requireElementAt(*engine, path); }
    // Presses and releases one finger on the middle of the element.
    void tap(const std::string& path) { uitest::tap(*engine, path, kFrameSeconds); }
    void frames(int n) { engine->step(n, kFrameSeconds); }

    static constexpr double kFrameSeconds = 0.1;

    huebook::StateMachine* states = nullptr;
    huebook::IState* menu = nullptr;
};

}  // namespace popupstest
