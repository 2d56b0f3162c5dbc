/*
 * Turns configuration text into a map of sections, each a map from key to raw text, and answers
 * look-ups from it. Both Load overloads end in LoadText, which builds a fresh map and moves it
 * into _sections only when the last line has passed. Values stay text until a ConfigValue reader
 * converts them, so a malformed number shows up at the read and not at the load.
 * ApplyCredentialOverrides writes into the loaded map and a load clears it, so overrides have to
 * be applied after the load.
 */
#include "gameops/app_configs.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace huebook {

namespace {

constexpr std::string_view kTag = "[AppConfigs] ";

// The settings whose values are secrets of the deployment.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kCredentials = {{
    {"MAX", "MAX_SDK_key"},
    {"Adjust", "android_app_token"},
    {"Adjust", "android_event_tokens"},
    {"Analytics", "measurement_api_secret"},
    {"TGS", "tgs_password"},
}};

// Only a space or tab at either end makes the parser trim a line; trimmed itself then strips the
// wider set below.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Gives a view into the caller's text and copies nothing, so that text has to outlive the result.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The whole text has to be a number that fits T: "12x" gives nothing, and "3000000000" gives
// nothing for 32 bits but reads for 64. std::from_chars takes no leading "+", so that is dropped
// first.
template <class T>
std::optional<T> parseInteger(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Logs only; the caller still has to return false. The text of the line is left out because it may
// hold a credential.
void fail(const char* reason, int line) {
    engine::log::error(engine::str(kTag, "Parse configs failed at line ", line, ". ", reason));
}

}  // namespace

// --- ConfigValue ---------------------------------------------------------------

std::optional<bool> ConfigValue::BooleanValue() const {
    if (!raw_)
        return std::nullopt;
    const std::string word = lowered(trimmed(*raw_));
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    return std::nullopt;
}

