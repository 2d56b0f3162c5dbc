#pragma once
// The engine's scheduler of routines; see routine.h for what a routine is.

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Clock;

class Routines {
public:
    explicit Routines(const Clock& clock);
    ~Routines();
    Routines(const Routines&) = delete;
    Routines& operator=(const Routines&) = delete;

    // Starts the routine on its owner; it runs up to its first wait before this returns.
    RoutineHandle start(const Object& owner, Routine routine);
    // Stops a routine; an empty or finished handle is ignored.
    void stop(RoutineHandle handle);
    void stopAllOf(const Object& owner);
    bool isRunning(RoutineHandle handle) const;
    std::size_t runningCount() const;

    // Called by the frame loop: resumes routines whose wait is over.
    void stepFrame();
    void stepEndOfFrame();
    // Destroys every routine (engine shutdown).
    void clear();

private:
    friend struct detail::WaitAwaiter;
    void resume(detail::RoutineTask& task);
    bool isReady(const Routine::promise_type& promise, detail::WaitKind phase) const;
    void step(detail::WaitKind phase);
    void purge();

    const Clock& clock_;
    std::vector<std::unique_ptr<detail::RoutineTask>> tasks_;
    std::uint64_t nextId_ = 1;
    std::uint64_t phaseSerial_ = 1;
};

}  // namespace engine
