#pragma once
// The player's options for colouring in comfort, chosen in the settings
// popup and kept in the engine's stored preferences, so they hold after a
// restart. The play screen reads them as it is built.
//
//   largerNumbers   the numbers in the regions drawn larger
//   colourBlindAid  each colour's pattern on its swatch and, faintly, in its
//                   uncoloured regions, so colours are told apart without hue
//   highContrast    the selected colour's regions marked in strong black and
//                   yellow stripes, its swatch in a heavy ring
//   reducedMotion   no flights, no sparks, zooms that jump instead of gliding
//   leftHanded      the boosters gathered at the left end of their row, the
//                   find booster nearest the left thumb
//
// Main thread only (the preferences are the engine's).

#include <string_view>

namespace engine {
class Preferences;
}

namespace huebook {

struct AccessibilityOptions {
    bool largerNumbers = false;
    bool colourBlindAid = false;
    bool highContrast = false;
    bool reducedMotion = false;
    bool leftHanded = false;

    bool operator==(const AccessibilityOptions&) const = default;
};

namespace accessibility {

// The preference keys, one per option (1 on, 0 or missing off).
inline constexpr std::string_view kLargerNumbersKey = "accessibility.largerNumbers";
inline constexpr std::string_view kColourBlindAidKey = "accessibility.colourBlindAid";
inline constexpr std::string_view kHighContrastKey = "accessibility.highContrast";
inline constexpr std::string_view kReducedMotionKey = "accessibility.reducedMotion";
inline constexpr std::string_view kLeftHandedKey = "accessibility.leftHanded";

// How much larger numbers are with largerNumbers on.
inline constexpr float kLargerNumberScale = 1.45f;

// The options stored in preferences; an option not stored, or stored as
// anything but 0 or 1, reads off.
AccessibilityOptions load(const engine::Preferences& preferences);
// Stores every option and writes the preferences file; false when the file
// could not be written (logged; the options still hold for this run).
bool save(engine::Preferences& preferences, const AccessibilityOptions& options);

// The running engine's options; all off without an engine.
AccessibilityOptions current();
// Stores them in the running engine's preferences; false without one or on a write failure.
bool setCurrent(const AccessibilityOptions& options);

}  // namespace accessibility
}  // namespace huebook
