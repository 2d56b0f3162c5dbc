#pragma once
// Where the game keeps what it writes: one folder per user, never shared by
// two runs that ask for different ones.
//
// Chosen in this order: the "--data-dir PATH" (or "--data-dir=PATH") flag, the
// HUEBOOK_DATA_DIR environment variable, $XDG_DATA_HOME/huebook, and finally
// ~/.local/share/huebook.

#include <filesystem>
#include <span>
#include <string_view>

namespace engine {

inline constexpr std::string_view kDataFolderFlag = "--data-dir";
inline constexpr std::string_view kDataFolderVariable = "HUEBOOK_DATA_DIR";

// Resolves the folder from the arguments and the environment; does not create it.
std::filesystem::path resolveDataFolder(std::span<const char* const> args);

// The value of "--name VALUE" or "--name=VALUE" in the arguments, if present.
std::string_view findFlagValue(std::span<const char* const> args, std::string_view name);
bool hasFlag(std::span<const char* const> args, std::string_view name);

}  // namespace engine
