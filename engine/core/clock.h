#pragma once
// The engine's clocks: frame time, time since start, and the wall clock.
//
// The frame loop advances the clock once per frame. Tests drive it by hand:
// they step frames with any delta and can pin the wall clock to a moment,
// after which it moves on with frame time, so "tomorrow" is a few steps away.

#include <chrono>
#include <cstdint>
#include <optional>

namespace engine {

class Clock {
public:
    using WallTime = std::chrono::system_clock::time_point;

    // Seconds the current frame covers (clamped, so a stall does not jump animations).
    float deltaTime() const { return deltaTime_; }
    // Seconds of frame time since the engine started.
    double time() const { return time_; }
    // Frames begun so far; the first frame is frame 1.
    std::uint64_t frameCount() const { return frameCount_; }

    // Now, in UTC.
    WallTime utcNow() const;
    // The local wall-clock reading, expressed as a UTC time point (add the offset).
    WallTime localNow() const { return utcNow() + localOffset(); }
    std::chrono::seconds localOffset() const;

    // Called by the frame loop at the start of each frame.
    void beginFrame(double deltaSeconds);

    // Pins the wall clock to a moment; it then advances with frame time.
    void setUtcNow(WallTime now);
    void setLocalOffset(std::chrono::seconds offset) { localOffsetOverride_ = offset; }
    // Back to the system's clock and time zone.
    void useSystemWallClock();

    static constexpr double kMaximumDelta = 1.0 / 3.0;

private:
    float deltaTime_ = 0.0f;
    double time_ = 0.0;
    std::uint64_t frameCount_ = 0;
    std::optional<WallTime> pinnedUtc_;
    double pinnedAtTime_ = 0.0;
    std::optional<std::chrono::seconds> localOffsetOverride_;
};

// A time point split into its calendar fields (month 1-12, day 1-31).
struct CalendarDate {
    int year, month, day, hour, minute, second;
};

// The UTC calendar fields of a time point; give it localNow() for the local date.
CalendarDate calendarDate(std::chrono::system_clock::time_point when);

}  // namespace engine
