#pragma once
// JSON helpers on nlohmann::json. This header is heavy: include it only in the
// .cpp files that read or write JSON, never from another header.
//
// Outside input is parsed here and comes back as a value the caller must check;
// a parse failure logs one line naming what was being read.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine::json {

using Json = nlohmann::json;
// Keeps members in insertion order, for files whose key order is part of the format.
using OrderedJson = nlohmann::ordered_json;

// Parses text; on failure logs "[what] ..." and returns nothing.
std::optional<Json> parse(std::string_view text, std::string_view what);
std::optional<OrderedJson> parseOrdered(std::string_view text, std::string_view what);

// Reads and parses a file; nothing when the file is missing (quietly) or broken (logged).
std::optional<Json> readFile(const std::filesystem::path& path, std::string_view what);

// Writes compact (indent < 0) or indented JSON atomically.
bool writeFile(const std::filesystem::path& path, const Json& value, int indent = -1);

// The value as T, only when T holds it exactly: an integer type takes a number
// with no fraction inside its range (2.0 reads as 2; 1.5, 1e300 and 2147483648
// for int32 do not), a floating type a finite number inside its range, bool a
// boolean, std::string a string. Nothing otherwise (null, "12", ...), so a
// number from outside never reaches a conversion that is undefined for it.
template <class T, class BasicJson>
std::optional<T> read(const BasicJson& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (value.is_boolean())
            return value.template get<bool>();
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        using Limits = std::numeric_limits<T>;
        if (value.is_number_unsigned()) {
            const auto n = value.template get<std::uint64_t>();
            if (n > static_cast<std::uint64_t>(Limits::max()))
                return std::nullopt;
            return static_cast<T>(n);
        }
        if (value.is_number_integer()) {
            const auto n = value.template get<std::int64_t>();
            if (std::cmp_less(n, Limits::min()) || std::cmp_greater(n, Limits::max()))
                return std::nullopt;
            return static_cast<T>(n);
        }
        if (value.is_number_float()) {
            const double n = value.template get<double>();
            // T holds exactly the whole numbers in [low, high); both are powers of two
            // (or zero), so the comparison is exact.
            const double high = std::ldexp(1.0, Limits::digits);
            const double low = Limits::is_signed ? -high : 0.0;
            if (!std::isfinite(n) || std::trunc(n) != n || n < low || n >= high)
                return std::nullopt;
            return static_cast<T>(n);
        }
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number())
            return std::nullopt;
        const double n = value.template get<double>();
        if (!std::isfinite(n) || n < -static_cast<double>(std::numeric_limits<T>::max()) ||
            n > static_cast<double>(std::numeric_limits<T>::max()))
            return std::nullopt;
        return static_cast<T>(n);
    } else {
        static_assert(std::is_same_v<T, std::string>, "read<T> reads numbers, bool and strings");
        if (value.is_string())
            return value.template get<std::string>();
        return std::nullopt;
    }
}

// The member as T (see read), or nothing when the object has no such member or
// it does not read as T.
template <class T, class BasicJson>
std::optional<T> read(const BasicJson& object, std::string_view key) {
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    return read<T>(*it);
}

// Logs "[what] The member "key" ...; it reads as its default" for a member
// that is there but does not read as its type.
void logUnreadableMember(std::string_view what, std::string_view key);

// The member as T (see read), or the fallback when the member is missing or
// does not read as T. With a `what`, a member that is there but unreadable is
// bad input and logs one line under that tag.
template <class T, class BasicJson>
T get(const BasicJson& object, std::string_view key, T fallback, std::string_view what = {}) {
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    if (it == object.end())
        return fallback;
    if (auto value = read<T>(*it))
        return *std::move(value);
    if (!what.empty())
        logUnreadableMember(what, key);
    return fallback;
}

}  // namespace engine::json
