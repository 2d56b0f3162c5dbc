#pragma once
// A background job on a thread of its own: Begin once, then DoWork until a
// stop is asked for (the job may ask itself), then the job is marked stopped.
//
// Hand-over rule: whatever the job produces is written before `stopped` is set
// under the stop lock, and the main thread reads it only after it has seen
// Stopped() return true, so results never cross threads half-made. A failure
// thrown by Begin or DoWork ends the job with its message in error().
//
// The thread is joined when the worker is destroyed; destroying a worker
// whose job still runs waits for the current unit of work to finish. A job
// class calls joinWorker in its own destructor: by the time this base's
// destructor runs, the job's members and overrides are already gone.

#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace GameCore {

class Worker {
public:
    Worker() = default;
    virtual ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Starts the thread; call once.
    virtual void StartWorker();
    // Asks the job to end after its current unit of work.
    void Stop();
    bool Stopping() const;
    bool Stopped() const;
    float Progress() const;
    void Progress(float value);
    // Empty unless the job failed; read it only after Stopped() is true.
    const std::string& error() const { return error_; }

    // Called once on the worker thread when the job has ended.
    std::function<void()> OnStopped;

protected:
    // One unit of work.
    virtual void DoWork() = 0;
    // Runs once before the first unit.
    virtual void Begin() = 0;
    virtual void SetStopped();
    // Asks the job to stop and waits for its thread; idempotent.
    void joinWorker();

private:
    void Run();

    std::string error_;
    mutable std::mutex stopLock_;
    mutable std::mutex progressLock_;
    bool stopping_ = false;
    bool stopped_ = false;
    float progress_ = 0.0f;
    std::thread thread_;
};

}  // namespace GameCore
