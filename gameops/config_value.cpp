/*
 * Converts setting texts and boxed defaults into booleans, numbers and text. Text goes through one
 * number parser and one list of true words, both of which trim first. A boxed boolean or integer
 * is read directly, and only a boxed text takes the text path. So the boxed text "2" reads as
 * false, while the boxed integer 2 reads as true.
 */
#include "gameops/config_value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace huebook {

namespace {

std::string_view trimmed(std::string_view text) {
    // The cast matters: std::isspace is undefined for negative values, which a plain char can hold
    // for bytes above 127.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

template <class T>
T parsedOrZero(std::string_view text) {
    text = trimmed(text);
    // std::from_chars accepts no leading plus, so "+5" would read as 0 without this step.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12px" gives 0, and so does "3.7" read as an integer,
    // because parsing stops at the point. A number too large for the type also gives 0, not the
    // nearest limit.
    if (error != std::errc() || end != text.data() + text.size())
        return T{};
    if constexpr (std::is_floating_point_v<T>) {
        // std::from_chars accepts "inf" and "nan" for floating types; both become 0 here.
        if (!std::isfinite(value))
            return T{};
    }
    return value;
}

bool spellsTrue(std::string_view text) {
    std::string word(trimmed(text));
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return word == "1" || word == "true" || word == "t" || word == "yes" || word == "y" ||
           word == "on";
}

}  // namespace

bool TextConfigValue::BooleanValue() const {
    return spellsTrue(text_);
}

double TextConfigValue::DoubleValue() const {
    return parsedOrZero<double>(text_);
}

std::int64_t TextConfigValue::LongValue() const {
    return parsedOrZero<std::int64_t>(text_);
}

std::string boxedText(const BoxedValue& value) {
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? "true" : "false";
    if (const std::int64_t* number = std::get_if<std::int64_t>(&value))
        return std::to_string(*number);
    return std::get<std::string>(value);
}

bool BoxedConfigValue::BooleanValue() const {
    if (const bool* flag = std::get_if<bool>(&value_))
        return *flag;
    if (const std::int64_t* number = std::get_if<std::int64_t>(&value_))
        return *number != 0;
    return spellsTrue(std::get<std::string>(value_));
}

double BoxedConfigValue::DoubleValue() const {
    if (const bool* flag = std::get_if<bool>(&value_))
        return *flag ? 1.0 : 0.0;
    if (const std::int64_t* number = std::get_if<std::int64_t>(&value_))
        return static_cast<double>(*number);
    return parsedOrZero<double>(std::get<std::string>(value_));
}

std::int64_t BoxedConfigValue::LongValue() const {
    if (const bool* flag = std::get_if<bool>(&value_))
        return *flag ? 1 : 0;
    if (const std::int64_t* number = std::get_if<std::int64_t>(&value_))
        return *number;
    return parsedOrZero<std::int64_t>(std::get<std::string>(value_));
}

std::string BoxedConfigValue::StringValue() const {
    return boxedText(value_);
}

}  // namespace huebook
