/*
 * Keeps remote settings fresh through a small state machine. Initialize registers the defaults and
 * lets the host apply what is stored; Run starts a routine that moves from ShouldFetch to
 * Fetching, while the fetch callbacks move the status on to FetchedSuccess or back to ShouldFetch
 * with a wait time. The routine and the callbacks meet only in those status and time fields. A
 * stored flag tells the next start that fetched values exist. The dummy manager skips fetching and
 * serves its defaults from a map.
 */
#include "gameops/remote_configs_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "gameops/firebase_services.h"
#include "gameops/main_app_service.h"

namespace huebook {

RemoteConfigsManager::RemoteConfigsManager(int durationCacheExpired, int durationRetryNextFetch,
                                           IMainAppService& appService,
                                           std::unique_ptr<FirebaseRemoteConfig> remoteConfig)
    : _durationCacheExpired(durationCacheExpired),
      _durationRetryNextFetch(durationRetryNextFetch),
      _appService(appService),
      remoteConfig_(std::move(remoteConfig)) {
    _isRemoteConfigsExisted =
        engine::Engine::current().preferences().getInt(KEY_REMOTE_CONFIGS_EXISTED, 0) > 0;
}

// Defined here because the header only declares FirebaseRemoteConfig, and unique_ptr needs the
// full type to delete it.
RemoteConfigsManager::~RemoteConfigsManager() = default;

void RemoteConfigsManager::setIsRemoteConfigsExisted(bool existed) {
    // After the first success later activations stop here, so the preferences are not saved again
    // each time.
    if (existed == _isRemoteConfigsExisted)
        return;
    _isRemoteConfigsExisted = existed;
    engine::Preferences& preferences = engine::Engine::current().preferences();
    preferences.setInt(KEY_REMOTE_CONFIGS_EXISTED, existed ? 1 : 0);
    if (!preferences.save())
        engine::log::error("[RemoteConfigs] Could not save that remote configs were fetched");
}

void RemoteConfigsManager::Initialize(const DefaultConfigs& defaultConfigs) {
    if (isInitialized_)
        return;
    remoteConfig_->SetDefaultsAsync(defaultConfigs, [this] {
        // Set in the callback, so IsInitialized turns true only once the defaults are in;
        // TesmarApp's first fetch waits for that.
        isInitialized_ = true;
        if (!_isRemoteConfigsExisted) {
            _appService.ShouldApplyFetchedConfigs();
        } else {
            // Raised by hand because no fetch of this run has set it yet; without it the check
            // below would return before applying the stored values.
            _shouldApplyFetchedResult = true;
            CheckApplyLastFetchedConfigs();
        }
    });
}

void RemoteConfigsManager::CheckApplyLastFetchedConfigs() {
    // The host must report Firebase as ready by now, or the stored values are not applied in this
    // call.
    if (!_isRemoteConfigsExisted || !_appService.IsFirebaseReady() || !_shouldApplyFetchedResult)
        return;
    engine::log::info("[RemoteConfigs] Apply last fetched remote configs!");
    _appService.ShouldApplyFetchedConfigs();
    // Lowered after applying, so one activation is applied once; the next successful activation
    // raises it again.
    _shouldApplyFetchedResult = false;
}

void RemoteConfigsManager::Run() {
    _appService.StartRoutine(fetchLoop());
}

engine::Routine RemoteConfigsManager::fetchLoop() {
    while (true) {
        if (_remoteConfigsStatus == RemoteConfigsStatus::FetchedSuccess) {
            engine::log::info(engine::formatIndexed(
                "[RemoteConfigs] Waiting for cache expired: {0}s", _durationCacheExpired));
            co_await engine::waitSeconds(_durationCacheExpired);
            _remoteConfigsStatus = RemoteConfigsStatus::ShouldFetch;
        } else if (_remoteConfigsStatus == RemoteConfigsStatus::ShouldFetch) {
            // The wait time starts at 0, so the first fetch goes out at once. After a failure at
            // second 1000 with a retry wait of 60 it is 1060, and a loop turn at 1001 sleeps 59
            // seconds.
            const std::int64_t remaining = _shouldWaitForNextFetchTime - unixNow();
            if (remaining > 0) {
                engine::log::info(engine::formatIndexed(
                    "[RemoteConfigs] Waiting for next fetch time: {0}s", remaining));
                co_await engine::waitSeconds(static_cast<double>(remaining));
            }
            // Set before the fetch starts: if the completion came within the call, setting it
            // afterwards would overwrite the status that the completion chose.
            _remoteConfigsStatus = RemoteConfigsStatus::Fetching;
            startFetch();
        }
        // While the status is Fetching this is the loop's only step. Without it the routine would
        // spin and never give control back.
        co_await engine::waitFrame();
    }
}

void RemoteConfigsManager::startFetch() {
    engine::log::info("[RemoteConfigs] FetchRemotConfigsAsync");
    lastFetchTimeStamp_ = unixNow();
    // The cache duration goes along with the request; the loop waits for the same duration after a
    // success.
    remoteConfig_->FetchAsync(_durationCacheExpired,
                              [this](bool completed) { onFetchCompleted(completed); });
}

void RemoteConfigsManager::onFetchCompleted(bool completed) {
    if (!completed) {
        _remoteConfigsStatus = RemoteConfigsStatus::ShouldFetch;
        _shouldWaitForNextFetchTime = unixNow() + _durationRetryNextFetch;
        return;
    }
    const ConfigInfo& info = remoteConfig_->Info();
    switch (info.LastFetchStatus) {
        case LastFetchStatus::Success:
            engine::log::info("[RemoteConfigs] FetchRemoteConfigsComplete => Activating...!");
            // The status stays Fetching until the activation ends, so the cache wait is counted
            // from the activation and not from the download.
            remoteConfig_->ActivateAsync([this] {
                engine::log::info(engine::formatIndexed(
                    "[RemoteConfigs] Remote data is loaded and ready (last fetch time {0}).",
                    remoteConfig_->Info().FetchTime));
                setIsRemoteConfigsExisted(true);
                lastSuccessfulFetchTimeStamp_ = unixNow();
                _isFirstFetchSuccessful = true;
                _remoteConfigsStatus = RemoteConfigsStatus::FetchedSuccess;
                _shouldApplyFetchedResult = true;
                _isFirstFetchCompleted = true;
            });
            break;
        case LastFetchStatus::Failure: {
            _remoteConfigsStatus = RemoteConfigsStatus::ShouldFetch;
            const bool throttled = info.LastFetchFailureReason == FetchFailureReason::Throttled;
            // A throttled fetch waits 1800 seconds instead of the usual retry time. With a retry
            // wait of 60, a failure at second 5000 allows the next try at 6800 if throttled,
            // otherwise at 5060.
            _shouldWaitForNextFetchTime =
                unixNow() + (throttled ? DURATION_THROTTLED_WAIT : _durationRetryNextFetch);
            engine::log::info(
                engine::formatIndexed("[RemoteConfigs] FetchRemoteConfigs failed with reason: {0}",
                                      nameOf(info.LastFetchFailureReason)));
            break;
        }
        default:
            engine::log::info(engine::formatIndexed("[RemoteConfigs] Fetch status: {0} ({1})",
                                                    nameOf(info.LastFetchStatus),
                                                    nameOf(info.LastFetchFailureReason)));
            break;
    }
}

std::shared_ptr<const IConfigValue> RemoteConfigsManager::GetValue(std::string_view key) const {
    return remoteConfig_->GetValue(key);
}

// --- The stand-alone variant -------------------------------------------------------

void DummyRemoteConfigsManager::Initialize(const DefaultConfigs& defaultConfigs) {
    // Assignment lets a later call replace the value of a key that is already held.
    for (const auto& [key, value] : defaultConfigs)
        values_[key] = value;
    // Set before the host is called, so a host that asks IsInitialized during its apply step gets
    // true.
    isInitialized_ = true;
    appService_.ShouldApplyFetchedConfigs();
    CheckApplyLastFetchedConfigs();
}

void DummyRemoteConfigsManager::CheckApplyLastFetchedConfigs() {
    appService_.ShouldApplyFetchedConfigs();
}

void DummyRemoteConfigsManager::Run() {
    // Nothing is fetched; both stamps take the time of this call, so the last successful fetch no
    // longer reads as 0.
    lastSuccessfulFetchTimeStamp_ = lastFetchTimeStamp_ = unixNow();
    appService_.ShouldApplyFetchedConfigs();
}

std::shared_ptr<const IConfigValue> DummyRemoteConfigsManager::GetValue(
    std::string_view key) const {
    if (auto found = values_.find(key); found != values_.end())
        return std::make_shared<BoxedConfigValue>(found->second);
    // A missing key gives a value object and not a null pointer, so callers may chain straight
    // into StringValue or LongValue.
    return std::make_shared<TextConfigValue>();
}

}  // namespace huebook
