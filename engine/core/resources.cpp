/*
 * Maps resource paths to files under one folder and prefab paths to builder functions. Both
 * loaders go through resolve(), which checks the path before it looks on disk. A separate function
 * picks the assets folder at start-up.
 */
#include "engine/core/resources.h"

#include <unistd.h>
#include <algorithm>
#include <cstdlib>

#include "engine/core/data_folder.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {
namespace fs = std::filesystem;

Resources::Resources(fs::path folder) : folder_(std::move(folder)) {}

bool Resources::isSafePath(std::string_view path) {
    // Joining an absolute path to the folder would replace the folder altogether.
    if (path.empty() || path.front() == '/')
        return false;
    if (path.find('\\') != std::string_view::npos)
        return false;
    if (path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        // Only a whole part equal to ".." is refused: "a/../b" fails at its second part, while
        // "a..b" passes.
        if (path.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> Resources::resolve(std::string_view path) const {
    if (!isSafePath(path)) {
        log::error(str("[Resources] Refused the resource path \"", path, "\""));
        return std::nullopt;
    }
    std::error_code ec;
    fs::path exact = folder_ / fs::path(path);
    if (fs::is_regular_file(exact, ec))
        return exact;
    // No exact file: the first file in that folder whose name without extension matches.
    fs::path dir = exact.parent_path();
    // Only the last extension is dropped when comparing: "daily" matches "daily.json" but not
    // "daily.v2.json", whose stem is "daily.v2".
    std::string stem = exact.filename().string();
    if (!fs::is_directory(dir, ec))
        return std::nullopt;
    std::vector<fs::path> matches;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec) && entry.path().stem().string() == stem) {
            matches.push_back(entry.path());
        }
    }
    if (matches.empty())
        return std::nullopt;
    // Directory order is unspecified, so sorting makes the choice repeatable: "daily.json" comes
    // before "daily.txt".
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    auto file = resolve(path);
    if (!file)
        return std::nullopt;
    return files::readText(*file);
}

std::optional<std::vector<std::uint8_t>> Resources::loadBytes(std::string_view path) const {
    auto file = resolve(path);
    if (!file)
        return std::nullopt;
    return files::readBytes(*file);
}

void Resources::registerPrefab(std::string path, PrefabBuilder builder) {
    // Registering a path again replaces its builder.
    prefabs_.insert_or_assign(std::move(path), std::move(builder));
}

Node* Resources::instantiate(std::string_view path, Node& parent) const {
    auto it = prefabs_.find(path);
    if (it == prefabs_.end()) {
        log::error(str("[Resources] No prefab is registered under \"", path, "\""));
        return nullptr;
    }
    // "UI/Popup" gives "Popup"; a path without a slash is used whole.
    std::string_view name =
        path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    Node& root = parent.createChild(std::string(name));
    parent.engine().buildDeferred(root, it->second);
    return &root;
}

fs::path resolveAssetsFolder(std::span<const char* const> args, const fs::path& fallback) {
    if (auto flag = findFlagValue(args, "--assets-dir"); !flag.empty())
        return fs::path(flag);
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("HUEBOOK_ASSETS_DIR"); env && *env)
        return fs::path(env);
    std::error_code ec;
    // On Linux this link names the running executable. If it cannot be read, the search is skipped
    // and the fallback is used.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path dir = exe.parent_path();
        // Tries at most four folders, starting with the executable's own, and stops before the
        // root. For /game/build/bin/app it looks in /game/build/bin, /game/build and /game.
        for (int level = 0; level < 4 && !dir.empty() && dir != dir.root_path();
             ++level, dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets", ec))
                return dir / "assets";
        }
    }
    return fallback;
}

}  // namespace engine
