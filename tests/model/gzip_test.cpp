/*
 * Checks that gzip packing and unpacking are exact inverses, that equal input packs to equal
 * bytes, and that unpacking stops at the caller's byte limit. Failures are tested first as a
 * missing result, then by the reason written through the optional third argument.
 */
#include "model/gzip.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "hostile_level_files.h"
#include "model/level_file.h"

namespace {
using namespace huebook;

TEST(Gzip, RoundTripIsExactAndTheSameInputAlwaysPacksTheSame) {
    std::vector<std::uint8_t> bytes(100000);
    // The values wrap at 256, so the input runs from 0 to 255 over and over.
    std::iota(bytes.begin(), bytes.end(), 0);
    auto packed = gzipBytes(bytes);
    EXPECT_TRUE(looksGzipped(packed));
    EXPECT_EQ(packed, gzipBytes(bytes));
    EXPECT_EQ(gunzip(packed, bytes.size()), bytes);
}

TEST(Gzip, BrokenShortOrOversizedStreamsGiveNothing) {
    std::vector<std::uint8_t> bytes(5000, 7);
    auto packed = gzipBytes(bytes);
    auto cut = packed;
    cut.resize(cut.size() / 2);
    std::vector<std::uint8_t> notGzip{1, 2, 3, 4};
    EXPECT_FALSE(gunzip(cut, 1 << 20));
    EXPECT_FALSE(gunzip(notGzip, 1 << 20));
    // One byte short of the 5000 needed. The round trip above passes the exact size, so a limit
    // equal to the output is accepted.
    EXPECT_FALSE(gunzip(packed, bytes.size() - 1)) << "over the limit";
    EXPECT_FALSE(looksGzipped(notGzip));
}

TEST(Gzip, EachFailureSaysWhy) {
    std::vector<std::uint8_t> bytes(5000, 7);
    auto packed = gzipBytes(bytes);
    auto cut = packed;
    cut.resize(cut.size() / 2);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        std::size_t limit;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"cut short", cut, 1 << 20, "ends before its gzip stream does"},
        {"not gzip", {1, 2, 3, 4}, 1 << 20, "is not a sound gzip stream"},
        {"over the limit", packed, bytes.size() - 1, "unpacks to more than 4999 bytes"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(gunzip(c.stream, c.limit, &why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
}

TEST(Gzip, ASmallStreamOfAHugeLevelFileStopsAtTheLargestAPictureCanNeed) {
    const std::vector<std::uint8_t> bomb = test::manyRegionsGzipBomb();
    // The packed stream is under 1 MiB, so its own size gives no hint of the 8.3 million regions
    // it declares.
    EXPECT_LT(bomb.size(), 1U << 20);
    std::string why;
    EXPECT_FALSE(gunzip(bomb, kMaxLevelFileBytes, &why));
    EXPECT_EQ(why, "unpacks to more than " + std::to_string(kMaxLevelFileBytes) + " bytes");
}

}  // namespace
