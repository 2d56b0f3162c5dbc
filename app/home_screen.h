#pragma once
// The screen the game opens under the play screen until the library menu
// exists: the game's title, one picture card (the --picture flag's picture,
// else the first built-in one) with the player's progress and its thumbnail,
// and a button that picks it, the way the library will. On the first scene
// of a run the picture is picked at once, so the game opens on it; after the
// back key has left the play screen (a scene reload) the card waits here.
//
// It is the bottom state of the stack ("main"), registered with the screen
// manager by the scene. Main thread only.

#include <memory>
#include <span>
#include <string>

#include "menus/core/state_machine.h"

namespace engine {
class Node;
namespace ui {
class TextGraphic;
class TextureGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

class LevelData;

// Reads --picture, and opens that picture on the next first scene; call
// before the scene is built.
void configureHomeScreen(std::span<const char* const> args);

class HomeScreen : public IStateOf<HomeScreen> {
public:
    // Once per scene load, after the catalogue is in: finds the picture and,
    // on the run's first scene, picks it.
    void Initialize();
    // The player's choice: through the game manager, which may ask the
    // level popup first (a picture in progress, finished or locked).
    void PickPicture();
    // The card's texts and thumbnail from the picture's current state.
    void Refresh();
    // Covers the screen with a spinner while the game starts up or opens a picture.
    void ShowWait(bool show);

    const std::shared_ptr<LevelData>& picture() const { return picture_; }

    // Set by the build.
    engine::ui::TextGraphic* nameText = nullptr;
    engine::ui::TextGraphic* stateText = nullptr;
    engine::ui::TextGraphic* playLabel = nullptr;
    engine::ui::TextureGraphic* thumbnail = nullptr;
    engine::Node* waitOverlay = nullptr;
    engine::Node* spinner = nullptr;

protected:
    void onFrame() override;

private:
    std::shared_ptr<LevelData> picture_;
};

// Builds the home screen's canvas, Screen ("main") and state under parent.
HomeScreen& buildHomeScreen(engine::Node& parent);

}  // namespace huebook
