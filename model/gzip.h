#pragma once
// gzip streams, as downloaded pictures travel: inflate with a size limit, and
// deflate with a fixed header (no time stamp, no file name) so the same input
// always gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace huebook {

// The inflated bytes, or nothing when the stream is broken, ends early, or
// would inflate to more than limit bytes.
std::optional<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> packed,
                                                std::size_t limit);

// A gzip stream of the bytes at the best compression.
std::vector<std::uint8_t> gzipBytes(std::span<const std::uint8_t> bytes);

// Whether the bytes start like a gzip stream.
bool looksGzipped(std::span<const std::uint8_t> bytes);

}  // namespace huebook
