/*
 * Pins the level file format byte for byte, along with the rules the reader applies to it. Tests
 * build a picture, turn it into bytes with serialize, in places cut or patch those bytes, and read
 * them back with deserialize, which yields a picture or an error text. Counts are held against
 * both the bytes that remain and the picture's own limits, and separate tables cover the two. The
 * offsets and lengths in those tables belong to the 59-byte smallPicture, so a change to the
 * layout or to that picture means updating them together.
 */
#include "model/level_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "hostile_level_files.h"
#include "picture_builders.h"

namespace huebook {
namespace {

using test::run;
using Bytes = std::vector<std::uint8_t>;

Bytes serialize(const PictureData& picture) {
    BinaryWriter writer;
    picture.Serialize(writer);
    return writer.bytes();
}

PictureReadResult deserialize(const Bytes& bytes) {
    BinaryReader reader(bytes);
    return PictureData::Deserialize(reader);
}

// Overwrites four bytes in the file's own byte order and leaves the length alone. The caller must
// keep at + 4 within the size of the buffer.
void patchInt32(Bytes& bytes, std::size_t at, std::int32_t value) {
    BinaryWriter writer;
    writer.writeInt32(value);
    std::memcpy(bytes.data() + at, writer.bytes().data(), 4);
}

// One colour, one region, one run: 59 bytes. Field offsets: Width 0, Height 4, colour count 8,
// red 12, region count 15, bounds 19, range count 35, Start 39, End 43, label 47, size 55.
PictureData smallPicture() {
    // The bounds begin at row 2 while the run lies in row 0, and the file still loads: the reader
    // does not hold the two against each other.
    Region region = test::region(Rect::MinMaxRect(1, 2, 5, 6), {Range(7, 9)});
    region.NumberPosition = {3.5F, 4.0F};
    region.NumberSize = 2;
    return test::picture(3, {test::color({1, 2, 3, 0}, {region})});
}

TEST(BinaryReader, ReadsLittleEndianValues) {
    // These 13 bytes hold 0x12345678, -1, 1.0 (0x3F800000) and a single byte, so reading all four
    // values leaves nothing over.
    const Bytes bytes = {0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF,
                         0xFF, 0x00, 0x00, 0x80, 0x3F, 0xAB};
    BinaryReader reader(bytes);
    EXPECT_EQ(reader.readInt32(), 0x12345678);
    EXPECT_EQ(reader.readInt32(), -1);
    EXPECT_EQ(reader.readFloat(), 1.0F);
    EXPECT_EQ(reader.readByte(), 0xAB);
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(reader.remaining(), 0U);
}

TEST(BinaryReader, ShortReadFailsOnceAndLaterReadsReturnZeroWithoutMoving) {
    const Bytes bytes = {1, 2, 3};
    BinaryReader reader(bytes);
    EXPECT_EQ(reader.readByte(), 1);
    // Asks for four bytes at position 1 of a 3-byte input. The failure leaves the position where
    // it was and sticks: the next readByte returns 0 although the values 2 and 3 are still unread.
    EXPECT_EQ(reader.readInt32(), 0);
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.error(), "ends early at byte 3 (reading 4 bytes at byte 1)");
    EXPECT_EQ(reader.readByte(), 0);
    EXPECT_EQ(reader.position(), 1U);
    // The first error is kept, so the message names the place where reading went wrong and not a
    // later consequence.
    reader.fail("a later problem");
    EXPECT_EQ(reader.error(), "ends early at byte 3 (reading 4 bytes at byte 1)");
}

TEST(BinaryWriter, WritesLittleEndianValues) {
    BinaryWriter writer;
    writer.writeInt32(0x12345678);
    writer.writeInt32(-2);
    writer.writeFloat(1.0F);
    writer.writeByte(0xAB);
    EXPECT_EQ(writer.bytes(), (Bytes{0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                     0x80, 0x3F, 0xAB}));
}

TEST(PictureData, SerializeWritesTheLevelFileLayout) {
    // Compares the whole file, which also fixes the offsets that the truncation and patch tables
    // below use.
    const Bytes expected = {
        0x00, 0x08, 0x00, 0x00,  // Width 2048
        0x03, 0x00, 0x00, 0x00,  // Height 3
        0x01, 0x00, 0x00, 0x00,  // one colour
        0x01, 0x02, 0x03,        // red, green, blue; no alpha
        0x01, 0x00, 0x00, 0x00,  // one region
        0x00, 0x00, 0x80, 0x3F,  // xMin 1
        0x00, 0x00, 0x00, 0x40,  // yMin 2
        0x00, 0x00, 0xA0, 0x40,  // xMax 5
        0x00, 0x00, 0xC0, 0x40,  // yMax 6
        0x01, 0x00, 0x00, 0x00,  // one run
        0x07, 0x00, 0x00, 0x00,  // Start 7
        0x09, 0x00, 0x00, 0x00,  // End 9
        0x00, 0x00, 0x60, 0x40,  // NumberPosition.x 3.5
        0x00, 0x00, 0x80, 0x40,  // NumberPosition.y 4
        0x02, 0x00, 0x00, 0x00,  // NumberSize 2
    };
    EXPECT_EQ(serialize(smallPicture()), expected);
}

TEST(PictureData, RoundTripKeepsTheGeometryDerivesTheIndicesAndWidensTheRuns) {
    Region a = test::region(Rect::MinMaxRect(10, 0, 20, 1), {run(0, 10, 20)});
    a.NumberPosition = {14.5F, 0.0F};
    a.NumberSize = 1;
    a.IsColored = true;  // runtime state, not stored
    Region b = test::region(Rect::MinMaxRect(0, 2, 5, 4), {run(2, 0, 5), run(3, 0, 5)});
    Region c = test::region(Rect::MinMaxRect(2040, 3, 2048, 4), {run(3, 2040, kRangePitch)});
    const PictureData original =
        test::picture(4, {test::color({10, 20, 30, 0}, {a, b}), test::color({40, 50, 60, 7}, {}),
                          test::color({70, 80, 90, 255}, {c})});

    PictureReadResult result = deserialize(serialize(original));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.error.empty());
    // The picture is moved before the checks, so AllRegions has to point at the regions now held
    // by file.
    const LevelFileData file{std::move(*result.picture)};
    const PictureData& loaded = file.PictureData;

