#pragma once
// JSON form of the catalogue records: every field under its own name, in
// field order, strings never missing. Heavy: include only from .cpp files.

#include <string>
#include <vector>

#include "engine/core/json.h"
#include "model/catalogue.h"

namespace huebook::catalogue_json {

using engine::json::OrderedJson;

OrderedJson toJson(const JsonLevelData& record);
OrderedJson toJson(const JsonCategoryCollections& collections);
OrderedJson toJson(const JsonDailyCollections& collections);

// The "tags" member of a record: its strings, in order; anything else in the
// list, or a member that is not a list, is left out.
template <class BasicJson>
std::vector<std::string> tagsOf(const BasicJson& record) {
    std::vector<std::string> tags;
    if (!record.is_object() || !record.contains("tags") || !record["tags"].is_array())
        return tags;
    for (const auto& tag : record["tags"]) {
        if (tag.is_string())
            tags.push_back(tag.template get<std::string>());
    }
    return tags;
}

// Missing or mistyped members read as their defaults.
JsonLevelDataRef levelFromJson(const OrderedJson& object);
JsonDailyCollections dailyFromJson(const OrderedJson& object);

}  // namespace huebook::catalogue_json
