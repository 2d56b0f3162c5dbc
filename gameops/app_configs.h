#pragma once
// The operations' static settings: one INI-like text ("app_configs" in the
// assets) read once at start-up and looked up by section and key.
//
// Syntax, line by line (CR, LF or CR LF end a line; lines count from 1):
//   blank lines and lines starting with ";" are skipped; a line with a space
//   or tab at either end is trimmed first;
//   "[Name]" opens a section, the name taken verbatim between the brackets;
//   "key = value" adds a pair to the section opened last; the key ends at the
//   first "=", the value runs to the end of the line and may hold "=" and ";".
// A key/value line before any section, a header without its "]" and a line
// without "=" (or with nothing before it) are logged as errors and stop the
// parse with nothing kept, so a broken file reads as empty rather than half.
// A key given twice in a section keeps the later value (with a warning); a
// section opened twice goes on with the keys it has.
//
// Values are never logged: some are credentials (IsCredential), and those may
// be replaced for a deployment from the data folder or the environment
// (ApplyCredentialOverrides). Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace huebook {

// One raw value and its conversions; a missed look-up holds no text. The
// readers give nothing for an absent or malformed text, never a guess.
class ConfigValue {
public:
    ConfigValue() = default;
    explicit ConfigValue(std::string raw) : raw_(std::move(raw)) {}

    bool HasValue() const { return raw_.has_value(); }
    // The raw text unchanged; absent when the look-up missed.
    const std::optional<std::string>& StringValue() const { return raw_; }
    // "true" or "false" in any letter case, blanks around allowed.
    std::optional<bool> BooleanValue() const;
    // A decimal number as written in US English: "." decimals, "," groups,
    // a sign and an exponent; the same whatever the device's language.
    std::optional<double> DoubleValue() const;
    // An integer with an optional sign and blanks around.
    std::optional<std::int64_t> LongValue() const;
    std::optional<std::int32_t> IntValue() const;

private:
    std::optional<std::string> raw_;
};

class AppConfigs {
public:
    // Reads the environment; tests pass their own.
    using Environment = std::function<std::optional<std::string>(const std::string& name)>;
    static std::optional<std::string> processEnvironment(const std::string& name);

    // Parses the bytes as UTF-8 text (a byte-order mark is skipped). False when
    // the parse stopped on an error; every look-up misses then.
    bool Load(std::span<const std::uint8_t> data);
    bool LoadText(std::string_view text);
    // Parses a file; false (and logged) also when it cannot be read.
    bool Load(const std::filesystem::path& iniFile);

    // The value at section and key; absent when either is missing.
    ConfigValue GetValue(std::string_view key, std::string_view section) const;
    bool HasSection(std::string_view section) const;

    // Whether the key holds a credential (password, SDK key, api secret, token):
    // something a log line or a journal entry must never carry.
    static bool IsCredential(std::string_view section, std::string_view key);
    // Every credential value now held (non-empty), for filters that scrub text.
    std::vector<std::string> CredentialValues() const;

    // Replaces credentials for a deployment, last one winning: the file
    // kCredentialsFile in the data folder (the same syntax; other keys there are
    // ignored with a warning) and the variables "HUEBOOK_<section>_<key>".
    void ApplyCredentialOverrides(const std::filesystem::path& dataFolder,
                                  const Environment& environment = processEnvironment);

    static constexpr std::string_view kCredentialsFile = "app_configs.local";
    static constexpr std::string_view kEnvironmentPrefix = "HUEBOOK_";

private:
    using Section = std::map<std::string, ConfigValue, std::less<>>;
    std::map<std::string, Section, std::less<>> _sections;
};

}  // namespace huebook
