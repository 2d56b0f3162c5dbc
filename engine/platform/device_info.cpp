/*
 * Holds the one description of the device and finds or makes its unique id. The description is a
 * single shared object: applyDeviceProfile rewrites it, and deviceInfo hands out a read-only
 * reference to that same object, so earlier references see later changes. For the id, the file
 * beside the preferences outranks the copy in them, and a fresh random id is the last resort.
 */
#include "engine/platform/device_info.h"

#include <sys/utsname.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

#ifndef HUEBOOK_VERSION
#error "the build defines HUEBOOK_VERSION from the project version"
#endif

namespace engine {
namespace {

constexpr std::size_t kIdDigits = 32;

// A static inside the function is built on first use, so it does not depend on the initialisation
// order of other globals. The mutable reference stays in this file.
DeviceInfo& current() {
    static DeviceInfo info{.applicationVersion = std::string(applicationVersion())};
    return info;
}

// Strict on purpose of comparison: 31 digits, or an uppercase "A", make the text no id, and
// deviceUniqueId then looks further or makes a new one.
bool looksLikeId(std::string_view text) {
    return text.size() == kIdDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string newId() {
    // The range is inclusive, so 0 to 15 indexes exactly the sixteen digits of the literal; 32
    // draws of 4 bits give 128 random bits.
    std::random_device entropy;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    for (std::size_t i = 0; i < kIdDigits; ++i)
        id += "0123456789abcdef"[digit(entropy)];
    return id;
}

std::string hostRelease() {
    utsname host{};
    // An empty result makes applyDeviceProfile fall back to the profile's own system text.
    if (::uname(&host) != 0)
        return {};
    return str(host.sysname, " ", host.release, " ", host.machine);
}

}  // namespace

std::string_view applicationVersion() {
    return HUEBOOK_VERSION;
}

const DeviceInfo& deviceInfo() {
    return current();
}

std::string deviceUniqueId(Preferences& preferences) {
    // Preferences with no file have no folder either; the path stays empty and both the read and
    // the write of the id file are skipped.
    const std::filesystem::path idFile = preferences.file().empty()
                                             ? std::filesystem::path()
                                             : preferences.file().parent_path() / kDeviceIdFile;
    files::ReadResult stored;
    if (!idFile.empty()) {
        stored = files::readTextChecked(idFile);
        std::string_view text = stored.text;
        // The id is written with a line end, so 33 stored bytes must shrink to 32 before the
        // check.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.remove_suffix(1);
        if (stored.status == files::ReadResult::Status::Read && looksLikeId(text)) {
            std::string id(text);
            // The preferences' copy follows the file, which is the one kept.
            if (preferences.getString(kDeviceIdKey) != id) {
                preferences.setString(kDeviceIdKey, id);
                preferences.save();
            }
            return id;
        }
        if (stored.status == files::ReadResult::Status::Read)
            log::error(
                str("[DeviceInfo] ", idFile.string(), " holds no device id; it is replaced"));
    }
    // Runs from before the file existed kept the id in the preferences only.
    std::string id = preferences.getString(kDeviceIdKey);
    // The copy is checked like the file, so a missing or damaged entry is not passed on.
    if (!looksLikeId(id))
        id = newId();
    // Kept at once: a crash before the next save would hand out another id.
    if (stored.status == files::ReadResult::Status::Failed) {
        // The unreadable file may still hold the real id, so it is not overwritten; once it reads
        // again, its id wins over the preferences' copy.
        log::error(str("[DeviceInfo] Could not read ", idFile.string(), " (", stored.error,
                       "); the file is left as it is and the id holds for this run only"));
    } else if (!idFile.empty() && !files::writeTextAtomically(idFile, id + "\n")) {
        log::warning("[DeviceInfo] Could not store the device id; it holds for this run only");
    }
    if (preferences.getString(kDeviceIdKey) != id) {
        preferences.setString(kDeviceIdKey, id);
        preferences.save();
    }
    return id;
}

const DeviceInfo& applyDeviceProfile(Engine& engine, const DeviceProfile& profile,
                                     std::string_view graphicsDevice) {
    DeviceInfo& info = current();
    info.profile = profile;
    std::string release = hostRelease();
    // With a release this reads like "Linux desktop, phone profile (Linux 6.1.0 x86_64)".
    info.operatingSystem = release.empty() ? profile.operatingSystem
                                           : str(profile.operatingSystem, " (", release, ")");
    info.graphicsDeviceName = std::string(graphicsDevice);
    info.uniqueId = deviceUniqueId(engine.preferences());
    engine.setScreen(profile.screen);
    log::info(str("[DeviceInfo] ", profile.name, ": ", profile.screen.width, " x ",
                  profile.screen.height, " at ", profile.dpi, " dpi, safe area ",
                  profile.safeArea.x, ",", profile.safeArea.y, " ", profile.safeArea.width, " x ",
                  profile.safeArea.height, ", ", info.graphicsDeviceName));
    return info;
}

}  // namespace engine
