/*
 * Stores the category and daily picture catalogues as JSON text in the data folder and reads them
 * back. Saving turns a collection into JSON through catalogue_json and hands it to one shared
 * writer. Loading reads the text, parses it and checks its shape before building records. The two
 * loads treat trouble differently: categories keep whatever was gathered so far, while the daily
 * list falls back to a built-in resource.
 */
#include "model/json_save_file.h"

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "model/catalogue_json.h"
#include "model/content_paths.h"

namespace huebook {
namespace fs = std::filesystem;
using catalogue_json::OrderedJson;

fs::path JsonSaveFile::folder() {
    return engine::Engine::current().dataFolder() / "data";
}

// The result is what the engine's writer reports, and both saves pass it on unchanged, so callers
// must check it to learn of a failure.
static bool writeCatalogue(const char* fileName, const OrderedJson& value) {
    return engine::files::writeTextAtomically(JsonSaveFile::folder() / fileName, value.dump());
}

bool JsonSaveFile::SaveCatergory(const JsonCategoryCollections& collections) {
    return writeCatalogue(kCategoryFileName, catalogue_json::toJson(collections));
}

bool JsonSaveFile::SaveDaily(const JsonDailyCollections& collections) {
    return writeCatalogue(kDailyFileName, catalogue_json::toJson(collections));
}

// A missing file gives an empty collection without a log entry here. A broken entry ends the whole
// load: if the second of three categories has no level list, the first one's records are returned
// and the third is never read.
JsonCategoryCollections JsonSaveFile::LoadCatergory() {
    JsonCategoryCollections result;
    auto text = engine::files::readText(folder() / kCategoryFileName);
    if (!text)
        return result;
    auto parsed = engine::json::parseOrdered(*text, "JsonSaveFile");
    if (!parsed || !parsed->is_object() || !parsed->contains("categories") ||
        !(*parsed)["categories"].is_array()) {
        // Reached with a null `parsed` when the text did not parse; this message is only for text
        // that parsed but has the wrong shape.
        if (parsed)
            engine::log::error("[JsonSaveFile] The category file holds no category list");
        return result;
    }
    // Records go under the category their own text names, whatever category
    // they were stored under; stored priorities are not kept.
    for (const auto& stored : (*parsed)["categories"]) {
        if (!stored.is_object() || !stored.contains("levels") || !stored["levels"].is_array()) {
            engine::log::error(
                "[JsonSaveFile] A category entry is broken; keeping what came before");
            return result;
        }
        for (const auto& entry : stored["levels"]) {
            if (!entry.is_object()) {
                engine::log::error(
                    "[JsonSaveFile] A level entry is broken; keeping what came before");
                return result;
            }
            JsonLevelDataRef record = catalogue_json::levelFromJson(entry);
            // Unlike a broken entry, an unsafe name drops only this record. The check comes before
            // the grouping, so such a record cannot create a category either.
            if (!isSafePictureName(record->name)) {
                engine::log::error(engine::str("[JsonSaveFile] Skipped the picture \"",
                                               record->name, "\": its name cannot be a file name"));
                continue;
            }
            JsonCategoryData* home = nullptr;
            // Categories come out in the order their first record appears, and one stored without
            // levels disappears. A record stored under "Animals" whose own text says "Birds" joins
            // "Birds".
            for (auto& category : result.categories) {
                if (category.displayName == record->category) {
                    home = &category;
                    break;
                }
            }
            if (home) {
                // `home` points into result.categories, so it is looked up afresh for each record
                // and used before that list can grow.
                home->levels.push_back(std::move(record));
            } else {
                result.categories.push_back(JsonCategoryData{
                    .priorityIndex = 0, .displayName = record->category, .levels = {record}});
            }
        }
    }
    return result;
}

JsonDailyCollections JsonSaveFile::LoadDaily() {
    // A broken daily file is as good as none: the built-in catalogue stands in.
    if (auto text = engine::files::readText(folder() / kDailyFileName)) {
        // Only the top level is checked here; any JSON object counts as a usable daily file and
        // keeps the built-in list from being read.
        if (auto parsed = engine::json::parseOrdered(*text, "JsonSaveFile");
            parsed && parsed->is_object()) {
            return catalogue_json::dailyFromJson(*parsed);
        }
        engine::log::error(
            "[JsonSaveFile] daily.txt is unreadable; using the built-in daily pictures");
    }
    // Reached when the file is missing, which is not logged here, as well as when it is
    // unreadable. Without the resource too, the result is an empty collection.
    auto text = engine::Engine::current().resources().loadText(kBuiltInDailyResource);
    if (!text)
        return {};
    auto parsed = engine::json::parseOrdered(*text, "JsonSaveFile");
    return parsed ? catalogue_json::dailyFromJson(*parsed) : JsonDailyCollections{};
}

}  // namespace huebook
