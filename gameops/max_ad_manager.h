/*
 * Joins the game's ad calls to an ad network's callbacks in one class that implements both
 * interfaces. A request or show call works on a slot found by ad unit id, and the outcome comes
 * back later as a network event carrying the same id, so whatever must survive that gap is kept in
 * the slot. Interstitial and rewarded slots share a base type, which lets the private request,
 * load, show, wait and close helpers take either kind. The banner has no slot: its state sits in
 * plain members of the manager.
 */
#pragma once
// The ad manager over an ad network adapter: a state machine per full-screen
// slot (a loaded ad is reused, failed loads retry after 2, 4, ... 64 seconds,
// the next ad preloads when one closes), the banner's size and place inside
// the safe area, and every event reported to the listener. Routines run on
// the host (IMainAppService). Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gameops/ad_manager.h"
#include "gameops/ad_network.h"
#include "gameops/app_event.h"

namespace huebook {

// One full-screen slot.
struct VideoAdInfo {
    // Slots are owned and deleted through pointers to this base, so the destructor must stay
    // virtual for members of derived slots, such as the reward callback, to be destroyed.
    virtual ~VideoAdInfo() = default;
    std::string AdUnitId;
    FullscreenAdState AdState = FullscreenAdState::Null;
    engine::RoutineHandle RequestAdRoutine;
    bool LoadedAdWithMutedSound = false;
    // Held here because showing returns nothing: the ad closes later, in an event that brings no
    // callback with it.
    AdClosedCallback OnAdClosed;
    // Counted per slot, so failures of one ad unit do not lengthen the wait of another. With the
    // exponent capped at 6, failure 1 means 2 seconds, failure 3 means 8, and failures 6 and 7
    // both mean 64.
    int RetryAttempt = 0;
    // The load-failed event carries an id and a message but not the caller's choice, so the choice
    // is remembered in the slot.
    bool AutoRetry = false;
    bool AutoPreload = false;

    virtual bool isRewarded() const = 0;
    // The adapter is passed in on each call, so a slot keeps no reference to it.
    virtual bool IsReady(IAdNetworkAdapter& network) const = 0;
    virtual void Show(IAdNetworkAdapter& network, const std::string& placementId) = 0;
};

struct InterstitialAdInfo : VideoAdInfo {
    bool isRewarded() const override { return false; }
    bool IsReady(IAdNetworkAdapter& network) const override;
    void Show(IAdNetworkAdapter& network, const std::string& placementId) override;
};

struct RewardedAdInfo : VideoAdInfo {
    // Separate from OnAdClosed because the network reports the reward and the closing as two
    // events.
    AdRewardCallback OnRewardedEarned;
    bool isRewarded() const override { return true; }
    bool IsReady(IAdNetworkAdapter& network) const override;
    void Show(IAdNetworkAdapter& network, const std::string& placementId) override;
};

// The longest wait between two automatic retries, as a power of two seconds.
inline constexpr int kMaxRetryExponent = 6;
// Seconds before the retry after the given number of failed loads in a row.
double retryDelaySeconds(int retryAttempt);

// The default banner height in density-independent pixels for a screen.
int defaultBannerHeight(int screenWidthPx, int screenHeightPx, float density, float dpi);

class MAXAdManager : public IAdManager, public IAdNetworkEvents {
public:
    // Takes ownership of the adapter, which must not be null because network() dereferences it
    // unchecked.
    MAXAdManager(const AdManagerDesc& desc, std::unique_ptr<IAdNetworkAdapter> network);
    ~MAXAdManager() override;

    // The reference stays valid no longer than the manager, which owns the adapter.
    IAdNetworkAdapter& network() { return *network_; }
    // The slot of an ad unit id, or null.
    const VideoAdInfo* slot(const std::string& adUnitId) const;
    bool isInitialized() const { return _isInitialized; }

