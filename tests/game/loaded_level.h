#pragma once
// Small loaded pictures for the rules' and the game manager's tests.

#include <memory>
#include <string>
#include <utility>

#include "model/level_data.h"
#include "picture_builders.h"

namespace huebook::test {

// A level of the record's name with the given picture loaded, as a finished load leaves it.
inline std::shared_ptr<LevelData> loadedLevel(const std::string& name, JsonLevelDataRef& record,
                                              PictureData picture) {
    record = std::make_shared<JsonLevelData>(JsonLevelData{.name = name});
    auto level = LevelData::attach(record);
    auto file = std::make_unique<LevelFileData>();
    file->PictureData = std::move(picture);
    level->setLevelFileData(std::move(file));
    return level;
}

// Two colours: colour 0 has regions 0 (row 0) and 1 (row 1), colour 1 region 2 (rows 2 and 3).
inline PictureData twoColourPicture() {
    return picture(
        4, {color({200, 0, 0, 255},
                  {region({0, 0, 4, 1}, {run(0, 0, 4)}), region({0, 1, 4, 1}, {run(1, 0, 4)})}),
            color({0, 0, 200, 255}, {region({0, 2, 4, 2}, {run(2, 0, 4), run(3, 0, 4)})})});
}

}  // namespace huebook::test