std::optional<double> ConfigValue::DoubleValue() const {
    if (!raw_)
        return std::nullopt;
    std::string_view text = trimmed(*raw_);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Group separators belong only to the whole part, between digits.
    std::string plain;
    bool inWholePart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A comma between digits is dropped: "1,234.5" becomes "1234.5". After the point or
        // exponent it is copied instead, so the conversion stops at it and "1.5,0" gives nothing.
        if (c == ',' && inWholePart) {
            const bool digitsAround =
                i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
            if (!digitsAround)
                return std::nullopt;
            continue;
        }
        if (c == '.' || c == 'e' || c == 'E')
            inWholePart = false;
        plain += c;
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (plain.empty() || error != std::errc() || end != plain.data() + plain.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ConfigValue::LongValue() const {
    return raw_ ? parseInteger<std::int64_t>(*raw_) : std::nullopt;
}

std::optional<std::int32_t> ConfigValue::IntValue() const {
    return raw_ ? parseInteger<std::int32_t>(*raw_) : std::nullopt;
}

// --- Parsing ---------------------------------------------------------------------

bool AppConfigs::Load(std::span<const std::uint8_t> data) {
    return LoadText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

bool AppConfigs::Load(const std::filesystem::path& iniFile) {
    std::ifstream in(iniFile, std::ios::binary);
    if (!in) {
        engine::log::error(engine::str(kTag, "Cannot read ", iniFile.string()));
        _sections.clear();
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadText(text);
}

bool AppConfigs::LoadText(std::string_view text) {
    _sections.clear();
    // Left in place, the mark would be the start of the first line, and a "[Name]" there would not
    // be seen as a header.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::map<std::string, Section, std::less<>> sections;
    Section* current = nullptr;
    int lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end;
        // CR LF is passed as one line end: for "a\r\nb" the position goes from 1 to 3. Taking them
        // one by one would count an extra line and put the logged numbers off.
        if (at < text.size())
            at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
        ++lineNumber;

        if (line.empty())
            continue;
        if (isBlank(line.front()) || isBlank(line.back()))
            line = trimmed(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // The bracket has to be the last character, so "[MAX] ; note" fails, while "[]" opens
            // a section with an empty name.
            if (line.size() < 2 || line.back() != ']') {
                fail("Expect ']'!", lineNumber);
                return false;
            }
            current = &sections[std::string(line.substr(1, line.size() - 2))];
            continue;
        }
        if (!current) {
            fail("Section not found!", lineNumber);
            return false;
        }
        const std::size_t equals = line.find('=');
        std::string_view key =
            equals == std::string_view::npos ? std::string_view{} : line.substr(0, equals);
        while (!key.empty() && isBlank(key.back()))
            key.remove_suffix(1);
        // A line without "=" ends up here too, with an empty key. The check has to come before the
        // value is cut: npos + 1 wraps to 0 and would take the whole line as the value.
        if (key.empty()) {
            fail("Key and value not found!", lineNumber);
            return false;
        }
        std::string_view value = line.substr(equals + 1);
        // Blanks at the end went when the line was trimmed. "key =" gives an empty value that is
        // present, not a missed look-up.
        while (!value.empty() && isBlank(value.front()))
            value.remove_prefix(1);
        auto [slot, added] =
            current->insert_or_assign(std::string(key), ConfigValue(std::string(value)));
        if (!added)
            engine::log::warning(
                engine::str(kTag, "Line ", lineNumber, ": the key \"", key,
                            "\" was given before in its section; the later value is used"));
    }
    _sections = std::move(sections);
    return true;
}

// --- Look-ups --------------------------------------------------------------------

ConfigValue AppConfigs::GetValue(std::string_view key, std::string_view section) const {
    // Key first, section second, the other way round from IsCredential and the credential table;
    // swapped arguments compile and simply miss.
    auto found = _sections.find(section);
    if (found == _sections.end())
        return {};
    auto value = found->second.find(key);
    return value == found->second.end() ? ConfigValue{} : value->second;
}

bool AppConfigs::HasSection(std::string_view section) const {
    return _sections.contains(section);
}

bool AppConfigs::IsCredential(std::string_view section, std::string_view key) {
    for (const auto& [s, k] : kCredentials) {
        if (s == section && k == key)
            return true;
    }
    return false;
}

// The result is a set of copies, so ask again after a load or an override. Empty values are left
// out because an empty string is found everywhere in a text to be scrubbed.
std::vector<std::string> AppConfigs::CredentialValues() const {
    std::vector<std::string> values;
    for (const auto& [section, key] : kCredentials) {
        const ConfigValue value = GetValue(key, section);
        if (value.HasValue() && !value.StringValue()->empty())
            values.push_back(*value.StringValue());
    }
    return values;
}

// --- Deployment credentials ------------------------------------------------------

std::optional<std::string> AppConfigs::processEnvironment(const std::string& name) {
    // A variable set to nothing gives an empty string, not nullopt, and so replaces a credential
    // with an empty one.
    if (const char* value = std::getenv(name.c_str()))
        return std::string(value);
    return std::nullopt;
}

void AppConfigs::ApplyCredentialOverrides(const std::filesystem::path& dataFolder,
                                          const Environment& environment) {
    auto put = [this](std::string_view section, std::string_view key, std::string value) {
        _sections[std::string(section)].insert_or_assign(std::string(key),
                                                         ConfigValue(std::move(value)));
    };
    if (!dataFolder.empty()) {
        const std::filesystem::path file = dataFolder / kCredentialsFile;
        std::error_code error;
        if (std::filesystem::exists(file, error)) {
            AppConfigs local;
            // After a failed load local is empty, so the loop below does nothing and the
            // environment still gets its turn.
            if (!local.Load(file)) {
                engine::log::error(engine::str(kTag, "The credentials in ", file.string(),
                                               " are not readable; the shipped ones stay"));
            }
            for (const auto& [section, keys] : local._sections) {
                for (const auto& [key, value] : keys) {
                    if (IsCredential(section, key))
                        put(section, key, *value.StringValue());
                    else
                        engine::log::warning(engine::str(kTag, file.filename().string(), " sets ",
                                                         section, "/", key,
                                                         ", which is not a credential; ignored"));
                }
            }
        }
    }
    if (!environment)
        return;
    for (const auto& [section, key] : kCredentials) {
        // For section MAX and key MAX_SDK_key this builds "HUEBOOK_MAX_MAX_SDK_key".
        std::string name = std::string(kEnvironmentPrefix);
        name.append(section).append("_").append(key);
        if (auto value = environment(name))
            put(section, key, std::move(*value));
    }
}

}  // namespace huebook
