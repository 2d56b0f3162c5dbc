/*
 * Sorts title data by key prefix and turns the JSON values into picture records, a base address
 * and a saved daily catalogue. applyTitleData drives it: parseValue opens a value, artworkItems
 * and artworkRecord make records from it, and offerable drops those whose name is refused. Daily
 * keys are saved during the walk, while the other pictures are only returned; they are written
 * when a caller passes a list to SaveLevels, which groups it by category first.
 */
#include "model/catalogue_refresh.h"

#include <algorithm>
#include <array>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "model/catalogue_json.h"
#include "model/content_paths.h"
#include "model/json_save_file.h"

namespace huebook {
namespace json = engine::json;

constexpr std::string_view kTag = "TesmarPlayfab";

namespace {

// Arrays, numbers and bare strings are valid JSON but are refused too, so callers can look up
// members of the result without testing its type again.
std::optional<json::Json> parseValue(const std::string& key, const std::string& value) {
    auto parsed = json::parse(value, "TesmarPlayfab");
    if (!parsed || !parsed->is_object()) {
        engine::log::error(engine::str("[TesmarPlayfab] The title data \"", key,
                                       "\" is not a JSON object; skipped"));
        return std::nullopt;
    }
    return parsed;
}

// The items of an artwork payload: {"Data":[{"id","dateInt","category","name","premium",
// "title","tags"}]}.
std::vector<json::Json> artworkItems(const json::Json& payload) {
    // Items that are not objects are dropped without a log line, and a payload without a "Data"
    // array gives an empty list.
    std::vector<json::Json> items;
    if (!payload.contains("Data") || !payload["Data"].is_array())
        return items;
    for (const auto& item : payload["Data"]) {
        if (item.is_object())
            items.push_back(item);
    }
    return items;
}

// A record whose name could not safely become a file name is not offered.
bool offerable(const std::string& name, const std::string& key) {
    if (isSafePictureName(name))
        return true;
    engine::log::error(engine::str("[TesmarPlayfab] The picture name \"", name, "\" in \"", key,
                                   "\" cannot be a file name; the picture is not offered"));
    return false;
}

// Fields not set here, such as id, year, month and day, keep their defaults; the release date
// travels only in date_int. The payload spells that key "dateInt", unlike the catalogue files.
JsonLevelDataRef artworkRecord(const json::Json& item) {
    auto record = std::make_shared<JsonLevelData>();
    record->isActive = true;
    record->name = json::get(item, "name", std::string());
    record->category = json::get(item, "category", std::string());
    record->date_int = json::get(item, "dateInt", std::string("0"));
    record->premium = json::get(item, "premium", false, kTag);
    record->title = json::get(item, "title", std::string());
    record->tags = catalogue_json::tagsOf(item, kTag);
    return record;
}

void applyDaily(const std::string& key, const json::Json& payload) {
    JsonDailyCollections daily;
    if (payload.contains("Data") && payload["Data"].is_array()) {
        for (const auto& entry : payload["Data"]) {
            if (!entry.is_object())
                continue;
            JsonDailyData day;
            day.day = json::get(entry, "day", 0, kTag);
            day.month = json::get(entry, "month", 0, kTag);
            day.year = json::get(entry, "year", 0, kTag);
            day.name = json::get(entry, "name", std::string());
            if (!offerable(day.name, key))
                continue;
            // The date stays in the surrounding JsonDailyData; the record's own year, month and
            // day remain 0 and its date_int remains "0".
            day.jsonLevelData = std::make_shared<JsonLevelData>(JsonLevelData{.isActive = true,
                                                                              .premium = false,
                                                                              .dailyPicture = true,
                                                                              .category = "Daily",
                                                                              .name = day.name});
            daily.levels.push_back(std::move(day));
        }
    }
    // Runs even when no day was kept, so an object without usable entries saves an empty daily
    // catalogue. A value that fails to parse never gets this far, and its key saves nothing.
    JsonSaveFile::SaveDaily(daily);
}

}  // namespace

TitleDataOutcome applyTitleData(const TitleData& titleData) {
    TitleDataOutcome outcome;
    for (const auto& [key, value] : titleData) {
        // A key may carry several prefixes' meaning; each test is made in turn.
        if (key.starts_with("artwork_test")) {
            if (auto payload = parseValue(key, value)) {
                for (const auto& item : artworkItems(*payload)) {
                    auto record = artworkRecord(item);
                    if (!offerable(record->name, key))
                        continue;
                    // The payload's own category and premium flag are overwritten, so a test
                    // picture lands in the "Test2022" group whatever its item says.
                    record->category = "Test2022";
                    record->premium = false;
                    outcome.levels.push_back(std::move(record));
                }
            }
        }
        if (key.starts_with("artwork_categories")) {
            if (auto payload = parseValue(key, value)) {
                for (const auto& item : artworkItems(*payload)) {
                    auto record = artworkRecord(item);
                    if (offerable(record->name, key))
                        outcome.levels.push_back(std::move(record));
                }
            }
        }
        if (key.starts_with("artwork_daily")) {
            if (auto payload = parseValue(key, value))
                applyDaily(key, *payload);
        }
        if (key.starts_with("line_public_url")) {
            if (auto payload = parseValue(key, value)) {
                // A later key replaces an earlier address. An object without "baseUrl" still sets
                // the optional, to an empty string, so a set value does not prove that an address
                // came.
                outcome.lineBaseUrl = json::get(*payload, "baseUrl", std::string());
            }
        }
    }
    return outcome;
}

int GetCategoryPriorityIndex(std::string_view categoryName) {
    static constexpr std::array<std::pair<std::string_view, int>, 9> kPriorities{{
        {"Human", 1},
        {"Nature", 2},
        {"Flowers", 3},
        {"Animals", 4},
        {"Food", 5},
        {"Forest Calling", 6},
        {"Green Revolution", 7},
        {"Tomorrow Land", 8},
        {"Zombie Land", 9},
    }};
    // The comparison is exact: "Food" gives 5, while "food" or an empty name falls through to 10.
    for (const auto& [name, priority] : kPriorities) {
        if (name == categoryName)
            return priority;
    }
    return 10;
}

JsonCategoryCollections groupLevels(const std::vector<JsonLevelDataRef>& levels) {
    JsonCategoryCollections collections;
    for (const auto& record : levels) {
        if (!record)
            continue;
        auto home = std::find_if(collections.categories.begin(), collections.categories.end(),
                                 [&](const auto& c) { return c.displayName == record->category; });
        if (home == collections.categories.end()) {
            collections.categories.push_back(
                JsonCategoryData{.priorityIndex = GetCategoryPriorityIndex(record->category),
                                 .displayName = record->category});
            // push_back may move the vector's storage and invalidate home, so the iterator is
            // taken afresh from the end.
            home = collections.categories.end() - 1;
        }
        home->levels.push_back(record);
    }
    // Stability keeps categories of equal priority in order of first appearance. Arriving as
    // Test2022, Food, Human, Misc they have priorities 10, 5, 1, 10 and end as Human, Food,
    // Test2022, Misc.
    std::stable_sort(
        collections.categories.begin(), collections.categories.end(),
        [](const auto& a, const auto& b) { return a.priorityIndex < b.priorityIndex; });
    return collections;
}

bool SaveLevels(const std::vector<JsonLevelDataRef>& levels) {
    return JsonSaveFile::SaveCatergory(groupLevels(levels));
}

}  // namespace huebook
