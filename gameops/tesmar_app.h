#pragma once
// The operations bootstrap: the one component that starts and owns the
// operations services (app configuration, analytics, ads, remote settings,
// game service, feedback) and hosts them as their IMainAppService. It also
// listens to the ad manager, re-raising each ad event for the game.
//
// It lives on the object built from the resource "Menu/TesmarApp", kept for
// the whole run. A second copy logs an error and stays inert. Everything runs
// on the main thread except the ad rows the ad manager calls directly (their
// events may then be raised on its thread) and subscribing to an event.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "framework/callback.h"
#include "game/game_ports.h"
#include "gameops/ad_business_analytics.h"
#include "gameops/ad_manager.h"
#include "gameops/analytics_setup.h"
#include "gameops/app_configs.h"
#include "gameops/app_event.h"
#include "gameops/config_value.h"
#include "gameops/feedback_manager.h"
#include "gameops/main_app_service.h"
#include "gameops/remote_configs_manager.h"
#include "gameops/tesmar_game_service.h"

namespace huebook {

// The host's hook for full-screen ads; none is set in this program.
class IFullscreenAdDelegate {
public:
    virtual ~IFullscreenAdDelegate() = default;
    virtual bool ShouldMuteVideoAd() = 0;
    virtual void FullscreenAdSetAppInputActive(bool active) = 0;
};

class TesmarApp : public engine::Component,
                  public IMainAppService,
                  public IAdEventsListener,
                  public AppDatePort {
public:
    static constexpr bool MAX_enable = true;
    // Frames per second below which the game counts as running in low performance.
    static constexpr int kLowPerformanceFrameRate = 48;
    static constexpr std::string_view kConfigResource = "app_configs";
    static constexpr std::string_view kRemoteConfigsFile = "remote_configs.json";

    // The live bootstrap; null before start-up and after destruction.
    static TesmarApp* Instance() { return instance_; }
    // Makes the ad manager at start-up; without one the game runs without ads.
    static void SetAdManagerFactory(AdManagerFactory factory) {
        adManagerFactory_ = std::move(factory);
    }

    const huebook::AppConfigs& AppConfigs() const { return appConfigs_; }
    IAdManager* AdManager() const { return adManager_.get(); }
    huebook::AnalyticsManager* AnalyticsManager() const { return analytics_.manager.get(); }
    IRemoteConfigsManager* RemoteConfigsManager() const { return remoteConfigsManager_.get(); }
    // The feedback sender, once start-up has made it.
    huebook::FeedbackManager* FeedbackManager() const { return feedbackManager_.get(); }
    // The game-service client, once start-up has made it.
    huebook::TesmarGameService* TesmarGameService() const { return gameService_.get(); }
    const std::string& AdPlatform() const { return adPlatform_; }
    int AverageFPS() const { return averageFPS_; }
    bool IsAppInLowPerformance() const { return _appInLowPerformance; }
    IFullscreenAdDelegate* FullscreenAdDelegate = nullptr;

    // Where the ad events' business-intelligence reports and the views of the
    // day come from: the analytics manager registers here (null: none).
    void SetAdBusinessAnalytics(IAdBusinessAnalytics* analytics);
    IAdBusinessAnalytics* AdBusinessAnalytics() const { return adAnalytics_; }

    // One entry of the remote defaults; a key given twice keeps the first (logged).
    void AddDefaultRemoteConfig(const std::string& key, BoxedValue value);

    // --- IMainAppService ---------------------------------------------------
    void RunOnMainThread(GameCore::Action action) override;
    engine::RoutineHandle StartRoutine(engine::Routine routine) override;
    void StopRoutine(engine::RoutineHandle handle) override;
    bool IsAppPaused() const override { return isAppPaused_; }
    bool ShouldMuteVideoAd() const override;
    bool IsFirebaseReady() const override { return isFirebaseReady_; }
    bool IsAdjustReady() const override { return isAdjustReady_; }
    std::string FBAppId() const override { return fbAppId_; }
    void SetAppInputActive(bool active) override;
    void SubscribeAppPause(const AppPausedListener& listener) override {
        OnAppPaused.add(listener);
    }
    void UnSubscribeAppPause(const AppPausedListener& listener) override {
        OnAppPaused.remove(listener);
    }
    void SubscribeAppQuit(const AppQuitListener& listener) override { OnAppQuit.add(listener); }
    void UnSubscribeAppQuit(const AppQuitListener& listener) override {
        OnAppQuit.remove(listener);
    }
    void SubscribeAppPerfChanged(const AppPerfChangedListener& listener) override {
        OnAppPerfChanged.add(listener);
    }
    void UnSubscribeAppPerfChanged(const AppPerfChangedListener& listener) override {
        OnAppPerfChanged.remove(listener);
    }
    void SubscribeAppDateChanged(const AppDateChangedListener& onDateChanged) override {
        OnDateChanged.add(onDateChanged);
    }
    void UnSubscribeAppDateChanged(const AppDateChangedListener& onDateChanged) override {
        OnDateChanged.remove(onDateChanged);
    }
    void ShouldApplyFetchedConfigs() override;

    // --- AppDatePort (the session's view of the date change) ---------------
    void subscribeDateChanged(const GameCore::Action& listener) override {
        OnDateChanged.add(listener);
    }
    void unsubscribeDateChanged(const GameCore::Action& listener) override {
        OnDateChanged.remove(listener);
    }

    // --- IAdEventsListener -------------------------------------------------
    void OnBannerAdRefresh(const std::string& adPlacement, const std::string& adUnitId,
                           const std::string& adNetwork, float MAXEstValueUSD) override;
    void OnBannerAdFailedToLoad(const std::string& adUnitId,
                                const std::string& errorMessage) override;
    void OnBannerAdClicked(const std::string& adPlacement, const std::string& adUnitId,
                           const std::string& adNetwork) override;
    void OnBannerAdPaid(const std::string& adPlacement, const std::string& adUnitId,
                        const std::string& adNetwork, std::int64_t value,
                        const std::string& currencyCode, int precision) override;
    void OnInterstitialAdStartLoading(const std::string& adUnitId) override;
    void OnInterstitialAdLoaded(const std::string& adUnitId, const std::string& adNetwork) override;
    void OnInterstitialAdShow(const std::string& placementId, const std::string& adUnitId,
                              const std::string& adNetwork, float MAXEstValueUSD) override;
    void OnInterstitialAdClosed(const std::string& placementId,
                                const std::string& adUnitId) override;
    void OnInterstitialAdFailedToLoad(const std::string& adUnitId,
                                      const std::string& errorMessage) override;
    void OnInterstitialAdClicked(const std::string& placementId, const std::string& adUnitId,
                                 const std::string& adNetwork) override;
    void OnInterstitialAdPaid(const std::string& placementId, const std::string& adUnitId,
                              const std::string& adNetwork, std::int64_t value,
                              const std::string& currencyCode, int precision) override;
    void OnRewardedAdStartLoading(const std::string& adUnitId) override;
    void OnRewardedAdLoaded(const std::string& adUnitId, const std::string& adNetwork) override;
    void OnRewardedAdShow(const std::string& placementId, const std::string& adUnitId,
                          const std::string& adNetwork) override;
    void OnRewardedAdClosed(const std::string& placementId, const std::string& adUnitId) override;
    void OnRewardedAdUserEarned(const std::string& placementId, const std::string& adUnitId,
                                const std::string& adNetwork, float MAXEstValueUSD) override;
    void OnRewardedAdFailedToLoad(const std::string& adUnitId,
                                  const std::string& errorMessage) override;
    void OnRewardedAdFailedToShow(const std::string& placementId, const std::string& adUnitId,
                                  const std::string& adNetwork) override;
    void OnRewardedAdPaid(const std::string& placementId, const std::string& adUnitId,
                          const std::string& adNetwork, std::int64_t value,
                          const std::string& currencyCode, int precision) override;

    // --- Events ------------------------------------------------------------
    AppEvent<bool> OnAppPaused;  // pause status
    AppEvent<> OnAppQuit;
    AppEvent<bool> OnAppPerfChanged;  // low performance
    AppEvent<> OnDateChanged;
    AppEvent<> OnRemoteConfigsUpdated;
    AppEvent<> ShouldRunFirstFetchRemoteConfigs;
    using Id = std::string;
    AppEvent<Id, Id> evtBannerAdRefresh;  // adUnitId, adNetwork
    AppEvent<Id> evtBannerAdFailedToLoad;
    AppEvent<Id, Id> evtBannerAdClicked;
    AppEvent<Id> evtInterstitialAdStartLoading;
    AppEvent<Id, Id> evtInterstitialAdLoaded;
    AppEvent<Id> evtInterstitialAdFailedToLoad;
    AppEvent<Id, Id, Id> evtInterstitialAdShow;  // placementId, adUnitId, adNetwork
    AppEvent<Id, Id, Id> evtInterstitialAdClicked;
    AppEvent<Id> evtRewardedAdStartLoading;
    AppEvent<Id, Id> evtRewardedAdLoaded;
    AppEvent<Id> evtRewardedAdFailedToLoad;
    AppEvent<Id, Id, Id> evtRewardedAdShow;
    AppEvent<Id, Id, Id> evtRewardedAdFailedToShow;
    AppEvent<Id, Id, Id> evtRewardedAdUserEarned;

    // Views of the day, passed with the ad analytics; any thread writes them.
    std::atomic<int> _interstitialAdNumber{0};
    std::atomic<int> _rewardedAdNumber{0};

protected:
    void onCreate() override;
    void onFrame() override;
    void onAppPause(bool paused) override { setPaused(paused); }
    void onAppFocus(bool focused) override { setPaused(!focused); }
    void onAppQuit() override;
    void onDestroy() override;

private:
    void Initialize();
    void createAnalytics();
    void startAdjust();
    void fillDefaultRemoteConfigs();
    void setPaused(bool paused);
    void fpsWatch();
    void dateWatch();
    void refreshAdNumbers();
    engine::Routine firstFetchRoutine();
    engine::Routine registeredRoutine();
    // Runs on the main thread while this bootstrap is still the live one.
    void onMainThread(std::function<void(TesmarApp&)> work);

    // The typed readings of the app configuration; a missing or malformed
    // value is logged and the fallback serves.
    bool configBool(const char* key, const char* section, bool fallback) const;
    std::int64_t configLong(const char* key, const char* section, std::int64_t fallback) const;
    double configDouble(const char* key, const char* section, double fallback) const;
    std::string configString(const char* key, const char* section) const;

    inline static TesmarApp* instance_ = nullptr;
    inline static AdManagerFactory adManagerFactory_;

    bool inert_ = false;
    huebook::AppConfigs appConfigs_;
    Analytics analytics_;
    bool firstFetchStarted_ = false;
    std::unique_ptr<IAdManager> adManager_;
    IAdBusinessAnalytics* adAnalytics_ = nullptr;
    std::unique_ptr<IRemoteConfigsManager> remoteConfigsManager_;
    std::unique_ptr<huebook::TesmarGameService> gameService_;
    std::string registeredUserId_;  // of the latest registration success
    std::unique_ptr<huebook::FeedbackManager> feedbackManager_;
    std::string adPlatform_;
    bool isAppPaused_ = false;
    bool isFirebaseReady_ = false;
    bool isAdjustReady_ = false;
    std::string fbAppId_;
    int averageFPS_ = 0;
    DefaultConfigs _defaultRemoteConfigs;
    bool _enableFPSCounter = false;
    float _fpsUpdateInterval = 1.0f;
    double _fpsAccumulate = 0.0;
    int _totalFrames = 0;
    float _refreshFPSTimeleft = 0.0f;
    bool _appInLowPerformance = false;
    int _currentDay = 0;
    // The latest local date seen: only a later one is a new day, so a clock
    // set back and forward again does not start the same day twice.
    engine::CalendarDate latestDate_;
};

}  // namespace huebook
