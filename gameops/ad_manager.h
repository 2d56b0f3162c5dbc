#pragma once
// The ad manager: one banner at the bottom of the screen and any number of
// full-screen slots (interstitial and rewarded) keyed by their ad unit id, and
// the listener of its events. The bootstrap makes it through
// TesmarApp::SetAdManagerFactory; the game reaches it through the bootstrap
// and the ad facade. Main thread only, except the listener's calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/routine.h"
#include "framework/callback.h"

namespace huebook {

class IMainAppService;

// Every ad event the ad manager reports. Identifiers are strings,
// MAXEstValueUSD is in US dollars, a paid value in millionths of the currency.
// The ad manager may call from any thread.
class IAdEventsListener {
public:
    virtual ~IAdEventsListener() = default;
    virtual void OnBannerAdRefresh(const std::string& adPlacement, const std::string& adUnitId,
                                   const std::string& adNetwork, float MAXEstValueUSD) = 0;
    virtual void OnBannerAdFailedToLoad(const std::string& adUnitId,
                                        const std::string& errorMessage) = 0;
    virtual void OnBannerAdClicked(const std::string& adPlacement, const std::string& adUnitId,
                                   const std::string& adNetwork) = 0;
    virtual void OnBannerAdPaid(const std::string& adPlacement, const std::string& adUnitId,
                                const std::string& adNetwork, std::int64_t value,
                                const std::string& currencyCode, int precision) = 0;
    virtual void OnInterstitialAdStartLoading(const std::string& adUnitId) = 0;
    virtual void OnInterstitialAdLoaded(const std::string& adUnitId,
                                        const std::string& adNetwork) = 0;
    virtual void OnInterstitialAdShow(const std::string& placementId, const std::string& adUnitId,
                                      const std::string& adNetwork, float MAXEstValueUSD) = 0;
    virtual void OnInterstitialAdClosed(const std::string& placementId,
                                        const std::string& adUnitId) = 0;
    virtual void OnInterstitialAdFailedToLoad(const std::string& adUnitId,
                                              const std::string& errorMessage) = 0;
    virtual void OnInterstitialAdClicked(const std::string& placementId,
                                         const std::string& adUnitId,
                                         const std::string& adNetwork) = 0;
    virtual void OnInterstitialAdPaid(const std::string& placementId, const std::string& adUnitId,
                                      const std::string& adNetwork, std::int64_t value,
                                      const std::string& currencyCode, int precision) = 0;
    virtual void OnRewardedAdStartLoading(const std::string& adUnitId) = 0;
    virtual void OnRewardedAdLoaded(const std::string& adUnitId, const std::string& adNetwork) = 0;
    virtual void OnRewardedAdShow(const std::string& placementId, const std::string& adUnitId,
                                  const std::string& adNetwork) = 0;
    virtual void OnRewardedAdClosed(const std::string& placementId,
                                    const std::string& adUnitId) = 0;
    virtual void OnRewardedAdUserEarned(const std::string& placementId, const std::string& adUnitId,
                                        const std::string& adNetwork, float MAXEstValueUSD) = 0;
    virtual void OnRewardedAdFailedToLoad(const std::string& adUnitId,
                                          const std::string& errorMessage) = 0;
    virtual void OnRewardedAdFailedToShow(const std::string& placementId,
                                          const std::string& adUnitId,
                                          const std::string& adNetwork) = 0;
    virtual void OnRewardedAdPaid(const std::string& placementId, const std::string& adUnitId,
                                  const std::string& adNetwork, std::int64_t value,
                                  const std::string& currencyCode, int precision) = 0;
};

// What the ad manager is made with at start-up.
struct AdManagerDesc {
    std::string sdkKey;
    // Called once the mediation SDK has initialised.
    std::function<void()> onSdkInitialized;
    bool paddingBanner = false;
    bool adaptiveBanner = false;
    std::string bannerAdUnitId;
    std::string interstitialAdUnitId;
    IMainAppService* host = nullptr;
    // The frame clock the waits count on (null: the frame loop's nominal 1/60 s).
    const engine::Clock* clock = nullptr;
    bool showMediationDebugger = false;
    bool hideBannerWhilePaused = false;
    bool hideBannerAtLowPerformance = false;
    bool backgroundCountsAsPause = false;
};

// A full-screen slot's state.
enum class FullscreenAdState {
    Null = 0,  // never requested
    Loading = 1,
    LoadFailed = 2,
    Loaded = 3,
    Used = 4,  // shown; a new load is needed
};

// How waiting for a full-screen load ended.
enum class PollFullscreenAdErrorCode {
    Success = 0,
    NotRequested = 1,  // no slot for the ad unit id
    Failed = 2,
    Timeout = 3,
};

using AdClosedCallback = std::function<void(bool success)>;
using AdRewardCallback = std::function<void(const std::string& label, double amount)>;
using AdWaitCallback = std::function<void(bool loaded, PollFullscreenAdErrorCode code)>;

// Screen pixels, x from the left and y of the banner's top edge from the bottom.
struct BannerPixels {
    float x = 0.0f;
    float y = 0.0f;
};

class IAdManager {
public:
    virtual ~IAdManager() = default;

