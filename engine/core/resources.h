#pragma once
// What ships with the game, loaded by path from the assets folder, and prefabs:
// builder functions registered under a resource path and instantiated on demand.
//
// A resource path is relative, uses "/", and may leave out the extension
// ("Data/daily" finds "Data/daily.json" or "Data/daily.txt"; an exact name wins,
// then the first match in name order). Paths that could leave the assets folder
// (absolute, "..", backslashes) are refused, since some arrive from downloads.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

class Resources {
public:
    explicit Resources(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }
    // The file a resource path names, or nothing when there is none or the path is unsafe.
    std::optional<std::filesystem::path> resolve(std::string_view path) const;
    bool exists(std::string_view path) const { return resolve(path).has_value(); }
    std::optional<std::string> loadText(std::string_view path) const;
    std::optional<std::vector<std::uint8_t>> loadBytes(std::string_view path) const;

    // Prefabs. The builder fills a fresh node named after the path's last part;
    // life-cycle calls begin once the whole prefab is built.
    using PrefabBuilder = std::function<void(Node& root)>;
    void registerPrefab(std::string path, PrefabBuilder builder);
    bool hasPrefab(std::string_view path) const { return prefabs_.contains(path); }
    // The new node under parent, or null (and a log line) for an unknown path.
    Node* instantiate(std::string_view path, Node& parent) const;

    // Whether a resource path stays inside the assets folder.
    static bool isSafePath(std::string_view path);

private:
    std::filesystem::path folder_;
    std::map<std::string, PrefabBuilder, std::less<>> prefabs_;
};

// Finds the assets folder: the "--assets-dir" flag, the HUEBOOK_ASSETS_DIR
// variable, "assets" beside or above the executable, then the given fallback.
std::filesystem::path resolveAssetsFolder(std::span<const char* const> args,
                                          const std::filesystem::path& fallback);

}  // namespace engine
