/*
 * Answers device questions from the engine's platform layer and its stored preferences, with plain
 * fallbacks where a source is absent. The advertising id takes the longest path: it is read from
 * the preferences, checked for its shape, replaced if it fails, and then weighed with the tracking
 * setting and the error text to decide whether tracking is limited. The country name comes from
 * the locale's code through a fixed table. No state is kept here; what must last lives in the
 * preferences.
 */
#include "gameops/native_helper.h"

#include <array>
#include <cctype>
#include <random>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/device_info.h"
#include "engine/platform/system_locale.h"

namespace huebook {

namespace {

// 32 random hex digits grouped 8-4-4-4-12, as advertising ids read.
std::string randomAdvertisingId() {
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (int i = 0; i < 32; ++i) {
        // i counts digits, not characters, so the dashes land at text positions 8, 13, 18 and 23.
        // Before digit 12, for example, the text already holds 12 digits and one dash.
        // isAdvertisingId expects these same positions.
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        id += "0123456789abcdef"[digit(random)];
    }
    return id;
}

bool isAdvertisingId(std::string_view id) {
    if (id.size() != 36)
        return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast is needed because std::isxdigit is undefined for a negative char. Capital hex
        // digits pass too, though randomAdvertisingId writes small ones.
        if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i])))
            return false;
    }
    return true;
}

// The size is part of the type, so an added entry compiles only when 40 is raised with it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kCountries = {{
    {"AR", "Argentina"},   {"AT", "Austria"},        {"AU", "Australia"},     {"BE", "Belgium"},
    {"BR", "Brazil"},      {"CA", "Canada"},         {"CH", "Switzerland"},   {"CL", "Chile"},
    {"CN", "China"},       {"CO", "Colombia"},       {"CZ", "Czechia"},       {"DE", "Germany"},
    {"DK", "Denmark"},     {"EG", "Egypt"},          {"ES", "Spain"},         {"FI", "Finland"},
    {"FR", "France"},      {"GB", "United Kingdom"}, {"GR", "Greece"},        {"ID", "Indonesia"},
    {"IE", "Ireland"},     {"IN", "India"},          {"IT", "Italy"},         {"JP", "Japan"},
    {"KR", "South Korea"}, {"MX", "Mexico"},         {"MY", "Malaysia"},      {"NL", "Netherlands"},
    {"NO", "Norway"},      {"NZ", "New Zealand"},    {"PH", "Philippines"},   {"PL", "Poland"},
    {"PT", "Portugal"},    {"RU", "Russia"},         {"SE", "Sweden"},        {"TH", "Thailand"},
    {"TR", "Turkey"},      {"UA", "Ukraine"},        {"US", "United States"}, {"VN", "Vietnam"},
}};

}  // namespace

float NativeHelper::GetDeviceNativeScale() {
    return engine::deviceInfo().profile.density();
}

float NativeHelper::GetDeviceScreenSizeHorizontal() {
    const engine::Engine* running = engine::Engine::currentOrNull();
    return running ? static_cast<float>(running->screen().width) : 0.0f;
}

float NativeHelper::GetDeviceScreenSizeVertical() {
    const engine::Engine* running = engine::Engine::currentOrNull();
    // As with the width, 0 means that no engine runs, so a caller must check before dividing by
    // it.
    return running ? static_cast<float>(running->screen().height) : 0.0f;
}

NativeHelper::AdvertisingIdAnswer NativeHelper::requestAdvertisingId() {
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running)
        return {.error = "no engine runs to keep the advertising id"};
    engine::Preferences& preferences = running->preferences();
    std::string id = preferences.getString(kAdvertisingIdKey);
    // Stored text that fails the shape check is replaced for good, so later calls give the same
    // id. A well-formed id is returned without a write.
    if (!isAdvertisingId(id)) {
        id = randomAdvertisingId();
        preferences.setString(kAdvertisingIdKey, id);
        if (!preferences.save())
            engine::log::error(
                "[NativeHelper] The advertising id was not saved; it holds for this run");
    }
    return {.advertisingId = id,
            .trackingEnabled = preferences.getInt(kLimitAdTrackingKey, 0) == 0};
}

bool NativeHelper::isLimitedAdTracking(const AdvertisingIdAnswer& answer) {
    // Doubt counts as limited. Without an engine trackingEnabled keeps its default of true, but
    // the error text is set, so the result is still true.
    return !(answer.trackingEnabled && answer.error.empty() && !answer.advertisingId.empty());
}

void NativeHelper::RequestIsLimitedAdTracking(const std::function<void(bool)>& callback) {
    const AdvertisingIdAnswer answer = requestAdvertisingId();
    engine::log::info("advertisingId: " + answer.advertisingId + " - trackingEnabled: " +
                      (answer.trackingEnabled ? "True" : "False") + " - error: " + answer.error);
    // The callback runs before this method returns. TesmarApp::createAnalytics hands in a lambda
    // that writes to a local variable and depends on that.
    if (callback)
        callback(isLimitedAdTracking(answer));
}

std::string NativeHelper::GetCountryCode() {
    const std::string country = engine::systemLocale().country;
    return country.empty() ? std::string("US") : country;
}

std::string NativeHelper::countryName(std::string_view code) {
    for (const auto& [c, name] : kCountries) {
        // The comparison is exact: "US" gives "United States", while "us" comes back unchanged.
        if (c == code)
            return std::string(name);
    }
    return std::string(code);
}

std::string NativeHelper::GetCountry() {
    return countryName(GetCountryCode());
}

}  // namespace huebook
