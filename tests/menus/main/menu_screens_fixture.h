#pragma once
// A phone-sized menu scene for the daily and my-works sub-screens: the game's
// managers over a fresh data folder, the state stack, the popup manager and
// pointer routing, a main screen to open pictures through, and a 1080 x 1920
// canvas ("Menu") the sub-screens are built on. The wall clock is pinned so
// "today" is whatever the test says. Frames of 0.1 s.

#include <filesystem>
#include <string>

#include "engine/core/node.h"
#include "game/game_manager.h"
#include "menus/main/main_screen.h"
#include "tests/support/ui_driving.h"
#include "tests/support/ui_gl_fixture.h"

namespace menustest {

class MenuScreensTest : public uitest::UiGlTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the catalogue files (JSON texts) and loads them into the game manager.
    void loadCatalogue(const std::string& categories, const std::string& daily);
    // Pins the local and UTC clocks to noon of that day.
    void setToday(int year, int month, int day);
    void frames(int n) { engine->step(n, kFrameSeconds); }
    // The element at an automation path from the menu canvas; fails and ends the test when missing.
    engine::Node& at(const std::string& path) { return uitest::requireElementAt(*engine, path); }
    // Presses and releases one finger on the middle of the element.
    void tap(const std::string& path) { uitest::tap(*engine, path, kFrameSeconds); }

    static constexpr double kFrameSeconds = 0.1;

    huebook::GameManager& game() { return *huebook::GameManager::Instance(); }

    std::filesystem::path folder;
    engine::Node* menu = nullptr;
    huebook::MainScreen* main = nullptr;
};

}  // namespace menustest
