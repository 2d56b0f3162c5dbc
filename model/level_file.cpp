// The level file: little-endian reading and writing, and the picture layout on top of it.
// Bytes from a file are checked here, so the rest of the model can trust run indices.

#include "model/level_file.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "model/picture_data_widen.h"

namespace huebook {
namespace {

// Where the runs of a region record start.
constexpr std::size_t kRangesOffsetInRegion = 4 * 4 + 4;

// What one pass over a region's runs finds: whether every run lies inside one row of the
// picture, and whether their rows never go up from run to run.
struct RunLayout {
    bool inRows = false;
    bool rowOrder = false;
};

// Gathers the layout run by run as the runs are read, without a branch per run, as nearly
// every file passes; only when a run fails does checkAndWidenRuns look for the first one and
// say why.
class RunLayoutCheck {
public:
    // height is 1 to kMaxPictureHeight, so every row end fits in 32 bits.
    explicit RunLayoutCheck(std::int32_t height)
        : pixels_(static_cast<std::uint32_t>(height) * kRangePitch) {}

    void add(std::int32_t start, std::int32_t end) {
        // A negative Start turns into a large unsigned one and fails the first test.
        const auto first = static_cast<std::uint32_t>(start);
        const auto last = static_cast<std::uint32_t>(end);
        const std::uint32_t row = first / kRangePitch;
        inRows_ &= static_cast<int>(first < pixels_) & static_cast<int>(end >= start) &
                   static_cast<int>(last <= (row + 1) * kRangePitch);
        rowOrder_ &= static_cast<int>(row >= previousRow_);
        previousRow_ = row;
    }
    RunLayout layout() const { return {inRows_ != 0, rowOrder_ != 0}; }

private:
    std::uint32_t pixels_;
    int inRows_ = 1;
    int rowOrder_ = 1;
    std::uint32_t previousRow_ = 0;
};

// Rejects runs that per-pixel users of the picture could not safely walk: each must lie
// inside one row of the picture, as the widening and the renderer assume. Then widens them
// while they are at hand: the widening of one region needs no other.
void checkAndWidenRuns(BinaryReader& reader, Region& region, RunLayout layout, std::size_t regionAt,
                       std::int32_t height, std::size_t colorIndex, std::size_t regionIndex) {
    if (reader.failed()) {
        return;
    }
    if (layout.inRows) {
        widenRunsInRows(region.Ranges, layout.rowOrder);
        return;
    }
    for (std::size_t k = 0; k < region.Ranges.size() && !reader.failed(); ++k) {
        const Range& run = region.Ranges[k];
        const auto where = [&] {
            return " at byte " +
                   std::to_string(regionAt + kRangesOffsetInRegion + k * kRangeRecordBytes) +
                   " (colour " + std::to_string(colorIndex) + ", region " +
                   std::to_string(regionIndex) + ", run " + std::to_string(k) + ")";
        };
        if (run.Start < 0) {
            reader.fail("has a run with a negative Start (" + std::to_string(run.Start) + ")" +
                        where());
        } else if (run.End < run.Start) {
            reader.fail("has a run that ends before it starts (Start " + std::to_string(run.Start) +
                        ", End " + std::to_string(run.End) + ")" + where());
        } else if (const std::int64_t row = run.Start / kRangePitch;
                   row >= height || run.End > (row + 1) * kRangePitch) {
            reader.fail("has a run outside the rows of the " + std::to_string(kRangePitch) + " x " +
                        std::to_string(height) + " picture (Start " + std::to_string(run.Start) +
                        ", End " + std::to_string(run.End) + ")" + where());
        }
    }
}

// Reads one region record; a range count above runsLeft fails the reader before any run is
// read or allocated. Each run read is handed to check (the loader's layout check, in the same
// pass).
template <typename CheckRun>
Region readRegion(BinaryReader& reader, std::int64_t runsLeft, CheckRun check) {
    Region region;
    const float xMin = reader.readFloat();
    const float yMin = reader.readFloat();
    const float xMax = reader.readFloat();
    const float yMax = reader.readFloat();
    region.Bounds = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
    const std::int32_t rangeCount =
        reader.readCount(kRangeRecordBytes, "range count", runsLeft, "runs left in the picture");
    region.Ranges.reserve(static_cast<std::size_t>(rangeCount));
    for (std::int32_t k = 0; k < rangeCount && !reader.failed(); ++k) {
        const Range& run = region.Ranges.emplace_back(Range::Deserialize(reader));
        check(run.Start, run.End);
    }
    region.NumberPosition.x = reader.readFloat();
    region.NumberPosition.y = reader.readFloat();
    region.NumberSize = reader.readInt32();
    return region;
}

PictureReadResult readPicture(BinaryReader& reader) {
    PictureData picture;
    const std::size_t widthAt = reader.position();
    picture.Width = reader.readInt32();
    picture.Height = reader.readInt32();
    if (!reader.failed() && picture.Width != kRangePitch) {
        reader.fail("has Width " + std::to_string(picture.Width) + " at byte " +
                    std::to_string(widthAt) + "; pictures are " + std::to_string(kRangePitch) +
                    " pixels wide");
    }
    if (!reader.failed() && (picture.Height <= 0 || picture.Height > kMaxPictureHeight)) {
        reader.fail("has Height " + std::to_string(picture.Height) + " at byte " +
                    std::to_string(widthAt + 4) + "; it must be 1 to " +
                    std::to_string(kMaxPictureHeight));
    }
    // No more runs than the picture has pixels (Height is checked first, so this is small).
    std::int64_t runsLeft = reader.failed() ? 0 : std::int64_t{kRangePitch} * picture.Height;
    const std::int32_t colorCount =
        reader.readCount(kColorRecordMinBytes, "colour count", kMaxColors, "colours");
    picture.ColorDatas.reserve(static_cast<std::size_t>(colorCount));
    for (std::int32_t i = 0; i < colorCount && !reader.failed(); ++i) {
        ColorData color;
        color.Color.r = reader.readByte();
        color.Color.g = reader.readByte();
        color.Color.b = reader.readByte();
        color.Color.a = 255;  // the file stores no alpha
        const std::int32_t regionCount = reader.readCount(
            kRegionRecordMinBytes, "region count", kMaxRegionsPerColor, "regions of a colour");
        color.Regions.reserve(static_cast<std::size_t>(regionCount));
        for (std::int32_t j = 0; j < regionCount && !reader.failed(); ++j) {
            const std::size_t regionAt = reader.position();
            RunLayoutCheck layout(picture.Height);
            Region& region = color.Regions.emplace_back(readRegion(
                reader, runsLeft,
                [&layout](std::int32_t start, std::int32_t end) { layout.add(start, end); }));
            runsLeft -= static_cast<std::int64_t>(region.Ranges.size());
            checkAndWidenRuns(reader, region, layout.layout(), regionAt, picture.Height,
                              static_cast<std::size_t>(i), static_cast<std::size_t>(j));
        }
        picture.ColorDatas.push_back(std::move(color));
    }
    if (reader.failed()) {
        return PictureReadResult{std::nullopt, "level file " + reader.error()};
    }
    // The runs are widened already; the first lookup builds the index.
    picture.indexRegions();
    return PictureReadResult{std::move(picture), {}};
}

}  // namespace

// All reads end up here, which is what makes a failure stick: once one is recorded, no pointer is
// handed out and position_ stays put.
const std::uint8_t* BinaryReader::take(std::size_t n) {
    if (failed()) {
        return nullptr;
    }
    // Compares with what is left instead of adding n to position_, so a huge n cannot overflow a
    // sum. position_ never passes the end, which keeps remaining() from wrapping.
    if (remaining() < n) {
        fail("ends early at byte " + std::to_string(bytes_.size()) + " (reading " +
             std::to_string(n) + " bytes at byte " + std::to_string(position_) + ")");
        return nullptr;
    }
    const std::uint8_t* p = bytes_.data() + position_;
    position_ += n;
    return p;
}

// A 0 may be a stored value or a failure; failed() tells them apart.
std::uint8_t BinaryReader::readByte() {
    const std::uint8_t* p = take(1);
    return p == nullptr ? 0 : p[0];
}

std::int32_t BinaryReader::readInt32() {
    const std::uint8_t* p = take(4);
    if (p == nullptr) {
        return 0;
    }
    // Each byte is widened to unsigned before shifting, so the top byte cannot overflow a signed
    // int. Bytes 2C 01 00 00 give 0x2C + 0x100 = 300.
    const std::uint32_t bits = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                               std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    return std::bit_cast<std::int32_t>(bits);
}

float BinaryReader::readFloat() {
    return std::bit_cast<float>(readInt32());
}

std::int32_t BinaryReader::readCount(std::size_t minBytesEach, std::string_view what) {
    const std::size_t at = position_;
    const std::int32_t count = readInt32();
    if (failed()) {
        return 0;
    }
    if (count < 0) {
        fail("has a negative " + std::string(what) + " (" + std::to_string(count) + ") at byte " +
             std::to_string(at));
        return 0;
    }
    // remaining() no longer includes the count itself, and the product is taken in 64 bits so it
    // cannot wrap. Example: 3 regions need at least 3 * 32 = 96 bytes, so with 90 left the count
    // is refused before the caller reserves anything.
    if (static_cast<std::uint64_t>(count) * minBytesEach > remaining()) {
        fail("has " + std::string(what) + " " + std::to_string(count) + " at byte " +
             std::to_string(at) + ", more than the " + std::to_string(remaining()) +
             " bytes left can hold");
        return 0;
    }
    return count;
}

std::int32_t BinaryReader::readCount(std::size_t minBytesEach, std::string_view what,
                                     std::int64_t most, std::string_view unit) {
    const std::size_t at = position_;
    const std::int32_t count = readCount(minBytesEach, what);
    if (!failed() && count > most) {
        fail("has " + std::string(what) + " " + std::to_string(count) + " at byte " +
             std::to_string(at) + ", more than " + std::to_string(most) + " " + std::string(unit));
        return 0;
    }
    return count;
}

void BinaryReader::fail(std::string message) {
    if (!failed()) {
        // failed() goes by the text being non-empty, so an empty message is replaced by a word;
        // otherwise the failure would go unnoticed.
        error_ = message.empty() ? "failed" : std::move(message);
    }
}

// Emits the lowest byte first, so 300 becomes 2C 01 00 00, the order readInt32 expects.
void BinaryWriter::writeInt32(std::int32_t value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
    }
}

