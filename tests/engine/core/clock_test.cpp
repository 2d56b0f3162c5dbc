/*
 * Checks how engine::calendarDate() splits a time point into its year-to-second fields, first
 * against a table of UTC moments and then on the local time of a Clock whose time and offset are
 * both pinned, so the real clock plays no part.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

struct CalendarCase {
    const char* what;
    sys_seconds when;
    engine::CalendarDate expected;
};

class CalendarDateTest : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarDateTest, SplitsATimePointIntoItsUtcFields) {
    const CalendarCase& c = GetParam();
    const engine::CalendarDate date = engine::calendarDate(c.when);
    EXPECT_EQ(date.year, c.expected.year) << c.what;
    EXPECT_EQ(date.month, c.expected.month) << c.what;
    EXPECT_EQ(date.day, c.expected.day) << c.what;
    EXPECT_EQ(date.hour, c.expected.hour) << c.what;
    EXPECT_EQ(date.minute, c.expected.minute) << c.what;
    EXPECT_EQ(date.second, c.expected.second) << c.what;
}

// The second before the epoch is a count of -1, so the day must be rounded down to 31 December
// 1969; cutting toward zero would give 1 January 1970 with a negative time of day.
INSTANTIATE_TEST_SUITE_P(
    Moments, CalendarDateTest,
    ::testing::Values(CalendarCase{"the epoch", sys_days{1970y / 1 / 1}, {1970, 1, 1, 0, 0, 0}},
                      CalendarCase{"the last second of a leap day",
                                   sys_days{2024y / 2 / 29} + 23h + 59min + 59s,
                                   {2024, 2, 29, 23, 59, 59}},
                      CalendarCase{"a second before the epoch",
                                   sys_days{1970y / 1 / 1} - 1s,
                                   {1969, 12, 31, 23, 59, 59}},
                      CalendarCase{"new year",
                                   sys_days{2027y / 1 / 1} + 12h + 3min + 4s,
                                   {2027, 1, 1, 12, 3, 4}}));

TEST(CalendarDate, OfThePinnedLocalNowTurnsTheDayWithTheOffset) {
    engine::Clock clock;
    // 23:00 on 31 December 2026 plus the two-hour offset is 01:00 on 1 January 2027, so the hour,
    // day, month and year all have to change together.
    clock.setUtcNow(sys_days{2026y / 12 / 31} + 23h);
    clock.setLocalOffset(2h);
    const engine::CalendarDate local = engine::calendarDate(clock.localNow());
    EXPECT_EQ(local.year, 2027);
    EXPECT_EQ(local.month, 1);
    EXPECT_EQ(local.day, 1);
    EXPECT_EQ(local.hour, 1);
    EXPECT_EQ(engine::calendarDate(clock.utcNow()).day, 31) << "UTC is still the old year";
}

}  // namespace
