/*
 * Checks two ways of reading JSON values into C++ types. json::read() returns an optional that is
 * empty when the value does not fit the type asked for, and json::get() builds a result from a
 * member or a fallback, logging a member that is present but unreadable. The number table is run
 * through both the plain and the ordered JSON type, which must agree.
 */
#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/log_capture.h"

namespace {
namespace json = engine::json;

// One JSON text and what each type reads from it; nothing = does not read.
struct Case {
    const char* text;
    std::optional<std::int32_t> asInt32;
    std::optional<std::uint32_t> asUint32;
    std::optional<std::int64_t> asInt64;
    std::optional<float> asFloat;
    std::optional<double> asDouble;
};

// Integers need an exact fit: 2147483648 is one above the int32 maximum, so only the wider types
// take it, while 12.0 is whole and reads as 12. For float only the range counts: 2147483647 is
// accepted although float rounds it to 2147483648. The int32 minimum is written as -2147483647 - 1
// because 2147483648 by itself is not an int literal.
const Case kCases[] = {
    {"1e300", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1e300},
    {"-1e300", std::nullopt, std::nullopt, std::nullopt, std::nullopt, -1e300},
    {"2147483648", std::nullopt, 2147483648u, 2147483648, 2147483648.0f, 2147483648.0},
    {"-2147483649", std::nullopt, std::nullopt, -2147483649, -2147483649.0f, -2147483649.0},
    {"2147483647", 2147483647, 2147483647u, 2147483647, 2147483647.0f, 2147483647.0},
    {"-2147483648", -2147483647 - 1, std::nullopt, -2147483648LL, -2147483648.0f, -2147483648.0},
    {"2147483648.0", std::nullopt, 2147483648u, 2147483648, 2147483648.0f, 2147483648.0},
    {"-2147483648.0", -2147483647 - 1, std::nullopt, -2147483648LL, -2147483648.0f, -2147483648.0},
    {"9223372036854775808.0", std::nullopt, std::nullopt, std::nullopt, 9223372036854775808.0f,
     9223372036854775808.0},
    {"18446744073709551615", std::nullopt, std::nullopt, std::nullopt, 18446744073709551615.0f,
     18446744073709551615.0},
    {"1.5", std::nullopt, std::nullopt, std::nullopt, 1.5f, 1.5},
    {"-0.5", std::nullopt, std::nullopt, std::nullopt, -0.5f, -0.5},
    {"12.0", 12, 12u, 12, 12.0f, 12.0},
    {"12", 12, 12u, 12, 12.0f, 12.0},
    {"0", 0, 0u, 0, 0.0f, 0.0},
    {"-7", -7, std::nullopt, -7, -7.0f, -7.0},
    {"\"12\"", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"null", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"true", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"[1]", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"{}", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
};

TEST(JsonRead, NumbersReadOnlyAsTypesThatHoldThemExactly) {
    for (const Case& c : kCases) {
        for (bool ordered : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (ordered ? " (ordered)" : ""));
            // A generic lambda, because Json and OrderedJson are different types that go through
            // the same checks.
            auto check = [&](const auto& value) {
                // Two optionals are equal when both are empty or both hold equal values, so this
                // also covers the cases that must not read.
                EXPECT_EQ(json::read<std::int32_t>(value), c.asInt32);
                EXPECT_EQ(json::read<std::uint32_t>(value), c.asUint32);
                EXPECT_EQ(json::read<std::int64_t>(value), c.asInt64);
                EXPECT_EQ(json::read<float>(value), c.asFloat);
                EXPECT_EQ(json::read<double>(value), c.asDouble);
            };
            if (ordered)
                check(json::OrderedJson::parse(c.text));
            else
                check(json::Json::parse(c.text));
        }
    }
}

// Nothing is converted between types: 1 is not true, and 12 is not "12".
TEST(JsonRead, BooleansAndStringsReadOnlyFromTheirOwnType) {
    EXPECT_EQ(json::read<bool>(json::Json(true)), true);
    EXPECT_EQ(json::read<bool>(json::Json(1)), std::nullopt);
    EXPECT_EQ(json::read<std::string>(json::Json("12")), "12");
    EXPECT_EQ(json::read<std::string>(json::Json(12)), std::nullopt);
    EXPECT_EQ(json::read<std::string>(json::Json(nullptr)), std::nullopt);
}

TEST(JsonGet, AMemberThatDoesNotReadGivesTheFallbackAndIsLoggedUnderTheTag) {
    const auto object = json::Json::parse(
        R"({"fine":7,"huge":1e300,"tiny":-1e300,"wide":2147483648,"half":1.5,"text":"12","none":null})");
    engine::log::Capture log;
    EXPECT_EQ(json::get(object, "fine", -1, "Reader"), 7);
    EXPECT_EQ(json::get(object, "missing", -1, "Reader"), -1);
    // Checked before the loop, since each member read there adds a log line.
    EXPECT_EQ(log.lines().size(), 0u) << "a fine or missing member is not bad input";
    for (const char* key : {"huge", "tiny", "wide", "half", "text", "none"}) {
        EXPECT_EQ(json::get(object, key, -1, "Reader"), -1) << key;
        EXPECT_TRUE(log.contains(std::string("[Reader] The member \"") + key + "\"")) << key;
    }
    // The fallback's type picks the type that is read. 1e300 is beyond the float range, so 0.0f
    // comes back, but it fits a double and is returned by the next call.
    EXPECT_EQ(json::get(object, "huge", 0.0f), 0.0f);
    EXPECT_EQ(json::get(object, "huge", 0.0), 1e300);
    // An array has no named members, so the fallback is returned and nothing is thrown.
    EXPECT_EQ(json::get(json::Json::array(), "fine", -1), -1);
    EXPECT_EQ(json::read<int>(object, "fine"), 7);
    // Reading by key without a fallback gives an empty optional for a missing member.
    EXPECT_EQ(json::read<int>(object, "missing"), std::nullopt);
}

}  // namespace
