/*
 * Converts catalogue records to JSON trees and back; no file is opened here. The writers nest:
 * both collection overloads call the record overload for each picture. On the way in,
 * dailyFromJson checks each entry's name and hands the nested record to levelFromJson, which
 * leaves the tags to tagsOf. Nothing is kept between calls, and malformed input gives defaults or
 * a shorter list, not an error result.
 */
#include "model/catalogue_json.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "model/content_paths.h"
#include "model/json_save_file.h"

namespace huebook::catalogue_json {

namespace json = engine::json;

// The catalogue files are what these records are read from.
constexpr std::string_view kTag = "JsonSaveFile";

void logBadTags(std::string_view what, std::string_view name, std::string_view problem) {
    engine::log::warning(engine::str("[", what, "] The tags of picture \"", name, "\" ", problem));
}

// Keys are stored in the order they are assigned here, so moving a line changes the layout of the
// written file.
OrderedJson toJson(const JsonLevelData& r) {
    OrderedJson o = OrderedJson::object();
    o["id"] = r.id;
    o["isActive"] = r.isActive;
    o["year"] = r.year;
    o["month"] = r.month;
    o["day"] = r.day;
    o["premium"] = r.premium;
    o["dailyPicture"] = r.dailyPicture;
    o["category"] = r.category;
    o["name"] = r.name;
    o["date_int"] = r.date_int;
    o["resourcesPath"] = r.resourcesPath;
    o["urlThumbnail"] = r.urlThumbnail;
    o["urlPictureData"] = r.urlPictureData;
    o["urlPictureLine"] = r.urlPictureLine;
    // Older readers of the file know only the fields above; these come after.
    if (!r.title.empty())
        o["title"] = r.title;
    // An empty title or tag list leaves no key at all, and levelFromJson reads the absent key back
    // as empty, so a round trip loses nothing.
    if (!r.tags.empty())
        o["tags"] = r.tags;
    return o;
}

OrderedJson toJson(const JsonCategoryCollections& collections) {
    OrderedJson categories = OrderedJson::array();
    for (const auto& category : collections.categories) {
        OrderedJson levels = OrderedJson::array();
        for (const auto& level : category.levels) {
            // A null handle is written as a record of defaults, which keeps the list's length and
            // the places of the pictures after it.
            levels.push_back(level ? toJson(*level) : toJson(JsonLevelData{}));
        }
        OrderedJson c = OrderedJson::object();
        c["priorityIndex"] = category.priorityIndex;
        c["displayName"] = category.displayName;
        c["levels"] = std::move(levels);
        categories.push_back(std::move(c));
    }
    OrderedJson root = OrderedJson::object();
    root["categories"] = std::move(categories);
    return root;
}

OrderedJson toJson(const JsonDailyCollections& collections) {
    OrderedJson levels = OrderedJson::array();
    for (const auto& daily : collections.levels) {
        OrderedJson d = OrderedJson::object();
        d["month"] = daily.month;
        d["year"] = daily.year;
        d["day"] = daily.day;
        d["name"] = daily.name;
        d["jsonLevelData"] =
            daily.jsonLevelData ? toJson(*daily.jsonLevelData) : toJson(JsonLevelData{});
        levels.push_back(std::move(d));
    }
    OrderedJson root = OrderedJson::object();
    root["levels"] = std::move(levels);
    return root;
}

JsonLevelDataRef levelFromJson(const OrderedJson& o) {
    auto r = std::make_shared<JsonLevelData>();
    r->id = json::get(o, "id", 0, kTag);
    r->isActive = json::get(o, "isActive", false, kTag);
    r->year = json::get(o, "year", 0, kTag);
    r->month = json::get(o, "month", 0, kTag);
    r->day = json::get(o, "day", 0, kTag);
    r->premium = json::get(o, "premium", false, kTag);
    r->dailyPicture = json::get(o, "dailyPicture", false, kTag);
    r->category = json::get(o, "category", std::string());
    r->name = json::get(o, "name", std::string());
    r->date_int = json::get(o, "date_int", std::string("0"));
    r->resourcesPath = json::get(o, "resourcesPath", std::string());
    r->urlThumbnail = json::get(o, "urlThumbnail", std::string());
    r->urlPictureData = json::get(o, "urlPictureData", std::string());
    r->urlPictureLine = json::get(o, "urlPictureLine", std::string());
    r->title = json::get(o, "title", std::string());
    r->tags = tagsOf(o, kTag);
    return r;
}

JsonDailyCollections dailyFromJson(const OrderedJson& object) {
    JsonDailyCollections collections;
    // A root that is not an object, or has no "levels" array, gives an empty collection without a
    // log line here. The tests run in this order because looking up a key needs an object that
    // holds it.
    if (!object.is_object() || !object.contains("levels") || !object["levels"].is_array()) {
        return collections;
    }
    for (const auto& entry : object["levels"]) {
        JsonDailyData daily;
        daily.month = json::get(entry, "month", 0, kTag);
        daily.year = json::get(entry, "year", 0, kTag);
        daily.day = json::get(entry, "day", 0, kTag);
        daily.name = json::get(entry, "name", std::string());
        // The check comes before the nested record is read, so a refused entry costs only its own
        // day; the days around it stay, in order.
        if (!isSafePictureName(daily.name)) {
            engine::log::error(engine::str("[JsonSaveFile] Skipped the daily picture \"",
                                           daily.name, "\": its name cannot be a file name"));
            continue;
        }
        // Each day kept here has a record, never a null handle. An entry without "jsonLevelData"
        // gets a blank one, whose name stays empty even though daily.name is set.
        daily.jsonLevelData = entry.is_object() && entry.contains("jsonLevelData")
                                  ? levelFromJson(entry["jsonLevelData"])
                                  : std::make_shared<JsonLevelData>();
        collections.levels.push_back(std::move(daily));
    }
    return collections;
}

}  // namespace huebook::catalogue_json
