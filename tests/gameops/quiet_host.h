#pragma once
// An app host that does nothing: Firebase ready, Adjust not, no pause, no routines run. A
// test derives from it and overrides what it watches or needs done.

#include <string>

#include "gameops/main_app_service.h"

namespace opstest {

class QuietHost : public huebook::IMainAppService {
public:
    void RunOnMainThread(GameCore::Action) override {}
    engine::RoutineHandle StartRoutine(engine::Routine) override { return {}; }
    void StopRoutine(engine::RoutineHandle) override {}
    bool IsAppPaused() const override { return false; }
    bool ShouldMuteVideoAd() const override { return false; }
    bool IsFirebaseReady() const override { return true; }
    bool IsAdjustReady() const override { return false; }
    std::string FBAppId() const override { return {}; }
    void SetAppInputActive(bool) override {}
    void SubscribeAppPause(const huebook::AppPausedListener&) override {}
    void UnSubscribeAppPause(const huebook::AppPausedListener&) override {}
    void SubscribeAppQuit(const huebook::AppQuitListener&) override {}
    void UnSubscribeAppQuit(const huebook::AppQuitListener&) override {}
    void SubscribeAppPerfChanged(const huebook::AppPerfChangedListener&) override {}
    void UnSubscribeAppPerfChanged(const huebook::AppPerfChangedListener&) override {}
    void SubscribeAppDateChanged(const huebook::AppDateChangedListener&) override {}
    void UnSubscribeAppDateChanged(const huebook::AppDateChangedListener&) override {}
    void ShouldApplyFetchedConfigs() override {}
};

}  // namespace opstest
