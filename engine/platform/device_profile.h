#pragma once
// The phone the desktop build pretends to be: screen size in pixels, density,
// safe area, model and system text. Chosen with "--device NAME", where NAME is
// "phone" (the default), "tablet", "notch" or a size "WxH" such as "720x1280".
//
// Plain values with no SDL behind them; a name that is not understood is
// logged once and gives the default phone, so a typo never stops the game.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

inline constexpr std::string_view kDeviceFlag = "--device";

// A rectangle of screen pixels with the origin at the bottom-left corner.
struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DeviceProfile {
    std::string name = "phone";
    ScreenSize screen = {.width = 1080, .height = 1920};
    float dpi = 420.0f;
    // The part free of notches and system bars; the whole screen on most profiles.
    PixelArea safeArea = {.width = 1080, .height = 1920};
    std::string model = "Huebook Desktop Phone";
    // The platform's own words; the runtime adds the host's kernel release.
    std::string operatingSystem = "Linux desktop, phone profile";

    // Physical pixels per density-independent pixel, as phones count it.
    float density() const { return dpi / 160.0f; }
};

// The profile a name stands for, or nothing when the name is not one.
std::optional<DeviceProfile> findDeviceProfile(std::string_view name);

// The profile a name stands for; an unknown or malformed name is logged and
// gives the default profile. An empty name is the default, silently.
DeviceProfile deviceProfileNamed(std::string_view name);

// The profile the "--device" flag asks for (the default without the flag).
DeviceProfile deviceProfileFromArgs(std::span<const char* const> args);

}  // namespace engine
