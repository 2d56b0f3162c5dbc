#pragma once
// The host every operations manager runs on: TesmarApp implements it and hands
// itself to the analytics, ad, remote-configuration, game-service and feedback
// managers, which use it to reach the main thread, run frame-stepped routines
// and hear about pause, quit, date change and low performance. Main thread only,
// except RunOnMainThread.

#include <string>

#include "engine/core/routine.h"
#include "framework/callback.h"

namespace huebook {

using AppPausedListener = GameCore::Callback<bool>;  // pause status
using AppQuitListener = GameCore::Callback<>;
using AppPerfChangedListener = GameCore::Callback<bool>;  // low performance
using AppDateChangedListener = GameCore::Callback<>;

class IMainAppService {
public:
    virtual ~IMainAppService() = default;

    // Runs the action on the main thread at the runner's next turn; any thread.
    virtual void RunOnMainThread(GameCore::Action action) = 0;
    // Starts a frame-stepped routine on the host; its first step runs at once. A
    // routine that ends within that step yields an empty handle.
    virtual engine::RoutineHandle StartRoutine(engine::Routine routine) = 0;
    virtual void StopRoutine(engine::RoutineHandle handle) = 0;

    virtual bool IsAppPaused() const = 0;
    virtual bool ShouldMuteVideoAd() const = 0;
    virtual bool IsFirebaseReady() const = 0;
    virtual bool IsAdjustReady() const = 0;
    virtual std::string FBAppId() const = 0;
    virtual void SetAppInputActive(bool active) = 0;

    virtual void SubscribeAppPause(const AppPausedListener& listener) = 0;
    virtual void UnSubscribeAppPause(const AppPausedListener& listener) = 0;
    virtual void SubscribeAppQuit(const AppQuitListener& listener) = 0;
    virtual void UnSubscribeAppQuit(const AppQuitListener& listener) = 0;
    virtual void SubscribeAppPerfChanged(const AppPerfChangedListener& listener) = 0;
    virtual void UnSubscribeAppPerfChanged(const AppPerfChangedListener& listener) = 0;
    virtual void SubscribeAppDateChanged(const AppDateChangedListener& onDateChanged) = 0;
    virtual void UnSubscribeAppDateChanged(const AppDateChangedListener& onDateChanged) = 0;

    // Puts the remote configuration values now active into effect.
    virtual void ShouldApplyFetchedConfigs() = 0;
};

}  // namespace huebook
