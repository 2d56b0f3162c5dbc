#include "gameops/tesmar_game_ops_wrapper.h"

namespace huebook {

void TesmarGameOpsWrapper::onCreate() {
    PersistentSingleton::onCreate();
    // A second copy removes itself in the base; only the kept one answers.
    if (initialized)
        PortSlot<NavigationMemoryPort>::set(this);
}

void TesmarGameOpsWrapper::onDestroy() {
    PortSlot<NavigationMemoryPort>::clear(this);
    PersistentSingleton::onDestroy();
}

}  // namespace huebook
