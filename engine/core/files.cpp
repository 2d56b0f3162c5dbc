/*
 * Reads files whole, moves them aside under a free name and replaces them through a temporary
 * neighbour. The byte and text forms share one path each way: readBytes copies what readText
 * returns, and writeTextAtomically hands its characters to writeAtomically as bytes. Failure comes
 * back as an empty optional, a status or false, and only the writing side logs it. Writes to one
 * target share one temporary name, so they must not overlap.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine::files {
namespace fs = std::filesystem;

std::optional<std::string> readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses keep this from parsing as a function declaration. An empty file gives
    // an empty string, which still counts as a value.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return text;
}

ReadResult readTextChecked(const fs::path& path) {
    ReadResult result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either. Other errors, such as EACCES, may hide real data and count as Failed.
        if (errno == ENOENT || errno == ENOTDIR) {
            result.status = ReadResult::Status::Missing;
        } else {
            result.status = ReadResult::Status::Failed;
            result.error = std::strerror(errno);
        }
        return result;
    }
    char buffer[1 << 16];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt the read before any byte arrives; the same read is simply tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.status = ReadResult::Status::Failed;
            result.error = std::strerror(errno);
            // Drops what earlier rounds read, so a Failed result never carries part of a file.
            result.text.clear();
            break;
        }
        if (n == 0) {
            result.status = ReadResult::Status::Read;
            break;
        }
        // A read may return less than the buffer holds, so only n bytes count. A file of 150000
        // bytes takes at least three reads, plus one that returns 0 and ends the loop.
        result.text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

std::optional<fs::path> setAside(const fs::path& path, std::string_view suffix,
                                 std::error_code& ec) {
    ec.clear();
    // For "a.json" and the suffix ".bad" the names tried are "a.json.bad", "a.json.bad.1" and so
    // on up to "a.json.bad.9999".
    for (int number = 0; number < 10000; ++number) {
        // Built as one string: GCC 12 at -O3 warns falsely on "." + to_string.
        std::string name = path.string();
        name.append(suffix);
        if (number > 0) {
            name.push_back('.');
            name.append(std::to_string(number));
        }
        const fs::path aside(name);
        // link() fails when the name is taken, so an older copy is never replaced;
        // the original name is removed only once the new one holds the data.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            if (::unlink(path.c_str()) == 0)
                return aside;
            // errno is saved before the next unlink can change it. Dropping the new link leaves
            // the file under its original name alone.
            ec.assign(errno, std::generic_category());
            ::unlink(aside.c_str());
            return std::nullopt;
        }
        if (errno == EEXIST)
            continue;
        // Where hard links are not supported, a checked rename does the same job.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) {
            // A rename replaces an existing file without an error, so a taken name has to be
            // skipped first.
            if (fs::exists(aside, ec))
                continue;
            if (ec)
                return std::nullopt;
            fs::rename(path, aside, ec);
            if (ec)
                return std::nullopt;
            return aside;
        }
        ec.assign(errno, std::generic_category());
        return std::nullopt;
    }
    ec = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> readBytes(const fs::path& path) {
    auto text = readText(path);
    if (!text)
        return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

fs::path temporaryPathFor(const fs::path& path) {
    fs::path tmp = path;
    // Appends to the file name without a separator: "a/b.json" becomes "a/b.json.tmp". Staying in
    // the same folder matters, as a rename cannot cross file systems.
    tmp += ".tmp";
    return tmp;
}

namespace {

bool fail(const fs::path& path, const char* what) {
    log::error(str("[Files] Could not write ", path.string(), ": ", what, " (",
                   std::strerror(errno), ")"));
    return false;
}

}  // namespace

bool writeAtomically(const fs::path& path, std::span<const std::uint8_t> data) {
    std::error_code ec;
    // A bare file name has no parent to create. The error code is not looked at, because a folder
    // that is still missing makes the open below fail, and that is logged.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    fs::path tmp = temporaryPathFor(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(path, "open");
    std::size_t written = 0;
    // write may accept only part of the data, so each round continues after the bytes already
    // taken. Empty data skips the loop and produces an empty file.
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail(path, "write");
        }
        written += static_cast<std::size_t>(n);
    }
    // The contents must be on disk before the rename, or a crash could leave the target's name on
    // incomplete data. close is checked too, since it can report a late write error.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return fail(path, "flush");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return fail(path, "rename");
    }
    // Make the rename itself durable.
    fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    // A folder that cannot be opened does not fail the write, as the new contents are already in
    // place under the target's name.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool writeTextAtomically(const fs::path& path, std::string_view text) {
    return writeAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace engine::files
