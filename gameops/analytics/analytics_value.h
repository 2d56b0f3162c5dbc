#pragma once
// The values an analytics event carries: a boxed value per parameter name,
// kept in the order the event adds them (the services show them that way).

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace huebook {

// Empty (monostate) stands for an absent value.
using AnalyticsValue =
    std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// The value as text: numbers in decimal, bools as "True"/"False", absent as "".
std::string analyticsValueText(const AnalyticsValue& value);

}  // namespace huebook
