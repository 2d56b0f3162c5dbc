/*
 * Reads whole files and replaces them in one step. Both text and byte writes go through
 * writeAtomically, which fills a temporary file, flushes it, renames it over the target and then
 * syncs the folder. The order matters: renaming before the flush could leave the new name on
 * incomplete data after a crash.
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
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return text;
}

std::optional<std::vector<std::uint8_t>> readBytes(const fs::path& path) {
    auto text = readText(path);
    if (!text)
        return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

fs::path temporaryPathFor(const fs::path& path) {
    fs::path tmp = path;
    // Appends to the file name, so "save.json" becomes "save.json.tmp" in the same folder. A
    // rename is atomic only within one file system.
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
    // Errors are not checked here; if the folder could not be made, the open below fails and
    // reports it.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    fs::path tmp = temporaryPathFor(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(path, "open");
    std::size_t written = 0;
    while (written < data.size()) {
        // write may take only part of the data. If 4096 of 10000 bytes go out, the next call
        // starts at offset 4096 with 5904 left.
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            // A signal interrupted the call before anything was written, so it is simply repeated.
            if (errno == EINTR)
                continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return fail(path, "write");
        }
        written += static_cast<std::size_t>(n);
    }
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
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is not a failure, since the new contents are already in
    // place.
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