    EXPECT_EQ(loaded.Width, kRangePitch);
    EXPECT_EQ(loaded.Height, 4);
    ASSERT_EQ(loaded.ColorDatas.size(), 3U);
    // Alpha is not in the file, so the 0 and 7 given above come back as 255.
    EXPECT_EQ(loaded.ColorDatas[0].Color, (Color32{10, 20, 30, 255}));
    EXPECT_EQ(loaded.ColorDatas[1].Color, (Color32{40, 50, 60, 255}));
    EXPECT_EQ(loaded.ColorDatas[2].Color, (Color32{70, 80, 90, 255}));
    ASSERT_EQ(loaded.AllRegions.size(), 3U);
    // Colour 1 is empty and the global numbering passes over it: region c is number 2 overall but
    // index 0 within colour 2.
    const Region* regions[] = {&loaded.ColorDatas[0].Regions[0], &loaded.ColorDatas[0].Regions[1],
                               &loaded.ColorDatas[2].Regions[0]};
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(loaded.AllRegions[g], regions[g]);
        EXPECT_EQ(regions[g]->GlobalIndex, g);
        EXPECT_FALSE(regions[g]->IsColored);
    }
    EXPECT_EQ(regions[1]->Index, 1);
    EXPECT_EQ(regions[2]->ColorIndex, 2);
    EXPECT_EQ(regions[2]->Index, 0);

    EXPECT_EQ(regions[0]->Bounds, a.Bounds);
    EXPECT_EQ(regions[0]->NumberPosition, a.NumberPosition);
    EXPECT_EQ(regions[0]->NumberSize, 1);
    EXPECT_EQ(regions[2]->Bounds, c.Bounds);
    // Widened on load; the run on the last row stops at the picture's end.
    EXPECT_EQ(regions[0]->Ranges, std::vector<Range>{run(0, 9, 21)});
    // A run gains one pixel at each end but stays in its row. Columns 10 to 20 became 9 to 21
    // above, while a run starting at column 0 can only grow to the right, from 0 to 5 into 0 to 6.
    EXPECT_EQ(regions[1]->Ranges, (std::vector<Range>{run(2, 0, 6), run(3, 0, 6)}));
    EXPECT_EQ(regions[2]->Ranges, std::vector<Range>{run(3, 2039, kRangePitch)});
}

