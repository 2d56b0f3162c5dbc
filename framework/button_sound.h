#pragma once
// Plays a sound when the push button on the same node is clicked.
//
// Binds itself to the button when created (a node without a button logs once
// and plays nothing); plays through the scene's sound manager when there is one.

#include <string>

#include "engine/core/component.h"

namespace GameCore {

class ButtonSound : public engine::Component {
public:
    explicit ButtonSound(std::string soundId = "button-clicked") : soundId(std::move(soundId)) {}

    std::string soundId;

    void PlaySound();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    int listener_ = 0;
};

}  // namespace GameCore
