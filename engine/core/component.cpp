/*
 * Forwards a component's requests to its engine, which it reaches through its node. node_ starts
 * out null and engine() dereferences it, so these calls need a component that is already attached.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"

namespace engine {

Engine& Component::engine() const {
    return node_->engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // Stored before the refresh, because refreshComponent reads enabled_ to choose between
    // onEnable and onDisable.
    enabled_ = enabled;
    engine().refreshComponent(*this);
}

void Component::destroy() {
    engine().requestDestroy(*this);
}

void Component::destroyNow() {
    engine().destroyComponentNow(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    return engine().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    engine().routines().stop(handle);
}

void Component::stopAllRoutines() {
    engine().routines().stopAllOf(*this);
}

}  // namespace engine
