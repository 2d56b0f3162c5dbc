#pragma once
// The bootstrap over a real MAXAdManager whose network is scripted: the test
// answers every load, raises every show's events, and reads what the manager
// asked of the network and reported to its listener.

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gameops/ad_network.h"
#include "gameops/max_ad_manager.h"
#include "ops_world.h"

namespace opstest {

class ScriptedNetwork : public huebook::IAdNetworkAdapter {
public:
    explicit ScriptedNetwork(CallLog& log) : log_(log) {}
    void Initialize(const std::string&, huebook::IAdNetworkEvents& e) override {
        events = &e;
        e.OnSdkInitialized();
    }
    void CleanUp() override { events = nullptr; }
    void ShowMediationDebugger() override { log_.calls.push_back("net ShowMediationDebugger"); }
    void SetTestDevices(const std::vector<std::string>&) override {}
    void SetMuted(bool) override {}
    void CreateBanner(const std::string& id, const huebook::BannerPlacement&) override {
        log_.calls.push_back("net CreateBanner " + id);
    }
    void ShowBanner(const std::string& id) override {
        log_.calls.push_back("net ShowBanner " + id);
    }
    void HideBanner(const std::string& id) override {
        log_.calls.push_back("net HideBanner " + id);
    }
    void DestroyBanner(const std::string& id) override {
        log_.calls.push_back("net DestroyBanner " + id);
    }
    float AdaptiveBannerHeight(float) override { return 50.0f; }
    void LoadInterstitial(const std::string& id) override { load(id); }
    bool IsInterstitialReady(const std::string& id) override { return ready.contains(id); }
    void ShowInterstitial(const std::string& id) override { show(id); }
    void LoadRewarded(const std::string& id) override { load(id); }
    bool IsRewardedReady(const std::string& id) override { return ready.contains(id); }
    void ShowRewarded(const std::string& id) override { show(id); }

    // Answers the oldest pending load of the id.
    void answer(const std::string& id, bool loaded, bool rewarded) {
        std::erase(pending, id);
        if (!events)
            return;
        if (loaded) {
            ready.insert(id);
            if (rewarded)
                events->OnRewardedLoaded(id, {"scripted", 0.0});
            else
                events->OnInterstitialLoaded(id, {"scripted", 0.0});
        } else if (rewarded) {
            events->OnRewardedLoadFailed(id, "no fill");
        } else {
            events->OnInterstitialLoadFailed(id, "no fill");
        }
    }

    huebook::IAdNetworkEvents* events = nullptr;
    std::vector<std::string> pending;
    std::set<std::string> ready;
    int loads = 0;
    int shows = 0;
    // Every load answers at once with an ad.
    bool autoFill = false;
    bool autoRewarded = false;

private:
    void load(const std::string& id) {
        ++loads;
        log_.calls.push_back("net Load " + id);
        pending.push_back(id);
        if (autoFill)
            answer(id, true, autoRewarded && id.find("rewarded") != std::string::npos);
    }
    void show(const std::string& id) {
        ++shows;
        ready.erase(id);
        log_.calls.push_back("net Show " + id);
    }
    CallLog& log_;
};

// An OpsWorld whose bootstrap makes a MAXAdManager over a ScriptedNetwork.
class AdWorld : public OpsWorld {
public:
    explicit AdWorld(const std::string& name) : OpsWorld(name) {
        huebook::TesmarApp::SetAdManagerFactory([this](const huebook::AdManagerDesc& desc) {
            auto scripted = std::make_unique<ScriptedNetwork>(calls);
            net = scripted.get();
            auto manager = std::make_unique<huebook::MAXAdManager>(desc, std::move(scripted));
            max = manager.get();
            return manager;
        });
    }
    // Starts the engine and the bootstrap.
    huebook::TesmarApp& begin() {
        start(configText());
        huebook::TesmarApp& app = createApp();
        engine->step();
        return app;
    }
    // Steps frames of at most dt seconds until the condition holds or the
    // seconds have passed on the engine's clock.
    bool stepFor(double seconds, const std::function<bool()>& until = {}, double dt = 0.05) {
        const double end = engine->clock().time() + seconds;
        while (engine->clock().time() < end - 1e-9) {
            if (until && until())
                return true;
            engine->step(1, std::min(dt, end - engine->clock().time()));
        }
        return until ? until() : true;
    }

    ScriptedNetwork* net = nullptr;
    huebook::MAXAdManager* max = nullptr;
};

}  // namespace opstest
