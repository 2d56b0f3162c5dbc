#pragma once
// Decodes the level file layout into runs and nothing else: the floor any loader pays, the
// yardstick of the loading figures.

#include <cstdint>
#include <span>

#include "model/level_file.h"
#include "model/picture_data.h"

namespace huebook::bench {

inline PictureData decodeOnly(std::span<const std::uint8_t> bytes) {
    BinaryReader reader(bytes);
    PictureData picture;
    picture.Width = reader.readInt32();
    picture.Height = reader.readInt32();
    const std::int32_t colors = reader.readCount(7, "colour count");
    picture.ColorDatas.resize(static_cast<std::size_t>(colors));
    for (ColorData& color : picture.ColorDatas) {
        color.Color = Color32{reader.readByte(), reader.readByte(), reader.readByte(), 255};
        const std::int32_t regions = reader.readCount(32, "region count");
        color.Regions.reserve(static_cast<std::size_t>(regions));
        for (std::int32_t j = 0; j < regions; ++j) {
            color.Regions.push_back(Region::Deserialize(reader));
        }
    }
    return picture;
}

}  // namespace huebook::bench
