#pragma once
// The scenes the game is made of, registered with the engine at start-up.

#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Engine;
}

namespace huebook {

inline constexpr std::string_view kFirstScene = "Main";

void registerScenes(engine::Engine& engine);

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
