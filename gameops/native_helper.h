#pragma once
// Device queries the operations need beyond the engine, answered on a
// desktop: density, screen size, locale and country from the platform layer;
// an advertising id made once per installation (kept in the stored
// preferences, like the device id) and limit-ad-tracking as a setting there.
// The sound-switch and full-screen hooks of phones answer "no" or do nothing.
// PerformanceMonitor's traces do nothing on this platform. Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace huebook {

class NativeHelper {
public:
    // The stored-preference keys of the advertising id and of the setting
    // that limits ad tracking (1 limits it).
    static constexpr std::string_view kAdvertisingIdKey = "huebook.advertisingId";
    static constexpr std::string_view kLimitAdTrackingKey = "huebook.limitAdTracking";

    struct AdvertisingIdAnswer {
        std::string advertisingId;
        bool trackingEnabled = true;
        std::string error;  // empty when the id could be read
    };

    // Physical pixels per density-independent pixel.
    static float GetDeviceNativeScale();
    // Calls back with true when ad tracking is limited: unless tracking is on,
    // no error came and there is an id.
    static void RequestIsLimitedAdTracking(const std::function<void(bool)>& callback);
    // The locale's country code; "US" when the platform names none.
    static std::string GetCountryCode();
    // The English name of that country; the code itself for one not listed.
    static std::string GetCountry();
    static float GetDeviceScreenSizeHorizontal();
    static float GetDeviceScreenSizeVertical();
    static std::string getIDFA() { return {}; }
    static std::string getIDFV() { return {}; }
    static bool IsMuted() { return false; }
    static bool IsCheckingSoundSwitch() { return false; }
    static void CheckSoundSwitchStatus() {}
    static void InitAdClosedObserver() {}
    static void StartPlayingFullscreenAd() {}
    static void FullScreenAdClosed() {}
    static bool IsFullScreenAdNativeClosed() { return false; }

    // The installation's advertising id (made and stored on first use) and
    // whether tracking is allowed.
    static AdvertisingIdAnswer requestAdvertisingId();
    static bool isLimitedAdTracking(const AdvertisingIdAnswer& answer);
    static std::string countryName(std::string_view code);
};

class PerformanceMonitor {
public:
    static void StartPMTrace(const std::string&) {}
    static void StopPMTrace(const std::string&) {}
    static void SetPMTraceAttribute(const std::string&, const std::string&, const std::string&) {}
    static void IncrementPMTraceMetric(const std::string&, const std::string&, long) {}
};

}  // namespace huebook
