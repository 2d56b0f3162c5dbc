#pragma once
// JSON helpers on nlohmann::json. This header is heavy: include it only in the
// .cpp files that read or write JSON, never from another header.
//
// Outside input is parsed here and comes back as a value the caller must check;
// a parse failure logs one line naming what was being read.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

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

// The member as T, or the fallback when the member is missing or of another type.
template <class T, class BasicJson>
T get(const BasicJson& object, std::string_view key, T fallback) {
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    if (it == object.end())
        return fallback;
    try {
        return it->template get<T>();
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}

}  // namespace engine::json
