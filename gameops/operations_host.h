#pragma once
// The host the operations managers run on for now: it owns the analytics
// (manager, agents, their desktop services) built from its settings, hands
// them the main thread, routines, pause, quit and date change, and attaches
// them to the tracking manager on the same object. Firebase and Adjust, being
// local on the desktop, are ready at once. Lives on the operations object for
// the whole run. Main thread only, except RunOnMainThread.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "framework/callback.h"
#include "gameops/analytics_setup.h"
#include "gameops/main_app_service.h"

namespace huebook {

class OperationsHost : public engine::Component, public IMainAppService {
public:
    // How long after the start the first session is reported, once the
    // start-up work (the banner's request among it) is under way.
    static constexpr double kFirstSessionDelaySeconds = 3.0;

    // Read when the object is created; set them before (the app's configuration).
    AnalyticsSettings settings;

    AnalyticsManager* analyticsManager() { return analytics_.manager.get(); }

    void RunOnMainThread(GameCore::Action action) override;
    engine::RoutineHandle StartRoutine(engine::Routine routine) override;
    void StopRoutine(engine::RoutineHandle handle) override;
    bool IsAppPaused() const override { return paused_; }
    bool ShouldMuteVideoAd() const override { return false; }
    bool IsFirebaseReady() const override { return true; }
    bool IsAdjustReady() const override { return true; }
    std::string FBAppId() const override { return {}; }
    void SetAppInputActive(bool) override {}
    void SubscribeAppPause(const AppPausedListener& listener) override { onPaused_.add(listener); }
    void UnSubscribeAppPause(const AppPausedListener& listener) override {
        onPaused_.remove(listener);
    }
    void SubscribeAppQuit(const AppQuitListener& listener) override { onQuit_.add(listener); }
    void UnSubscribeAppQuit(const AppQuitListener& listener) override { onQuit_.remove(listener); }
    void SubscribeAppPerfChanged(const AppPerfChangedListener& listener) override {
        onPerfChanged_.add(listener);
    }
    void UnSubscribeAppPerfChanged(const AppPerfChangedListener& listener) override {
        onPerfChanged_.remove(listener);
    }
    void SubscribeAppDateChanged(const AppDateChangedListener& listener) override {
        onDateChanged_.add(listener);
    }
    void UnSubscribeAppDateChanged(const AppDateChangedListener& listener) override {
        onDateChanged_.remove(listener);
    }
    // No remote configuration reaches the desktop yet: nothing waits to take effect.
    void ShouldApplyFetchedConfigs() override {}

protected:
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;
    void onAppPause(bool paused) override { reportPause(paused); }
    void onAppFocus(bool focused) override { reportPause(!focused); }
    void onAppQuit() override { onQuit_.invoke("OperationsHost"); }

private:
    void reportPause(bool paused);
    engine::Routine reportFirstSession();
    void watchDate();
    int today() const;

    Analytics analytics_;
    GameCore::Event<bool> onPaused_;
    GameCore::Event<> onQuit_;
    GameCore::Event<bool> onPerfChanged_;
    GameCore::Event<> onDateChanged_;
    bool paused_ = false;
    int currentDay_ = 0;
};

}  // namespace huebook