    // --- IAdManager ------------------------------------------------------------
    IAdEventsListener* AdEventsListener() const override { return listener_; }
    // Holds one listener at a time, and a new one replaces the last. The pointer is not owned, so
    // the listener must stay alive while it is set here.
    void SetAdEventsListener(IAdEventsListener* listener) override { listener_ = listener; }
    void CleanUp() override;
    bool IsPlayingFullscreenlAds() const override { return isPlayingFullscreenAds_; }
    std::string BannerAdId() const override { return bannerAdId_; }
    std::string BannerPlacementId() const override { return _bannerAdPlacement; }
    // Stores the name and nothing more; no banner is requested or redrawn by this call.
    void SetBannerPlacement(const std::string& placement) override {
        _bannerAdPlacement = placement;
    }
    bool IsPaddingBannerSupported() const override { return true; }
    bool IsUsingAdaptiveBanner() const override { return _isUsingAdaptiveBanner; }
    int PaddingBannerX() const override { return _bannerPaddingX; }
    int PaddingBannerY() const override { return _bannerPaddingY; }
    // Needs both flags, so a banner view that exists but has no ad loaded yet still counts as
    // inactive.
    bool IsBannerAdActive() const override { return isBannerAdCreated_ && _bannerAdLoaded; }
    BannerPixels BannerPositionInPixels() const override { return bannerPosition_; }
    void AddOnBannerDidUpdateConfigs(const GameCore::Action& listener) override {
        OnBannerDidUpdateConfigs.add(listener);
    }
    void RemoveOnBannerDidUpdateConfigs(const GameCore::Action& listener) override {
        OnBannerDidUpdateConfigs.remove(listener);
    }
    // Replaces the whole list instead of adding to it, and does not pass it to the adapter here.
    void SetTestDevices(const std::vector<std::string>& advertisingIds) override {
        _testDevices = advertisingIds;
    }
    void RequestBanner() override;
    void ActiveBannerAd() override;
    void DeactiveBannerAd() override;
    void RefreshBannerConfigs(const std::string& bannerAdId, int paddingX, int paddingY,
                              bool useAdaptiveBanner) override;
    void SetSafeTopAdaptiveBanner(float screenPosY) override;

    // This and the two state checks below dereference the default interstitial slot unchecked, so
    // that pointer must be set before they are called.
    std::string InterstitialAdId() const override { return _interstitialAdInfo->AdUnitId; }
    // Not the opposite of IsInterstitialAdFailedToLoad: a slot still in state Null answers false
    // to both.
    bool IsInterstitialAdLoaded() const override {
        return _interstitialAdInfo->AdState == FullscreenAdState::Loaded;
    }
    bool IsInterstitialAdFailedToLoad() const override {
        return _interstitialAdInfo->AdState == FullscreenAdState::LoadFailed;
    }
    void RefreshInterstitialConfigs(const std::string& interstitialAdId) override;
    void RequestInterstitial(bool autoRetry) override;
    void ShowInterstitial(const std::string& placementId, AdClosedCallback cb,
                          bool autoPreLoad) override;
    engine::Routine WaitForInterstitialAdLoadedAndCallback(AdWaitCallback cb,
                                                           float timeout) override;
    void AskToReloadMutedInterstitialAd() override;

    void RequestInterstitial(const std::string& adUnitId, bool autoRetry) override;
    void ShowInterstitialAd(const std::string& adUnitId, const std::string& placementId,
                            AdClosedCallback cb, bool autoPreload) override;
    bool CheckInterstitialAdFailedToLoad(const std::string& adUnitId) const override;
    bool CheckInterstitialAdLoaded(const std::string& adUnitId) const override;
    engine::Routine WaitForInterstitialAdLoadedAndCallback(const std::string& adUnitId,
                                                           AdWaitCallback cb,
                                                           float timeout) override;
    void AskToReloadMutedInterstitialAd(const std::string& adUnitId) override;
    void RequestRewardedAd(const std::string& adUnitId, bool autoRetry) override;
    // The placement comes before the ad unit id here, the reverse of ShowInterstitialAd. Both are
    // strings, so swapped arguments still compile.
    void ShowRewardedAd(const std::string& placementId, const std::string& adUnitId,
                        AdRewardCallback cbRewardEarned, AdClosedCallback cbClosed,
                        bool autoPreLoad) override;
    bool IsRewardedAdLoaded(const std::string& adUnitId) const override;
    engine::Routine WaitForRewardedAdLoadedAndCallback(const std::string& adUnitId,
                                                       AdWaitCallback cb, float timeout) override;
    void ShowMediationDebugger() override;

