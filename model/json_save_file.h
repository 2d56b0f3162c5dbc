#pragma once
// Reads and writes the two catalogue files, "catergory.txt" and "daily.txt",
// in the "data" folder of the engine's data folder.
//
// The files hold every record field under its own name, in field order, as
// the account client wrote them; loads never fail: a missing or broken file
// gives what could be read (and a log line for a broken one). Main thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "model/level_file.h"

namespace huebook {

class JsonSaveFile {
public:
    static constexpr const char* kCategoryFileName = "catergory.txt";
    static constexpr const char* kDailyFileName = "daily.txt";
    // The catalogue the game ships for days the service has not described.
    static constexpr const char* kBuiltInDailyResource = "Data/daily";

    // {data}/data, where both files live.
    static std::filesystem::path folder();

    // Writes the file atomically, creating the folder; false on failure (logged).
    static bool SaveCatergory(const JsonCategoryCollections& collections);
    static bool SaveDaily(const JsonDailyCollections& collections);

    // The category catalogue, regrouped by each record's own category text in
    // order of first appearance; empty when there is no file; on a broken file,
    // what was read before the break.
    static JsonCategoryCollections LoadCatergory();
    // The daily file when it exists, otherwise the built-in resource.
    static JsonDailyCollections LoadDaily();

    // A picture's level file: the downloaded {data}/pictures/<name>.txt (gzip)
    // when present, else the shipped resource "Data/<name>". Nothing when
    // neither exists, the download does not decompress, or the name could
    // leave those folders (names come from downloaded catalogues).
    static std::optional<std::vector<std::uint8_t>> LoadPicture(std::string_view name);
    // Where LoadPicture finds the downloaded level file of a picture (gzip), so a loader
    // can read and inflate it off the main thread; nothing for a picture not downloaded
    // or a name that could leave the folder (LoadPicture then says why).
    static std::optional<std::filesystem::path> downloadedPicturePath(std::string_view name);
    // The largest level file accepted after decompression: what a picture within the level
    // file's limits can need.
    static constexpr std::size_t kMaxLevelFileBytes = huebook::kMaxLevelFileBytes;
};

}  // namespace huebook
