/*
 * Stands in for the application around the analytics code. The host answers readiness from plain
 * fields, runs routines on a component in the test's engine, and passes pause, quit and date
 * changes to whoever subscribed. The agents append to a list the test owns, so the order of calls
 * can be checked across agents. Nothing here advances time: a routine moves on when the test steps
 * the engine.
 */
#pragma once
// What the analytics tests share: a host whose readiness, pause and date the
// test drives, and an agent that writes down every call it gets.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "framework/callback.h"
#include "gameops/analytics_agents.h"
#include "gameops/main_app_service.h"

namespace analyticstest {

using namespace huebook;

// Adds nothing to the engine's component: the host just needs one to start routines on.
class RoutineOwner : public engine::Component {};

class FakeHost : public IMainAppService {
public:
    explicit FakeHost(engine::Engine& engine)
        : owner_(&engine.createNode("AnalyticsHost").addComponent<RoutineOwner>()) {}

    // Read again on each query, so a test can flip them while an agent is waiting.
    bool firebaseReady = true;
    bool adjustReady = true;
    int routinesStarted = 0;

    // Runs the action at once on the caller's stack, so its effects are there when the call
    // returns, without a step.
    void RunOnMainThread(GameCore::Action action) override { action(); }
    engine::RoutineHandle StartRoutine(engine::Routine routine) override {
        ++routinesStarted;
        return owner_->startRoutine(std::move(routine));
    }
    void StopRoutine(engine::RoutineHandle handle) override {
        if (owner_)
            owner_->stopRoutine(handle);
    }
    bool IsAppPaused() const override { return paused_; }
    bool ShouldMuteVideoAd() const override { return false; }
    bool IsFirebaseReady() const override { return firebaseReady; }
    bool IsAdjustReady() const override { return adjustReady; }
    std::string FBAppId() const override { return {}; }
    void SetAppInputActive(bool) override {}
    void SubscribeAppPause(const AppPausedListener& l) override { pause_.add(l); }
    void UnSubscribeAppPause(const AppPausedListener& l) override { pause_.remove(l); }
    void SubscribeAppQuit(const AppQuitListener& l) override { quit_.add(l); }
    void UnSubscribeAppQuit(const AppQuitListener& l) override { quit_.remove(l); }
    // Performance listeners are dropped: the host has no way to raise that change.
    void SubscribeAppPerfChanged(const AppPerfChangedListener&) override {}
    void UnSubscribeAppPerfChanged(const AppPerfChangedListener&) override {}
    void SubscribeAppDateChanged(const AppDateChangedListener& l) override { date_.add(l); }
    void UnSubscribeAppDateChanged(const AppDateChangedListener& l) override { date_.remove(l); }
    void ShouldApplyFetchedConfigs() override {}

    // The flag changes before the listeners run, so one that asks IsAppPaused sees the new state.
    // Nothing compares it with the old one, so a resume without a pause still notifies.
    void pause(bool paused) {
        paused_ = paused;
        pause_.invoke("FakeHost", paused);
    }
    void quit() { quit_.invoke("FakeHost"); }
    void dateChanged() { date_.invoke("FakeHost"); }

private:
    engine::Ref<RoutineOwner> owner_;
    GameCore::Event<bool> pause_;
    GameCore::Event<> quit_;
    GameCore::Event<> date_;
    bool paused_ = false;
};

// One call an agent got: "LogEvent finish_2nd_game", with its parameters.
struct Call {
    // The method's name behind ua: or fb:, by the kind of agent that got the call.
    std::string what;
    // Joined from two arguments where needed: scene/class for a scene, name=value for a property.
    // Empty for a call without arguments.
    std::string name;
    // Filled for LogEventWithParameters and LogRevenue, empty otherwise.
    AnalyticsParameters parameters;
};

class RecordingAgent : public IAnalyticsAgent {
public:
    RecordingAgent(bool ua, std::vector<Call>& calls) : ua_(ua), calls_(calls) {}
    bool IsUAAgent() const override { return ua_; }
    void LogSceneName(const std::string& scene, const std::string& sceneClass) override {
        add("LogSceneName", scene + "/" + sceneClass);
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        add("SetUserProperty", name + "=" + value);
    }
    void LogEvent(const std::string& name) override { add("LogEvent", name); }
    void LogEventWithParameters(const std::string& name, const AnalyticsParameters& p) override {
        add("LogEventWithParameters", name, p);
    }
    void LogRevenue(const std::string& name, double value, const std::string& currency,
                    const std::string& transactionId, const std::string& productId) override {
        add("LogRevenue", name,
            {{"value", value},
             {"currency", currency},
             {"transaction_id", transactionId},
             {"product_id", productId}});
    }
    void LogLoyalUser() override { add("LogLoyalUser", ""); }
    void LogShowBannerAd() override { add("LogShowBannerAd", ""); }
    void LogShowInterstitialAd() override { add("LogShowInterstitialAd", ""); }
    void LogBannerAdClicked(const std::string& unit, const std::string&) override {
        add("LogBannerAdClicked", unit);
    }
    void LogInterstitialAdClicked(const std::string& unit, const std::string&) override {
        add("LogInterstitialAdClicked", unit);
    }
    void LogCompleteRewardedAd(const std::string& unit, const std::string&) override {
        add("LogCompleteRewardedAd", unit);
    }

private:
    void add(const char* what, std::string name, AnalyticsParameters p = {}) {
        calls_.push_back({std::string(ua_ ? "ua:" : "fb:") + what, std::move(name), std::move(p)});
    }
    bool ua_;
    // Held by reference: the list must outlive the agent, and several agents may share it.
    std::vector<Call>& calls_;
};

}  // namespace analyticstest
