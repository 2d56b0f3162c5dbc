/*
 * Runs coroutines cooperatively, resuming each one when the wait it suspended on is over. The
 * awaiters write what a routine waits for into its promise, and resume() reads that to decide
 * whether to descend into a nested routine, return to the awaiting one or leave the task until a
 * later pass. step() makes one pass over the tasks for either the frame or the end of the frame,
 * and the clock's frame count and phaseSerial_ keep a wait from ending in the pass that began it.
 * Stopped tasks are only marked finished; purge() erases them later.
 */
#include "engine/core/routines.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {

namespace detail {

struct RoutineTask {
    std::uint64_t id = 0;
    Ref<const Object> owner;
    Routines* scheduler = nullptr;
    // The outermost frame. Destroying it also ends nested routines, because the Routine objects
    // living in it destroy their own frames.
    Routine::Handle root;
    Routine::Handle current;  // the innermost routine, the one that waits
    // Set while resume() is on the stack for this task; its coroutine frame must not be destroyed
    // during that time.
    bool running = false;
    bool finished = false;
};

void WaitAwaiter::await_suspend(Routine::Handle routine) {
    auto& promise = routine.promise();
    promise.wait = kind;
    promise.condition = std::move(condition);
    // A routine not attached to a task has no scheduler, so its stamps are 0 and no resume time is
    // set.
    Routines* scheduler = promise.task ? promise.task->scheduler : nullptr;
    promise.waitingSince = scheduler ? scheduler->phaseSerial_ : 0;
    promise.waitingFrame = scheduler ? scheduler->clock_.frameCount() : 0;
    if (kind == WaitKind::Seconds && scheduler)
        promise.resumeAt = scheduler->clock_.time() + seconds;
}

}  // namespace detail

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        // Emptying the source leaves one owner per frame, so the frame is not destroyed twice.
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

// Links the two routines and returns to resume(), which sees the Child wait and runs the child
// itself. The task pointer is passed down so that waits inside the child can reach the scheduler.
void Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    auto& promise = parent.promise();
    promise.wait = detail::WaitKind::Child;
    promise.child = child;
    child.promise().parent = parent;
    child.promise().task = promise.task;
}

void Routine::ChildAwaiter::await_resume() {
    // A failure inside the nested routine fails the awaiting one too.
    if (child && child.promise().exception)
        std::rethrow_exception(child.promise().exception);
}

Routines::Routines(const Clock& clock) : clock_(clock) {}

Routines::~Routines() {
    clear();
}

RoutineHandle Routines::start(const Object& owner, Routine routine) {
    auto task = std::make_unique<detail::RoutineTask>();
    task->id = nextId_++;
    task->owner = Ref<const Object>(&owner);
    task->scheduler = this;
    task->root = routine.release();
    // An empty routine gives an empty handle, and the task is dropped before it is listed.
    if (!task->root)
        return {};
    task->root.promise().task = task.get();
    task->current = task->root;
    RoutineHandle handle{task->id};
    detail::RoutineTask& started = *task;
    // The task is listed before its first run, so the routine can already be found by stop() and
    // isRunning(). The reference stays valid if tasks_ grows, since the vector holds pointers.
    tasks_.push_back(std::move(task));
    resume(started);
    return handle;
}

// Runs the task until its innermost routine really waits. If A awaits B, A suspends with a Child
// wait, current becomes B and the loop runs it at once; when B is done, current goes back to A in
// the same call.
void Routines::resume(detail::RoutineTask& task) {
    using detail::WaitKind;
    task.running = true;
    while (!task.finished && task.current) {
        task.current.resume();
        if (task.finished)
            break;  // stopped from inside
        auto& promise = task.current.promise();
        // Completion is tested before the wait kind, because a finished routine's promise still
        // holds the kind of its last wait.
        if (task.current.done()) {
            // Only a failure of the root is logged here; a nested one is rethrown in the parent by
            // await_resume(), where it can still be caught.
            if (promise.exception && !promise.parent) {
                try {
                    std::rethrow_exception(promise.exception);
                } catch (const std::exception& e) {
                    log::error(str("[Routines] A routine failed: ", e.what()));
                } catch (...) {
                    log::error("[Routines] A routine failed with an unknown exception");
                }
            }
            if (!promise.parent) {
                task.finished = true;
                break;
            }
            // Back to the awaiting routine, which picks up the child's outcome.
            Routine::Handle parent = promise.parent;
            parent.promise().wait = WaitKind::None;
            parent.promise().child = {};
            task.current = parent;
            continue;
        }
        if (promise.wait == WaitKind::Child) {
            task.current = promise.child;
            continue;
        }
        break;  // waiting for a frame, a time, a condition or the end of the frame
    }
    task.running = false;
    // Covers both a normal end and a stop() made during the run, which could only set the flag.
    if (task.finished && task.root) {
        task.root.destroy();
        task.root = task.current = {};
    }
}

