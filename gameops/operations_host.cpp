/*
 * Runs the analytics for the life of one component. Creation builds and starts the manager and
 * lends it to the TrackingManager on the same node; destruction takes that pointer back before
 * freeing the manager. In between, pause, focus and frame callbacks are turned into events for the
 * subscribed listeners.
 */
#include "gameops/operations_host.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/platform/device_info.h"
#include "framework/runner.h"
#include "gameops/tracking_manager.h"

namespace huebook {

void OperationsHost::onCreate() {
    // Set first, so that the first onFrame compares with the real day and not with the initial 0,
    // which would raise a false date change.
    currentDay_ = today();
    const std::string installId = engine::deviceUniqueId(engine().preferences());
    analytics_ = createAnalytics(settings, *this, engine().dataFolder(), installId);
    analytics_.manager->Start();
    if (auto* tracking = node().getComponent<TrackingManager>())
        tracking->analytics = analytics_.manager.get();
    startRoutine(reportFirstSession());
}

engine::Routine OperationsHost::reportFirstSession() {
    co_await engine::waitSeconds(kFirstSessionDelaySeconds);
    if (auto* tracking = node().getComponent<TrackingManager>())
        tracking->LogEventFirstSessionStarted();
}

void OperationsHost::onDestroy() {
    // The pointer is cleared only if it is still the one lent here; a manager attached by someone
    // else stays.
    if (auto* tracking = node().getComponent<TrackingManager>();
        tracking && tracking->analytics == analytics_.manager.get())
        tracking->analytics = nullptr;
    analytics_ = {};
}

void OperationsHost::RunOnMainThread(GameCore::Action action) {
    GameCore::Runner::CallOnMainThread(std::move(action));
}

engine::RoutineHandle OperationsHost::StartRoutine(engine::Routine routine) {
    return startRoutine(std::move(routine));
}

void OperationsHost::StopRoutine(engine::RoutineHandle handle) {
    stopRoutine(handle);
}

int OperationsHost::today() const {
    return engine::calendarDate(engine().clock().localNow()).day;
}

void OperationsHost::reportPause(bool paused) {
    // Focus loss and pause often come together: one report per change.
    if (paused == paused_)
        return;
    if (!paused)
        watchDate();
    onPaused_.invoke("OperationsHost", paused);
    // Set after the listeners ran: during the event IsAppPaused still gives the previous state.
    paused_ = paused;
}

void OperationsHost::watchDate() {
    const int day = today();
    if (day == currentDay_)
        return;
    currentDay_ = day;
    onDateChanged_.invoke("OperationsHost");
}

void OperationsHost::onFrame() {
    watchDate();
}

}  // namespace huebook
