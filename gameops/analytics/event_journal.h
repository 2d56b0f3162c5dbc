#pragma once
// The event journal: every analytics event, user property, screen view and
// revenue the outside services were handed, one JSON object per line, in
// "analytics/events.jsonl" in the data folder. When the file would grow past
// its limit it is moved to "events.1.jsonl" (replacing the one before), so
// the journal keeps the latest two files' worth. Credentials never reach it:
// the services write names and values only. Main thread only.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>

namespace huebook {

class EventJournal {
public:
    static constexpr std::uintmax_t kDefaultLimit = 1024 * 1024;

    // An empty folder keeps no journal.
    explicit EventJournal(std::filesystem::path dataFolder, std::uintmax_t limit = kDefaultLimit);

    // Appends one entry as one line, with the moment (UTC) in front; a failed
    // write is logged once per run.
    void write(const nlohmann::ordered_json& entry);

    const std::filesystem::path& file() const { return file_; }
    static std::filesystem::path fileIn(const std::filesystem::path& dataFolder);
    static std::filesystem::path previousFileIn(const std::filesystem::path& dataFolder);

private:
    std::filesystem::path file_;
    std::filesystem::path previous_;
    std::uintmax_t limit_;
    bool failureLogged_ = false;
};

}  // namespace huebook