bool Routines::isReady(const Routine::promise_type& promise, detail::WaitKind phase) const {
    using detail::WaitKind;
    // Frame-stepped waits end on a later frame than they began; an end-of-frame
    // wait ends at the next end-of-frame pass after the one it began in.
    bool earlier = promise.waitingFrame < clock_.frameCount();
    switch (promise.wait) {
        case WaitKind::None:
            return true;
        case WaitKind::Frame:
            // A wait begun in frame 10 is refused while the count is 10 and ends in the frame pass
            // of frame 11.
            return phase == WaitKind::Frame && earlier;
        case WaitKind::EndOfFrame:
            // A wait begun in frame pass 7 ends in end-of-frame pass 8; one begun during pass 8 is
            // stamped 8 and ends in pass 10, as pass 9 is a frame pass.
            return phase == WaitKind::EndOfFrame && promise.waitingSince < phaseSerial_;
        case WaitKind::Seconds:
            // Sums of frame deltas drift by rounding; a microsecond of slack keeps
            // ten frames of 0.1 s equal to one second.
            return phase == WaitKind::Frame && earlier && clock_.time() + 1e-6 >= promise.resumeAt;
        case WaitKind::Condition:
            // The frame test comes first, so the condition is not called in the frame the wait
            // began. An empty condition counts as met.
            return phase == WaitKind::Frame && earlier &&
                   (!promise.condition || promise.condition());
        case WaitKind::Child:
            return false;
    }
    return false;
}

void Routines::step(detail::WaitKind phase) {
    // Raised before the loop, so waits begun during this pass carry the current serial and earlier
    // ones a smaller one.
    ++phaseSerial_;
    // Index loop: routines started during the pass are appended and looked at too.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        detail::RoutineTask& task = *tasks_[i];
        if (task.finished || task.running)
            continue;
        // A routine does not outlive its owner: it is stopped here instead of being resumed.
        if (!task.owner) {
            stop(RoutineHandle{task.id});
            continue;
        }
        bool ready = false;
        try {
            ready = isReady(task.current.promise(), phase);
        } catch (const std::exception& e) {
            // A condition that throws ends its own routine, and the pass goes on with the others.
            log::error(str("[Routines] A wait condition failed: ", e.what()));
            stop(RoutineHandle{task.id});
            continue;
        }
        if (ready)
            resume(task);
    }
    purge();
}

void Routines::stepFrame() {
    step(detail::WaitKind::Frame);
}

void Routines::stepEndOfFrame() {
    step(detail::WaitKind::EndOfFrame);
}

void Routines::stop(RoutineHandle handle) {
    if (!handle)
        return;
    for (auto& task : tasks_) {
        if (task->id != handle.id || task->finished)
            continue;
        // Marked before the frame is destroyed, so a destructor in it that stops the same handle
        // finds nothing to do.
        task->finished = true;
        // A routine that stops itself is destroyed once it has suspended.
        if (!task->running && task->root) {
            task->root.destroy();
            task->root = task->current = {};
        }
        return;
    }
}

void Routines::stopAllOf(const Object& owner) {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        auto& task = *tasks_[i];
        if (task.finished)
            continue;
        const Object* held = task.owner.get();
        // Tasks whose owner is already gone are stopped along the way.
        if (held == &owner || !held)
            stop(RoutineHandle{task.id});
    }
}

bool Routines::isRunning(RoutineHandle handle) const {
    // Finished tasks can stay listed until the next purge, so the flag is checked as well as the
    // id.
    return std::any_of(tasks_.begin(), tasks_.end(),
                       [&](const auto& task) { return task->id == handle.id && !task->finished; });
}

std::size_t Routines::runningCount() const {
    return static_cast<std::size_t>(std::count_if(
        tasks_.begin(), tasks_.end(), [](const auto& task) { return !task->finished; }));
}

void Routines::purge() {
    // A running task is kept even when finished, because resume() still holds a reference to it.
    std::erase_if(tasks_, [](const auto& task) { return task->finished && !task->running; });
}

void Routines::clear() {
    for (auto& task : tasks_) {
        if (task->root && !task->running)
            task->root.destroy();
        task->root = task->current = {};
        task->finished = true;
    }
    purge();
}

}  // namespace engine
