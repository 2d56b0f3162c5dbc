/*
 * Takes the locale from the environment and splits it by hand into language and country. The first
 * variable that is set and not empty decides, even when parseLocale gets nothing from it.
 */
#include "engine/platform/system_locale.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

bool allLetters(std::string_view text) {
    for (char c : text) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return false;
    }
    return !text.empty();
}

}  // namespace

SystemLocale parseLocale(std::string_view text) {
    // language[_COUNTRY][.codeset][@modifier]
    text = text.substr(0, text.find_first_of(".@"));
    SystemLocale locale;
    const std::size_t underscore = text.find_first_of("_-");
    const std::string_view language = text.substr(0, underscore);
    // Also turns away "C" and "POSIX" by length, leaving both fields empty.
    if (language.size() < 2 || language.size() > 3 || !allLetters(language))
        return locale;
    for (char c : language)
        locale.language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (underscore != std::string_view::npos) {
        const std::string_view country = text.substr(underscore + 1);
        // A region of another form is dropped and the language kept: "es_419" gives "es" with no
        // country.
        if (country.size() == 2 && allLetters(country)) {
            for (char c : country)
                locale.country += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return locale;
}

SystemLocale systemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return parseLocale(value);
    }
    return {};
}

}  // namespace engine
