#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/picture_data.h"

namespace huebook {

// Largest picture height a level file may declare; keeps per-pixel tables of a picture small.
inline constexpr std::int32_t kMaxPictureHeight = 8192;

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
