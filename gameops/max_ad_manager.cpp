// The ad manager. Sections: slots and loads, showing, waits, the network's
// full-screen events, the banner.
#include "gameops/max_ad_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/platform/device_info.h"
#include "gameops/main_app_service.h"

namespace huebook {

namespace {

// Keeps a slot per full-screen ad unit id plus a single banner, and drives both through a network
// adapter that reports back on the same object. A request starts a routine on the host, which
// waits for the SDK and any retry delay before asking the network; the network's answer then moves
// the slot to Loaded or LoadFailed. Showing marks the slot Used and blocks other full-screen shows
// until the hidden or display-failed event arrives, which gives input back and may preload the
// next ad. Requests made before OnSdkInitialized are held by their routines, not lost.
constexpr const char* kTag = "MAXAdManager";
// Seconds after a banner load before it is hidden and shown again, which
// brings back a banner the platform hid on its own.
constexpr double kBannerReshowSeconds = 0.5;

}  // namespace

// The exponent is clamped at both ends, so a negative attempt gives 2^0 = 1 second and a large one
// stops growing at kMaxRetryExponent. loadFailed counts the attempt before asking, so the first
// failure waits 2^1 = 2 seconds and the second 2^2 = 4, unless the cap is lower.
double retryDelaySeconds(int retryAttempt) {
    return std::pow(2.0, std::min(kMaxRetryExponent, std::max(retryAttempt, 0)));
}

// Works in dp for short screens and in inches for the rest. A height of 1920 px at density 3 is
// 640 dp and gives 50. At 1600 x 2560 px, density 2 and 320 dpi, the height is 1280 dp and the
// diagonal of 5 x 8 inches is about 9.4, so it gives 90. Density and dpi must not be zero.
int defaultBannerHeight(int screenWidthPx, int screenHeightPx, float density, float dpi) {
    const int heightDp = static_cast<int>(std::ceil(static_cast<float>(screenHeightPx) / density));
    if (heightDp < 400)
        return 32;
    if (heightDp < 720)
        return 50;
    const double w = static_cast<double>(screenWidthPx) / dpi;
    const double h = static_cast<double>(screenHeightPx) / dpi;
    return std::sqrt(w * w + h * h) >= 6.5 ? 90 : 50;
}

// Both sides must agree: the slot's own state and the network's answer for the id. A slot already
// marked Used is refused even if the network still reports an ad.
bool InterstitialAdInfo::IsReady(IAdNetworkAdapter& network) const {
    return AdState == FullscreenAdState::Loaded && network.IsInterstitialReady(AdUnitId);
}

// The placement id is not handed to the network. play stores it in _videoAdPlacementId, from which
// the event handlers pass it to the listener.
void InterstitialAdInfo::Show(IAdNetworkAdapter& network, const std::string&) {
    network.ShowInterstitial(AdUnitId);
}

bool RewardedAdInfo::IsReady(IAdNetworkAdapter& network) const {
    return AdState == FullscreenAdState::Loaded && network.IsRewardedReady(AdUnitId);
}

void RewardedAdInfo::Show(IAdNetworkAdapter& network, const std::string&) {
    network.ShowRewarded(AdUnitId);
}

// Initialize comes last because it hands out this object as the event receiver; the main slot, the
// callback and the clock must be in place before the network can call back.
MAXAdManager::MAXAdManager(const AdManagerDesc& desc, std::unique_ptr<IAdNetworkAdapter> network)
    : network_(std::move(network)),
      _appService(desc.host),
      bannerAdId_(desc.bannerAdUnitId),
      showMediationDebugger_(desc.showMediationDebugger),
      _isUsingAdaptiveBanner(desc.adaptiveBanner),
      _isPaddingBannerAd(desc.paddingBanner) {
    auto main = std::make_unique<InterstitialAdInfo>();
    main->AdUnitId = desc.interstitialAdUnitId;
    // The map owns the slot; this plain pointer is a shortcut to it. It stays valid as long as the
    // slot object lives, since moving the unique_ptr does not move the object.
    _interstitialAdInfo = main.get();
    _allVideoAds[main->AdUnitId] = std::move(main);
    onSdkInitialized_ = desc.onSdkInitialized;
    clock_ = desc.clock;
    network_->Initialize(desc.sdkKey, *this);
}

MAXAdManager::~MAXAdManager() {
    CleanUp();
}

// Runs its body once, so an explicit call followed by the destructor cleans the network up a
// single time.
void MAXAdManager::CleanUp() {
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    network_->CleanUp();
}

// --- Slots and loads ------------------------------------------------------------

VideoAdInfo* MAXAdManager::findSlot(const std::string& adUnitId) const {
    auto it = _allVideoAds.find(adUnitId);
    return it == _allVideoAds.end() ? nullptr : it->second.get();
}

const VideoAdInfo* MAXAdManager::slot(const std::string& adUnitId) const {
    return findSlot(adUnitId);
}

// Starts a load only when the slot has no ad, no load under way and no routine waiting. This makes
// repeated requests harmless, and a Used or LoadFailed slot can be requested again.
void MAXAdManager::requestSlot(VideoAdInfo& slot, bool autoRetry, const char* useLog,
                               const char* waitLog) {
    // Set before the early returns, so the latest request decides whether a load already under way
    // retries after a failure.
    slot.AutoRetry = autoRetry;
    if (slot.AdState == FullscreenAdState::Loaded) {
        engine::log::info(useLog);
        return;
    }
    if (slot.AdState == FullscreenAdState::Loading) {
        engine::log::info(waitLog);
        return;
    }
    if (slot.RequestAdRoutine) {
        if (&slot == _interstitialAdInfo)
            engine::log::info("[MAXAdManager] Interstitial is already requested!");
        return;
    }
    startLoad(slot, 0.0);
}

void MAXAdManager::RequestInterstitial(bool autoRetry) {
    requestSlot(*_interstitialAdInfo, autoRetry, "[MAXAdManager] Use last interstitial response!",
                "[MAXAdManager] Waiting for last interstitial response!");
}

// The first request for an id creates its slot and fixes its kind; later requests find the same
// slot again, with its state and retry count.
void MAXAdManager::RequestInterstitial(const std::string& adUnitId, bool autoRetry) {
    VideoAdInfo* slot = findSlot(adUnitId);
    if (!slot) {
        auto created = std::make_unique<InterstitialAdInfo>();
        created->AdUnitId = adUnitId;
        slot = created.get();
        _allVideoAds[adUnitId] = std::move(created);
    }
    requestSlot(*slot, autoRetry, "[MAXAdManager] Use last interstitial ad response!",
                "[MAXAdManager] Waiting for last interstitial ad response!");
}

void MAXAdManager::RequestRewardedAd(const std::string& adUnitId, bool autoRetry) {
    VideoAdInfo* slot = findSlot(adUnitId);
    if (!slot) {
        auto created = std::make_unique<RewardedAdInfo>();
        created->AdUnitId = adUnitId;
        slot = created.get();
        _allVideoAds[adUnitId] = std::move(created);
    }
    requestSlot(*slot, autoRetry, "[MAXAdManager] Use last rewarded ad response!",
                "[MAXAdManager] Waiting for last rewarded ad response!");
}

// Replaces whatever routine the slot has, without looking at its state. Callers that must not
// disturb a running load go through requestSlot instead.
void MAXAdManager::startLoad(VideoAdInfo& slot, double delay) {
    if (!_appService) {
        engine::log::error("[MAXAdManager] There is no host to load on; the ad stays unloaded");
        return;
    }
    // Stops the earlier routine so that two of them never wait on the same slot and ask the
    // network twice.
    if (slot.RequestAdRoutine)
        _appService->StopRoutine(slot.RequestAdRoutine);
    slot.RequestAdRoutine = {};
    // The routine holds the request by shared pointer, so the delay and the slot pointer outlive
    // this call while it is suspended. The slot itself is owned by the map.
    auto request = std::make_shared<LoadRequest>(LoadRequest{&slot, delay});
    slot.RequestAdRoutine = _appService->StartRoutine(loadRoutine(request));
}

engine::Routine MAXAdManager::loadRoutine(std::shared_ptr<LoadRequest> request) {
    VideoAdInfo& slot = *request->slot;
    // Set before the first wait. StartRoutine runs the first step at once, so a slot counts as
    // Loading from the moment startLoad returns, even while the SDK is starting or a retry delay
    // is running.
    slot.AdState = FullscreenAdState::Loading;
    while (!_isInitialized)
        co_await engine::waitFrame();
    // The delay begins only after the SDK is ready, so time spent waiting for initialization does
    // not shorten it.
    if (request->delay > 0.0)
        co_await engine::waitSeconds(request->delay);
    const bool rewarded = slot.isRewarded();
    engine::log::info(rewarded ? "[MAXAdManager] Requesting rewarded ad..."
                               : "[MAXAdManager] Requesting interstitial ad...");
    if (listener_) {
        if (rewarded)
            listener_->OnRewardedAdStartLoading(slot.AdUnitId);
        else
            listener_->OnInterstitialAdStartLoading(slot.AdUnitId);
    }
    // Read after the waits, so a retry uses the sound setting of the moment it asks. The value is
    // kept on the slot for AskToReloadMutedInterstitialAd to compare later.
    const bool muted = _appService->ShouldMuteVideoAd();
    if (!_testDevices.empty())
        network_->SetTestDevices(_testDevices);
    network_->SetMuted(muted);
    slot.LoadedAdWithMutedSound = muted;
    // Cleared before the network is called. If the network reports a failure from inside the load
    // call, startLoad would otherwise stop the routine that is still running.
    slot.RequestAdRoutine = {};
    // Last: a network that answers at once may start the next load from here.
    if (rewarded)
        network_->LoadRewarded(slot.AdUnitId);
    else
        network_->LoadInterstitial(slot.AdUnitId);
}

// Takes a null slot because the network may answer for an id the map does not know, such as the
// main slot's former id.
void MAXAdManager::loadFailed(VideoAdInfo* slot) {
    if (!slot)
        return;
    slot->AdState = FullscreenAdState::LoadFailed;
    if (!slot->AutoRetry)
        return;
    // The count goes up with each failure in a row and returns to zero when an ad loads. With a
    // host present, startLoad puts the slot back to Loading before this method returns, so
    // LoadFailed lasts only for slots that do not retry.
    slot->RetryAttempt += 1;
    startLoad(*slot, retryDelaySeconds(slot->RetryAttempt));
}

// Moves the main slot to a new id while keeping its state, callbacks and retry count. An empty id
// or the current one changes nothing.
void MAXAdManager::RefreshInterstitialConfigs(const std::string& interstitialAdId) {
    if (interstitialAdId.empty() || interstitialAdId == _interstitialAdInfo->AdUnitId)
        return;
    auto it = _allVideoAds.find(_interstitialAdInfo->AdUnitId);
    // Ownership is taken out before the erase; erasing first would destroy the slot that
    // _interstitialAdInfo points to.
    std::unique_ptr<VideoAdInfo> main = std::move(it->second);
    _allVideoAds.erase(it);
    main->AdUnitId = interstitialAdId;
    _allVideoAds[interstitialAdId] = std::move(main);
}

bool MAXAdManager::CheckInterstitialAdFailedToLoad(const std::string& adUnitId) const {
    const VideoAdInfo* slot = findSlot(adUnitId);
    return slot && slot->AdState == FullscreenAdState::LoadFailed;
}

bool MAXAdManager::CheckInterstitialAdLoaded(const std::string& adUnitId) const {
    const VideoAdInfo* slot = findSlot(adUnitId);
    return slot && slot->AdState == FullscreenAdState::Loaded;
}

bool MAXAdManager::IsRewardedAdLoaded(const std::string& adUnitId) const {
    const VideoAdInfo* slot = findSlot(adUnitId);
    return slot && slot->AdState == FullscreenAdState::Loaded;
}

void MAXAdManager::AskToReloadMutedInterstitialAd() {
    AskToReloadMutedInterstitialAd(_interstitialAdInfo->AdUnitId);
}

// Acts only on an ad that is loaded and was requested with sound. One already requested muted, or
// still loading, is left alone.
void MAXAdManager::AskToReloadMutedInterstitialAd(const std::string& adUnitId) {
    VideoAdInfo* slot = findSlot(adUnitId);
    if (!slot || slot->AdState != FullscreenAdState::Loaded || slot->LoadedAdWithMutedSound)
        return;
    engine::log::info("[MAXAdManager] Ask to reload muted interstitial ad: " + adUnitId);
    // Calls startLoad directly because requestSlot would return early for a slot in the Loaded
    // state.
    startLoad(*slot, 0.0);
}

// --- Showing ----------------------------------------------------------------------

void MAXAdManager::ShowInterstitial(const std::string& placementId, AdClosedCallback cb,
                                    bool autoPreLoad) {
    // Remembered on the slot because it is read later, when the ad is hidden or fails to display.
    _interstitialAdInfo->AutoPreload = autoPreLoad;
    show(*_interstitialAdInfo, placementId, std::move(cb));
}

void MAXAdManager::ShowInterstitialAd(const std::string& adUnitId, const std::string& placementId,
                                      AdClosedCallback cb, bool autoPreload) {
    VideoAdInfo* slot = findSlot(adUnitId);
    if (!slot) {
        if (cb)
            cb(false);
        return;
    }
    slot->AutoPreload = autoPreload;
    show(*slot, placementId, std::move(cb));
}

void MAXAdManager::ShowRewardedAd(const std::string& placementId, const std::string& adUnitId,
                                  AdRewardCallback cbRewardEarned, AdClosedCallback cbClosed,
                                  bool autoPreLoad) {
    // The cast gives null both for an unknown id and for a slot created as an interstitial, so
    // either case ends in the closed callback with false.
    auto* slot = dynamic_cast<RewardedAdInfo*>(findSlot(adUnitId));
    if (!slot) {
        if (cbClosed)
            cbClosed(false);
        return;
    }
    slot->AutoPreload = autoPreLoad;
    // Must be in place before the show starts, since the reward event takes the callback from the
    // slot.
    slot->OnRewardedEarned = std::move(cbRewardEarned);
    show(*slot, placementId, std::move(cbClosed));
}

// Wraps the caller's callback so that input is switched back on just before the caller hears the
// result. The same wrapper serves a refused show and an ad that ran, which keeps each switch-off
// paired with a switch-on.
void MAXAdManager::show(VideoAdInfo& slot, const std::string& placementId, AdClosedCallback cb) {
    // This refusal comes before input is switched off, so the plain callback is enough.
    if (_checkingSoundSwitch) {
        if (cb)
            cb(false);
        return;
    }
    IMainAppService* host = _appService;
    if (host)
        host->SetAppInputActive(false);
    AdClosedCallback wrapped = [host, cb = std::move(cb)](bool success) {
        if (host)
            host->SetAppInputActive(true);
        if (cb)
            cb(success);
    };
    // The sound-switch check of a phone reports "not muted" at once here.
    play(slot, placementId, std::move(wrapped), host && host->ShouldMuteVideoAd());
}

void MAXAdManager::play(VideoAdInfo& slot, const std::string& placementId, AdClosedCallback cb,
                        bool muted) {
    // One full-screen ad plays at a time, whichever slot it belongs to. The callback is called
    // without a null check because show passes in its wrapper, which is never empty.
    if (isPlayingFullscreenAds_ || !slot.IsReady(*network_)) {
        engine::log::warning("[MAXAdManager] VideoAd is not loaded yet!");
        cb(false);
        return;
    }
    isPlayingFullscreenAds_ = true;
    // A loaded ad is good for one show: once Used, IsReady refuses it until a new load succeeds.
    slot.AdState = FullscreenAdState::Used;
    slot.OnAdClosed = std::move(cb);
    _videoAdPlacementId = placementId;
    // Set again because the sound setting may have changed since the ad was loaded.
    network_->SetMuted(muted);
    // Comes last so that a network reporting from inside the call finds the flag, the callback and
    // the placement already set.
    slot.Show(*network_, placementId);
}

void MAXAdManager::closed(VideoAdInfo* slot, bool success) {
    // Cleared before the callback runs, so the callback may itself start another ad.
    isPlayingFullscreenAds_ = false;
    if (!slot)
        return;
    // The callback is taken off the slot before it is called. It therefore runs once, and a show
    // started from within it can store its own callback without having it wiped afterwards.
    AdClosedCallback cb = std::exchange(slot->OnAdClosed, nullptr);
    if (cb)
        cb(success);
}

// --- Waits --------------------------------------------------------------------------

engine::Routine MAXAdManager::WaitForInterstitialAdLoadedAndCallback(AdWaitCallback cb,
                                                                     float timeout) {
    return WaitForInterstitialAdLoadedAndCallback(_interstitialAdInfo->AdUnitId, std::move(cb),
                                                  timeout);
}

engine::Routine MAXAdManager::WaitForInterstitialAdLoadedAndCallback(const std::string& adUnitId,
                                                                     AdWaitCallback cb,
                                                                     float timeout) {
    return waitRoutine(
        std::make_shared<WaitRequest>(WaitRequest{adUnitId, std::move(cb), timeout}));
}

engine::Routine MAXAdManager::WaitForRewardedAdLoadedAndCallback(const std::string& adUnitId,
                                                                 AdWaitCallback cb, float timeout) {
    return waitRoutine(
        std::make_shared<WaitRequest>(WaitRequest{adUnitId, std::move(cb), timeout}));
}

// Polls the slot once a frame and answers through the callback exactly once, unless the routine is
// stopped first. The first check comes before any wait, so an ad already loaded is answered in the
// first step. It never starts a load: an id without a slot is answered NotRequested.
engine::Routine MAXAdManager::waitRoutine(std::shared_ptr<WaitRequest> request) {
    using Code = PollFullscreenAdErrorCode;
    auto answer = [&request](bool loaded, Code code) {
        if (request->cb)
            request->cb(loaded, code);
    };
    const VideoAdInfo* slot = findSlot(request->adUnitId);
    if (!slot) {
        answer(false, Code::NotRequested);
        co_return;
    }
    float elapsed = 0.0f;
    while (true) {
        // The slot stays in the map for the manager's life; look it up again
        // in case the main slot moved to a new id meanwhile.
        slot = findSlot(request->adUnitId);
        // An id that has left the map reads as Null, which matches neither outcome below, so the
        // wait goes on until the timeout.
        const FullscreenAdState state = slot ? slot->AdState : FullscreenAdState::Null;
        if (state == FullscreenAdState::Loaded) {
            answer(true, Code::Success);
            co_return;
        }
        // A slot with AutoRetry is normally back in Loading by the next poll, so the wait carries
        // on through its retries and ends with a loaded ad or the timeout.
        if (state == FullscreenAdState::LoadFailed) {
            answer(false, Code::Failed);
            co_return;
        }
        // A timeout of zero or less means no limit. Without a clock each frame counts as 1/60
        // second, so a timeout of 1 passes after about 60 frames.
        if (request->timeout > 0.0f && elapsed >= request->timeout) {
            answer(false, Code::Timeout);
            co_return;
        }
        co_await engine::waitFrame();
        elapsed += clock_ ? clock_->deltaTime() : 1.0f / 60.0f;
    }
}

// --- The network's full-screen events ---------------------------------------------------

void MAXAdManager::OnSdkInitialized() {
    engine::log::info("[MAXAdManager] SetDataProcessingOptions Passed!");
    // Releases the load and banner routines, which test this flag every frame. It is set before
    // the callback so that code called from there already finds the manager initialized.
    _isInitialized = true;
    if (onSdkInitialized_)
        onSdkInitialized_();
    if (showMediationDebugger_)
        network_->ShowMediationDebugger();
}

void MAXAdManager::ShowMediationDebugger() {
    if (_isInitialized)
        network_->ShowMediationDebugger();
}

void MAXAdManager::OnInterstitialLoaded(const std::string& adUnitId, const AdNetworkInfo& info) {
    if (listener_)
        listener_->OnInterstitialAdLoaded(adUnitId, info.networkName);
    // The listener hears of the load even when no slot has this id; only a known slot changes
    // state.
    if (VideoAdInfo* slot = findSlot(adUnitId)) {
        slot->RetryAttempt = 0;
        slot->AdState = FullscreenAdState::Loaded;
    }
}

void MAXAdManager::OnInterstitialLoadFailed(const std::string& adUnitId,
                                            const std::string& errorMessage) {
    if (listener_)
        listener_->OnInterstitialAdFailedToLoad(adUnitId, errorMessage);
    loadFailed(findSlot(adUnitId));
}

void MAXAdManager::OnInterstitialDisplayed(const std::string& adUnitId, const AdNetworkInfo& info) {
    if (listener_) {
        listener_->OnInterstitialAdShow(_videoAdPlacementId, adUnitId, info.networkName,
                                        static_cast<float>(info.revenueUSD));
    }
}

void MAXAdManager::OnInterstitialClicked(const std::string& adUnitId, const AdNetworkInfo& info) {
    if (listener_)
        listener_->OnInterstitialAdClicked(_videoAdPlacementId, adUnitId, info.networkName);
}

void MAXAdManager::OnInterstitialHidden(const std::string& adUnitId, const AdNetworkInfo&) {
    VideoAdInfo* slot = findSlot(adUnitId);
    if (slot && listener_)
        listener_->OnInterstitialAdClosed(_videoAdPlacementId, adUnitId);
    // Comes before the preload, so the caller is told of the closing first. A hidden interstitial
    // always counts as a success.
    closed(slot, true);
    // Goes through the request rather than startLoad, because the closed callback may already have
    // requested this ad; a slot that is Loading is then left as it is.
    if (slot && slot->AutoPreload)
        RequestInterstitial(adUnitId, slot->AutoRetry);
}

void MAXAdManager::OnInterstitialDisplayFailed(const std::string& adUnitId, const AdNetworkInfo&) {
    VideoAdInfo* slot = findSlot(adUnitId);
    // Reports false to the caller through the wrapper from show, which also switches input back
    // on.
    closed(slot, false);
    if (slot && slot->AutoPreload)
        startLoad(*slot, 0.0);
}

void MAXAdManager::OnRewardedLoaded(const std::string& adUnitId, const AdNetworkInfo& info) {
    if (listener_)
        listener_->OnRewardedAdLoaded(adUnitId, info.networkName);
    if (VideoAdInfo* slot = findSlot(adUnitId)) {
        slot->RetryAttempt = 0;
        slot->AdState = FullscreenAdState::Loaded;
    }
}

void MAXAdManager::OnRewardedLoadFailed(const std::string& adUnitId,
                                        const std::string& errorMessage) {
    if (listener_)
        listener_->OnRewardedAdFailedToLoad(adUnitId, errorMessage);
    loadFailed(findSlot(adUnitId));
}

void MAXAdManager::OnRewardedDisplayed(const std::string& adUnitId, const AdNetworkInfo& info) {
    if (listener_)
        listener_->OnRewardedAdShow(_videoAdPlacementId, adUnitId, info.networkName);
}

void MAXAdManager::OnRewardedClicked(const std::string&, const AdNetworkInfo&) {}

// May come before the ad closes, so it leaves the playing flag and the closed callback alone;
// OnRewardedHidden deals with those.
void MAXAdManager::OnRewardedReceivedReward(const std::string& adUnitId, const std::string& label,
                                            double amount, const AdNetworkInfo& info) {
    if (listener_) {
        listener_->OnRewardedAdUserEarned(_videoAdPlacementId, adUnitId, info.networkName,
                                          static_cast<float>(info.revenueUSD));
    }
    auto* slot = dynamic_cast<RewardedAdInfo*>(findSlot(adUnitId));
    // One reward per show: the callback goes with the first.
    AdRewardCallback earned = slot ? std::exchange(slot->OnRewardedEarned, nullptr) : nullptr;
    if (earned)
        earned(label, amount);
}

void MAXAdManager::OnRewardedHidden(const std::string& adUnitId, const AdNetworkInfo&) {
    VideoAdInfo* slot = findSlot(adUnitId);
    if (slot && listener_)
        listener_->OnRewardedAdClosed(_videoAdPlacementId, adUnitId);
    // Drops a reward that was not earned, so an ad closed early cannot pay out through a later
    // event. This relies on the reward event arriving before the hidden one.
    if (auto* rewarded = dynamic_cast<RewardedAdInfo*>(slot))
        rewarded->OnRewardedEarned = nullptr;
    closed(slot, true);
    if (slot && slot->AutoPreload)
        RequestRewardedAd(adUnitId, slot->AutoRetry);
}

// Does not go through closed, so the playing flag is cleared here by hand and the failure is
// reported to the listener.
void MAXAdManager::OnRewardedDisplayFailed(const std::string& adUnitId, const AdNetworkInfo& info) {
    isPlayingFullscreenAds_ = false;
    if (listener_)
        listener_->OnRewardedAdFailedToShow(_videoAdPlacementId, adUnitId, info.networkName);
    VideoAdInfo* slot = findSlot(adUnitId);
    if (auto* rewarded = dynamic_cast<RewardedAdInfo*>(slot))
        rewarded->OnRewardedEarned = nullptr;
    if (slot) {
        // The closed callback is not called, but the input taken for the show comes back.
        slot->OnAdClosed = nullptr;
        // The wrapper that would have switched input on was dropped with the closed callback, so
        // this call takes its place.
        if (_appService)
            _appService->SetAppInputActive(true);
        if (slot->AutoPreload)
            startLoad(*slot, 0.0);
    }
}

// --- The banner -------------------------------------------------------------------------

void MAXAdManager::RequestBanner() {
    // The pending flag stays set after the routine ends, until the network reports the banner
    // loaded or failed, so a second request cannot create the view twice.
    if (bannerCreationPending_ || isBannerAdCreated_ || _bannerAdLoaded || !_appService)
        return;
    bannerCreationPending_ = true;
    _requestBannerRoutine = _appService->StartRoutine(bannerRoutine());
}

engine::Routine MAXAdManager::bannerRoutine() {
    // The id, padding and size are read only after this wait, so settings changed before the SDK
    // is ready still apply to the first banner.
    while (!_isInitialized)
        co_await engine::waitFrame();
    if (isBannerAdCreated_)
        network_->DestroyBanner(bannerAdId_);
    if (!_testDevices.empty())
        network_->SetTestDevices(_testDevices);
    createBannerView();
    isBannerAdCreated_ = true;
    _requestBannerRoutine = {};
    network_->ShowBanner(bannerAdId_);
    // Honours a DeactiveBannerAd made before the view existed, when only the wish could be
    // recorded.
    if (_bannerIsAskedToBeHidden)
        network_->HideBanner(bannerAdId_);
}

// Padding switched on with both values at zero counts as unpadded, and the banner goes to the
// bottom centre.
bool MAXAdManager::isPadded() const {
    return _isPaddingBannerAd && (_bannerPaddingX != 0 || _bannerPaddingY != 0);
}

// Gives the size in dp. A screen 1080 px wide at density 3 is 360 dp; a horizontal padding of 20
// is taken from both sides and leaves 320.
MAXAdManager::BannerSize MAXAdManager::bannerSize() {
    const engine::DeviceProfile& device = engine::deviceInfo().profile;
    const float d = device.density();
    const int fallback =
        defaultBannerHeight(device.screen.width, device.screen.height, d, device.dpi);
    BannerSize size;
    if (!isPadded()) {
        size.width = static_cast<float>(device.screen.width) / d;
        size.height = _isUsingAdaptiveBanner ? network_->AdaptiveBannerHeight(-1.0f)
                                             : static_cast<float>(fallback);
    } else {
        size.width = std::trunc(static_cast<float>(device.screen.width) / d -
                                2.0f * static_cast<float>(_bannerPaddingX));
        size.height = _isUsingAdaptiveBanner ? network_->AdaptiveBannerHeight(size.width)
                                             : static_cast<float>(fallback);
    }
    return size;
}

// Creates the view and works out bannerPosition_, in two opposite directions: placement.y counts
// dp down from the top, bannerPosition_.y counts pixels up from the bottom. With 1920 px at
// density 3, safe.y 60, a 50 dp banner and padding 10, usableDp is 620, placement.y is 560 and
// bannerPosition_.y is 3 * 60 + 60 = 240.
void MAXAdManager::createBannerView() {
    const engine::DeviceProfile& device = engine::deviceInfo().profile;
    const float d = device.density();
    const engine::PixelArea& safe = device.safeArea;
    float usable = static_cast<float>(device.screen.height);
    // An empty safe area is ignored and the full screen height is used.
    if (safe.width > 0 && safe.height > 0)
        usable -= static_cast<float>(safe.y);
    const float usableDp = std::trunc(usable / d);
    const float yMin = static_cast<float>(safe.y);
    const BannerSize size = bannerSize();
    const float padX = static_cast<float>(_bannerPaddingX);
    const float padY = static_cast<float>(_bannerPaddingY);

    BannerPlacement placement{.adaptive = _isUsingAdaptiveBanner};
    if (isPadded()) {
        placement.bottomCentre = false;
        placement.x = padX;
        placement.y = usableDp - size.height - padY;
        placement.width = size.width;
        bannerPosition_ = {d * padX, d * (size.height + padY) + yMin};
    } else {
        placement.bottomCentre = true;
        bannerPosition_ = {0.0f, d * size.height + yMin};
    }
    network_->CreateBanner(bannerAdId_, placement);

    // A limit of 0 means none is set. Otherwise a banner whose top edge passes the limit is
    // removed and made again, smaller, under the same id.
    if (_isUsingAdaptiveBanner && _safeBannerTopY != 0 &&
        _safeBannerTopY < static_cast<int>(bannerPosition_.y)) {
        network_->DestroyBanner(bannerAdId_);
        // The room between the safe area and the limit, in dp. With a limit of 180 px, yMin 60,
        // density 3 and no padding, it is 40.
        const float maxHeight =
            (static_cast<float>(_safeBannerTopY) - yMin) / d - (_isPaddingBannerAd ? padY : 0.0f);
        // Height over width, kept for the smaller banner; the lower bound on the width avoids
        // dividing by zero. For 360 x 50 and a room of 40, the width asked for is 288. If the
        // network answers 40, the new banner is 288 wide and starts at x = 36.
        const float ratio = size.height / std::max(size.width, 1.0f);
        const float newHeight = network_->AdaptiveBannerHeight(maxHeight / ratio);
        const float newWidth = newHeight / ratio;
        BannerPlacement fitted{.bottomCentre = false,
                               .x = (static_cast<float>(device.screen.width) / d - newWidth) * 0.5f,
                               .y = usableDp - newHeight - padY,
                               .adaptive = true,
                               .width = newWidth};
        network_->CreateBanner(bannerAdId_, fitted);
        bannerPosition_ = {d * padX, d * (newHeight + padY) + yMin};
    }
}

// Records the wish even when no view exists yet; bannerRoutine applies it after creating one.
void MAXAdManager::ActiveBannerAd() {
    _bannerIsAskedToBeHidden = false;
    if (isBannerAdCreated_)
        network_->ShowBanner(bannerAdId_);
}

void MAXAdManager::DeactiveBannerAd() {
    _bannerIsAskedToBeHidden = true;
    if (isBannerAdCreated_)
        network_->HideBanner(bannerAdId_);
}

void MAXAdManager::OnBannerLoaded(const AdNetworkInfo& info) {
    _bannerAdLoaded = true;
    bannerCreationPending_ = false;
    if (listener_)
        listener_->OnBannerAdRefresh(_bannerAdPlacement, bannerAdId_, info.networkName,
                                     static_cast<float>(info.revenueUSD));
    // Hides the banner again after each load, so a refresh does not bring back one the game asked
    // to hide.
    if (_bannerIsAskedToBeHidden) {
        network_->HideBanner(bannerAdId_);
        return;
    }
    // One reshow runs at a time; loads arriving during its wait do not start another.
    if (_appService && !bannerReshow_)
        bannerReshow_ = _appService->StartRoutine(bannerReshowRoutine());
}

engine::Routine MAXAdManager::bannerReshowRoutine() {
    co_await engine::waitSeconds(kBannerReshowSeconds);
    // Cleared before the checks, so that leaving early still lets the next load start a reshow.
    bannerReshow_ = {};
    // Asked to be hidden meanwhile: it stays hidden.
    if (_bannerIsAskedToBeHidden || !isBannerAdCreated_)
        co_return;
    network_->HideBanner(bannerAdId_);
    network_->ShowBanner(bannerAdId_);
}

void MAXAdManager::OnBannerLoadFailed(const std::string& errorMessage) {
    _bannerAdLoaded = false;
    bannerCreationPending_ = false;
    if (listener_)
        listener_->OnBannerAdFailedToLoad(bannerAdId_, errorMessage);
}

void MAXAdManager::OnBannerClicked(const AdNetworkInfo& info) {
    if (listener_)
        listener_->OnBannerAdClicked(_bannerAdPlacement, bannerAdId_, info.networkName);
}

// The three flags are cleared first because RequestBanner does nothing while one of them is set.
void MAXAdManager::recreateBanner() {
    _bannerAdLoaded = false;
    isBannerAdCreated_ = false;
    bannerCreationPending_ = false;
    network_->DestroyBanner(bannerAdId_);
    RequestBanner();
    // Comes after the request. Since a banner existed, the SDK is ready, so with a host the new
    // view is created within RequestBanner and subscribers can read the new position.
    OnBannerDidUpdateConfigs.invoke(kTag);
}

// Returns early when nothing changes, which spares a needless new banner; an empty id means the
// current one stays. Before a banner exists the values are only stored for bannerRoutine to use.
void MAXAdManager::RefreshBannerConfigs(const std::string& bannerAdId, int paddingX, int paddingY,
                                        bool useAdaptiveBanner) {
    if (useAdaptiveBanner == _isUsingAdaptiveBanner && paddingX == _bannerPaddingX &&
        paddingY == _bannerPaddingY && (bannerAdId.empty() || bannerAdId == bannerAdId_))
        return;
    // Kept because the existing view is known to the network by its old id and has to be destroyed
    // under it.
    const std::string previous = bannerAdId_;
    _bannerPaddingX = paddingX;
    _bannerPaddingY = paddingY;
    _isUsingAdaptiveBanner = useAdaptiveBanner;
    if (isBannerAdCreated_) {
        engine::log::info("[MAXAdManager] Banner ad configs are updated! Let re-create banner ad!");
        network_->DestroyBanner(previous);
    }
    if (!bannerAdId.empty())
        bannerAdId_ = bannerAdId;
    if (isBannerAdCreated_)
        recreateBanner();
}

// Compares whole pixels, so a move from 180.2 to 180.9 does not rebuild the banner. Without a
// banner the limit is only stored, and createBannerView applies it later.
void MAXAdManager::SetSafeTopAdaptiveBanner(float screenPosY) {
    const int top = static_cast<int>(screenPosY);
    if (top == _safeBannerTopY)
        return;
    _safeBannerTopY = top;
    if (isBannerAdCreated_)
        recreateBanner();
}

}  // namespace huebook
