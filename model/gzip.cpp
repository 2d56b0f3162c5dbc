#include "model/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace huebook {

std::optional<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> packed,
                                                std::size_t limit, std::string* why) {
    const auto failure = [why](std::string reason) -> std::optional<std::vector<std::uint8_t>> {
        if (why != nullptr)
            *why = std::move(reason);
        return std::nullopt;
    };
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return failure("cannot start inflating");
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    std::vector<std::uint8_t> out;
    // The stream's last four bytes give its unpacked size (mod 2^32): taken as a hint, never
    // above the limit, it spares the doubling copies of a growing vector and their peak.
    if (packed.size() >= 18) {
        const std::uint8_t* size = packed.data() + packed.size() - 4;
        const std::size_t hint = std::uint32_t{size[0]} | std::uint32_t{size[1]} << 8 |
                                 std::uint32_t{size[2]} << 16 | std::uint32_t{size[3]} << 24;
        out.reserve(std::min(hint, limit));
    }
    std::vector<std::uint8_t> chunk(1 << 16);
    int status = Z_OK;
    bool overLimit = false;
    bool cut = false;
    while (status == Z_OK) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const std::size_t produced = chunk.size() - stream.avail_out;
        // Stops before keeping a byte past the limit, however far the stream would go on.
        if (produced > limit - out.size()) {
            overLimit = true;
            break;
        }
        out.insert(out.end(), chunk.data(), chunk.data() + produced);
        // Input used up but the stream not ended: it was cut short.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            cut = true;
            break;
        }
    }
    inflateEnd(&stream);
    if (overLimit)
        return failure("unpacks to more than " + std::to_string(limit) + " bytes");
    if (cut || status == Z_BUF_ERROR)
        return failure("ends before its gzip stream does");
    if (status != Z_STREAM_END)
        return failure("is not a sound gzip stream");
    return out;
}

std::vector<std::uint8_t> gzipBytes(std::span<const std::uint8_t> bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    gz_header header{};  // time 0, no name: reproducible output
    header.os = 3;       // Unix, whatever machine builds it
    deflateSetHeader(&stream, &header);
    // The bound is asked for after the settings and header are in place, since it depends on them.
    // The single Z_FINISH call needs room for the entire stream.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 64);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

bool looksGzipped(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

}  // namespace huebook
