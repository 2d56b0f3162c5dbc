#pragma once
// The operations settings a server may change. Defaults are registered first;
// a loop on the host then fetches and activates the server's values for the
// rest of the run, paced by the cache expiry and the retry wait. Fetched
// values take effect through the host only at the next start: the host's
// apply step (IMainAppService::ShouldApplyFetchedConfigs) runs once the
// defaults are in, on the stored values when a fetch ever succeeded on this
// device. DummyRemoteConfigsManager serves the defaults alone.
//
// Main thread only: the loop is a routine on the host, the service answers there.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/routine.h"
#include "gameops/config_value.h"

namespace huebook {

class FirebaseRemoteConfig;
class IMainAppService;

class IRemoteConfigsManager {
public:
    virtual ~IRemoteConfigsManager() = default;
    virtual bool IsInitialized() const = 0;
    // Unix seconds (UTC) of the last successful activation; 0 before any.
    virtual std::int64_t LastSuccessfulFetchTimeStamp() const = 0;
    virtual bool IsFirstFetchCompleted() const = 0;
    virtual bool IsFirstFetchSuccessful() const = 0;
    virtual void CheckApplyLastFetchedConfigs() = 0;
    virtual void Initialize(const DefaultConfigs& defaultConfigs) = 0;
    virtual void Run() = 0;
    virtual std::shared_ptr<const IConfigValue> GetValue(std::string_view key) const = 0;
};

enum class RemoteConfigsStatus { ShouldFetch = 0, Fetching = 1, FetchedSuccess = 2 };

class RemoteConfigsManager : public IRemoteConfigsManager {
public:
    static constexpr int DURATION_THROTTLED_WAIT = 1800;
    static constexpr std::string_view KEY_REMOTE_CONFIGS_EXISTED = "REMOTE_CONFIGS_EXISTED";

    // The service is the default remote-configuration instance the manager
    // talks to; the host must outlive the manager.
    RemoteConfigsManager(int durationCacheExpired, int durationRetryNextFetch,
                         IMainAppService& appService,
                         std::unique_ptr<FirebaseRemoteConfig> remoteConfig);
    ~RemoteConfigsManager() override;

    bool IsInitialized() const override { return isInitialized_; }
    std::int64_t LastSuccessfulFetchTimeStamp() const override {
        return lastSuccessfulFetchTimeStamp_;
    }
    std::int64_t LastFetchTimeStamp() const { return lastFetchTimeStamp_; }
    bool IsFirstFetchCompleted() const override { return _isFirstFetchCompleted; }
    bool IsFirstFetchSuccessful() const override { return _isFirstFetchSuccessful; }
    bool IsRemoteConfigsExisted() const { return _isRemoteConfigsExisted; }
    RemoteConfigsStatus Status() const { return _remoteConfigsStatus; }
    void CheckApplyLastFetchedConfigs() override;
    void Initialize(const DefaultConfigs& defaultConfigs) override;
    void Run() override;
    std::shared_ptr<const IConfigValue> GetValue(std::string_view key) const override;

private:
    void setIsRemoteConfigsExisted(bool existed);
    void startFetch();
    void onFetchCompleted(bool completed);
    engine::Routine fetchLoop();

    int _durationCacheExpired;
    int _durationRetryNextFetch;
    bool _isRemoteConfigsExisted = false;
    RemoteConfigsStatus _remoteConfigsStatus = RemoteConfigsStatus::ShouldFetch;
    std::int64_t _shouldWaitForNextFetchTime = 0;
    bool _shouldApplyFetchedResult = false;
    bool _isFirstFetchCompleted = false;
    bool _isFirstFetchSuccessful = false;
    bool isInitialized_ = false;
    std::int64_t lastSuccessfulFetchTimeStamp_ = 0;
    std::int64_t lastFetchTimeStamp_ = 0;
    IMainAppService& _appService;
    std::unique_ptr<FirebaseRemoteConfig> remoteConfig_;
};

class DummyRemoteConfigsManager : public IRemoteConfigsManager {
public:
    explicit DummyRemoteConfigsManager(IMainAppService& appService) : appService_(appService) {}

    bool IsInitialized() const override { return isInitialized_; }
    std::int64_t LastSuccessfulFetchTimeStamp() const override {
        return lastSuccessfulFetchTimeStamp_;
    }
    bool IsFirstFetchCompleted() const override { return true; }
    bool IsFirstFetchSuccessful() const override { return true; }
    void CheckApplyLastFetchedConfigs() override;
    void Initialize(const DefaultConfigs& defaultConfigs) override;
    void Run() override;
    // A key without a default reads as false, 0 and the empty text.
    std::shared_ptr<const IConfigValue> GetValue(std::string_view key) const override;

private:
    IMainAppService& appService_;
    DefaultConfigs values_;
    bool isInitialized_ = false;
    std::int64_t lastSuccessfulFetchTimeStamp_ = 0;
    std::int64_t lastFetchTimeStamp_ = 0;
};

}  // namespace huebook
