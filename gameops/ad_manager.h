#pragma once
// The ad manager as the bootstrap drives it, and the listener of its events.
// The mediation ad manager itself comes with the ads; until then a build has
// none, or a test supplies one through TesmarApp::SetAdManagerFactory.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
    bool showMediationDebugger = false;
    bool hideBannerWhilePaused = false;
    bool hideBannerAtLowPerformance = false;
    bool backgroundCountsAsPause = false;
};

// The calls the bootstrap makes on the ad manager.
class IAdManager {
public:
    virtual ~IAdManager() = default;
    virtual void SetBannerPlacement(const std::string& placement) = 0;
    virtual void SetAdEventsListener(IAdEventsListener* listener) = 0;
    virtual void SetTestDevices(const std::vector<std::string>& advertisingIds) = 0;
    virtual void RefreshBannerConfigs(const std::string& bannerAdId, int paddingX, int paddingY,
                                      bool useAdaptiveBanner) = 0;
    virtual void RefreshInterstitialConfigs(const std::string& interstitialAdId) = 0;
    // Opens the mediation debugger once the SDK has initialised.
    virtual void ShowMediationDebugger() = 0;
    virtual void CleanUp() = 0;
};

using AdManagerFactory = std::function<std::unique_ptr<IAdManager>(const AdManagerDesc&)>;

}  // namespace huebook
