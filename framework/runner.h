#pragma once
// The runner: the game's process-wide hook into the frame loop.
//
// It hands work from other threads to the main thread, runs per-frame actions,
// runs routines on a host object that outlives scene reloads, and turns the
// engine's pause, focus and quit notifications into three application events.
// Its queues and events are static and survive scene reloads, so per-scene
// subscribers must remove themselves when destroyed.
//
// Only CallOnMainThread may be called from another thread; everything else is
// main-thread only.

#include <mutex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "framework/callback.h"

namespace GameCore {

class Runner {
public:
    // The component on "_Runner" that relays the engine's calls to the runner.
    class RoutineHost : public engine::Component {
    public:
        Action OnUpdate, OnLateUpdate, OnAppPause, OnAppResume, OnAppQuit;

    protected:
        void onFrame() override { call(OnUpdate); }
        void onLateFrame() override { call(OnLateUpdate); }
        void onAppPause(bool paused) override { call(paused ? OnAppPause : OnAppResume); }
        void onAppFocus(bool focused) override { call(focused ? OnAppResume : OnAppPause); }
        void onAppQuit() override { call(OnAppQuit); }

    private:
        static void call(const Action& action) {
            if (action)
                action();
        }
    };

    // Creates the host; called once when the application starts, before the
    // first scene loads. It begins from empty queues and events.
    static void InitRunner();

    // Queues an action for the main thread; any thread. It runs at the end of
    // the frame it was queued in (or, from a worker, of the next one), in order.
    static void CallOnMainThread(Action func);

    static void ScheduleUpdate(Action action);
    static void UnscheduleUpdate(const Action& action);
    static void ScheduleLateUpdate(Action action);
    static void UnscheduleLateUpdate(const Action& action);

    // Runs a routine on the persistent host; a missing handle is ignored.
    static engine::RoutineHandle StartRoutine(engine::Routine routine);
    static void StopRoutine(engine::RoutineHandle handle);

    // Application events, raised from the engine's notifications. Losing focus
    // and then pausing raises OnAppPause twice; subscribers tolerate repeats.
    static Event<> OnAppPause;
    static Event<> OnAppResume;
    static Event<> OnAppQuit;

    static RoutineHost* routineHost() { return routineHost_.get(); }

private:
    static void update();
    static void lateUpdate();
    static void runActions(std::vector<Action>& queue);
    static engine::Routine mainThreadPump();
    static void drainMainThreadQueue();

    static engine::Ref<RoutineHost> routineHost_;
    static std::vector<Action> mainThreadActionQueue;
    static std::recursive_mutex lockCall;
    static std::vector<Action> updateActionQueue;
    static std::vector<Action> lateUpdateActionQueue;
};

}  // namespace GameCore