TEST(PictureData, DeserializeIgnoresBytesAfterTheLastColour) {
    Bytes bytes = serialize(smallPicture());
    bytes.insert(bytes.end(), {0xDE, 0xAD, 0xBE});
    const PictureReadResult result = deserialize(bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.picture->AllRegions.size(), 1U);
}

TEST(PictureData, TruncatedFileFailsAndSaysWhere) {
    const Bytes full = serialize(smallPicture());
    // Checked first because the lengths and byte counts in the table are worked out from 59.
    ASSERT_EQ(full.size(), 59U);
    struct Case {
        const char* name;
        std::size_t length;
        const char* error;
    };
    // At length 40, 21 bytes follow the region count, fewer than the 32 a region needs, so the
    // count is refused before the region is read. At length 53, the 34 bytes after the region
    // count and the 14 after the range count are enough for one region and one 8-byte run, so the
    // failure appears only at the label's second float, at byte 51.
    const std::vector<Case> cases = {
        {"empty file", 0, "level file ends early at byte 0 (reading 4 bytes at byte 0)"},
        {"inside Height", 6, "level file ends early at byte 6 (reading 4 bytes at byte 4)"},
        {"inside the colour count", 10,
         "level file ends early at byte 10 (reading 4 bytes at byte 8)"},
        {"colour record missing", 12,
         "level file has colour count 1 at byte 8, more than the 0 bytes left can hold"},
        {"region record cut short", 40,
         "level file has region count 1 at byte 15, more than the 21 bytes left can hold"},
        {"inside the label position", 53,
         "level file ends early at byte 53 (reading 4 bytes at byte 51)"},
        {"NumberSize missing its last byte", 58,
         "level file ends early at byte 58 (reading 4 bytes at byte 55)"},
    };
    for (const Case& c : cases) {
        const PictureReadResult result = deserialize(Bytes(full.begin(), full.begin() + c.length));
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
    }
}

TEST(PictureData, EveryTruncationOfAFileFails) {
    const Bytes full = serialize(smallPicture());
    // Stops before the full length, since the complete file loads.
    for (std::size_t length = 0; length < full.size(); ++length) {
        const PictureReadResult result = deserialize(Bytes(full.begin(), full.begin() + length));
        EXPECT_FALSE(result.ok()) << length;
        EXPECT_FALSE(result.error.empty()) << length;
    }
}

TEST(PictureData, ValuesUnsafeForPerPixelUseAreRejected) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::size_t, std::int32_t>> patches;
        const char* error;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Region count 2 needs 64 bytes with 40 left, and range count 3 needs 24 with 20 left. A run
    // must stay inside one row, so from Start 7 an End of 2049 passes the row's end at 2048. Three
    // rows end at 6144, where even an empty run is refused.
    const std::vector<Case> cases = {
        {"a width other than 2048", {{0, 1024}}, "has Width 1024 at byte 0"},
        {"a height of 0", {{4, 0}}, "has Height 0 at byte 4; it must be 1 to 2048"},
        {"a negative height", {{4, -1}}, "has Height -1 at byte 4"},
        {"a height above 2048", {{4, 2049}}, "has Height 2049 at byte 4"},
        {"a negative colour count", {{8, -1}}, "has a negative colour count (-1) at byte 8"},
        {"more colours than bytes",
         {{8, kMax}},
         "has colour count 2147483647 at byte 8, more than the 47 bytes left can hold"},
        {"a negative region count", {{15, -2}}, "has a negative region count (-2) at byte 15"},
        {"more regions than bytes",
         {{15, 2}},
         "has region count 2 at byte 15, more than the 40 bytes left can hold"},
        {"a negative range count", {{35, -1}}, "has a negative range count (-1) at byte 35"},
        {"more runs than bytes",
         {{35, 3}},
         "has range count 3 at byte 35, more than the 20 bytes left can hold"},
        {"a negative Start",
         {{39, -5}},
         "has a run with a negative Start (-5) at byte 39 (colour 0, region 0, run 0)"},
        {"an End before the Start",
         {{43, 6}},
         "has a run that ends before it starts (Start 7, End 6) at byte 39"},
        {"a run crossing into the next row",
         {{43, 2049}},
         "has a run outside the rows of the 2048 x 3 picture (Start 7, End 2049) at byte 39"},
        {"a run below the last row",
         {{39, 6144}, {43, 6150}},
         "has a run outside the rows of the 2048 x 3 picture (Start 6144, End 6150)"},
        {"an empty run just past the picture",
         {{39, 6144}, {43, 6144}},
         "has a run outside the rows of the 2048 x 3 picture (Start 6144, End 6144)"},
    };
    for (const Case& c : cases) {
        Bytes bytes = serialize(smallPicture());
        // A case may need two patches: moving Start alone to 6144 would leave End at 9 and trip
        // the check for a run that ends before it starts.
        for (const auto& [at, value] : c.patches) {
            patchInt32(bytes, at, value);
        }
        const PictureReadResult result = deserialize(bytes);
        EXPECT_FALSE(result.ok()) << c.name;
        // Searches for a part of the message, because the table leaves out its opening words and,
        // in some cases, its tail.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.name << ": " << result.error;
    }
}

