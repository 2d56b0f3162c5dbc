#pragma once
// The player's switches: sound effects and vibration, kept by the sound
// manager, and whether a finished colour selects the next one (play_settings.h).

#include "engine/core/object.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace engine::ui {
class ToggleSwitch;
}

namespace huebook {

class SettingsPopup : public IStateOf<SettingsPopup, PopupState> {
public:
    engine::Ref<engine::ui::ToggleSwitch> soundToggle;
    engine::Ref<engine::ui::ToggleSwitch> vibrationToggle;
    engine::Ref<engine::ui::ToggleSwitch> nextColorToggle;

    // Shows the popup with the switches set to the sound manager's flags.
    void onEnter() override;

protected:
    // Sets the switches silently and binds them to the sound manager.
    void onFirstFrame() override;
    void onDestroy() override;

private:
    void syncToggles();
    int soundListener_ = 0;
    int vibrationListener_ = 0;
    int nextColorListener_ = 0;
};

}  // namespace huebook
