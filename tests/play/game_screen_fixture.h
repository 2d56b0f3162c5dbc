#pragma once
// The whole play screen (buildGameScreen) on a 1080 x 1920 screen with the
// session's managers, playing a 2048 x 64 picture of 60 regions:
//
//   row 1 (rows 32..61):  colour 1 at k 0..9, colour 2 at k 10..12 and 16..29,
//                         colour 3 at k 13..15
//   row 0 (rows 2..29):   colour 0 at k 0..29
//
// where region k spans columns 2 + 32k .. 29 + 32k. Regions are numbered
// within their colour in k order. The store popup is a probe state that
// counts how often it opened; sounds are recorded by the sound manager.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "game/accessibility_options.h"
#include "game/game_ports.h"
#include "model/level_data.h"
#include "play/game_screen.h"
#include "screens/state_machine.h"
#include "tests/support/ui_driving.h"
#include "tests/support/ui_gl_fixture.h"

namespace huebook {
class GameManager;
class CurrencyManager;
}  // namespace huebook

namespace playtest {

// Stands in for the store popup.
class StoreProbe : public huebook::IStateOf<StoreProbe> {
public:
    void onEnter() override { ++opened; }
    int opened = 0;
};

// The tutorial's answer, set per test.
class FakeTutorial : public huebook::TutorialPort {
public:
    Running running = Running::None;
    Running currentTutorial() override { return running; }
};

// The pixel in the middle of region k of a row.
struct Cell {
    int k;
    int row;
    int x() const { return 16 + 32 * k; }
    int y() const { return row == 0 ? 16 : 47; }
};

class GameScreenTest : public uitest::UiGlTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The player's stored options the screen is built with; all off unless a test says.
    virtual huebook::AccessibilityOptions accessibilityOptions() const { return {}; }

    huebook::GameManager& gameManager();
    huebook::CurrencyManager& currencies();
    huebook::PictureData& picture() { return level->LevelFileData()->PictureData; }
    huebook::Region& regionAt(Cell cell);
    // Steps frames of 1/60 s, ending each input frame.
    void frames(int n);
    // A tap on the screen at (x, y), down in one frame and up in the next.
    void tapScreen(float x, float y) { uitest::tapAt(*engine, {x, y}, 1.0 / 60.0); }
    // The centre of a named node (a path under the game screen) on the screen.
    engine::ui::Vec2 centreOf(const std::string& path);
    engine::Node* find(const std::string& path);
    // Whether the sound started this frame (a playback node is still there).
    bool played(const std::string& sound);
    // Colours every region but the listed ones through the game manager.
    void colourAllBut(const std::vector<huebook::Region*>& keep);
    // Whether the renderer shows the region coloured (its lookup entry).
    bool shownColoured(const huebook::Region& region);
    int shownColouredCount();

    std::filesystem::path folder_;
    huebook::GameScreen* game = nullptr;
    std::shared_ptr<huebook::LevelData> level;
    StoreProbe* store = nullptr;
    FakeTutorial tutorial;
};

}  // namespace playtest
