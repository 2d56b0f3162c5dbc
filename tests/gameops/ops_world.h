#pragma once
// A headless engine for the operations tests: its own assets folder holding
// the app configuration the test writes, a data folder that outlives a
// restart, the runner and a web client; and fakes of the ad manager and of
// the business analytics that record every call made on them.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/net/web_client.h"
#include "gameops/ad_business_analytics.h"
#include "gameops/ad_manager.h"
#include "gameops/dummy_ad_manager.h"
#include "gameops/tesmar_app.h"

namespace opstest {

// Calls made on the fakes, in order, as "Name arg arg ...".
struct CallLog {
    std::vector<std::string> calls;
    int count(const std::string& prefix) const;
    std::string last(const std::string& prefix) const;
};

class FakeAdManager : public huebook::DummyAdManager {
public:
    FakeAdManager(CallLog& log, const huebook::AdManagerDesc& desc);
    void SetBannerPlacement(const std::string& placement) override;
    void SetAdEventsListener(huebook::IAdEventsListener* listener) override;
    void SetTestDevices(const std::vector<std::string>& ids) override;
    void RefreshBannerConfigs(const std::string& id, int x, int y, bool adaptive) override;
    void RefreshInterstitialConfigs(const std::string& id) override;
    void ShowMediationDebugger() override;
    void CleanUp() override;

    huebook::AdManagerDesc desc;
    huebook::IAdEventsListener* listener = nullptr;

private:
    CallLog& log_;
};

class FakeBusinessAnalytics : public huebook::IAdBusinessAnalytics {
public:
    explicit FakeBusinessAnalytics(CallLog& log) : log_(log) {}
    void LogBIAdImpressionBanner(const std::string&, const std::string&, const std::string&,
                                 const std::string&, float) override;
    void LogBIAdImpressionInterstitial(const std::string&, const std::string&, const std::string&,
                                       const std::string&, int, float) override;
    void LogBIAdImpressionRewarded(const std::string&, const std::string&, const std::string&,
                                   const std::string&, int, float) override;
    void LogBIAdClickBanner(const std::string&, const std::string&, const std::string&,
                            const std::string&) override;
    void LogBIAdClickInterstitial(const std::string&, const std::string&, const std::string&,
                                  const std::string&, int) override;
    void LogBIAdValueBanner(const std::string&, const std::string&, const std::string&,
                            const std::string&, float, const std::string&, int) override;
    void LogBIAdValueInterstitial(const std::string&, const std::string&, const std::string&,
                                  const std::string&, int, float, const std::string&, int) override;
    void LogBIAdValueRewarded(const std::string&, const std::string&, const std::string&,
                              const std::string&, int, float, const std::string&, int) override;
    void LogBIAdRequestFailed(const std::string&, const std::string&, const std::string&,
                              const std::string&) override;
    int InterstitialAdNumber() const override { return interstitialViews; }
    int RewardedAdNumber() const override { return rewardedViews; }

    int interstitialViews = 0;
    int rewardedViews = 0;

private:
    CallLog& log_;
};

// An app configuration like the shipped one, with the remote address and
// the frame-rate watch as a test needs them.
std::string configText(const std::string& remoteUrl = {}, bool fpsCounter = true,
                       const std::string& extra = {});

class OpsWorld {
public:
    explicit OpsWorld(const std::string& name);
    ~OpsWorld();

    // (Re)starts the engine on the same data folder with this configuration.
    void start(const std::string& config);
    // Builds the bootstrap object as the game's resource does.
    huebook::TesmarApp& createApp();
    // Ends the run: quit, destruction, engine gone (the data folder stays).
    void stop();
    // Steps frames until the condition holds or about ten seconds have passed.
    bool stepUntil(const std::function<bool()>& condition);

    std::filesystem::path root;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::WebClient> web;
    CallLog calls;
    FakeAdManager* ads = nullptr;
};

}  // namespace opstest
