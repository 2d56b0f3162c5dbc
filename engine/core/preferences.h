#pragma once
// Small values the game keeps between runs: integers, floats and strings by key.
//
// All of them live in one file, "preferences.json" in the data folder. Changes
// stay in memory until save(), which writes the whole file atomically; the
// engine saves once more when the program ends. A missing file means no values;
// one that is no JSON object is logged, set aside as "preferences.json.corrupt"
// (".corrupt.1", ... when older copies are there) and replaced by an empty set,
// so a bad file never stops the game. A single value of the wrong kind drops
// that key alone (logged); the rest of the file is kept. A file that is there but cannot be read
// (permission, I/O error) is logged and left alone: the run starts with no values and save() never
// writes over it.

#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Preferences {
public:
    Preferences() = default;  // in memory only; save() does nothing
    explicit Preferences(std::filesystem::path file);

    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the file if anything changed since the last save; false on a write
    // error, and (writing nothing) while an unreadable file is kept as it was.
    bool save();
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, float, std::string>;
    void load();
    template <class T>
    void readSection(const nlohmann::json& root, const char* name);
    template <class T>
    T read(std::string_view key, T fallback) const;

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    bool keepFile_ = false;  // the file could not be read: never write over it
};

}  // namespace engine