TEST(PictureData, FilesBeyondThePicturesOwnLimitsAreRefusedBeforeTheyAreAllocated) {
    struct Case {
        const char* name;
        Bytes file;
        const char* error;
    };
    // The zero bytes stand for the other 255 colours, each black and without regions. The count of
    // 256 then fits the bytes, and only the colour limit can refuse it.
    Bytes manyColours = test::levelFileHead(1, 256, 0).bytes();
    manyColours.resize(manyColours.size() + 255 * kColorRecordMinBytes);
    // Runs are limited over the whole picture, not per region: one row has 2048 pixels, two
    // regions of 1000 runs use up 2000, and the third asks for 1000 with 48 left.
    const std::vector<Case> cases = {
        {"a picture taller than the play screen's", test::tallLevelFile(),
         "level file has Height 8192 at byte 4; it must be 1 to 2048"},
        {"more colours than the lookup table has rows", manyColours,
         "level file has colour count 256 at byte 8, more than 255 colours"},
        {"more regions of a colour than a lookup row holds", test::crowdedLevelFile(4, 257, 0),
         "level file has region count 257 at byte 15, more than 256 regions of a colour"},
        {"one region with more runs than the picture has pixels",
         test::crowdedLevelFile(1, 1, 2049),
         "level file has range count 2049 at byte 35, more than 2048 runs left in the picture"},
        {"regions whose runs together outnumber the pixels", test::crowdedLevelFile(1, 3, 1000),
         "more than 48 runs left in the picture"},
    };
    for (const Case& c : cases) {
        const PictureReadResult result = deserialize(c.file);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.name << ": " << result.error;
    }
}

TEST(PictureData, APictureAtEveryLimitStillLoads) {
    // The head already contains the first colour, so the padding covers one colour fewer than the
    // limit.
    Bytes mostColours = test::levelFileHead(1, kMaxColors, 0).bytes();
    mostColours.resize(mostColours.size() + (kMaxColors - 1) * kColorRecordMinBytes);
    // Two cases sit exactly at the run limit of a one-row picture: 256 regions of 8 runs and 2
    // regions of 1024 both make 2048. The limit counts runs and not covered pixels, so the two
    // regions may both cover columns 0 to 1023.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"as tall as the play screen's picture", test::crowdedLevelFile(kMaxPictureHeight, 1, 1)},
        {"255 colours", mostColours},
        {"256 regions of a colour", test::crowdedLevelFile(1, kMaxRegionsPerColor, 8)},
        {"as many runs as pixels", test::crowdedLevelFile(1, 2, kRangePitch / 2)},
    };
    for (const auto& [name, file] : cases) {
        const PictureReadResult result = deserialize(file);
        EXPECT_TRUE(result.ok()) << name << ": " << result.error;
    }
}

}  // namespace
}  // namespace huebook
