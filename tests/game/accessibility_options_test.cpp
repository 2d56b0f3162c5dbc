/*
 * Checks that the accessibility options survive a trip through the preferences, start switched off
 * and tolerate bad stored values. A restart is imitated by letting one Preferences object go and
 * opening a second on the same file.
 */
#include "game/accessibility_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log_capture.h"
#include "engine/core/preferences.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;

// Returns a file path inside a new, empty folder. The file itself is not created, and leftovers
// under the same name are deleted first.
fs::path scratchFile(const char* name) {
    const fs::path folder = fs::temp_directory_path() /
                            ("huebook-accessibility-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder / "preferences.json";
}

TEST(AccessibilityOptions, AllAreOffUntilThePlayerTurnsThemOn) {
    engine::Preferences preferences;
    EXPECT_EQ(accessibility::load(preferences), AccessibilityOptions{});
}

TEST(AccessibilityOptions, EachOptionSavedIsReadBackFromTheFileAfterARestart) {
    const fs::path file = scratchFile("restart");
    // Setting one option at a time exposes two options sharing a key. The file is kept between
    // rounds, so each save must also write the previous round's option back to off.
    const AccessibilityOptions each[] = {{.largerNumbers = true}, {.colourBlindAid = true},
                                         {.highContrast = true},  {.reducedMotion = true},
                                         {.leftHanded = true},    {true, true, true, true, true}};
    for (const AccessibilityOptions& options : each) {
        {
            engine::Preferences before(file);
            ASSERT_TRUE(accessibility::save(before, options));
        }
        engine::Preferences after(file);  // a new run reads the file again
        EXPECT_EQ(accessibility::load(after), options);
    }
    fs::remove_all(file.parent_path());
}

TEST(AccessibilityOptions, AStoredValueOtherThanZeroOrOneReadsOffAndIsLogged) {
    engine::Preferences preferences;
    // 7 is neither on nor off, while the valid 1 beside it shows that one bad value does not spoil
    // the others.
    preferences.setInt(accessibility::kReducedMotionKey, 7);
    preferences.setInt(accessibility::kLeftHandedKey, 1);
    engine::log::Capture log;
    const AccessibilityOptions options = accessibility::load(preferences);
    EXPECT_FALSE(options.reducedMotion);
    EXPECT_TRUE(options.leftHanded);
    EXPECT_TRUE(log.contains("[AccessibilityOptions]"));
}

}  // namespace
