/*
 * Keeps the popup's switches and the stored settings in step, in both directions. Entering the
 * popup copies the current values into the switches; once the first frame has bound the listeners,
 * a flip goes straight to the sound manager, the play settings or the accessibility options. There
 * is no apply step, and the popup holds no copy of the values. The listener ids taken while
 * binding are kept so that destruction can detach them.
 */
#include "menus/popups/settings_popup.h"

#include "engine/core/log.h"
#include "engine/ui/pressable.h"
#include "framework/sound_manager.h"
#include "screens/play_settings.h"

namespace huebook {

namespace {

GameCore::SoundManager* soundManager() {
    return GameCore::SoundManager::Exists() ? GameCore::SoundManager::Instance() : nullptr;
}

}  // namespace

// Rows and switches are matched by index: row 3, reduced motion, is shown and changed by
// accessibilityToggles[3].
std::span<const SettingsPopup::AccessibilityRow> SettingsPopup::accessibilityRows() {
    static constexpr AccessibilityRow kRows[] = {
        {"Larger numbers", &AccessibilityOptions::largerNumbers},
        {"Colour-blind patterns", &AccessibilityOptions::colourBlindAid},
        {"High-contrast highlight", &AccessibilityOptions::highContrast},
        {"Reduced motion", &AccessibilityOptions::reducedMotion},
        {"Left-handed boosters", &AccessibilityOptions::leftHanded},
    };
    // Breaks the build when a row is added without widening the toggle array;
    // accessibilityListeners_ has its own size and must grow along with it.
    static_assert(std::size(kRows) == std::tuple_size_v<decltype(accessibilityToggles)>);
    return kRows;
}

// Syncs again on each entry, because the values may have changed since the switches were last set.
void SettingsPopup::onEnter() {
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
    if (engine::ui::ToggleSwitch* nextColor = nextColorToggle.get()) {
        engine::Ref<SettingsPopup> self(this);
        // Goes through a Ref and checks it, as the engine's preferences are reached through the
        // popup.
        nextColorListener_ = nextColor->onValueChanged.add([self](bool on) {
            if (SettingsPopup* popup = self.get())
                play_settings::setAutoSelectNextColor(popup->engine().preferences(), on);
        });
    }
    const auto rows = accessibilityRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        engine::ui::ToggleSwitch* toggle = accessibilityToggles[i].get();
        if (!toggle)
            continue;
        auto option = rows[i].option;
        accessibilityListeners_[i] = toggle->onValueChanged.add([option](bool on) {
            // Reads the whole set, changes one member and writes it back, so the other options
            // keep their values.
            AccessibilityOptions options = accessibility::current();
            options.*option = on;
            accessibility::setCurrent(options);
        });
    }
}

void SettingsPopup::onDestroy() {
    if (engine::ui::ToggleSwitch* sound = soundToggle.get())
        sound->onValueChanged.remove(soundListener_);
    if (engine::ui::ToggleSwitch* vibration = vibrationToggle.get())
        vibration->onValueChanged.remove(vibrationListener_);
    if (engine::ui::ToggleSwitch* nextColor = nextColorToggle.get())
        nextColor->onValueChanged.remove(nextColorListener_);
    for (std::size_t i = 0; i < accessibilityToggles.size(); ++i) {
        if (engine::ui::ToggleSwitch* toggle = accessibilityToggles[i].get())
            toggle->onValueChanged.remove(accessibilityListeners_[i]);
    }
    IStateOf::onDestroy();
}

// Notify::No keeps the listeners quiet; otherwise showing a value would store it again. Switches
// that are not set are skipped.
void SettingsPopup::syncToggles() {
    if (engine::ui::ToggleSwitch* nextColor = nextColorToggle.get())
        nextColor->setOn(play_settings::autoSelectNextColor(engine().preferences()),
                         engine::ui::Notify::No);
    const AccessibilityOptions options = accessibility::current();
    const auto rows = accessibilityRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (engine::ui::ToggleSwitch* toggle = accessibilityToggles[i].get())
            toggle->setOn(options.*rows[i].option, engine::ui::Notify::No);
    }
    // Comes last because it can return early: without a sound manager the sound and vibration
    // switches stay as they are, while the others are already synced.
    GameCore::SoundManager* manager = soundManager();
    if (!manager)
        return;
    if (engine::ui::ToggleSwitch* sound = soundToggle.get())
        sound->setOn(manager->IsSoundEffectsOn, engine::ui::Notify::No);
    if (engine::ui::ToggleSwitch* vibration = vibrationToggle.get())
        vibration->setOn(manager->IsVibrationOn, engine::ui::Notify::No);
}

}  // namespace huebook
