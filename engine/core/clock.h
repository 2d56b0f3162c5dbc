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

// A moment split into its calendar fields, read as UTC (month and day from 1).
struct CalendarDate {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The calendar fields of a wall-clock moment, without the C library's time
// functions. Pass Clock::utcNow() for today in UTC and Clock::localNow() for
// the player's local day (that reading already carries the offset).
CalendarDate calendarDate(std::chrono::system_clock::time_point moment);

// The years a stored moment may fall in: a saved date outside them (a year
// 9999 that no day ever passes, a time before the game existed) is no moment
// this game wrote, and its reader drops it.
inline constexpr int kFirstStoredYear = 2000;
inline constexpr int kLastStoredYear = 2099;
inline constexpr double kFirstStoredUtcSeconds = 946684800.0;  // 2000-01-01 00:00:00
inline constexpr double kEndStoredUtcSeconds = 4102444800.0;   // 2100-01-01 00:00:00
inline bool isStoredYearInRange(int year) {
    return year >= kFirstStoredYear && year <= kLastStoredYear;
}
// False for NaN too.
inline bool isStoredUtcSecondsInRange(double seconds) {
    return seconds >= kFirstStoredUtcSeconds && seconds < kEndStoredUtcSeconds;
}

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

}  // namespace engine