    virtual IAdEventsListener* AdEventsListener() const = 0;
    virtual void SetAdEventsListener(IAdEventsListener* listener) = 0;
    // Unsubscribes from the network's events.
    virtual void CleanUp() = 0;
    virtual bool IsPlayingFullscreenlAds() const = 0;

    // --- The banner ----------------------------------------------------------
    virtual std::string BannerAdId() const = 0;
    virtual std::string BannerPlacementId() const = 0;
    virtual void SetBannerPlacement(const std::string& placement) = 0;
    virtual bool IsPaddingBannerSupported() const = 0;
    virtual bool IsUsingAdaptiveBanner() const = 0;
    virtual int PaddingBannerX() const = 0;
    virtual int PaddingBannerY() const = 0;
    // Created and loaded.
    virtual bool IsBannerAdActive() const = 0;
    virtual BannerPixels BannerPositionInPixels() const = 0;
    // Raised when the banner is re-created for new settings.
    virtual void AddOnBannerDidUpdateConfigs(const GameCore::Action& listener) = 0;
    virtual void RemoveOnBannerDidUpdateConfigs(const GameCore::Action& listener) = 0;
    virtual void SetTestDevices(const std::vector<std::string>& advertisingIds) = 0;
    virtual void RequestBanner() = 0;
    virtual void ActiveBannerAd() = 0;
    virtual void DeactiveBannerAd() = 0;
    virtual void RefreshBannerConfigs(const std::string& bannerAdId, int paddingX, int paddingY,
                                      bool useAdaptiveBanner) = 0;
    // The highest the top of an adaptive banner may reach, in screen pixels from the bottom.
    virtual void SetSafeTopAdaptiveBanner(float screenPosY) = 0;

    // --- The main interstitial slot -------------------------------------------
    virtual std::string InterstitialAdId() const = 0;
    virtual bool IsInterstitialAdLoaded() const = 0;
    virtual bool IsInterstitialAdFailedToLoad() const = 0;
    virtual void RefreshInterstitialConfigs(const std::string& interstitialAdId) = 0;
    virtual void RequestInterstitial(bool autoRetry) = 0;
    virtual void ShowInterstitial(const std::string& placementId, AdClosedCallback cb,
                                  bool autoPreLoad) = 0;
    // The routine is the caller's to run on the host; timeout <= 0 waits without limit.
    virtual engine::Routine WaitForInterstitialAdLoadedAndCallback(AdWaitCallback cb,
                                                                   float timeout) = 0;
    virtual void AskToReloadMutedInterstitialAd() = 0;

    // --- Slots by ad unit id ---------------------------------------------------
    virtual void RequestInterstitial(const std::string& adUnitId, bool autoRetry) = 0;
    virtual void ShowInterstitialAd(const std::string& adUnitId, const std::string& placementId,
                                    AdClosedCallback cb, bool autoPreload) = 0;
    virtual bool CheckInterstitialAdFailedToLoad(const std::string& adUnitId) const = 0;
    virtual bool CheckInterstitialAdLoaded(const std::string& adUnitId) const = 0;
    virtual engine::Routine WaitForInterstitialAdLoadedAndCallback(const std::string& adUnitId,
                                                                   AdWaitCallback cb,
                                                                   float timeout) = 0;
    virtual void AskToReloadMutedInterstitialAd(const std::string& adUnitId) = 0;
    virtual void RequestRewardedAd(const std::string& adUnitId, bool autoRetry) = 0;
    // cbRewardEarned only when the ad was watched to the end; cbClosed on every close.
    virtual void ShowRewardedAd(const std::string& placementId, const std::string& adUnitId,
                                AdRewardCallback cbRewardEarned, AdClosedCallback cbClosed,
                                bool autoPreLoad) = 0;
    virtual bool IsRewardedAdLoaded(const std::string& adUnitId) const = 0;
    virtual engine::Routine WaitForRewardedAdLoadedAndCallback(const std::string& adUnitId,
                                                               AdWaitCallback cb,
                                                               float timeout) = 0;

    // Opens the mediation debugger once the network has initialised.
    virtual void ShowMediationDebugger() = 0;
};

using AdManagerFactory = std::function<std::unique_ptr<IAdManager>(const AdManagerDesc&)>;

}  // namespace huebook
