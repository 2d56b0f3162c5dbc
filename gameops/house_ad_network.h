#pragma once
// Our own ad network, which needs no connection: its ads are screens the game
// draws, advertising the game's own categories and pictures. A banner sits at
// the bottom of the safe area; an interstitial covers the whole screen and
// shows its close button after a few seconds; a rewarded ad counts down
// visibly and grants its reward only when watched to the end, with a close
// button from the start that ends it early without one. The back key closes
// an interstitial once its close button shows, and a rewarded ad at any time.
//
// Fill, load delay and failure rate come from the app configuration
// (section HouseAds), so a tester can make loads fail, time out or succeed.
// The views live on a kept object ("HouseAds") above every popup. Main
// thread only; the views need the GL context.

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/game_ports.h"
#include "gameops/ad_network.h"

namespace engine {
class Engine;
class Node;
namespace ui {
class TextGraphic;
class PushButton;
}  // namespace ui
}  // namespace engine

namespace huebook {

class AppConfigs;
class IAdManager;
struct AdManagerDesc;

struct HouseAdSettings {
    // The share of loads that find an ad, 0 to 1.
    double fill = 1.0;
    // Seconds a load takes before it answers.
    double loadDelaySeconds = 1.0;
    // The share of loads that fail with a network error, 0 to 1.
    double failureRate = 0.0;
    // Seconds before an interstitial's close button shows.
    double interstitialCloseSeconds = 3.0;
    // Seconds a rewarded ad must be watched for its reward.
    double rewardedSeconds = 15.0;
    std::uint32_t seed = 1;
};

// Out-of-range settings clamp to the nearest valid value, logged under [HouseAdNetwork].
HouseAdSettings sanitizedHouseAdSettings(HouseAdSettings settings);

// The settings of section HouseAds (fill, load_delay, failure_rate,
// close_delay, rewarded_seconds); a missing or malformed value is logged and
// its default serves.
HouseAdSettings houseAdSettings(const AppConfigs& configs);

// The ad manager of this program: MAXAdManager over the house network.
std::unique_ptr<IAdManager> makeHouseAdManager(engine::Engine& engine,
                                               const HouseAdSettings& settings,
                                               const AdManagerDesc& desc);

// The names the automation and the tests find the views by.
namespace house_ad_names {
inline constexpr const char* kRoot = "HouseAds";
inline constexpr const char* kBanner = "Banner";
inline constexpr const char* kFullscreen = "Fullscreen";
inline constexpr const char* kClose = "Close";
inline constexpr const char* kCountdown = "Countdown";
inline constexpr const char* kAction = "Action";
}  // namespace house_ad_names

inline constexpr const char* kHouseAdNetworkName = "house";

class HouseAdStage;

class HouseAdNetwork : public IAdNetworkAdapter {
public:
    HouseAdNetwork(engine::Engine& engine, const HouseAdSettings& settings);
    ~HouseAdNetwork() override;

    void Initialize(const std::string& sdkKey, IAdNetworkEvents& events) override;
    void CleanUp() override;
    void ShowMediationDebugger() override;
    void SetTestDevices(const std::vector<std::string>&) override {}
    void SetMuted(bool muted) override { muted_ = muted; }

    void CreateBanner(const std::string& adUnitId, const BannerPlacement& placement) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;
    float AdaptiveBannerHeight(float widthDp) override;

    void LoadInterstitial(const std::string& adUnitId) override { load(adUnitId, false); }
    bool IsInterstitialReady(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId) override { show(adUnitId, false); }
    void LoadRewarded(const std::string& adUnitId) override { load(adUnitId, true); }
    bool IsRewardedReady(const std::string& adUnitId) override;
    void ShowRewarded(const std::string& adUnitId) override { show(adUnitId, true); }

    const HouseAdSettings& settings() const { return settings_; }
    // The full-screen ad being shown, if any.
    bool isShowing() const;

private:
    friend class HouseAdStage;
    struct PendingLoad {
        std::string adUnitId;
        bool rewarded = false;
        double dueAt = 0.0;
    };
    void load(const std::string& adUnitId, bool rewarded);
    void answer(const PendingLoad& pending);
    void answerBanner();
    void show(const std::string& adUnitId, bool rewarded);
    HouseAdStage* stage();

    engine::Engine& engine_;
    HouseAdSettings settings_;
    std::mt19937 random_;
    IAdNetworkEvents* events_ = nullptr;
    bool initializePending_ = false;
    bool bannerLoadPending_ = false;
    // The banner found an ad; an empty one is never drawn.
    bool bannerFilled_ = false;
    bool muted_ = false;
    std::vector<PendingLoad> pending_;
    std::set<std::string> ready_;
    engine::Ref<HouseAdStage> stage_;
};

// The component on the kept "HouseAds" object: answers loads when due, draws
// the banner and the full-screen ad, counts down and takes the back key.
class HouseAdStage : public engine::Component, public FullscreenAdPort {
public:
    HouseAdNetwork* network = nullptr;

    void placeBanner(const BannerPlacement& placement);
    void setBannerVisible(bool visible);
    void destroyBanner();
    // Shows the banner when it is wanted and has an ad.
    void refreshBanner();
    void showFullscreen(const std::string& adUnitId, bool rewarded);
    // Ends the full-screen ad as the player would with its close button.
    void closeFullscreen();
    bool isShowing() const { return showing_; }
    // The back key belongs to the ad this frame (shown, or closed by it).
    bool ownsBackKey() const override;

protected:
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void buildBanner();
    void buildFullscreen();
    void refreshFullscreen();
    std::string headline() const;
    int defaultHeightDp() const;
    void actionTapped();

    engine::Node* bannerRoot_ = nullptr;
    engine::Node* banner_ = nullptr;
    engine::ui::TextGraphic* bannerText_ = nullptr;
    engine::Node* fullscreen_ = nullptr;
    engine::ui::TextGraphic* title_ = nullptr;
    engine::ui::TextGraphic* detail_ = nullptr;
    engine::ui::TextGraphic* countdown_ = nullptr;
    engine::ui::PushButton* close_ = nullptr;
    engine::ui::PushButton* action_ = nullptr;
    bool bannerWanted_ = false;
    bool showing_ = false;
    bool rewarded_ = false;
    bool earned_ = false;
    std::string adUnitId_;
    double watched_ = 0.0;
    std::uint64_t backClosedFrame_ = 0;
    bool backClosed_ = false;
    int creative_ = 0;
};

}  // namespace huebook
