#pragma once
// The pictures a player made from images of their own: their files in the data folder (the
// same pictures/, lines/ and thumbnails/ as downloaded pictures, see content_paths.h) and the
// list of them, {data}/data/my_pictures.json, which becomes the "My pictures" category of the
// library. A broken list is set aside with a log line; the pictures' files are never touched by
// reading it. Main thread, or one import at a time on a worker.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"

namespace huebook {
namespace authoring {
struct ImportedPicture;
}

inline constexpr const char* kMyPicturesCategory = "My pictures";
inline constexpr const char* kMyPicturesFileName = "my_pictures.json";

struct MyPicture {
    std::string name;   // file-safe id, "my_..."
    std::string title;  // what the player called it: the file's name
    std::string date;   // made on, "yyyyMMdd"
};

// The list in the data folder, oldest first; empty when there is none.
std::vector<MyPicture> loadMyPictures(const std::filesystem::path& dataFolder);

// The outcome of keeping an imported picture.
struct KeptPicture {
    std::string name;   // its id, when kept
    std::string error;  // else why not, in plain words
    bool ok() const { return error.empty(); }
};

// Writes the picture's files (each to a temporary name, then renamed) and adds it to the list
// under a new name made from the title; nothing is added when a file cannot be written.
KeptPicture keepMyPicture(const std::filesystem::path& dataFolder,
                          const authoring::ImportedPicture& picture, std::string_view title,
                          std::string_view date);

// The catalogue records of the list, as the library shows them: category "My pictures",
// newest first, each picture's files already in the data folder.
JsonCategoryData myPicturesCategory(const std::vector<MyPicture>& pictures);

}  // namespace huebook
