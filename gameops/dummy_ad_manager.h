/*
 * Implements the ad interface from a handful of stored settings. Ids, paddings and flags come back
 * as the constructor, the setters or the refresh methods last stored them, while the readiness
 * queries return constants, so no order of calls makes an ad available. Banner listeners join one
 * event, which the banner refresh raises; the interstitial refresh only replaces its id.
 */
#pragma once
// The ad manager that never shows an ad: loads do nothing, every show closes
// at once with false, every wait reports a failed load. For builds and tests
// that run without any ad network. Main thread only.

#include <string>

#include "gameops/ad_manager.h"
#include "gameops/app_event.h"

namespace huebook {

class DummyAdManager : public IAdManager {
public:
    // The first and last flags have no effect; the other three arguments set what the matching
    // getters return.
    DummyAdManager(bool enablePaddingBanner, bool usingAdaptiveBanner, std::string bannerAdId,
                   std::string interstitialAdId, bool hideBannerAdWhenAppPaused);

    IAdEventsListener* AdEventsListener() const override { return listener_; }
    // The pointer is borrowed: this class hands it back through the getter but does not call or
    // delete it, so the listener's owner decides how long it lives.
    void SetAdEventsListener(IAdEventsListener* listener) override { listener_ = listener; }
    void CleanUp() override {}
    bool IsPlayingFullscreenlAds() const override { return false; }

    std::string BannerAdId() const override { return bannerAdId_; }
    std::string BannerPlacementId() const override { return placement_; }
    // Kept for BannerPlacementId alone; unlike a changed banner configuration, this raises no
    // event.
    void SetBannerPlacement(const std::string& placement) override { placement_ = placement; }
    bool IsPaddingBannerSupported() const override { return true; }
    bool IsUsingAdaptiveBanner() const override { return adaptive_; }
    int PaddingBannerX() const override { return paddingX_; }
    int PaddingBannerY() const override { return paddingY_; }
    // Stays false even after ActiveBannerAd, which does nothing here.
    bool IsBannerAdActive() const override { return false; }
    BannerPixels BannerPositionInPixels() const override { return {}; }
    void AddOnBannerDidUpdateConfigs(const GameCore::Action& listener) override {
        OnBannerDidUpdateConfigs.add(listener);
    }
    void RemoveOnBannerDidUpdateConfigs(const GameCore::Action& listener) override {
        OnBannerDidUpdateConfigs.remove(listener);
    }
    void SetTestDevices(const std::vector<std::string>&) override {}
    void RequestBanner() override {}
    void ActiveBannerAd() override {}
    void DeactiveBannerAd() override {}
    void RefreshBannerConfigs(const std::string& bannerAdId, int paddingX, int paddingY,
                              bool useAdaptiveBanner) override;
    void SetSafeTopAdaptiveBanner(float) override;

    std::string InterstitialAdId() const override { return interstitialAdId_; }
    bool IsInterstitialAdLoaded() const override { return false; }
    // True from the start, before any request. Together with the false from IsInterstitialAdLoaded
    // it tells a polling caller that the load is over, not still under way.
    bool IsInterstitialAdFailedToLoad() const override { return true; }
    // Stores the id as given, so an empty one clears it, whereas RefreshBannerConfigs takes an
    // empty id as "keep the current one".
    void RefreshInterstitialConfigs(const std::string& interstitialAdId) override {
        interstitialAdId_ = interstitialAdId;
    }
    void RequestInterstitial(bool) override {}
    void ShowInterstitial(const std::string&, AdClosedCallback cb, bool) override;
    engine::Routine WaitForInterstitialAdLoadedAndCallback(AdWaitCallback cb, float) override;
    void AskToReloadMutedInterstitialAd() override {}

    void RequestInterstitial(const std::string&, bool) override {}
    void ShowInterstitialAd(const std::string&, const std::string&, AdClosedCallback cb,
                            bool) override;
    bool CheckInterstitialAdFailedToLoad(const std::string&) const override { return true; }
    bool CheckInterstitialAdLoaded(const std::string&) const override { return false; }
    engine::Routine WaitForInterstitialAdLoadedAndCallback(const std::string&, AdWaitCallback cb,
                                                           float) override;
    void AskToReloadMutedInterstitialAd(const std::string&) override {}
    void RequestRewardedAd(const std::string&, bool) override {}
    void ShowRewardedAd(const std::string&, const std::string&, AdRewardCallback,
                        AdClosedCallback cbClosed, bool) override;
    bool IsRewardedAdLoaded(const std::string&) const override { return false; }
    engine::Routine WaitForRewardedAdLoadedAndCallback(const std::string&, AdWaitCallback cb,
                                                       float) override;
    void ShowMediationDebugger() override {}

    // Public, so listeners can be attached directly as well as through the add and remove methods
    // above; both ways reach this one event.
    AppEvent<> OnBannerDidUpdateConfigs;

private:
    static engine::Routine failedWait(AdWaitCallback cb);

    IAdEventsListener* listener_ = nullptr;
    bool adaptive_ = false;
    // The constructor takes no paddings, so both stay 0 until RefreshBannerConfigs sets them.
    int paddingX_ = 0;
    int paddingY_ = 0;
    std::string bannerAdId_;
    std::string interstitialAdId_;
    std::string placement_;
};

}  // namespace huebook
