#include "menus/main/month_names.h"

#include <array>

namespace huebook {

std::string monthName(int month) {
    static constexpr std::array<const char*, 12> kNames = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    if (month < 1 || month > 12)
        return "Daily Mission";
    return kNames[static_cast<std::size_t>(month - 1)];
}

std::string twoDigitDay(int day) {
    if (day >= 0 && day <= 9)
        return "0" + std::to_string(day);
    return std::to_string(day);
}

}  // namespace huebook
