/*
 * Packs byte buffers and unpacks them again, checking that good streams come back exactly and that
 * bad ones yield no value.
 */
#include "model/gzip.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {
using namespace huebook;

TEST(Gzip, RoundTripIsExactAndTheSameInputAlwaysPacksTheSame) {
    std::vector<std::uint8_t> bytes(100000);
    // The values wrap at 256, so the buffer repeats 0 to 255.
    std::iota(bytes.begin(), bytes.end(), 0);
    auto packed = gzipBytes(bytes);
    EXPECT_TRUE(looksGzipped(packed));
    EXPECT_EQ(packed, gzipBytes(bytes));
    // The second argument limits the unpacked size; exactly that size is still allowed.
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
    EXPECT_FALSE(gunzip(packed, bytes.size() - 1)) << "over the limit";
    EXPECT_FALSE(looksGzipped(notGzip));
}

}  // namespace
