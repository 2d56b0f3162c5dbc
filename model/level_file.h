#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/picture_data.h"

namespace huebook {

// The limits of a level file, checked before anything is allocated for what it declares.
// The play screen lays every picture out on 2048 x 2048 pixels, so none is taller.
inline constexpr std::int32_t kMaxPictureHeight = kRangePitch;
// The renderer's lookup table has a row per colour (after row 0) and a column per region of
// a colour; beyond these regions would share entries.
inline constexpr std::int32_t kMaxColors = 255;
inline constexpr std::int32_t kMaxRegionsPerColor = 256;
// Runs of different regions never share a pixel, so a picture has no more runs than pixels.
inline constexpr std::int64_t kMaxPictureRuns = std::int64_t{kRangePitch} * kMaxPictureHeight;

// The smallest records of the layout: a colour without regions, a region without runs, a run.
inline constexpr std::size_t kColorRecordMinBytes = 3 + 4;
inline constexpr std::size_t kRegionRecordMinBytes = 4 * 4 + 4 + 2 * 4 + 4;
inline constexpr std::size_t kRangeRecordBytes = 2 * 4;
// The largest level file a picture within the limits can need; unpacking stops past it, so a
// small download cannot swell into a huge one.
inline constexpr std::size_t kMaxLevelFileBytes =
    3 * 4 + kMaxColors * (kColorRecordMinBytes + kMaxRegionsPerColor * kRegionRecordMinBytes) +
    static_cast<std::size_t>(kMaxPictureRuns) * kRangeRecordBytes;

// Reads little-endian values from a byte span it does not own. The first failure is recorded
// and sticks: later reads return 0 without moving, so a parser can check once at the end.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t readByte();
    std::int32_t readInt32();
    float readFloat();
    // Reads an element count and checks it: negative, or more elements of at least
    // minBytesEach than the remaining bytes can hold, fails the reader and returns 0.
    std::int32_t readCount(std::size_t minBytesEach, std::string_view what);
    // The same, and a count above most fails too ("more than <most> <unit>").
    std::int32_t readCount(std::size_t minBytesEach, std::string_view what, std::int64_t most,
                           std::string_view unit);

    // Records a failure (only the first one is kept).
    void fail(std::string message);
    bool failed() const { return !error_.empty(); }
    // The first failure, empty while none.
    const std::string& error() const { return error_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

private:
    // The next n bytes, or nothing (and a recorded failure) when fewer remain.
    const std::uint8_t* take(std::size_t n);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    std::string error_;
};

// Appends little-endian values to a byte vector it owns.
class BinaryWriter {
public:
    void writeByte(std::uint8_t value) { bytes_.push_back(value); }
    void writeInt32(std::int32_t value);
    void writeFloat(float value);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// A parsed level file, handed over by the loader as one object.
struct LevelFileData {
    huebook::PictureData PictureData;
};

}  // namespace huebook
