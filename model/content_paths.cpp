/*
 * Decides which picture names may become file names and builds the path for each kind of content,
 * answering with an empty path instead of an error.
 */
#include "model/content_paths.h"

#include <string>

namespace huebook {

bool isSafePictureName(std::string_view name) {
    // The explicit length 3 keeps the NUL in the set of refused characters; without it the literal
    // would end there.
    return !name.empty() && name != "." && name != ".." && name.size() <= kMaxPictureNameLength &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::filesystem::path contentPath(const std::filesystem::path& dataFolder, ContentKind kind,
                                  std::string_view name) {
    if (dataFolder.empty() || !isSafePictureName(name))
        return {};
    const std::string file(name);
    switch (kind) {
        case ContentKind::PictureData:
            return dataFolder / "pictures" / (file + ".txt");
        case ContentKind::LineImage:
            return dataFolder / "lines" / (file + "_line.png");
        case ContentKind::Thumbnail:
            return dataFolder / "thumbnails" / (file + ".png");
    }
    return {};
}

}  // namespace huebook
