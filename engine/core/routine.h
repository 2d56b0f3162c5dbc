#pragma once
// Routines: work that spans frames, written as C++20 coroutines.
//
//   engine::Routine fadeOut(Image& image) {
//       for (float t = 0; t < 1; t += engine::Engine::current().clock().deltaTime()) {
//           image.setAlpha(1 - t);
//           co_await engine::waitFrame();
//       }
//   }
//   auto handle = component.startRoutine(fadeOut(image));
//
// A routine runs on the main thread. It starts at once and runs up to its first
// wait; after that the engine resumes it once per frame when its wait is over.
// A routine may co_await another Routine, which then runs to its end first.
// Stopping it by handle, or destroying the object it was started on, destroys
// it where it waits: it is never resumed again.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Routines;

namespace detail {
struct RoutineTask;
enum class WaitKind { None, Frame, EndOfFrame, Seconds, Condition, Child };
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        detail::RoutineTask* task = nullptr;
        std::exception_ptr exception;
        detail::WaitKind wait = detail::WaitKind::None;
        std::uint64_t waitingFrame = 0;  // frame in which the wait began
        std::uint64_t waitingSince = 0;  // scheduler pass serial when the wait began
        double resumeAt = 0.0;           // Seconds: engine time to resume at
        std::function<bool()> condition;
        Handle child;   // Child: the nested routine being awaited
        Handle parent;  // set while this routine is awaited by another
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it inside the awaiting one.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        void await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_}; }

private:
    friend class Routines;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle release() { return std::exchange(handle_, {}); }
    Handle handle_;
};

// Identifies a started routine; a default handle refers to none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> condition;
    bool await_ready() const { return kind == WaitKind::Condition && condition && condition(); }
    void await_suspend(Routine::Handle routine);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume on the next frame.
inline detail::WaitAwaiter waitFrame() {
    return {detail::WaitKind::Frame};
}
// Resume on the first frame at least this many seconds of frame time later
// (never the same frame, even for zero).
inline detail::WaitAwaiter waitSeconds(double seconds) {
    return {detail::WaitKind::Seconds, seconds};
}
// Resume at once if the condition holds, else on the first frame it holds.
// Let the condition capture only pointers and plain values: GCC 12 destroys
// the non-trivial captures of a co_await operand twice (a captured Ref or
// shared_ptr then corrupts its count); point at a local of the routine instead.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {detail::WaitKind::Condition, 0.0, std::move(condition)};
}
// Resume at the end of this frame, after everything has updated and drawn.
inline detail::WaitAwaiter waitEndOfFrame() {
    return {detail::WaitKind::EndOfFrame};
}

}  // namespace engine
