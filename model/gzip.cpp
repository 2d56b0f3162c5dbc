/*
 * Inflates and deflates whole gzip streams in memory through zlib. Inflating goes by way of a 64
 * KiB chunk so the limit can be checked as the output grows; deflating is a single call into a
 * buffer sized beforehand.
 */
#include "model/gzip.h"

#include <zlib.h>

namespace huebook {

std::optional<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> packed,
                                                std::size_t limit) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper; a bare zlib stream is
    // refused.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> chunk(1 << 16);
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        // Only the filled part of the chunk is appended: with 65000 of 65536 bytes still free,
        // that is 536. The limit is tested afterwards, so out may briefly exceed it by up to one
        // chunk.
        out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
        if (out.size() > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        // Input used up but the stream not ended: it was cut short.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            status = Z_DATA_ERROR;
    }
    // Failures inside the loop break instead of returning, so that zlib's state is released here
    // on each path.
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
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
