/*
 * Runs queued actions at three points of the frame: the host component's frame and late-frame
 * calls go through the two scheduled queues, and a routine on the same host drains the main-thread
 * queue at the end of the frame. InitRunner has to come first, since it creates the host and
 * starts that routine. Scheduled actions stay in their queue and run again each pass until
 * unscheduled, while the main-thread queue is emptied after it has run. The mutex guards just that
 * last queue.
 */
#include "framework/runner.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace GameCore {

engine::Ref<Runner::RoutineHost> Runner::routineHost_;
std::vector<Action> Runner::mainThreadActionQueue;
std::recursive_mutex Runner::lockCall;
std::vector<Action> Runner::updateActionQueue;
std::vector<Action> Runner::lateUpdateActionQueue;
Event<> Runner::OnAppPause;
Event<> Runner::OnAppResume;
Event<> Runner::OnAppQuit;

void Runner::InitRunner() {
    {
        std::lock_guard lock(lockCall);
        mainThreadActionQueue.clear();
    }
    updateActionQueue.clear();
    lateUpdateActionQueue.clear();
    OnAppPause.clear();
    OnAppResume.clear();
    OnAppQuit.clear();

    engine::Node& node = engine::Engine::current().createNode("_Runner");
    auto& host = node.addComponent<RoutineHost>();
    host.OnUpdate = Action([] { update(); });
    host.OnLateUpdate = Action([] { lateUpdate(); });
    host.OnAppPause = Action([] {
        if (OnAppPause.hasSubscribers())
            OnAppPause.invoke("Runner");
    });
    host.OnAppResume = Action([] {
        if (OnAppResume.hasSubscribers())
            OnAppResume.invoke("Runner");
    });
    host.OnAppQuit = Action([] {
        if (OnAppQuit.hasSubscribers())
            OnAppQuit.invoke("Runner");
    });
    routineHost_ = &host;
    host.startRoutine(mainThreadPump());
    node.keepAcrossReloads();
}

void Runner::CallOnMainThread(Action func) {
    if (!func) {
        engine::log::error("[Runner] Function can not be null");
        return;
    }
    std::lock_guard lock(lockCall);
    mainThreadActionQueue.push_back(std::move(func));
}

void Runner::ScheduleUpdate(Action action) {
    updateActionQueue.push_back(std::move(action));
}

// Compares by identity, so the caller has to keep the Action it scheduled: wrapping the same
// lambda again gives one that does not match. If an action was scheduled twice, one call removes
// both entries.
void Runner::UnscheduleUpdate(const Action& action) {
    std::erase_if(updateActionQueue, [&](const Action& a) { return a == action; });
}

void Runner::ScheduleLateUpdate(Action action) {
    lateUpdateActionQueue.push_back(std::move(action));
}

void Runner::UnscheduleLateUpdate(const Action& action) {
    std::erase_if(lateUpdateActionQueue, [&](const Action& a) { return a == action; });
}

engine::RoutineHandle Runner::StartRoutine(engine::Routine routine) {
    if (RoutineHost* host = routineHost_.get())
        return host->startRoutine(std::move(routine));
    // The empty handle returned after this can be passed to StopRoutine, which ignores it.
    engine::log::error("[Runner] StartRoutine before InitRunner; the routine was dropped");
    return {};
}

void Runner::StopRoutine(engine::RoutineHandle handle) {
    if (!handle)
        return;
    if (RoutineHost* host = routineHost_.get())
        host->stopRoutine(handle);
}

void Runner::runActions(std::vector<Action>& queue) {
    // The length is read again before each step, so actions added meanwhile run
    // in the same pass; each one is copied so it may unschedule itself.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Action action = queue[i];
        // A throw ends just the action that raised it. The loop goes on, and drainMainThreadQueue
        // still gets to clear its queue.
        try {
            if (action)
                action();
        } catch (const std::exception& e) {
            engine::log::error(engine::str("[Runner] An action failed: ", e.what()));
        } catch (...) {
            engine::log::error("[Runner] An action failed");
        }
    }
}

void Runner::update() {
    runActions(updateActionQueue);
}

void Runner::lateUpdate() {
    runActions(lateUpdateActionQueue);
}

void Runner::drainMainThreadQueue() {
    // Re-entrant: an action run here may queue more, which run in this pass.
    std::lock_guard lock(lockCall);
    if (mainThreadActionQueue.empty())
        return;
    runActions(mainThreadActionQueue);
    // The lock is held from the run through this clear. Otherwise a worker could queue an action
    // in between, and it would be erased without having run.
    mainThreadActionQueue.clear();
}

engine::Routine Runner::mainThreadPump() {
    for (;;) {
        co_await engine::waitEndOfFrame();
        drainMainThreadQueue();
    }
}

}  // namespace GameCore
