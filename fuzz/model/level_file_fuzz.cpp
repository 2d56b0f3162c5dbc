// Feeds arbitrary bytes to the level file reader, gzip ones unpacked first as downloads are
// (within the same bound). A file that loads must keep the promises the rest of the game
// relies on: linked indices, runs inside the picture and its limits, lookups that stay in
// bounds, and a Serialize output that loads again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lookup_reference.h"
#include "model/gzip.h"
#include "model/level_file.h"
#include "model/picture_data.h"

namespace {

using huebook::BinaryReader;
using huebook::BinaryWriter;
using huebook::PictureData;
using huebook::PictureReadResult;
using huebook::Range;
using huebook::Rect;
using huebook::Region;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkInvariants(const PictureData& picture) {
    const std::int64_t pixels = std::int64_t{picture.Width} * picture.Height;
    require(picture.Height <= huebook::kMaxPictureHeight);
    require(picture.ColorDatas.size() <= static_cast<std::size_t>(huebook::kMaxColors));
    std::size_t global = 0;
    std::int64_t runs = 0;
    for (std::size_t c = 0; c < picture.ColorDatas.size(); ++c) {
        const auto& regions = picture.ColorDatas[c].Regions;
        for (std::size_t i = 0; i < regions.size(); ++i, ++global) {
            require(global < picture.AllRegions.size());
            require(picture.AllRegions[global] == &regions[i]);
            require(regions[i].GlobalIndex == static_cast<std::int32_t>(global));
            require(regions[i].ColorIndex == static_cast<std::int32_t>(c));
            require(regions[i].Index == static_cast<std::int32_t>(i));
            require(regions[i].Index < huebook::kMaxRegionsPerColor);
            runs += static_cast<std::int64_t>(regions[i].Ranges.size());
            for (const Range& run : regions[i].Ranges) {
                // Widened runs stay inside one row of the picture.
                require(0 <= run.Start && run.Start <= run.End && run.End <= pixels);
                require(run.End == run.Start ||
                        run.Start / picture.Width == (run.End - 1) / picture.Width);
            }
        }
    }
    require(global == picture.AllRegions.size());
    require(runs <= pixels);
}

void exerciseLookups(PictureData& picture) {
    const std::int32_t colors = static_cast<std::int32_t>(picture.ColorDatas.size());
    // The indexed lookups must answer as the scans over every region do.
    const auto probe = [&](std::int32_t x, std::int32_t y) {
        require(picture.GetRegion(x, y) == huebook::reference::regionAt(picture, x, y));
        for (std::int32_t c = 0; c < colors && c < 8; ++c) {
            require(picture.GetRegion(x, y, c) ==
                    huebook::reference::regionOfColorAt(picture, x, y, c));
        }
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        (void)picture.GetAllRegionsInArea(Rect::MinMaxRect(fx - 100, fy - 100, fx + 100, fy + 100));
    };
    probe(0, 0);
    probe(-1, 1);
    probe(picture.Width, picture.Height - 1);
    std::size_t probed = 0;
    for (Region* region : picture.GetAllRegions()) {
        if (probed++ == 16) {
            break;
        }
        if (!region->Ranges.empty()) {
            const Range& run = region->Ranges.front();
            probe(run.Start % picture.Width, run.Start / picture.Width);
            probe(run.End % picture.Width, run.End / picture.Width);
            probe((run.End - 1) % picture.Width, run.Start / picture.Width);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    std::optional<std::vector<std::uint8_t>> unpacked;
    if (huebook::looksGzipped(bytes)) {
        std::string why;
        unpacked = huebook::gunzip(bytes, huebook::kMaxLevelFileBytes, &why);
        if (!unpacked) {
            require(!why.empty());
            return 0;
        }
        require(unpacked->size() <= huebook::kMaxLevelFileBytes);
        bytes = *unpacked;
    }
    BinaryReader reader(bytes);
    PictureReadResult result = PictureData::Deserialize(reader);
    if (!result.ok()) {
        require(!result.error.empty());
        return 0;
    }
    PictureData& picture = *result.picture;
    checkInvariants(picture);
    exerciseLookups(picture);

    BinaryWriter writer;
    picture.Serialize(writer);
    BinaryReader again(writer.bytes());
    PictureReadResult reloaded = PictureData::Deserialize(again);
    require(reloaded.ok());
    checkInvariants(*reloaded.picture);

    // Authoring on loaded runs must not crash either; one region keeps the runs fast.
    if (!picture.AllRegions.empty()) {
        (void)picture.AllRegions.front()->CalibrateBounds(picture.Width, picture.Height);
    }
    return 0;
}
