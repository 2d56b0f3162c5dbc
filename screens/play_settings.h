#pragma once
// The player's switches for play, kept in the stored preferences: the play
// screen reads them, the settings popup sets them. Main thread only.

#include "engine/core/preferences.h"

namespace huebook::play_settings {

// Whether finishing a colour selects the next colour with regions left (on
// until the player turns it off).
inline constexpr const char* kAutoSelectNextColor = "auto_select_next_color";

inline bool autoSelectNextColor(const engine::Preferences& preferences) {
    return preferences.getInt(kAutoSelectNextColor, 1) != 0;
}

// Stored at once: a switch must survive the game being closed right after.
inline void setAutoSelectNextColor(engine::Preferences& preferences, bool on) {
    preferences.setInt(kAutoSelectNextColor, on ? 1 : 0);
    preferences.save();
}

}  // namespace huebook::play_settings
