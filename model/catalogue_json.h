#pragma once
// JSON form of the catalogue records: every field under its own name, in
// field order, strings never missing. Heavy: include only from .cpp files.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "model/catalogue.h"

namespace huebook::catalogue_json {

using engine::json::OrderedJson;

OrderedJson toJson(const JsonLevelData& record);
OrderedJson toJson(const JsonCategoryCollections& collections);
OrderedJson toJson(const JsonDailyCollections& collections);

// Logs "[what] The tags of picture "name" <problem>".
void logBadTags(std::string_view what, std::string_view name, std::string_view problem);

// The "tags" member of a record: its strings, in order. A member that is not
// a list, or an entry that is not a string, is left out with a log line
// under the tag `what` naming the picture.
template <class BasicJson>
std::vector<std::string> tagsOf(const BasicJson& record, std::string_view what) {
    std::vector<std::string> tags;
    if (!record.is_object() || !record.contains("tags"))
        return tags;
    const auto& list = record["tags"];
    const std::string name = record.contains("name") && record["name"].is_string()
                                 ? record["name"].template get<std::string>()
                                 : std::string("?");
    if (!list.is_array()) {
        logBadTags(what, name, "is not a list; the picture has no tags");
        return tags;
    }
    bool skipped = false;
    for (const auto& tag : list) {
        if (tag.is_string())
            tags.push_back(tag.template get<std::string>());
        else
            skipped = true;
    }
    if (skipped)
        logBadTags(what, name, "has entries that are not words; they are left out");
    return tags;
}

// Missing or mistyped members read as their defaults.
JsonLevelDataRef levelFromJson(const OrderedJson& object);
JsonDailyCollections dailyFromJson(const OrderedJson& object);

}  // namespace huebook::catalogue_json
