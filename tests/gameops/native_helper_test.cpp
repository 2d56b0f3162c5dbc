/*
 * Checks what NativeHelper reports on ad tracking, the country and the screen. Its functions are
 * static and take no engine, so the tests that depend on preferences or screen size create an
 * Engine first and let the helper find it. The pure decisions, such as whether an answer means
 * limited tracking or which country a locale names, are tested from tables.
 */
#include "gameops/native_helper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/platform/system_locale.h"

namespace {
using huebook::NativeHelper;

TEST(NativeHelper, AdTrackingIsLimitedUnlessItIsOnWithAnIdAndNoError) {
    struct Case {
        NativeHelper::AdvertisingIdAnswer answer;
        bool limited;
    };
    // The members are the id, whether tracking is enabled, and the error. The last row has
    // tracking on and no error, so the missing id alone makes it limited.
    const Case cases[] = {
        {{"38400000-8cf0-11bd-b23e-10b96e40000d", true, ""}, false},
        {{"38400000-8cf0-11bd-b23e-10b96e40000d", false, ""}, true},  // limited, id returned
        {{"", true, "the service is unavailable"}, true},             // a failure
        {{"", true, ""}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativeHelper::isLimitedAdTracking(c.answer), c.limited)
            << c.answer.advertisingId << " / " << c.answer.trackingEnabled << " / "
            << c.answer.error;
}

TEST(NativeHelper, TheAdvertisingIdIsMadeOncePerInstallationAndTheSettingLimitsTracking) {
    engine::Engine engine{{}};
    const std::string id = NativeHelper::requestAdvertisingId().advertisingId;
    // The usual UUID text: 32 hex digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(NativeHelper::requestAdvertisingId().advertisingId, id) << "kept, not made again";

    // Empty until the callback runs, so comparing it with false also shows that the answer came
    // during the call, without an engine step.
    std::optional<bool> limited;
    engine::log::Capture log;
    NativeHelper::RequestIsLimitedAdTracking([&](bool answer) { limited = answer; });
    EXPECT_EQ(limited, false);
    EXPECT_TRUE(log.contains("advertisingId: " + id + " - trackingEnabled: True - error: "));

    // An id exists already; the setting must win over it.
    engine.preferences().setInt(NativeHelper::kLimitAdTrackingKey, 1);
    NativeHelper::RequestIsLimitedAdTracking([&](bool answer) { limited = answer; });
    EXPECT_EQ(limited, true);
}

TEST(NativeHelper, TheCountryComesFromTheLocaleAndIsTheUnitedStatesWithoutOne) {
    // The country is the two-letter part after an underscore or hyphen, without the encoding:
    // "de_DE.UTF-8" gives "DE". The three letters in "en_USA" are not cut short but give no
    // country.
    const std::pair<const char*, const char*> locales[] = {
        {"de_DE.UTF-8", "DE"}, {"en_GB", "GB"}, {"pt-BR", "BR"}, {"fr", ""}, {"C", ""},
        {"POSIX", ""},         {"", ""},        {"en_USA", ""}};
    for (const auto& [text, country] : locales)
        EXPECT_EQ(engine::parseLocale(text).country, country) << text;
    EXPECT_EQ(engine::parseLocale("de_DE.UTF-8").language, "de");
    EXPECT_EQ(NativeHelper::countryName("DE"), "Germany");
    // A code without a known name is returned unchanged.
    EXPECT_EQ(NativeHelper::countryName("ZZ"), "ZZ");
    // Depends on the machine running the test, so the expectation is worked out from the same
    // locale, with "US" where it has no country.
    const std::string expected = engine::systemLocale().country;
    EXPECT_EQ(NativeHelper::GetCountryCode(), expected.empty() ? "US" : expected);
    EXPECT_EQ(NativeHelper::GetCountry(),
              NativeHelper::countryName(NativeHelper::GetCountryCode()));
}

TEST(NativeHelper, TheScreenQueriesAnswerFromTheEngine) {
    engine::Engine engine{{}};
    // Width first, then height.
    engine.setScreen({720, 1280});
    EXPECT_EQ(NativeHelper::GetDeviceScreenSizeHorizontal(), 720.0f);
    EXPECT_EQ(NativeHelper::GetDeviceScreenSizeVertical(), 1280.0f);
    EXPECT_GT(NativeHelper::GetDeviceNativeScale(), 0.0f);
    EXPECT_FALSE(NativeHelper::IsMuted());
    EXPECT_EQ(NativeHelper::getIDFA(), "");
}

}  // namespace
