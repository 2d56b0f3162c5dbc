#pragma once
// One image showing a category's pictures side by side, for makers judging the library.

#include <filesystem>
#include <string>
#include <vector>

namespace huebook::tools {

// One picture on the sheet: its two thumbnails and its caption.
struct ContactSheetEntry {
    std::string name;
    int colors = 0;
    int regions = 0;
    std::filesystem::path coloredThumbnail;
    std::filesystem::path lineThumbnail;
};

// Draws the sheet (coloured and uncoloured thumbnail per picture, the name, colours and regions
// beneath, the title on top) with the font at fontFile and writes it as PNG. Returns an error
// text, empty on success.
std::string drawContactSheet(const std::string& title,
                             const std::vector<ContactSheetEntry>& entries,
                             const std::filesystem::path& fontFile,
                             const std::filesystem::path& out);

}  // namespace huebook::tools
