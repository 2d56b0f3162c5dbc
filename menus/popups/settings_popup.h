#pragma once
// The player's switches: sound effects and vibration, kept by the sound
// manager, whether a finished colour selects the next one (play_settings.h), and the options
// for colouring in comfort (game/accessibility_options.h), each stored the moment it is
// switched.

#include <array>
#include <span>


#include "engine/core/object.h"
#include "game/accessibility_options.h"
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

    // One switch per option, in the order of accessibilityRows().
    struct AccessibilityRow {
        const char* name;  // the row's node and its label
        bool AccessibilityOptions::*option;
    };
    static std::span<const AccessibilityRow> accessibilityRows();
    std::array<engine::Ref<engine::ui::ToggleSwitch>, 5> accessibilityToggles;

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
    std::array<int, 5> accessibilityListeners_{};
};

}  // namespace huebook
