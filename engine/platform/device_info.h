#pragma once
// What the game may ask about the device it runs on: screen, density, safe
// area, model, system, graphics device, a unique id, and the application's own
// id and version. Game code reads it here with no SDL or GL behind it.
//
// Until the app applies a profile it describes the default phone with no
// unique id and no graphics-device name; applyDeviceProfile fills both. The
// unique id is made once per data folder and kept in a file of its own beside
// the engine's stored preferences (kDeviceIdFile), with a copy in them, so it
// survives restarts and a corrupt preferences file, and each data folder is a
// device of its own. Main thread only.

#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "engine/platform/device_profile.h"

namespace engine {

inline constexpr std::string_view kApplicationId = "com.huebook.game";
// The stored-preference key that keeps the unique id.
inline constexpr std::string_view kDeviceIdKey = "huebook.deviceUniqueId";
// The file beside the preferences file that keeps the unique id.
inline constexpr std::string_view kDeviceIdFile = "device_id";

struct DeviceInfo {
    DeviceProfile profile;           // screen, density, safe area, model, system text
    std::string operatingSystem;     // the profile's text with the host's kernel release
    std::string graphicsDeviceName;  // the GL renderer, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)"
    std::string uniqueId;            // 32 lowercase hex digits
    std::string applicationId = std::string(kApplicationId);
    std::string applicationVersion;  // the build's version, e.g. "0.1.0"
};

// The device as last applied.
const DeviceInfo& deviceInfo();

// Makes the profile the device: the engine's screen takes its size, the unique
// id comes from (or is made into) the engine's preferences, and graphicsDevice
// names the GL renderer. Returns the device now in force.
const DeviceInfo& applyDeviceProfile(Engine& engine, const DeviceProfile& profile,
                                     std::string_view graphicsDevice = {});

// The unique id kept in kDeviceIdFile beside the preferences' file (taken
// from kDeviceIdKey when the file is not there yet); made and stored at once
// when neither holds an id. A failed write is logged and the id still holds
// for this run; a file that is there but cannot be read is never written over.
std::string deviceUniqueId(Preferences& preferences);

// The version the build was made as.
std::string_view applicationVersion();

}  // namespace engine
