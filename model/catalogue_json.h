#pragma once
// JSON form of the catalogue records: every field under its own name, in
// field order, strings never missing. Heavy: include only from .cpp files.

#include "engine/core/json.h"
#include "model/catalogue.h"

namespace huebook::catalogue_json {

using engine::json::OrderedJson;

OrderedJson toJson(const JsonLevelData& record);
OrderedJson toJson(const JsonCategoryCollections& collections);
OrderedJson toJson(const JsonDailyCollections& collections);

// Missing or mistyped members read as their defaults.
JsonLevelDataRef levelFromJson(const OrderedJson& object);
JsonDailyCollections dailyFromJson(const OrderedJson& object);

}  // namespace huebook::catalogue_json
