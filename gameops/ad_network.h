#pragma once
// The ad network under MAXAdManager: the calls the manager makes and the
// events the network reports back. The manager keeps the slots, retries,
// preloading, banner placement and event reporting; a network only loads,
// shows and hides. The house network (gameops/house_ad_network.h) is the one
// this program ships; tests use scripted ones. Main thread only.

#include <string>
#include <vector>

namespace huebook {

// What an event knows about the ad that raised it.
struct AdNetworkInfo {
    std::string networkName;
    double revenueUSD = 0.0;
};

// Where a banner is placed, in density-independent pixels.
struct BannerPlacement {
    // True: attached at the bottom centre; x, y are not used.
    bool bottomCentre = true;
    // Top-left corner, y from the top of the screen.
    float x = 0.0f;
    float y = 0.0f;
    bool adaptive = false;
    // 0 keeps the network's width (the full screen).
    float width = 0.0f;
};

class IAdNetworkEvents {
public:
    virtual ~IAdNetworkEvents() = default;
    virtual void OnSdkInitialized() = 0;

    virtual void OnBannerLoaded(const AdNetworkInfo& info) = 0;
    virtual void OnBannerLoadFailed(const std::string& errorMessage) = 0;
    virtual void OnBannerClicked(const AdNetworkInfo& info) = 0;

    virtual void OnInterstitialLoaded(const std::string& adUnitId, const AdNetworkInfo& info) = 0;
    virtual void OnInterstitialLoadFailed(const std::string& adUnitId,
                                          const std::string& errorMessage) = 0;
    virtual void OnInterstitialDisplayed(const std::string& adUnitId,
                                         const AdNetworkInfo& info) = 0;
    virtual void OnInterstitialDisplayFailed(const std::string& adUnitId,
                                             const AdNetworkInfo& info) = 0;
    virtual void OnInterstitialHidden(const std::string& adUnitId, const AdNetworkInfo& info) = 0;
    virtual void OnInterstitialClicked(const std::string& adUnitId, const AdNetworkInfo& info) = 0;

    virtual void OnRewardedLoaded(const std::string& adUnitId, const AdNetworkInfo& info) = 0;
    virtual void OnRewardedLoadFailed(const std::string& adUnitId,
                                      const std::string& errorMessage) = 0;
    virtual void OnRewardedDisplayed(const std::string& adUnitId, const AdNetworkInfo& info) = 0;
    virtual void OnRewardedDisplayFailed(const std::string& adUnitId,
                                         const AdNetworkInfo& info) = 0;
    virtual void OnRewardedClicked(const std::string& adUnitId, const AdNetworkInfo& info) = 0;
    virtual void OnRewardedHidden(const std::string& adUnitId, const AdNetworkInfo& info) = 0;
    virtual void OnRewardedReceivedReward(const std::string& adUnitId, const std::string& label,
                                          double amount, const AdNetworkInfo& info) = 0;
};

class IAdNetworkAdapter {
public:
    virtual ~IAdNetworkAdapter() = default;
    // Starts the network; OnSdkInitialized follows, now or later.
    virtual void Initialize(const std::string& sdkKey, IAdNetworkEvents& events) = 0;
    // No event is reported after this.
    virtual void CleanUp() = 0;
    virtual void ShowMediationDebugger() = 0;
    virtual void SetTestDevices(const std::vector<std::string>& advertisingIds) = 0;
    // Applies to the next load and show.
    virtual void SetMuted(bool muted) = 0;

    virtual void CreateBanner(const std::string& adUnitId, const BannerPlacement& placement) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    // Height in density-independent pixels for a width (-1: the full screen width).
    virtual float AdaptiveBannerHeight(float widthDp) = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;
    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    virtual bool IsRewardedReady(const std::string& adUnitId) = 0;
    virtual void ShowRewarded(const std::string& adUnitId) = 0;
};

}  // namespace huebook
