/*
 * Puts the game's ads behind ports and ties them to the app's life cycle. onCreate offers the
 * object through the ports; Init later takes the TesmarApp, reads the rewarded ad unit and hooks
 * the pause and banner events. Ad calls go through adManager(), which gives null before Init and
 * once the app taken there is no longer the live one, so such calls leave the ads alone. Pause and
 * resume times lead to the paced interstitial, and banner events lead to the band the screens keep
 * clear.
 */
#include "gameops/tesmar_game_ops_wrapper.h"

#include "engine/core/node.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "gameops/ad_manager.h"
#include "gameops/tesmar_app.h"
#include "screens/ui_component.h"

namespace huebook {

void TesmarGameOpsWrapper::onCreate() {
    PersistentSingleton::onCreate();
    // A second copy removes itself in the base; only the kept one answers.
    if (!initialized)
        return;
    PortSlot<NavigationMemoryPort>::set(this);
    PortSlot<AdsPort>::set(this);
    PortSlot<RewardedAdsPort>::set(this);
    TrackingManagerInstance = engine::Ref<TrackingManager>(node().getComponent<TrackingManager>());
}

// Undoes onCreate and Init, and copes with an Init that never ran: unset listeners and a null
// bannerSubscribedTo_ skip their steps.
void TesmarGameOpsWrapper::onDestroy() {
    if (TesmarApp* app = TesmarApp::Instance(); app && app == TesmarAppInstance) {
        if (pauseListener_)
            app->UnSubscribeAppPause(pauseListener_);
        if (bannerRefreshListener_)
            app->evtBannerAdRefresh.remove(bannerRefreshListener_);
    }
    // bannerSubscribedTo_ is a bare pointer, so it is compared with the live manager before it is
    // used. If the manager has been replaced, nothing is called through the old pointer.
    if (bannerSubscribedTo_ && TesmarAppInstance && TesmarApp::Instance() == TesmarAppInstance &&
        adManager() == bannerSubscribedTo_)
        bannerSubscribedTo_->RemoveOnBannerDidUpdateConfigs(bannerListener_);
    // The banner goes with the operations object; the screens need not keep clear of it.
    if (initialized_)
        SafeAreaAdjuster::setBannerBand(0.0f);
    PortSlot<RewardedAdsPort>::clear(this);
    PortSlot<AdsPort>::clear(this);
    PortSlot<NavigationMemoryPort>::clear(this);
    PersistentSingleton::onDestroy();
}

IAdManager* TesmarGameOpsWrapper::adManager() const {
    TesmarApp* app = TesmarApp::Instance();
    // The bootstrap taken at Init must still be the live one.
    if (!app || app != TesmarAppInstance)
        return nullptr;
    return app->AdManager();
}

// The order matters: adManager() compares with TesmarAppInstance, and the requests at the end also
// need rewardedAdId. A second call reads the ad unit again and repeats the requests, but does not
// add the listeners twice.
void TesmarGameOpsWrapper::Init() {
    TesmarAppInstance = TesmarApp::Instance();
    if (!TesmarAppInstance) {
        engine::log::error("[TesmarGameOpsWrapper] There is no TesmarApp; ads stay off");
        return;
    }
    rewardedAdId = TesmarAppInstance->AppConfigs()
                       .GetValue("MAX_android_rewarded_ad_id", "MAX")
                       .StringValue()
                       .value_or(std::string());
    if (!initialized_) {
        initialized_ = true;
        // The listeners ask this Ref for the object at each call, so a call that finds no wrapper
        // does nothing.
        engine::Ref<TesmarGameOpsWrapper> self(this);
        pauseListener_ = AppPausedListener([self](bool paused) {
            if (TesmarGameOpsWrapper* wrapper = self.get())
                wrapper->onAppPaused(paused);
        });
        TesmarAppInstance->SubscribeAppPause(pauseListener_);
        // A banner that loads or refreshes may change the band the screens keep clear of.
        bannerRefreshListener_ =
            GameCore::Callback<std::string, std::string>([self](std::string, std::string) {
                if (TesmarGameOpsWrapper* wrapper = self.get())
                    wrapper->applyBannerBand();
            });
        TesmarAppInstance->evtBannerAdRefresh.add(bannerRefreshListener_);
        subscribeBanner();
    }
    RequestRewardedAd();
    RequestInterstitial();
}

void TesmarGameOpsWrapper::subscribeBanner() {
    IAdManager* ads = adManager();
    if (!ads)
        return;
    engine::Ref<TesmarGameOpsWrapper> self(this);
    bannerListener_ = GameCore::Action([self] {
        if (TesmarGameOpsWrapper* wrapper = self.get())
            wrapper->applyBannerBand();
    });
    // The listener and the manager are both kept, because onDestroy has to remove this same
    // listener from this same manager.
    ads->AddOnBannerDidUpdateConfigs(bannerListener_);
    bannerSubscribedTo_ = ads;
}

void TesmarGameOpsWrapper::RequestRewardedAd() {
    if (IAdManager* ads = adManager())
        ads->RequestRewardedAd(rewardedAdId, true);
}

void TesmarGameOpsWrapper::RequestInterstitial() {
    if (IAdManager* ads = adManager())
        ads->RequestInterstitial(true);
}

// Holds the conditions shared by the paced and the forced interstitial. True also means that
// adManager() is not null, which showInterstitialNow relies on. With no tutorial port registered,
// no tutorial counts as running.
bool TesmarGameOpsWrapper::interstitialAllowed() const {
    IAdManager* ads = adManager();
    if (!ads || !ads->IsInterstitialAdLoaded() || ads->IsPlayingFullscreenlAds())
        return false;
    if (purchaseDialogOpen_)
        return false;
    TutorialPort* tutorial = PortSlot<TutorialPort>::get();
    return !tutorial || tutorial->currentTutorial() == TutorialPort::Running::None;
}

bool TesmarGameOpsWrapper::ShowInterstitial() {
    if (!interstitialAllowed())
        return false;
    const WallTime now = engine().clock().localNow();
    // Before the first show the stored time is WallTime::min(), and subtracting that from now
    // would overflow, so it is tested first. Afterwards the gap must be longer than _timeShowAds:
    // with 120, a call 120 seconds after the last show is refused and one after 121 passes.
    if (timeShownInterstitial != WallTime::min() &&
        now - timeShownInterstitial <= std::chrono::duration<double>(_timeShowAds))
        return false;
    showInterstitialNow();
    return true;
}

// A forced show stamps the time too, so it also delays the next paced one.
void TesmarGameOpsWrapper::ForceShowInterstitial() {
    if (interstitialAllowed())
        showInterstitialNow();
}

// Call it only after interstitialAllowed() has answered true; the manager is used here without a
// null check.
void TesmarGameOpsWrapper::showInterstitialNow() {
    timeShownInterstitial = engine().clock().localNow();
    adManager()->ShowInterstitial(
        "", [](bool) {}, true);
    track([](TrackingPort& t) { t.LogEventInterstitialShown(); });
}

void TesmarGameOpsWrapper::ShowRewardedAds(std::function<void(bool)> callBack) {
    IAdManager* ads = adManager();
    if (!ads) {
        engine::log::warning("[TesmarGameOpsWrapper] No ad manager; the rewarded ad is not shown");
        return;
    }
    callBackRewardedAds = std::move(callBack);
    engine::Ref<TesmarGameOpsWrapper> self(this);
    ads->ShowRewardedAd(
        "", rewardedAdId,
        [self](const std::string& label, double amount) {
            engine::log::error("===CallbackRewardedEarn: " + label +
                               " -- :" + std::to_string(amount));
            TesmarGameOpsWrapper* wrapper = self.get();
            if (!wrapper)
                return;
            // One grant per show.
            std::function<void(bool)> callBack =
                std::exchange(wrapper->callBackRewardedAds, nullptr);
            // The stored callback was taken out before this call, so the callback may start
            // another show and store its own without having it wiped.
            if (callBack)
                callBack(true);
        },
        [](bool success) {
            engine::log::info(std::string("===CallbackRewardedClosed: ") +
                              (success ? "True" : "False"));
        },
        true);
}

// Readiness is checked first so that the caller hears false at once. The placement plays no part
// in the choice of ad.
void TesmarGameOpsWrapper::ShowRewardedAd(const std::string&, std::function<void(bool)> done) {
    if (!IsRewardedAdsLoaded()) {
        if (done)
            done(false);
        return;
    }
    ShowRewardedAds([done](bool watched) {
        if (done)
            done(watched);
    });
}

bool TesmarGameOpsWrapper::IsRewardedAdsLoaded() {
    IAdManager* ads = adManager();
    return ads && ads->IsRewardedAdLoaded(rewardedAdId);
}

void TesmarGameOpsWrapper::RequestBanner() {
    if (IAdManager* ads = adManager())
        ads->RequestBanner();
}

void TesmarGameOpsWrapper::ShowBanner() {
    if (IAdManager* ads = adManager())
        ads->ActiveBannerAd();
    applyBannerBand();
}

void TesmarGameOpsWrapper::HideBanner() {
    if (IAdManager* ads = adManager())
        ads->DeactiveBannerAd();
    applyBannerBand();
}

// Reads the banner's state afresh, so showing, hiding and banner events can all end here. An
// active banner whose position has a y of 150 gives a band of 150; no manager or no active banner
// gives 0.
void TesmarGameOpsWrapper::applyBannerBand() {
    IAdManager* ads = adManager();
    SafeAreaAdjuster::setBannerBand(ads && ads->IsBannerAdActive() ? ads->BannerPositionInPixels().y
                                                                   : 0.0f);
}

// The absence is measured in UTC, so a change of time zone while away does not alter it. With
// _timeShowAds at 120, an absence of 121 seconds asks for an interstitial and one of 120 does not;
// ShowInterstitial still applies its own conditions.
void TesmarGameOpsWrapper::onAppPaused(bool paused) {
    const WallTime now = engine().clock().utcNow();
    if (paused) {
        timePause = now;
    } else {
        timeUnPause = now;
        if (timeUnPause - timePause > std::chrono::duration<double>(_timeShowAds))
            ShowInterstitial();
    }
    // Fingers down when the game left are never lifted; forget them.
    if (PlayScreenPort* play = PortSlot<PlayScreenPort>::get())
        play->ResetPanZoomPointers();
}

}  // namespace huebook
