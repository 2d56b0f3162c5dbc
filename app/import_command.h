#pragma once
// `huebook --import FILE`: makes a picture of the player's own image and keeps it in the data
// folder's "My pictures", with no window; the game shows it at its next start.

#include <filesystem>
#include <string_view>

namespace huebook {

inline constexpr std::string_view kImportFlag = "--import";

// Imports the file into the data folder; prints one line saying what happened. The exit
// status: 0 when the picture was kept, 1 when the file was refused or could not be kept.
int runImportCommand(const std::filesystem::path& file, const std::filesystem::path& dataFolder);

}  // namespace huebook
