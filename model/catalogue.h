#pragma once
// The picture catalogue: which pictures exist, in which category each is
// listed, when it is released, and which picture belongs to which day.
//
// Records are shared: the loaded catalogue, the game manager's query results
// and the screens all hold the same record objects, so a LevelData handle
// attached to a record by one screen is seen by every holder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace huebook {

class LevelData;

// One picture of the catalogue.
struct JsonLevelData {
    std::int32_t id = 0;
    bool isActive = false;
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    bool premium = false;
    bool dailyPicture = false;
    std::string category;
    // The picture's identifier: file names, progress keys and LevelData::Id use it.
    std::string name;
    // Release date "yyyyMMdd".
    std::string date_int = "0";
    std::string resourcesPath;
    std::string urlThumbnail;
    std::string urlPictureData;
    std::string urlPictureLine;
    // What the player reads and searches by: a title ("Sleeping tiger", empty in
    // older catalogues) and a few lower-case tags; written only when set.
    std::string title;
    std::vector<std::string> tags;
    // Attached the first time a screen needs it; never written to a file.
    std::shared_ptr<LevelData> levelData;
};

using JsonLevelDataRef = std::shared_ptr<JsonLevelData>;

// One category and its pictures, in catalogue order.
struct JsonCategoryData {
    std::int32_t priorityIndex = 0;
    std::string displayName;
    std::vector<JsonLevelDataRef> levels;
};

// The whole category catalogue.
struct JsonCategoryCollections {
    std::vector<JsonCategoryData> categories;
};

// The daily picture of one day.
struct JsonDailyData {
    std::int32_t month = 0;
    std::int32_t year = 0;
    std::int32_t day = 0;
    std::string name;
    JsonLevelDataRef jsonLevelData;
};

// The whole daily catalogue.
struct JsonDailyCollections {
    std::vector<JsonDailyData> levels;
};

}  // namespace huebook
