/*
 * Checks how a device name or a "WIDTHxHEIGHT" size becomes a profile, and how the --device
 * argument picks one. Known names and sizes in range must give their values without logging;
 * anything else falls back to the phone and logs a line. The log is captured anew for each case
 * that checks it, so a line from one case cannot satisfy another.
 */
#include "engine/platform/device_profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_capture.h"

namespace {

// The name is kept apart from the flag because the result may be spelled differently: "2048X1536"
// comes back as "2048x1536".
struct KnownCase {
    const char* flag;
    const char* name;
    int width;
    int height;
    float dpi;
};

class DeviceProfileKnown : public ::testing::TestWithParam<KnownCase> {};

TEST_P(DeviceProfileKnown, NameGivesItsScreenDensityAndASafeAreaInsideTheScreen) {
    const KnownCase& known = GetParam();
    engine::log::Capture log;
    engine::DeviceProfile profile = engine::deviceProfileNamed(known.flag);
    EXPECT_EQ(profile.name, known.name);
    EXPECT_EQ(profile.screen.width, known.width);
    EXPECT_EQ(profile.screen.height, known.height);
    EXPECT_FLOAT_EQ(profile.dpi, known.dpi);
    EXPECT_GE(profile.safeArea.x, 0);
    EXPECT_GE(profile.safeArea.y, 0);
    // With x and y not negative, these two bounds keep the whole rectangle on the screen.
    EXPECT_LE(profile.safeArea.x + profile.safeArea.width, profile.screen.width);
    EXPECT_LE(profile.safeArea.y + profile.safeArea.height, profile.screen.height);
    EXPECT_FALSE(profile.model.empty());
    EXPECT_FALSE(profile.operatingSystem.empty());
    EXPECT_TRUE(log.lines().empty()) << "a good name logs nothing";
}

// The last entry holds both limits, 16 and 8192, which are still accepted. Sizes given as numbers
// get the phone's 420 dpi.
INSTANTIATE_TEST_SUITE_P(Names, DeviceProfileKnown,
                         ::testing::Values(KnownCase{"phone", "phone", 1080, 1920, 420.0f},
                                           KnownCase{"tablet", "tablet", 1536, 2048, 264.0f},
                                           KnownCase{"notch", "notch", 1125, 2436, 458.0f},
                                           KnownCase{"720x1280", "720x1280", 720, 1280, 420.0f},
                                           KnownCase{"2048X1536", "2048x1536", 2048, 1536, 420.0f},
                                           KnownCase{"16x8192", "16x8192", 16, 8192, 420.0f}));

TEST(DeviceProfile, NotchKeepsTheTopAndBottomOutOfTheSafeAreaAndSquareOnesKeepAll) {
    engine::DeviceProfile notch = engine::deviceProfileNamed("notch");
    // y counts from the bottom, so safeArea.y is the bottom inset, and the top inset is the screen
    // height minus y + height.
    EXPECT_GT(notch.safeArea.y, 0) << "bottom inset";
    EXPECT_LT(notch.safeArea.y + notch.safeArea.height, notch.screen.height) << "top inset";
    EXPECT_GT(notch.screen.height - (notch.safeArea.y + notch.safeArea.height), notch.safeArea.y)
        << "the notch is taller than the home indicator";
    EXPECT_EQ(notch.safeArea.width, notch.screen.width);

    engine::DeviceProfile phone = engine::deviceProfileNamed("phone");
    EXPECT_EQ(phone.safeArea.height, phone.screen.height);
    // 420 / 160 = 2.625.
    EXPECT_FLOAT_EQ(phone.density(), 2.625f);
}

class DeviceProfileBad : public ::testing::TestWithParam<const char*> {};

TEST_P(DeviceProfileBad, BadNameIsLoggedAndGivesThePhone) {
    engine::log::Capture log;
    engine::DeviceProfile profile = engine::deviceProfileNamed(GetParam());
    EXPECT_EQ(profile.name, "phone");
    EXPECT_EQ(profile.screen.width, 1080);
    EXPECT_EQ(profile.screen.height, 1920);
    // The name is quoted exactly as given, so the stray space in "720x1280 " stays visible in the
    // log.
    EXPECT_TRUE(log.contains(std::string("[DeviceProfile] Unknown device \"") + GetParam() + "\""));
}

// Names are case-sensitive, so "Phone" fails. 15 and 8193 lie one step outside the limits,
// 99999999999 does not fit in 32 bits, and the others have a missing or extra part, a sign, a
// space, an exponent or a zero.
INSTANTIATE_TEST_SUITE_P(Names, DeviceProfileBad,
                         ::testing::Values("watch", "Phone", "720x", "x1280", "720x1280x3",
                                           "-720x1280", "0x1280", "15x1280", "720x8193",
                                           "99999999999x1", "720 x 1280", "720x1280 ", "1e3x100",
                                           "0x0"));

TEST(DeviceProfile, FlagPicksTheProfileAndAMissingValueIsLogged) {
    struct Case {
        std::vector<const char*> args;
        const char* name;
        bool logged;
    };
    // Leaving the flag out is normal and silent. A flag with no value is logged, whether it ends
    // the line, has nothing after "=", or is followed by another option: "--offline" is not taken
    // as a device name.
    const std::vector<Case> cases = {
        {{"huebook"}, "phone", false},
        {{"huebook", "--device", "tablet"}, "tablet", false},
        {{"huebook", "--device=notch", "--offline"}, "notch", false},
        {{"huebook", "--device"}, "phone", true},
        {{"huebook", "--device="}, "phone", true},
        {{"huebook", "--device", "--offline"}, "phone", true},
    };
    for (const Case& c : cases) {
        engine::log::Capture log;
        engine::DeviceProfile profile = engine::deviceProfileFromArgs(c.args);
        EXPECT_EQ(profile.name, c.name) << c.args.size() << " arguments";
        // Compares both ways, so a needless log line fails the case just as a missing one does.
        EXPECT_EQ(log.contains("[DeviceProfile]"), c.logged) << c.args.back();
    }
}

}  // namespace
