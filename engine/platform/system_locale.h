#pragma once
// The user's language and country as the desktop reports them: the first of
// LC_ALL, LC_MESSAGES and LANG that names a locale ("en_US.UTF-8" gives "en"
// and "US"). "C", "POSIX" and an unset environment name no country. Any thread.

#include <string>
#include <string_view>

namespace engine {

struct SystemLocale {
    std::string language;  // lower case, e.g. "en"; empty when unknown
    std::string country;   // upper case, e.g. "US"; empty when unknown
};

SystemLocale systemLocale();
// The rule systemLocale applies to one variable's text.
SystemLocale parseLocale(std::string_view text);

}  // namespace engine
