#include "engine/core/preferences.h"

#include <system_error>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {
namespace fs = std::filesystem;

// File layout: {"ints": {...}, "floats": {...}, "strings": {...}}, so a value
// keeps its type across runs and a getInt on a string key gets the fallback.

// Reads one section into values_. A value that does not read exactly as the
// section's type (1e300 in "ints", say) drops that key alone, and a section
// that is no object drops that section, each with a log line: the other values
// stay, and the next save writes the file without what was dropped.
template <class T>
void Preferences::readSection(const json::Json& root, const char* name) {
    auto section = root.find(name);
    if (section == root.end())
        return;
    if (!section->is_object()) {
        log::error(str("[Preferences] \"", name, "\" in ", file_.string(),
                       " is not an object; its values are dropped"));
        dirty_ = true;
        return;
    }
    for (const auto& [key, value] : section->items()) {
        auto read = json::read<T>(value);
        if (!read) {
            log::error(str("[Preferences] \"", key, "\" in \"", name, "\" of ", file_.string(),
                           " holds a ", value.type_name(),
                           " that does not read as this kind of value; the key "
                           "is dropped"));
            dirty_ = true;
            continue;
        }
        values_[key] = std::move(*read);
    }
}

Preferences::Preferences(fs::path file) : file_(std::move(file)) {
    load();
}

void Preferences::load() {
    files::ReadResult file = files::readTextChecked(file_);
    if (file.status == files::ReadResult::Status::Missing)
        return;
    if (file.status == files::ReadResult::Status::Failed) {
        // The values may be fine and only out of reach for now: keep the file
        // as it is and never write over it during this run.
        keepFile_ = true;
        log::error(str("[Preferences] Could not read ", file_.string(), " (", file.error,
                       "); starting with no stored values, and values changed in this run are "
                       "not stored"));
        return;
    }
    auto parsed = json::parse(file.text, "Preferences");
    bool ok = parsed && parsed->is_object();
    if (ok) {
        readSection<int>(*parsed, "ints");
        readSection<float>(*parsed, "floats");
        readSection<std::string>(*parsed, "strings");
    }
    if (!ok) {
        values_.clear();
        std::error_code ec;
        if (auto aside = files::setAside(file_, ".corrupt", ec)) {
            log::error(str("[Preferences] ", file_.string(),
                           " is unreadable; starting with no stored values (the file was kept as ",
                           aside->string(), ")"));
        } else {
            // It could not be moved: keep it where it is rather than write over it.
            keepFile_ = true;
            log::error(str("[Preferences] ", file_.string(),
                           " is unreadable and could not be set aside (", ec.message(),
                           "); starting with no stored values, which are not stored in this run"));
        }
    }
}

template <class T>
T Preferences::read(std::string_view key, T fallback) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return fallback;
    // There is no conversion between types: after setInt("volume", 3), getFloat("volume", 0.5f)
    // returns 0.5.
    if (const T* value = std::get_if<T>(&it->second))
        return *value;
    return fallback;
}

int Preferences::getInt(std::string_view key, int fallback) const {
    return read(key, fallback);
}

float Preferences::getFloat(std::string_view key, float fallback) const {
    return read(key, fallback);
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
    return read(key, std::string(fallback));
}

void Preferences::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void Preferences::setFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void Preferences::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    dirty_ = true;
}

bool Preferences::hasKey(std::string_view key) const {
    return values_.contains(key);
}

void Preferences::deleteKey(std::string_view key) {
    // Deleting an unknown key leaves the dirty flag alone, so it causes no write.
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void Preferences::deleteAll() {
    values_.clear();
    dirty_ = true;
}

bool Preferences::save() {
    if (!dirty_ || file_.empty())
        return true;
    if (keepFile_)
        return false;
    json::Json ints = json::Json::object(), floats = json::Json::object(),
               strings = json::Json::object();
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<int>(&value))
            ints[key] = *i;
        if (auto* f = std::get_if<float>(&value))
            floats[key] = *f;
        if (auto* s = std::get_if<std::string>(&value))
            strings[key] = *s;
    }
    json::Json root = {{"ints", ints}, {"floats", floats}, {"strings", strings}};
    if (!json::writeFile(file_, root, 1))
        return false;
    dirty_ = false;
    return true;
}

}  // namespace engine
