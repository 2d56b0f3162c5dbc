/*
 * Turns month and day numbers into calendar text.
 */
#include "menus/main/month_names.h"

#include <array>

namespace huebook {

std::string monthName(int month) {
    static constexpr std::array<const char*, 12> kNames = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12)
        return "Daily Mission";
    // Months count from 1 and the array from 0, so 12 reads index 11.
    return kNames[static_cast<std::size_t>(month - 1)];
}

std::string twoDigitDay(int day) {
    // Built in place: GCC 12 at -O3 warns falsely on "0" + std::to_string(...).
    std::string text = std::to_string(day);
    // Negative days are left out, since a leading zero would land before the minus sign.
    if (day >= 0 && day <= 9)
        text.insert(text.begin(), '0');
    return text;
}

}  // namespace huebook
