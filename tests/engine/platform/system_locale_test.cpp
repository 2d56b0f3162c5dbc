/*
 * Checks that parseLocale splits a locale name into a lower-case language and an upper-case
 * country, and leaves empty what it cannot read.
 */
#include "engine/platform/system_locale.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemLocale, ReadsLanguageAndCountryFromALocaleNameAndNoCountryFromOthers) {
    struct Case {
        const char* text;
        const char* language;
        const char* country;
    };
    // A three-letter country is dropped while its language stays, so "en_USA" gives "en" alone.
    const Case cases[] = {{"de_DE.UTF-8", "de", "DE"}, {"en_GB", "en", "GB"}, {"pt-br", "pt", "BR"},
                          {"sr_RS@latin", "sr", "RS"}, {"fr", "fr", ""},      {"C", "", ""},
                          {"POSIX", "", ""},           {"", "", ""},          {"en_USA", "en", ""}};
    for (const Case& c : cases) {
        const engine::SystemLocale locale = engine::parseLocale(c.text);
        EXPECT_EQ(locale.language, c.language) << c.text;
        EXPECT_EQ(locale.country, c.country) << c.text;
    }
}

}  // namespace
