/*
 * Checks the arithmetic that ties a region to its colour: the lookup table position, the source
 * pixel that encodes it, the colour stored there and the upscale factor for a device. Position and
 * source pixel are computed separately and must agree, or a region would be drawn from another
 * region's entry.
 */
#include "play/picture_lookup.h"

#include <gtest/gtest.h>

#include <string>

namespace huebook {
namespace {

TEST(PictureLookup, LookupIndexIsRowColourPlusOneColumnIndexClamped) {
    struct Case {
        std::int32_t index, colorIndex, expected;
    };
    // The position is (colour + 1) * 256 + index: index 7 of colour 3 gives 4 * 256 + 7 = 1031.
    // Colour 255 would give 65536, one past the end, and is held at 65535.
    for (Case c : {Case{0, 0, 256}, Case{5, 0, 261}, Case{0, 1, 512}, Case{7, 3, 1031},
                   Case{255, 254, 65535}, Case{0, 255, 65535}, Case{10, 300, 65535}}) {
        EXPECT_EQ(GetLookupIndex(c.index, c.colorIndex), c.expected)
            << "index " << c.index << " colour " << c.colorIndex;
    }
}

TEST(PictureLookup, SourcePixelNamesTheTableEntryAndWrapsAt256) {
    struct Case {
        std::int32_t colorIndex, index;
        engine::gfx::Rgba8 expected;
    };
    // Red is colour + 1 and green the index, each modulo 256, so colour 255 wraps to red 0.
    for (Case c : {Case{0, 0, {1, 0, 0, 255}}, Case{2, 7, {3, 7, 0, 255}},
                   Case{254, 255, {255, 255, 0, 255}}, Case{255, 256, {0, 0, 0, 255}}}) {
        EXPECT_EQ(sourcePixel(c.colorIndex, c.index), c.expected)
            << "colour " << c.colorIndex << " index " << c.index;
    }
    // Red picks the row and green the column of the region's own entry.
    engine::gfx::Rgba8 pixel = sourcePixel(4, 9);
    // Colour 4, index 9: red 5 and green 9 give 5 * 256 + 9 = 1289.
    EXPECT_EQ(pixel.r * MaxLookupSize + pixel.g, GetLookupIndex(9, 4));
}

// Only exact white is replaced; one step less in a single channel is kept.
TEST(PictureLookup, ColouredEntryKeepsTheColourOpaqueAndTurnsWhiteInto230) {
    EXPECT_EQ(coloredEntry({255, 255, 255, 255}), (engine::gfx::Rgba8{230, 230, 230, 255}));
    EXPECT_EQ(coloredEntry({255, 255, 254, 255}), (engine::gfx::Rgba8{255, 255, 254, 255}));
    EXPECT_EQ(coloredEntry({10, 20, 30, 255}), (engine::gfx::Rgba8{10, 20, 30, 255}));
    EXPECT_NE(coloredEntry({255, 255, 255, 255}), ColorWhite);
}

TEST(PictureLookup, OnlyAdrenoBelowModel520DropsTheUpscaleFactor) {
    struct Case {
        std::string device;
        std::int32_t expected;
    };
    // Only a readable model number after Adreno counts: 506 and 4 drop to 1, while no number or
    // one too large to hold keeps 2. Other devices keep it whatever numbers their names contain.
    for (const Case& c :
         {Case{"Adreno (TM) 506", 1}, Case{"Adreno (TM) 640", 2}, Case{"Adreno 530 v2", 2},
          Case{"Mali-G72 MP3", 2}, Case{"llvmpipe (LLVM 15.0.6, 256 bits)", 2}, Case{"Adreno", 2},
          Case{"Adreno 4", 1}, Case{"Adreno 99999999999999999999", 2}}) {
        EXPECT_EQ(upscaleFactorForDevice(c.device, 2), c.expected) << c.device;
    }
}

}  // namespace
}  // namespace huebook
