/*
 * Keeps the option flags as integer preferences, driven by one table that pairs each key with its
 * member. load and save both walk that table, so they cover the same options under the same keys.
 * current and setCurrent apply them to the running engine's preferences, and current reads afresh
 * on each call.
 */
#include "game/accessibility_options.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/text.h"

namespace huebook::accessibility {

namespace {

struct Field {
    std::string_view key;
    bool AccessibilityOptions::*flag;
};

// A new option needs a row here; without one it is neither loaded nor saved.
constexpr Field kFields[] = {
    {kLargerNumbersKey, &AccessibilityOptions::largerNumbers},
    {kColourBlindAidKey, &AccessibilityOptions::colourBlindAid},
    {kHighContrastKey, &AccessibilityOptions::highContrast},
    {kReducedMotionKey, &AccessibilityOptions::reducedMotion},
    {kLeftHandedKey, &AccessibilityOptions::leftHanded},
};

}  // namespace

AccessibilityOptions load(const engine::Preferences& preferences) {
    AccessibilityOptions options;
    for (const Field& field : kFields) {
        const int stored = preferences.getInt(field.key, 0);
        // A stored 2, for example, logs the warning and reads as off, while a missing key takes
        // the default 0 and stays silent.
        if (stored != 0 && stored != 1)
            engine::log::warning(engine::str("[AccessibilityOptions] The stored option ", field.key,
                                             " is ", stored, ", not 0 or 1; it is off"));
        options.*field.flag = stored == 1;
    }
    return options;
}

bool save(engine::Preferences& preferences, const AccessibilityOptions& options) {
    for (const Field& field : kFields)
        preferences.setInt(field.key, options.*field.flag ? 1 : 0);
    if (preferences.save())
        return true;
    engine::log::error(
        "[AccessibilityOptions] The options could not be written; they hold "
        "until the game closes");
    return false;
}

AccessibilityOptions current() {
    engine::Engine* running = engine::Engine::currentOrNull();
    return running ? load(running->preferences()) : AccessibilityOptions{};
}

bool setCurrent(const AccessibilityOptions& options) {
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running) {
        engine::log::warning("[AccessibilityOptions] No engine to keep the options in");
        return false;
    }
    return save(running->preferences(), options);
}

}  // namespace huebook::accessibility
