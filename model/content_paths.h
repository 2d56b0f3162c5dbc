#pragma once
// Where a picture's files live in the data folder, and which picture names may
// become a file name at all. The one place both rules are written: the content
// store (game/) builds every path through it, and the level loader reads the
// downloaded picture data through it.
//
//   pictures/{name}.txt      a downloaded picture data file (gzip level file)
//   lines/{name}_line.png    the picture's line image
//   thumbnails/{name}.png    the player's coloured copy or a downloaded thumbnail

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace huebook {

enum class ContentKind { PictureData, LineImage, Thumbnail };

// Longer names are refused, so every file name stays within what file systems take.
inline constexpr std::size_t kMaxPictureNameLength = 200;

// Whether the name (from a downloaded catalogue) can become one file in these
// folders: not empty, not "." or "..", no '/', '\\' or NUL, at most
// kMaxPictureNameLength bytes. Logs nothing; callers say what they refused.
bool isSafePictureName(std::string_view name);

// The file of that kind for the name under the data folder; empty when the
// folder is empty or the name is refused.
std::filesystem::path contentPath(const std::filesystem::path& dataFolder, ContentKind kind,
                                  std::string_view name);

}  // namespace huebook
