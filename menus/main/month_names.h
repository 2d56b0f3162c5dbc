#pragma once
// The calendar texts of the daily pictures, in one place so the daily screen,
// its month header rows and the library's daily banner always agree.

#include <string>

namespace huebook {

// "January" .. "December" for 1..12; any other month reads "Daily Mission".
std::string monthName(int month);

// A day of the month as two digits: "05", "12"; a value outside 0..99 is
// written as it is.
std::string twoDigitDay(int day);

}  // namespace huebook
