/*
 * Carries the sound manager's flags to the switches and the player's changes back. syncToggles
 * goes from manager to switch without notifying, and the listeners go the other way, so the two do
 * not set each other off. The listeners are added on the first frame and removed on destruction.
 */
#include "menus/popups/settings_popup.h"

#include "engine/core/log.h"
#include "engine/ui/pressable.h"
#include "framework/sound_manager.h"

namespace huebook {

namespace {

GameCore::SoundManager* soundManager() {
    // Asked again at each use, so no pointer to the manager is kept; null means there is none now.
    return GameCore::SoundManager::Exists() ? GameCore::SoundManager::Instance() : nullptr;
}

}  // namespace

void SettingsPopup::onEnter() {
    // Done before the base class shows the popup, so it does not open with old positions.
    syncToggles();
    PopupState::onEnter();
}

void SettingsPopup::onFirstFrame() {
    syncToggles();
    if (engine::ui::ToggleSwitch* sound = soundToggle.get()) {
        soundListener_ = sound->onValueChanged.add([](bool on) {
            if (GameCore::SoundManager* manager = soundManager())
                manager->SetSoundTypeOnOff(GameCore::SoundType::SoundEffect, on);
            else
                engine::log::warning("[SettingsPopup] No sound manager to switch sounds");
        });
    }
    if (engine::ui::ToggleSwitch* vibration = vibrationToggle.get()) {
        vibrationListener_ = vibration->onValueChanged.add([](bool on) {
            if (GameCore::SoundManager* manager = soundManager())
                manager->IsVibrationOn = on;
            else
                engine::log::warning("[SettingsPopup] No sound manager to switch vibration");
        });
    }
}

void SettingsPopup::onDestroy() {
    // A switch that went first gives null and has no listener left to remove.
    if (engine::ui::ToggleSwitch* sound = soundToggle.get())
        sound->onValueChanged.remove(soundListener_);
    if (engine::ui::ToggleSwitch* vibration = vibrationToggle.get())
        vibration->onValueChanged.remove(vibrationListener_);
    IStateOf::onDestroy();
}

void SettingsPopup::syncToggles() {
    GameCore::SoundManager* manager = soundManager();
    if (!manager)
        return;
    // Notifying here would make the listener write the value just read back into the manager.
    if (engine::ui::ToggleSwitch* sound = soundToggle.get())
        sound->setOn(manager->IsSoundEffectsOn, engine::ui::Notify::No);
    if (engine::ui::ToggleSwitch* vibration = vibrationToggle.get())
        vibration->setOn(manager->IsVibrationOn, engine::ui::Notify::No);
}

}  // namespace huebook
