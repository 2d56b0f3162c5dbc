/*
 * Advances frame time and derives the wall clock from it when pinned, or from the system
 * otherwise. beginFrame must run for a pinned clock to move.
 */
#include "engine/core/clock.h"

#include <algorithm>
#include <ctime>

namespace engine {

Clock::WallTime Clock::utcNow() const {
    if (!pinnedUtc_)
        return std::chrono::system_clock::now();
    // Pinned at time 10 and read at 12.5, the result is the pinned moment plus 2.5 seconds.
    auto elapsed = std::chrono::duration<double>(time_ - pinnedAtTime_);
    return *pinnedUtc_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed);
}

std::chrono::seconds Clock::localOffset() const {
    if (localOffsetOverride_)
        return *localOffsetOverride_;
    // Uses utcNow, so a pinned date gets the offset in force on that date, daylight saving
    // included.
    std::time_t now = std::chrono::system_clock::to_time_t(utcNow());
    std::tm local{};
    localtime_r(&now, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

void Clock::beginFrame(double deltaSeconds) {
    // A 2-second stall counts as 1/3 second, and a negative delta as 0, so time never runs
    // backwards.
    double delta = std::clamp(deltaSeconds, 0.0, kMaximumDelta);
    deltaTime_ = static_cast<float>(delta);
    time_ += delta;
    ++frameCount_;
}

void Clock::setUtcNow(WallTime now) {
    pinnedUtc_ = now;
    pinnedAtTime_ = time_;
}

void Clock::useSystemWallClock() {
    pinnedUtc_.reset();
    localOffsetOverride_.reset();
}

CalendarDate calendarDate(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // floor, not truncation, keeps moments before 1970 on the right day: one second before the
    // epoch is 1969-12-31 23:59:59.
    const auto day = floor<days>(when);
    const year_month_day date(day);
    const hh_mm_ss time(floor<seconds>(when - day));
    return {.year = static_cast<int>(date.year()),
            .month = static_cast<int>(unsigned(date.month())),
            .day = static_cast<int>(unsigned(date.day())),
            .hour = static_cast<int>(time.hours().count()),
            .minute = static_cast<int>(time.minutes().count()),
            .second = static_cast<int>(time.seconds().count())};
}

}  // namespace engine
