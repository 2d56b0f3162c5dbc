#pragma once
// The log a player can attach to a report: every log line, whatever the
// terminal switch says, appended to {data}/logs/huebook.log.
//
// When the next line would take the file past the size limit, the file
// becomes huebook.1.log (replacing the one before) and a new one starts, so
// the current file and the one before are all that is kept. Each line is
// written whole and flushed, from whichever thread logs. A file that cannot
// be opened or written is named once on standard error and the game goes on
// without it. The file holds exactly the log lines, and no code logs
// credentials (tickets, passwords, keys), so it holds none either.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace engine::log {

inline constexpr std::string_view kLogFolder = "logs";
inline constexpr std::string_view kLogFileName = "huebook.log";
inline constexpr std::string_view kPreviousLogFileName = "huebook.1.log";
inline constexpr std::uintmax_t kLogFileLimit = 2 * 1024 * 1024;

class FileLog {
public:
    // Creates folder where needed and appends from now on; limit is in bytes.
    explicit FileLog(const std::filesystem::path& folder, std::uintmax_t limit = kLogFileLimit);
    ~FileLog();
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    // folder/huebook.log.
    const std::filesystem::path& path() const;
    // False when the file could not be opened.
    bool isOpen() const;

private:
    struct Sink;
    // Shared with the listener, which another thread may still be running
    // while this goes.
    std::shared_ptr<Sink> sink_;
    int listenerId_ = 0;
};

}  // namespace engine::log
