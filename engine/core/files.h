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
#include <vector>

namespace engine::files {

// The file's contents, or nothing when it is missing or unreadable.
std::optional<std::string> readText(const std::filesystem::path& path);
std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);

// Writes atomically, creating parent folders; false (and a log line) on failure.
bool writeAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data);
bool writeTextAtomically(const std::filesystem::path& path, std::string_view text);

// The temporary name a write uses before its rename.
std::filesystem::path temporaryPathFor(const std::filesystem::path& path);

}  // namespace engine::files
