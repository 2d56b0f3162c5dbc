/*
 * Turns a device name or the command line into a profile. The flag's value is taken from the
 * arguments, an empty or unknown name falls back to the phone, and the lookup tries the fixed
 * names before it reads the text as a size. Only the lookup can come back with nothing; the two
 * functions above it return a profile whatever they are given.
 */
#include "engine/platform/device_profile.h"

#include <charconv>

#include "engine/core/data_folder.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {
namespace {

// Larger than any phone or tablet, and within what GL ES 3 guarantees for a
// render target on the desktop drivers we run on.
constexpr int kLargestSide = 8192;
constexpr int kSmallestSide = 16;

// Accepts a whole decimal number and nothing else: "720" gives 720, while "720p" stops before the
// end and "8193" is over the limit. Both limits are themselves allowed.
std::optional<int> parseSide(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    if (value < kSmallestSide || value > kLargestSide)
        return std::nullopt;
    return value;
}

std::optional<DeviceProfile> customProfile(std::string_view name) {
    std::size_t cross = name.find_first_of("xX");
    if (cross == std::string_view::npos)
        return std::nullopt;
    // Splitting at the first cross leaves a second one in the height, so "720x1280x2" fails on
    // "1280x2".
    auto width = parseSide(name.substr(0, cross));
    auto height = parseSide(name.substr(cross + 1));
    if (!width || !height)
        return std::nullopt;
    // The phone's density: a custom size is a phone of another resolution.
    return DeviceProfile{
        .name = str(*width, "x", *height),
        .screen = {.width = *width, .height = *height},
        .safeArea = {.width = *width, .height = *height},
        .model = str("Huebook Desktop ", *width, "x", *height),
        .operatingSystem = str("Linux desktop, ", *width, "x", *height, " profile"),
    };
}

}  // namespace

std::optional<DeviceProfile> findDeviceProfile(std::string_view name) {
    if (name == "phone")
        return DeviceProfile{};
    if (name == "tablet") {
        return DeviceProfile{
            .name = "tablet",
            .screen = {.width = 1536, .height = 2048},
            .dpi = 264.0f,
            .safeArea = {.width = 1536, .height = 2048},
            .model = "Huebook Desktop Tablet",
            .operatingSystem = "Linux desktop, tablet profile",
        };
    }
    if (name == "notch") {
        // A notched phone at three pixels per point: 44 points of sensor
        // housing at the top and a 34-point home indicator at the bottom.
        constexpr int kTopInset = 132;
        // 34 points are 102 pixels, as 44 are 132 above. With the origin at the bottom, the safe
        // area starts at 102 and is 2436 - 132 - 102 = 2202 high, so it ends at 2304.
        constexpr int kBottomInset = 102;
        return DeviceProfile{
            .name = "notch",
            .screen = {.width = 1125, .height = 2436},
            .dpi = 458.0f,
            .safeArea = {.x = 0,
                         .y = kBottomInset,
                         .width = 1125,
                         .height = 2436 - kTopInset - kBottomInset},
            .model = "Huebook Desktop Notch",
            .operatingSystem = "Linux desktop, notch profile",
        };
    }
    // Names match by exact case, so "Phone" ends up here and, having no cross, gives nothing.
    return customProfile(name);
}

DeviceProfile deviceProfileNamed(std::string_view name) {
    if (name.empty())
        return DeviceProfile{};
    if (auto profile = findDeviceProfile(name))
        return *profile;
    log::warning(str("[DeviceProfile] Unknown device \"", name,
                     "\"; expected phone, tablet, notch or WIDTHxHEIGHT (", kSmallestSide, " to ",
                     kLargestSide, " pixels a side); using phone"));
    return DeviceProfile{};
}

DeviceProfile deviceProfileFromArgs(std::span<const char* const> args) {
    std::string_view name = findFlagValue(args, kDeviceFlag);
    // The result is the phone either way; this scan only decides whether a flag left without a
    // value gets a warning.
    if (name.empty()) {
        for (const char* arg : args) {
            std::string_view text = arg ? arg : "";
            if (text == kDeviceFlag || text == str(kDeviceFlag, "=")) {
                log::warning("[DeviceProfile] --device needs a name; using phone");
                break;
            }
        }
    }
    return deviceProfileNamed(name);
}

}  // namespace engine
