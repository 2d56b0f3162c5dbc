/*
 * Picks the folder for written data by trying sources from most to least explicit, and parses the
 * command-line flags this needs. An empty value counts as not given at each step, so the search
 * moves on to the next source.
 */
#include "engine/core/data_folder.h"

#include <cstdlib>

namespace engine {
namespace fs = std::filesystem;

std::string_view findFlagValue(std::span<const char* const> args, std::string_view name) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i] ? args[i] : "";
        if (arg == name && i + 1 < args.size() && args[i + 1])
            return args[i + 1];
        // The character after the name must be '=': "--data-dir=/tmp/a" gives "/tmp/a", while
        // "--data-dirs=x" is not a match.
        if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
            return arg.substr(name.size() + 1);
        }
    }
    return {};
}

bool hasFlag(std::span<const char* const> args, std::string_view name) {
    for (const char* arg : args) {
        if (arg && std::string_view(arg) == name)
            return true;
    }
    // Catches the "--name=VALUE" form; "--name=" with nothing after it reads as absent.
    return !findFlagValue(args, name).empty();
}

fs::path resolveDataFolder(std::span<const char* const> args) {
    if (auto flag = findFlagValue(args, kDataFolderFlag); !flag.empty())
        return fs::path(flag);
    if (const char* env = std::getenv(std::string(kDataFolderVariable).c_str()); env && *env) {
        return fs::path(env);
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return fs::path(xdg) / "huebook";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / "huebook";
    }
    // Without HOME the folder depends on the directory the process was started in.
    return fs::current_path() / "huebook-data";
}

}  // namespace engine