    // --- IAdNetworkEvents --------------------------------------------------------
    void OnSdkInitialized() override;
    // Banner events carry no ad unit id, unlike the full-screen ones, as the manager tracks a
    // single banner.
    void OnBannerLoaded(const AdNetworkInfo& info) override;
    void OnBannerLoadFailed(const std::string& errorMessage) override;
    void OnBannerClicked(const AdNetworkInfo& info) override;
    void OnInterstitialLoaded(const std::string& adUnitId, const AdNetworkInfo& info) override;
    void OnInterstitialLoadFailed(const std::string& adUnitId,
                                  const std::string& errorMessage) override;
    void OnInterstitialDisplayed(const std::string& adUnitId, const AdNetworkInfo& info) override;
    void OnInterstitialDisplayFailed(const std::string& adUnitId,
                                     const AdNetworkInfo& info) override;
    void OnInterstitialHidden(const std::string& adUnitId, const AdNetworkInfo& info) override;
    void OnInterstitialClicked(const std::string& adUnitId, const AdNetworkInfo& info) override;
    void OnRewardedLoaded(const std::string& adUnitId, const AdNetworkInfo& info) override;
    void OnRewardedLoadFailed(const std::string& adUnitId,
                              const std::string& errorMessage) override;
    void OnRewardedDisplayed(const std::string& adUnitId, const AdNetworkInfo& info) override;
    void OnRewardedDisplayFailed(const std::string& adUnitId, const AdNetworkInfo& info) override;
    void OnRewardedClicked(const std::string& adUnitId, const AdNetworkInfo& info) override;
    void OnRewardedHidden(const std::string& adUnitId, const AdNetworkInfo& info) override;
    void OnRewardedReceivedReward(const std::string& adUnitId, const std::string& label,
                                  double amount, const AdNetworkInfo& info) override;

    AppEvent<> OnBannerDidUpdateConfigs;

private:
    // Holds its own copy of the id and callback, so a wait that outlasts the call that began it
    // does not depend on the caller's arguments.
    struct WaitRequest {
        std::string adUnitId;
        AdWaitCallback cb;
        float timeout = 0.0f;
    };
    struct LoadRequest {
        // Not owned: the slot must stay in the map for as long as a load request refers to it.
        VideoAdInfo* slot = nullptr;
        double delay = 0.0;
    };
    // Can return a mutable slot from a const method because constness of the map does not reach
    // through its unique_ptr values. The public slot() gives a read-only view instead.
    VideoAdInfo* findSlot(const std::string& adUnitId) const;
    void requestSlot(VideoAdInfo& slot, bool autoRetry, const char* useLog, const char* waitLog);
    void startLoad(VideoAdInfo& slot, double delay);
    engine::Routine loadRoutine(std::shared_ptr<LoadRequest> request);
    void loadFailed(VideoAdInfo* slot);
    void show(VideoAdInfo& slot, const std::string& placementId, AdClosedCallback cb);
    void play(VideoAdInfo& slot, const std::string& placementId, AdClosedCallback cb, bool muted);
    engine::Routine waitRoutine(std::shared_ptr<WaitRequest> request);
    void closed(VideoAdInfo* slot, bool success);
    engine::Routine bannerRoutine();
    engine::Routine bannerReshowRoutine();
    void createBannerView();
    void recreateBanner();
    struct BannerSize {
        float width = 0.0f;
        float height = 0.0f;
    };
    BannerSize bannerSize();
    bool isPadded() const;

    // Declared first among the data members and therefore destroyed last, after the slots and
    // routine handles below.
    std::unique_ptr<IAdNetworkAdapter> network_;
    IMainAppService* _appService = nullptr;
    IAdEventsListener* listener_ = nullptr;
    std::string bannerAdId_;
    // Tells that the view exists, not that it has an ad; _bannerAdLoaded tracks that separately.
    bool isBannerAdCreated_ = false;
    BannerPixels bannerPosition_;
    // One flag for the whole manager, not one per slot.
    bool isPlayingFullscreenAds_ = false;
    bool _isInitialized = false;
    bool showMediationDebugger_ = false;
    std::function<void()> onSdkInitialized_;
    const engine::Clock* clock_ = nullptr;
    bool cleanedUp_ = false;
    std::vector<std::string> _testDevices;
    engine::RoutineHandle _requestBannerRoutine;
    bool bannerCreationPending_ = false;
    engine::RoutineHandle bannerReshow_;
    bool _bannerAdLoaded = false;
    std::string _bannerAdPlacement;
    bool _bannerIsAskedToBeHidden = false;
    bool _isUsingAdaptiveBanner = false;
    bool _isPaddingBannerAd = false;
    int _bannerPaddingX = 0;
    int _bannerPaddingY = 0;
    int _safeBannerTopY = 0;
    engine::RoutineHandle _checkingSoundSwitch;
    std::string _videoAdPlacementId;
    // The slot behind the calls that take no ad unit id. It owns nothing, and the map below is the
    // sole member that owns slots, so removing the entry it points to would leave it dangling.
    InterstitialAdInfo* _interstitialAdInfo = nullptr;
    // One slot per key, so an id cannot be interstitial and rewarded at once. Slots live on the
    // heap, so raw pointers to them stay valid when other entries are added.
    std::map<std::string, std::unique_ptr<VideoAdInfo>> _allVideoAds;
};

}  // namespace huebook
