#pragma once
// Level files made to hurt the reader, as an attacker would send them: a small gzip that
// unpacks to a huge file of millions of regions, a tiny file declaring a tall picture, and files
// whose counts fit their bytes but not the picture. Shared by the tests and the memory benchmark.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/level_file.h"

namespace huebook::test {

// The first bytes of a level file: Width, Height, colour count, and the first colour's red,
// green, blue and region count.
inline BinaryWriter levelFileHead(std::int32_t height, std::int32_t colors, std::int32_t regions) {
    BinaryWriter writer;
    writer.writeInt32(kRangePitch);
    writer.writeInt32(height);
    writer.writeInt32(colors);
    writer.writeByte(200);
    writer.writeByte(100);
    writer.writeByte(50);
    writer.writeInt32(regions);
    return writer;
}

// A 2048 x 2048 picture of one colour with `regions` empty regions (32 bytes each), gzipped
// as it is made, so the unpacked file never sits in memory here. The default is the size of
// the probe that once froze the game: about 260 KB unpacking to 253 MiB, 8.3 million regions.
inline std::vector<std::uint8_t> manyRegionsGzipBomb(std::int32_t regions = 8'300'000) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer(1 << 16);
    const auto pack = [&](const std::vector<std::uint8_t>& bytes, int flush) {
        stream.next_in = const_cast<Bytef*>(bytes.data());
        stream.avail_in = static_cast<uInt>(bytes.size());
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, flush);
            out.insert(out.end(), buffer.data(),
                       buffer.data() + (buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    pack(levelFileHead(kRangePitch, 1, regions).bytes(), Z_NO_FLUSH);
    constexpr std::int32_t kRegionsPerBlock = 4096;
    const std::vector<std::uint8_t> block(kRegionsPerBlock * kRegionRecordMinBytes, 0);
    for (std::int32_t left = regions; left > 0; left -= kRegionsPerBlock) {
        const std::size_t count = left < kRegionsPerBlock ? left : kRegionsPerBlock;
        pack(
            std::vector<std::uint8_t>(block.begin(), block.begin() + count * kRegionRecordMinBytes),
            left <= kRegionsPerBlock ? Z_FINISH : Z_NO_FLUSH);
    }
    if (regions <= 0)
        pack({}, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// 59 bytes declaring a picture 8192 rows tall (the per-pixel tables of such a picture took
// 2 GB): one colour, one region, one run in the last row.
inline std::vector<std::uint8_t> tallLevelFile() {
    constexpr std::int32_t kHeight = 8192;
    BinaryWriter writer = levelFileHead(kHeight, 1, 1);
    for (float bound : {0.0F, 8191.0F, 4.0F, 8192.0F})
        writer.writeFloat(bound);
    writer.writeInt32(1);
    writer.writeInt32((kHeight - 1) * kRangePitch);
    writer.writeInt32((kHeight - 1) * kRangePitch + 4);
    writer.writeFloat(2.0F);
    writer.writeFloat(8191.5F);
    writer.writeInt32(1);
    return writer.bytes();
}

// A picture `height` rows tall whose one colour holds `regions` regions of `runsEach`
// one-pixel runs in row 0: every count fits the bytes that follow, so only the picture's own
// limits can refuse it.
inline std::vector<std::uint8_t> crowdedLevelFile(std::int32_t height, std::int32_t regions,
                                                  std::int32_t runsEach) {
    BinaryWriter writer = levelFileHead(height, 1, regions);
    for (std::int32_t r = 0; r < regions; ++r) {
        for (float bound : {0.0F, 0.0F, 1.0F, 1.0F})
            writer.writeFloat(bound);
        writer.writeInt32(runsEach);
        for (std::int32_t k = 0; k < runsEach; ++k) {
            writer.writeInt32(k % kRangePitch);
            writer.writeInt32(k % kRangePitch + 1);
        }
        writer.writeFloat(0.5F);
        writer.writeFloat(0.5F);
        writer.writeInt32(1);
    }
    return writer.bytes();
}

}  // namespace huebook::test
