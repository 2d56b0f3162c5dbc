#pragma once
// A phone-sized scene for the reward popups: a state stack with the menu state
// at the bottom, the currencies, pointer routing and the reward prefabs
// instantiated, in a fresh data folder. Frames of 0.1 s.

#include <filesystem>
#include <string>

#include "engine/core/node.h"
#include "game/currency_manager.h"
#include "screens/state_machine.h"
#include "tests/support/ui_driving.h"
#include "tests/support/ui_gl_fixture.h"

namespace rewardstest {

class RewardsTest : public uitest::UiGlTest {
protected:
    void SetUp() override;

    // The element at an automation path (from its canvas's node); null, failing
    // the test, when missing.
    engine::Node* at(const std::string& path) { return uitest::elementAt(*engine, path); }
    // Whether the element at the path is shown (itself and every parent active).
    bool shown(const std::string& path) {
        engine::Node* node = at(path);
        return node && node->isActiveInHierarchy();
    }
    // The text of the element at the path; empty when it has none.
    std::string textAt(const std::string& path);
    // Presses and releases one finger on the middle of the element.
    void tap(const std::string& path) { uitest::tap(*engine, path, kFrameSeconds); }
    void frames(int n) { engine->step(n, kFrameSeconds); }
    int balance(const char* currency) const { return currencies->GetAmount(currency); }

    static constexpr double kFrameSeconds = 0.1;

    huebook::StateMachine* states = nullptr;
    huebook::IState* menu = nullptr;
    huebook::CurrencyManager* currencies = nullptr;
    // The engine's own data folder, so the currencies' save stays out of the way.
    std::filesystem::path folder;
};

}  // namespace rewardstest
