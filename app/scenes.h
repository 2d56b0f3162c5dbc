#pragma once
// The scenes the game is made of, registered with the engine at start-up.

#include <filesystem>
#include <string_view>

#include "engine/core/component.h"
#include "purchases/test_store.h"

namespace engine {
class Engine;
}

namespace huebook {

// The game: the menu under the play screen, the popups over both.
inline constexpr std::string_view kFirstScene = "Main";
// Every widget of the UI toolkit on one screen (--scene showcase).
inline constexpr std::string_view kShowcaseScene = "Showcase";
// --- picture scene ---
// One picture on the picture panel, playable with the plain tap rule (--scene picture).
inline constexpr std::string_view kPictureScene = "Picture";
// What the game opens on.
inline constexpr std::string_view kStartScene = kFirstScene;
// --- end picture scene ---

void registerScenes(engine::Engine& engine);

// The platform store of this run: the test store with its ledger in the data
// folder (none: in memory only), answering purchases as mode says.
void useTestStore(const std::filesystem::path& dataFolder, TestStoreMode mode);

// The registered scene a --scene value names, letters compared regardless of
// case; empty when there is none.
std::string_view findScene(std::string_view name);

// The node kept for the whole run, whatever scene is loaded: the UI's pointer
// routing and the --quit-after-frames counter.
void buildAppNode(engine::Engine& engine);

// The back key on the first screen leaves the game.
class QuitOnBack : public engine::Component {
protected:
    void onFrame() override;
};

// Ends the run after a number of frames (0: never); for scripted start-up checks.
class QuitAfterFrames : public engine::Component {
public:
    static inline int requested = 0;

protected:
    void onFrame() override;

private:
    int frames_ = 0;
};

}  // namespace huebook
