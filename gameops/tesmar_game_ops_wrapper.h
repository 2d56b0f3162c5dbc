#pragma once
// The game's operations object, kept for the whole run (it survives the scene
// reload that leaves a picture). It fronts the ads for the game: it requests
// the rewarded ad and the interstitial at start-up, paces interstitials by a
// minimum interval on the engine's clock (none during a tutorial or while a
// purchase dialog is open), shows one when the player comes back after a long
// absence, and shows rewarded ads for the popups. It also carries what the
// main menu must remember across that reload: the sub-screen last shown and
// the library category last chosen. It answers as the AdsPort, the
// RewardedAdsPort and the NavigationMemoryPort while it lives. Main thread only.
// It also holds the game's event tracking (TrackingManagerInstance).

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "framework/singletons.h"
#include "game/game_ports.h"
#include "gameops/tracking_manager.h"
#include "gameops/main_app_service.h"

namespace huebook {

class IAdManager;
class TesmarApp;

class TesmarGameOpsWrapper : public GameCore::PersistentSingleton<TesmarGameOpsWrapper>,
                             public NavigationMemoryPort,
                             public AdsPort,
                             public RewardedAdsPort {
public:
    using WallTime = std::chrono::system_clock::time_point;

    TesmarApp* TesmarAppInstance = nullptr;
    std::string rewardedAdId;
    // Minimum seconds between two paced interstitials, and the absence that brings one.
    float _timeShowAds = 120.0f;
    // Local wall-clock time of the last interstitial; the earliest time before any.
    WallTime timeShownInterstitial = WallTime::min();
    // UTC times of the last pause and resume.
    WallTime timePause{};
    WallTime timeUnPause{};

    // Object name of the main screen's sub-screen last shown ("LibraryScreen", ...).
    std::string nameSubScreen;
    // The library category last chosen.
    int indexCategory = 0;
    // The game-event tracker on the same object, when there is one.
    engine::Ref<TrackingManager> TrackingManagerInstance;

    // Takes the bootstrap, reads the rewarded ad unit and requests both ads.
    void Init();
    void RequestRewardedAd();
    void RequestInterstitial();
    // The paced interstitial; true when one was shown.
    bool ShowInterstitial();
    // The interstitial without the interval (a free picture opened).
    void ForceShowInterstitial() override;
    bool ShowInterstitialAd() override { return ShowInterstitial(); }
    void ShowRewardedAds(std::function<void(bool)> callBack) override;
    // The store's form: done(false) at once when no rewarded ad is ready, done(true) when one
    // was watched to the end.
    void ShowRewardedAd(const std::string& placement, std::function<void(bool)> done) override;
    bool IsRewardedAdsLoaded() override;
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    // A purchase dialog is open: no interstitial interrupts it.
    void SetPurchaseDialogOpen(bool open) { purchaseDialogOpen_ = open; }

    // Remembers the sub-screen the main screen shows now.
    void ShowSubScreen(const std::string& name) override { nameSubScreen = name; }
    // Remembers the category the library shows now.
    void ShowCategory(int index) override { indexCategory = index; }
    std::string NameSubScreen() const override { return nameSubScreen; }
    int IndexCategory() const override { return indexCategory; }

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    IAdManager* adManager() const;
    bool interstitialAllowed() const;
    void showInterstitialNow();
    void onAppPaused(bool paused);
    // Keeps the screens clear of the banner while it shows.
    void applyBannerBand();
    void subscribeBanner();

    std::function<void(bool)> callBackRewardedAds;
    bool purchaseDialogOpen_ = false;
    bool initialized_ = false;
    AppPausedListener pauseListener_;
    GameCore::Action bannerListener_;
    GameCore::Callback<std::string, std::string> bannerRefreshListener_;
    IAdManager* bannerSubscribedTo_ = nullptr;
};

}  // namespace huebook
