#pragma once
// The Firebase calls the operations make, on a desktop: app start-up and the
// dependency check answer at once; remote configuration is a JSON document
// fetched over HTTP (or read from file://) through the engine's web client
// and kept in the data folder, so activated values outlive the run.
//
// The document is a JSON object of settings, either flat ({"key": value}) or
// in the fetch answer's shape ({"entries": {"key": "value"}}); numbers and
// booleans are kept as their text. Anything else fails the fetch and keeps
// the values in force. An answer of 429 counts as throttled.
//
// Every answer arrives on the main thread. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "gameops/config_value.h"

namespace engine {
class WebRequest;
}

namespace huebook {

enum class DependencyStatus { Available, UnavailableOther };

class FirebaseApp {
public:
    // Answers at once: a desktop needs nothing installed. Tests may set
    // another answer to see what waits on it.
    static void CheckAndFixDependenciesAsync(const std::function<void(DependencyStatus)>& onAnswer);
    static void setDesktopDependencyStatus(DependencyStatus status) { status_ = status; }

private:
    inline static DependencyStatus status_ = DependencyStatus::Available;
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };
std::string_view nameOf(LastFetchStatus status);
std::string_view nameOf(FetchFailureReason reason);

struct ConfigInfo {
    huebook::LastFetchStatus LastFetchStatus = huebook::LastFetchStatus::Pending;
    huebook::FetchFailureReason LastFetchFailureReason = huebook::FetchFailureReason::Invalid;
    // Unix seconds (UTC) of the last successful fetch; 0 before any.
    std::int64_t FetchTime = 0;
};

struct RemoteConfigDesc {
    // http://, https:// or file:// of the document; empty fetches nothing.
    std::string address;
    // Where the fetched and the active values are kept; empty keeps them in memory.
    std::filesystem::path storageFile;
    // A server that does not answer within this many seconds fails the fetch.
    double timeoutSeconds = 20.0;
};

class FirebaseRemoteConfig {
public:
    explicit FirebaseRemoteConfig(RemoteConfigDesc desc);
    // Cancels a fetch under way: its answer is never delivered.
    ~FirebaseRemoteConfig();
    FirebaseRemoteConfig(const FirebaseRemoteConfig&) = delete;
    FirebaseRemoteConfig& operator=(const FirebaseRemoteConfig&) = delete;

    void SetDefaultsAsync(const DefaultConfigs& defaults, const std::function<void()>& onComplete);
    // Takes the stored fetch while it is younger than the cache expiration;
    // otherwise asks the address. onComplete(true) once Info() tells how it went.
    void FetchAsync(int cacheExpirationSeconds, std::function<void(bool completed)> onComplete);
    // Makes the last fetched values the ones GetValue serves, and stores them.
    void ActivateAsync(const std::function<void()>& onComplete);
    const ConfigInfo& Info() const { return info_; }
    // The active value, else the default, else the empty value.
    std::shared_ptr<const IConfigValue> GetValue(std::string_view key) const;

private:
    using Values = std::map<std::string, std::string, std::less<>>;
    void loadStored();
    void store() const;
    void finishFetch(LastFetchStatus status, FetchFailureReason reason);

    RemoteConfigDesc desc_;
    Values defaults_, active_, fetched_;
    std::int64_t fetchedTime_ = 0;
    ConfigInfo info_;
    std::shared_ptr<engine::WebRequest> pending_;
    std::function<void(bool)> onFetched_;
};

// Whole Unix seconds of the engine's UTC clock.
std::int64_t unixNow();

}  // namespace huebook
