/*
 * Runs a job on its own thread: StartWorker launches Run, which calls Begin once and then DoWork
 * until the stop flag is set, and joinWorker sets that flag and waits.
 */
#include "framework/worker.h"

#include <exception>

namespace GameCore {

Worker::~Worker() {
    joinWorker();
}

void Worker::joinWorker() {
    if (thread_.joinable()) {
        Stop();
        thread_.join();
    }
}

void Worker::StartWorker() {
    thread_ = std::thread([this] { Run(); });
}

void Worker::Stop() {
    std::lock_guard lock(stopLock_);
    stopping_ = true;
}

bool Worker::Stopping() const {
    std::lock_guard lock(stopLock_);
    return stopping_;
}

bool Worker::Stopped() const {
    std::lock_guard lock(stopLock_);
    return stopped_;
}

float Worker::Progress() const {
    std::lock_guard lock(progressLock_);
    return progress_;
}

void Worker::Progress(float value) {
    std::lock_guard lock(progressLock_);
    progress_ = value;
}

void Worker::Run() {
    try {
        Begin();
        while (!Stopping())
            DoWork();
    } catch (const std::exception& e) {
        // C++ has no portable stack trace; the message says what failed.
        error_ = std::string(e.what()) + "\n";
    } catch (...) {
        error_ = "unknown failure\n";
    }
    // A failed job gets here too, so Stopped() turns true whichever way the job ended.
    SetStopped();
}

void Worker::SetStopped() {
    {
        std::lock_guard lock(stopLock_);
        stopped_ = true;
    }
    // The lock is released first, so the callback can call Stopped() without deadlocking.
    if (OnStopped)
        OnStopped();
}

}  // namespace GameCore
