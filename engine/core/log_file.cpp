/*
 * Appends every log line to a file with a UTC timestamp and rotates it by size. FileLog opens a
 * Sink and registers a listener that shares it; from then on each logged line reaches Sink::write,
 * which takes the mutex, rotates if needed, then writes and flushes. After a failure the file
 * pointer is null and later lines are dropped.
 */
#include "engine/core/log_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace engine::log {
namespace fs = std::filesystem;

namespace {

// "2027-01-04T02:19:22.123Z ": UTC, always the same width.
std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Milliseconds within the current second: a count of 5123 since the epoch leaves 123.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    // The _r form fills a local struct, where gmtime would share one buffer between logging
    // threads.
    gmtime_r(&seconds, &utc);
    char text[80] = {};
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(millis));
    return text;
}

}  // namespace

// open, rotate and fail take no lock themselves: write calls them with the mutex held, and the
// constructor calls open before any listener exists.
struct FileLog::Sink {
    std::mutex mutex;
    fs::path path;
    fs::path previous;
    std::uintmax_t limit = 0;
    std::uintmax_t size = 0;
    std::FILE* file = nullptr;
    bool failed = false;

    ~Sink() {
        if (file)
            std::fclose(file);
    }

    // Standard error only: logging from here would come back to this sink.
    void fail(std::string_view what) {
        if (!failed) {
            std::fprintf(stderr, "error: [FileLog] %.*s %s; the log file is not written\n",
                         static_cast<int>(what.size()), what.data(), path.string().c_str());
        }
        failed = true;
        if (file)
            std::fclose(file);
        file = nullptr;
    }

    void open() {
        file = std::fopen(path.c_str(), "ab");
        if (!file) {
            fail("Cannot open");
            return;
        }
        std::error_code error;
        // Append mode keeps lines from earlier runs, so their bytes must count towards the limit.
        const std::uintmax_t existing = fs::file_size(path, error);
        size = error ? 0 : existing;
    }

    void rotate() {
        std::fclose(file);
        file = nullptr;
        std::error_code error;
        fs::rename(path, previous, error);
        if (error) {
            // Keep the size bound even when the old file cannot move aside.
            fs::remove(path, error);
        }
        open();
    }

    void write(Level level, std::string_view message) {
        std::string line = timestamp();
        line += prefixFor(level);
        line += message;
        line += '\n';
        std::lock_guard lock(mutex);
        if (!file)
            return;
        // With a limit of 100 and 80 bytes in the file, a line of 30 rotates first, as 110 is
        // over. An empty file takes even a line longer than the limit, since rotating would not
        // make it fit.
        if (size > 0 && size + line.size() > limit) {
            rotate();
            // The reopening inside rotate can fail, which leaves no file to write to.
            if (!file)
                return;
        }
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size() ||
            std::fflush(file) != 0) {
            fail("Cannot write");
            return;
        }
        size += line.size();
    }
};

FileLog::FileLog(const fs::path& folder, std::uintmax_t limit) : sink_(std::make_shared<Sink>()) {
    sink_->path = folder / kLogFileName;
    sink_->previous = folder / kPreviousLogFileName;
    sink_->limit = limit;
    std::error_code error;
    fs::create_directories(folder, error);
    sink_->open();
    // Without an open file no listener is added, and listenerId_ stays 0, which the destructor
    // takes as nothing to remove.
    if (!sink_->file)
        return;
    // The lambda holds its own reference to the sink, so a call still running when FileLog is
    // destroyed keeps a valid file and mutex.
    listenerId_ = addListener(
        [sink = sink_](Level level, std::string_view message) { sink->write(level, message); });
}

FileLog::~FileLog() {
    if (listenerId_)
        removeListener(listenerId_);
}

const fs::path& FileLog::path() const {
    return sink_->path;
}

bool FileLog::isOpen() const {
    // The lock is needed because a logging thread may be rotating or closing the file. The answer
    // also turns false after a failed write.
    std::lock_guard lock(sink_->mutex);
    return sink_->file != nullptr;
}

}  // namespace engine::log
