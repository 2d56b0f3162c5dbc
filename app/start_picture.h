#pragma once
// --picture NAME: opens that picture from the menu on the run's first scene,
// as if the player had tapped it, so a person or a script can go straight to
// it. The scene reload that leaves the picture lands on the menu as usual,
// and opens the picture the play screen asked for on its way out
// (ScreenManager::BackToPicture), such as the next one of a category.

#include <span>

#include "engine/core/component.h"

namespace huebook {

// Reads --picture; call before the scene is built. Each call arms it again.
void configureStartPicture(std::span<const char* const> args);

// Waits for the menu to be set up, then opens the flag's picture once per
// run, or a picture asked for on the way back from the play screen.
class StartPicture : public engine::Component {
protected:
    void onFrame() override;
};

}  // namespace huebook
