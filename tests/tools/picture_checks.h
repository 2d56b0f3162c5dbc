#pragma once
// The sealing check of a made picture: in the stored (unwidened) runs, every region is
// 4-connected, no pixel belongs to two regions, and every 4-neighbour of a region pixel is
// either a pixel of the same region or a fully covered pixel (alpha 255) of the picture's line
// image. So no region touches another region, of any colour, or the background, without a
// drawn line between. For the shipped library and for pictures made of a player's own image.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "model/level_file.h"
#include "model/picture_data.h"

namespace huebook::testing {

// The stored runs of every region, in file order, read record by record without widening.
inline std::vector<std::vector<Range>> storedRuns(const std::vector<std::uint8_t>& bytes) {
    BinaryReader reader(bytes);
    reader.readInt32();
    reader.readInt32();
    std::int32_t colors = reader.readInt32();
    std::vector<std::vector<Range>> runs;
    for (std::int32_t c = 0; c < colors && !reader.failed(); ++c) {
        reader.readByte();
        reader.readByte();
        reader.readByte();
        std::int32_t regions = reader.readInt32();
        for (std::int32_t r = 0; r < regions && !reader.failed(); ++r)
            runs.push_back(Region::Deserialize(reader).Ranges);
    }
    return runs;
}

// The region of every pixel of a 2048 x 2048 picture (-1 for none), from its stored runs.
inline std::vector<std::int32_t> pixelOwners(const std::vector<std::vector<Range>>& runs) {
    std::vector<std::int32_t> owner(static_cast<std::size_t>(2048) * 2048, -1);
    for (std::size_t r = 0; r < runs.size(); ++r)
        for (const Range& run : runs[r])
            for (std::int32_t i = run.Start; i < run.End; ++i)
                owner[i] = static_cast<std::int32_t>(r);
    return owner;
}

// Whether the line image (alpha, top row first) fully covers picture pixel i; picture row y is
// image row 2047 - y.
inline bool lineCovers(const std::vector<std::uint8_t>& line, std::int32_t i) {
    constexpr int kSize = 2048;
    return line[static_cast<std::size_t>(kSize - 1 - i / kSize) * kSize + i % kSize] == 255;
}

// bytes: the raw level file of a 2048 x 2048 picture; line: its line image's alpha, top row
// first.
inline void expectSealedAndConnected(const std::vector<std::uint8_t>& bytes,
                                     const std::vector<std::uint8_t>& line) {
    constexpr int kSize = 2048;
    std::vector<std::vector<Range>> runs = storedRuns(bytes);
    std::vector<std::int32_t> owner(static_cast<std::size_t>(kSize) * kSize, -1);
    std::vector<std::int32_t> firstPixel(runs.size(), -1);
    for (std::size_t r = 0; r < runs.size(); ++r)
        for (const Range& run : runs[r]) {
            ASSERT_EQ(run.Start / kSize, (run.End - 1) / kSize) << "run across rows";
            for (std::int32_t i = run.Start; i < run.End; ++i) {
                ASSERT_EQ(owner[i], -1) << "pixel " << i << " in two regions";
                owner[i] = static_cast<std::int32_t>(r);
            }
            if (firstPixel[r] < 0)
                firstPixel[r] = run.Start;
        }
    // The line image's rows run top-down: picture row y is image row kSize - 1 - y.
    auto covered = [&](std::int32_t i) {
        return line[static_cast<std::size_t>(kSize - 1 - i / kSize) * kSize + i % kSize] == 255;
    };
    std::size_t unsealed = 0;
    for (std::int32_t i = 0; i < kSize * kSize; ++i) {
        if (owner[i] < 0)
            continue;
        int x = i % kSize, y = i / kSize;
        std::int32_t around[4] = {x > 0 ? i - 1 : -1, x + 1 < kSize ? i + 1 : -1,
                                  y > 0 ? i - kSize : -1, y + 1 < kSize ? i + kSize : -1};
        for (std::int32_t q : around)
            if (q < 0 || (owner[q] != owner[i] && !covered(q)))
                ++unsealed;
    }
    EXPECT_EQ(unsealed, 0u) << "region pixels touch something other than their region or a line";
    // 4-connected: a flood from each region's first pixel reaches all of its pixels.
    std::vector<std::uint8_t> seen(owner.size(), 0);
    std::vector<std::int32_t> stack;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        std::size_t total = 0, reached = 0;
        for (const Range& run : runs[r])
            total += static_cast<std::size_t>(run.Length());
        stack.assign(1, firstPixel[r]);
        seen[firstPixel[r]] = 1;
        while (!stack.empty()) {
            std::int32_t i = stack.back();
            stack.pop_back();
            ++reached;
            int x = i % kSize, y = i / kSize;
            std::int32_t around[4] = {x > 0 ? i - 1 : -1, x + 1 < kSize ? i + 1 : -1,
                                      y > 0 ? i - kSize : -1, y + 1 < kSize ? i + kSize : -1};
            for (std::int32_t q : around)
                if (q >= 0 && !seen[q] && owner[q] == owner[i]) {
                    seen[q] = 1;
                    stack.push_back(q);
                }
        }
        EXPECT_EQ(reached, total) << "region " << r << " is not 4-connected";
    }
}

}  // namespace huebook::testing
