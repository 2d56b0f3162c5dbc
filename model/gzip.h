#pragma once
// gzip streams, as downloaded pictures travel: inflate with a size limit, and
// deflate with a fixed header (no time stamp, no file name) so the same input
// always gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace huebook {

// The inflated bytes, or nothing when the stream is broken, ends early, or
// would inflate to more than limit bytes; inflating stops at the limit, so a
// small stream cannot swell in memory. why, when given, gets the reason.
std::optional<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> packed,
                                                std::size_t limit, std::string* why = nullptr);

// A gzip stream of the bytes at the best compression.
std::vector<std::uint8_t> gzipBytes(std::span<const std::uint8_t> bytes);

// Whether the bytes start like a gzip stream.
bool looksGzipped(std::span<const std::uint8_t> bytes);

}  // namespace huebook
