/*
 * Appends JSON entries as single lines to a journal file and moves that file aside when the next
 * line would take it past a limit. Each write stamps the entry with the time, dumps it, checks the
 * size, then opens, appends and flushes, so no stream stays open between calls. The paths are
 * fixed at construction, and an empty one makes every write return at once.
 */
#include "gameops/analytics/event_journal.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

namespace huebook {

namespace fs = std::filesystem;

namespace {

// "2027-01-04T05:06:07Z" of the engine's wall clock.
std::string utcText() {
    // Without a current engine there is no clock to ask; the entry is then still written, with an
    // empty time.
    engine::Engine* engine = engine::Engine::currentOrNull();
    if (!engine)
        return {};
    const engine::CalendarDate d = engine::calendarDate(engine->clock().utcNow());
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", d.year, d.month, d.day,
                  d.hour, d.minute, d.second);
    return text;
}

}  // namespace

fs::path EventJournal::fileIn(const fs::path& dataFolder) {
    return dataFolder / "analytics" / "events.jsonl";
}

fs::path EventJournal::previousFileIn(const fs::path& dataFolder) {
    return dataFolder / "analytics" / "events.1.jsonl";
}

EventJournal::EventJournal(fs::path dataFolder, std::uintmax_t limit) : limit_(limit) {
    // Without a data folder (an engine kept in memory) nothing is written.
    if (dataFolder.empty())
        return;
    file_ = fileIn(dataFolder);
    previous_ = previousFileIn(dataFolder);
}

void EventJournal::write(const nlohmann::ordered_json& entry) {
    if (file_.empty())
        return;
    // Anything that cannot be told as UTF-8 is replaced rather than refused.
    nlohmann::ordered_json stamped = {{"time", utcText()}};
    // Copied after the stamp so the time stays in front; an entry with a "time" key of its own
    // replaces the stamped value.
    for (const auto& [key, value] : entry.items())
        stamped[key] = value;
    std::string line =
        stamped.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    const std::uintmax_t size = fs::file_size(file_, ec);
    // A missing file sets ec and skips the rotation. With a limit of 100 and 90 bytes on disk, a
    // line of 10 still fits and one of 11 rotates; an empty file takes even an oversized line.
    if (!ec && size > 0 && size + line.size() > limit_) {
        fs::rename(file_, previous_, ec);
        if (ec && !failureLogged_) {
            engine::log::warning("[EventJournal] Could not rotate the journal: " + ec.message());
            failureLogged_ = true;
        }
    }
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    out << line;
    out.flush();
    if (!out && !failureLogged_) {
        engine::log::error("[EventJournal] Could not write the journal in " +
                           file_.parent_path().string());
        failureLogged_ = true;
    }
}

}  // namespace huebook
