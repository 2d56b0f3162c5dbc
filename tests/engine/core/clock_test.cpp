#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using engine::CalendarDate;
using std::chrono::system_clock;

struct DateCase {
    double secondsSinceEpoch;
    CalendarDate expected;
};

class CalendarDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(CalendarDateTest, MomentSplitsIntoItsUtcCalendarFields) {
    const DateCase& c = GetParam();
    const auto moment = system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(
        std::chrono::duration<double>(c.secondsSinceEpoch)));
    EXPECT_EQ(engine::calendarDate(moment), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalendarDateTest,
    ::testing::Values(DateCase{0.0, {1970, 1, 1, 0, 0, 0}},
                      // 2027-01-04 02:19:23.75 UTC: the fraction is dropped, not rounded.
                      DateCase{1799029163.75, {2027, 1, 4, 2, 19, 23}},
                      // The last second of a leap year's last day.
                      DateCase{1735689599.0, {2024, 12, 31, 23, 59, 59}},
                      DateCase{1709164800.0, {2024, 2, 29, 0, 0, 0}},
                      // Half a second before 1970 is still on the last day of 1969.
                      DateCase{-0.5, {1969, 12, 31, 23, 59, 59}}));

TEST(Clock, PinnedWallClockGivesTheLocalDayThroughItsOffset) {
    engine::Clock clock;
    clock.setUtcNow(system_clock::time_point(std::chrono::seconds(1799029163)));
    clock.setLocalOffset(std::chrono::hours(-5));
    EXPECT_EQ(engine::calendarDate(clock.utcNow()).day, 4);
    EXPECT_EQ(engine::calendarDate(clock.localNow()), (CalendarDate{2027, 1, 3, 21, 19, 23}));
}

}  // namespace