void BinaryWriter::writeFloat(float value) {
    writeInt32(std::bit_cast<std::int32_t>(value));
}

// Start and End are read in separate statements because C++ does not fix the order in which call
// arguments are evaluated.
Range Range::Deserialize(BinaryReader& reader) {
    const std::int32_t start = reader.readInt32();
    const std::int32_t end = reader.readInt32();
    return Range(start, end);
}

void Range::Serialize(BinaryWriter& writer) const {
    writer.writeInt32(Start);
    writer.writeInt32(End);
}

Region Region::Deserialize(BinaryReader& reader) {
    return readRegion(reader, std::numeric_limits<std::int32_t>::max(),
                      [](std::int32_t, std::int32_t) {});
}

// Must match Deserialize field by field; kRegionRecordMinBytes and kRangesOffsetInRegion depend on
// the same layout.
void Region::Serialize(BinaryWriter& writer) const {
    writer.writeFloat(Bounds.xMin());
    writer.writeFloat(Bounds.yMin());
    writer.writeFloat(Bounds.xMax());
    writer.writeFloat(Bounds.yMax());
    writer.writeInt32(static_cast<std::int32_t>(Ranges.size()));
    for (const Range& run : Ranges) {
        run.Serialize(writer);
    }
    writer.writeFloat(NumberPosition.x);
    writer.writeFloat(NumberPosition.y);
    writer.writeInt32(NumberSize);
}

// Alpha is not written, so a value other than 255 is lost on reading back.
void ColorData::Serialize(BinaryWriter& writer) const {
    writer.writeByte(Color.r);
    writer.writeByte(Color.g);
    writer.writeByte(Color.b);
    writer.writeInt32(static_cast<std::int32_t>(Regions.size()));
    for (const Region& region : Regions) {
        region.Serialize(writer);
    }
}

// Turns running out of memory into an ordinary failed result. The reader records nothing in that
// case, so test the result, not reader.failed().
PictureReadResult PictureData::Deserialize(BinaryReader& reader) {
    try {
        return readPicture(reader);
    } catch (const std::bad_alloc&) {
        // Counts are checked against the file size, so only a file near the memory limit
        // gets here.
        return PictureReadResult{std::nullopt, "level file is too large to load"};
    }
}

void PictureData::Serialize(BinaryWriter& writer) const {
    writer.writeInt32(Width);
    writer.writeInt32(Height);
    writer.writeInt32(static_cast<std::int32_t>(ColorDatas.size()));
    for (const ColorData& color : ColorDatas) {
        color.Serialize(writer);
    }
}

}  // namespace huebook
