/*
 * Turns a boxed analytics value into text by visiting the variant and picking the conversion at
 * compile time from the type it holds.
 */
#include "gameops/analytics/analytics_value.h"

#include <type_traits>

#include "engine/core/text.h"

namespace huebook {

std::string analyticsValueText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // bool has its own branch ahead of the numbers, so true gives "True".
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else
                return engine::str(v);
        },
        value);
}

}  // namespace huebook
