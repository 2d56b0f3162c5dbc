/*
 * Stores the pictures a player imported and turns them into a library category. keepMyPicture
 * loads the list from disk, picks a free name, writes the picture's files and then saves the whole
 * list again. loadMyPictures returns only entries whose picture data exists, and
 * myPicturesCategory builds catalogue records from them. Nothing is held in memory between calls:
 * the list file is the shared state, so two calls to keepMyPicture must not overlap, or the later
 * save would lose the other's entry.
 */
#include "model/my_pictures.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "model/content_paths.h"
#include "model/picture_import.h"

namespace huebook {
namespace {

namespace fs = std::filesystem;

fs::path listPath(const fs::path& dataFolder) {
    return dataFolder / "data" / kMyPicturesFileName;
}

// "my_" and the title's letters and digits, lower case, at most 32 of them.
std::string nameStem(std::string_view title) {
    // Each run of other characters becomes a single underscore, and bytes from 0x80 up count as
    // such. "Big Cat: No. 2!" becomes "my_big_cat_no_2", and a title with nothing usable becomes
    // "my_picture".
    std::string stem = "my_";
    for (char c : title) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 0x80)
            stem += static_cast<char>(std::tolower(u));
        else if (stem.back() != '_')
            stem += '_';
        // 35 is the three characters of the prefix plus 32 more, underscores included.
        if (stem.size() >= 35)
            break;
    }
    // Stops at three characters so that the prefix keeps its own underscore.
    while (stem.size() > 3 && stem.back() == '_')
        stem.pop_back();
    return stem.size() > 3 ? stem : "my_picture";
}

// Looks at the disk as well as the list, because a picture file without an entry, for instance
// after its list was set aside, must not be overwritten by a new picture.
bool taken(const fs::path& dataFolder, const std::vector<MyPicture>& pictures,
           const std::string& name) {
    if (std::any_of(pictures.begin(), pictures.end(),
                    [&](const MyPicture& p) { return p.name == name; }))
        return true;
    std::error_code error;
    return fs::exists(contentPath(dataFolder, ContentKind::PictureData, name), error);
}

// The image is written under a temporary name and renamed once complete, so a half-written file
// does not appear under the final name. If either step fails, the temporary file is removed.
bool writePngAtomically(const fs::path& path, const authoring::Image& image) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const fs::path temporary = engine::files::temporaryPathFor(path);
    // writePng returns an error text, empty on success. A folder that could not be created above
    // shows up here as a failed write.
    const std::string failed = authoring::writePng(temporary, image);
    if (!failed.empty()) {
        engine::log::error("[MyPictures] " + failed);
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, path, error);
    if (error) {
        engine::log::error("[MyPictures] Cannot keep " + path.string() + ": " + error.message());
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

bool saveList(const fs::path& dataFolder, const std::vector<MyPicture>& pictures) {
    engine::json::Json list = engine::json::Json::array();
    // The member names must match the ones loadMyPictures reads.
    for (const MyPicture& picture : pictures)
        list.push_back({{"name", picture.name}, {"title", picture.title}, {"date", picture.date}});
    return engine::json::writeFile(listPath(dataFolder), list, 1);
}

}  // namespace

// Entries skipped here also vanish from the file at the next keepMyPicture, which saves the
// filtered list plus the new picture.
std::vector<MyPicture> loadMyPictures(const fs::path& dataFolder) {
    std::vector<MyPicture> pictures;
    const fs::path path = listPath(dataFolder);
    std::error_code error;
    // A missing list is the normal state before the first import, so it is not logged.
    if (!fs::exists(path, error))
        return pictures;
    std::optional<engine::json::Json> list = engine::json::readFile(path, "MyPictures");
    if (!list || !list->is_array()) {
        engine::log::error("[MyPictures] The list of my pictures is unreadable; it is set aside");
        // The next keepMyPicture starts from the empty result and writes to this same path, so the
        // unreadable list has to be out of the way first.
        engine::files::setAside(path, ".unreadable", error);
        return pictures;
    }
    for (const engine::json::Json& entry : *list) {
        if (!entry.is_object())
            continue;
        // Missing members read as empty strings. Only the name decides whether an entry counts,
        // and it must pass isSafePictureName before a path is built from it.
        MyPicture picture{engine::json::get<std::string>(entry, "name", std::string()),
                          engine::json::get<std::string>(entry, "title", std::string()),
                          engine::json::get<std::string>(entry, "date", std::string())};
        // Only a name whose picture is really there becomes a record.
        if (!isSafePictureName(picture.name) ||
            !fs::exists(contentPath(dataFolder, ContentKind::PictureData, picture.name), error)) {
            // The name comes straight from the file and can be of any length, so the log shows at
            // most 64 bytes.
            engine::log::warning("[MyPictures] Skipped an entry without its picture: " +
                                 picture.name.substr(0, 64));
            continue;
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

KeptPicture keepMyPicture(const fs::path& dataFolder, const authoring::ImportedPicture& picture,
                          std::string_view title, std::string_view date) {
    KeptPicture kept;
    if (!picture.ok() || picture.levelFile.empty()) {
        kept.error = "there is no picture to keep";
        return kept;
    }
    std::vector<MyPicture> pictures = loadMyPictures(dataFolder);
    const std::string stem = nameStem(title);
    std::string name = stem;
    // The plain stem is tried first, then numbers from 2: "my_cat", "my_cat_2", "my_cat_3".
    for (int n = 2; taken(dataFolder, pictures, name); ++n)
        name = stem + "_" + std::to_string(n);

    const fs::path data = contentPath(dataFolder, ContentKind::PictureData, name);
    const fs::path line = contentPath(dataFolder, ContentKind::LineImage, name);
    const fs::path thumbnail = contentPath(dataFolder, ContentKind::Thumbnail, name);
    // The list is written last: a picture is listed only once all its files are in place.
    if (!writePngAtomically(line, picture.lineImage) ||
        !writePngAtomically(thumbnail, picture.lineThumbnail) ||
        !engine::files::writeAtomically(data, picture.levelFile)) {
        // Removing a file that was never written does no harm. The data file needs no removal
        // here, as it is written last of the three and only once the other two have succeeded.
        std::error_code error;
        fs::remove(line, error);
        fs::remove(thumbnail, error);
        kept.error = "the picture could not be saved (is the disk full?)";
        return kept;
    }
    pictures.push_back({name, std::string(title), std::string(date)});
    if (!saveList(dataFolder, pictures)) {
        kept.error = "the list of my pictures could not be saved (is the disk full?)";
        return kept;
    }
    kept.name = name;
    return kept;
}

JsonCategoryData myPicturesCategory(const std::vector<MyPicture>& pictures) {
    JsonCategoryData category;
    category.displayName = kMyPicturesCategory;
    category.priorityIndex = 0;
    // The list is oldest first, so walking it backwards puts the newest picture at the top.
    for (auto it = pictures.rbegin(); it != pictures.rend(); ++it) {
        auto record = std::make_shared<JsonLevelData>();
        record->name = it->name;
        record->category = kMyPicturesCategory;
        record->isActive = true;
        record->date_int = it->date.empty() ? "0" : it->date;
        // "20240307" gives year 2024, month 3 and day 7. A date of another length leaves the three
        // fields as the record was created.
        if (it->date.size() == 8) {
            record->year = std::stoi(it->date.substr(0, 4));
            record->month = std::stoi(it->date.substr(4, 2));
            record->day = std::stoi(it->date.substr(6, 2));
        }
        category.levels.push_back(std::move(record));
    }
    return category;
}

}  // namespace huebook
