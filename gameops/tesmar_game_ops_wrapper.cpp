#include "gameops/tesmar_game_ops_wrapper.h"

#include "engine/core/node.h"

namespace huebook {

void TesmarGameOpsWrapper::onCreate() {
    PersistentSingleton::onCreate();
    // A second copy removes itself in the base; only the kept one answers.
    if (!initialized)
        return;
    PortSlot<NavigationMemoryPort>::set(this);
    TrackingManagerInstance = engine::Ref<TrackingManager>(node().getComponent<TrackingManager>());
    startRoutine(reportFirstSession());
}

engine::Routine TesmarGameOpsWrapper::reportFirstSession() {
    co_await engine::waitSeconds(kFirstSessionDelaySeconds);
    if (TrackingManagerInstance)
        TrackingManagerInstance->LogEventFirstSessionStarted();
}

void TesmarGameOpsWrapper::onDestroy() {
    PortSlot<NavigationMemoryPort>::clear(this);
    PersistentSingleton::onDestroy();
}

}  // namespace huebook
