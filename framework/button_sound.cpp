#include "framework/button_sound.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/pressable.h"
#include "framework/sound_manager.h"

namespace GameCore {

void ButtonSound::onCreate() {
    auto* button = node().getComponent<engine::ui::PushButton>();
    if (!button) {
        engine::log::warning("[ButtonSound] \"" + node().name() + "\" has no button to play on");
        return;
    }
    listener_ = button->onClick.add([this] { PlaySound(); });
}

void ButtonSound::onDestroy() {
    if (auto* button = node().getComponent<engine::ui::PushButton>(); button && listener_) {
        button->onClick.remove(listener_);
    }
}

void ButtonSound::PlaySound() {
    // Quietly nothing without a sound manager: a button may live in a scene without sound.
    if (SoundManager::Exists())
        SoundManager::Instance()->Play(soundId);
}

}  // namespace GameCore
