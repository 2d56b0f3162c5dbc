#pragma once
// Whole-file reads and crash-safe writes.
//
// A write goes to a temporary file beside the target, is flushed to disk and
// then renamed over the target, so a crash at any point leaves either the old
// contents or the new ones, never a half-written file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine::files {

// The file's contents, or nothing when it is missing or unreadable.
std::optional<std::string> readText(const std::filesystem::path& path);
std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);

// A read that tells a missing file from one that is there but cannot be read
// (no permission, an I/O error, a folder in its place): only the first means
// "no data"; the second holds data that must not be written over.
struct ReadResult {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    std::string text;   // the contents when Read
    std::string error;  // the system's reason when Failed
};
ReadResult readTextChecked(const std::filesystem::path& path);

// Moves the file to "<path><suffix>", or when that is taken to "<path><suffix>.1",
// ".2", ..., never replacing a file already there; the name it now has, or
// nothing (ec set) when it could not be moved.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& path,
                                              std::string_view suffix, std::error_code& ec);

// Writes atomically, creating parent folders; false (and a log line) on failure.
bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data);
bool writeTextAtomically(const std::filesystem::path& path, std::string_view text);

// The temporary name a write uses before its rename.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path);

}  // namespace engine::files
