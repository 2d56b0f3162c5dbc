/*
 * Converts a picture's progress record to and from JSON and checks its region indexes against an
 * actual picture. Both FromJson overloads share one template, which leaves the record with
 * non-negative, unique indexes in their stored order. At that point the picture's region count is
 * not known, so the upper bound is checked separately: applyTo passes over indexes that are too
 * high and leaves the record as it is, while keepRegionsOf removes them from it. isUnlocked is
 * neither written nor reset here.
 */
#include "model/level_save_data.h"

#include <set>

#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "model/picture_data.h"

namespace huebook {

constexpr std::string_view kTag = "LevelSaveData";

nlohmann::ordered_json LevelSaveData::ToJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["colored_regions"] = coloredRegions;
    out["is_completed"] = isCompleted;
    out["start_time"] = startTime;
    return out;
}

template <class BasicJson>
static void readInto(LevelSaveData& record, const BasicJson& json) {
    record.coloredRegions.clear();
    if (json.is_object() && json.contains("colored_regions") &&
        json["colored_regions"].is_array()) {
        std::size_t skipped = 0;
        // The vector keeps the colouring order and this set only detects repeats: [3, -1, 3, 5] is
        // read as 3, 5 with two skipped.
        std::set<std::int32_t> seen;
        for (const auto& index : json["colored_regions"]) {
            // No region has a negative index, and each is coloured once.
            auto region = engine::json::read<std::int32_t>(index);
            if (region && *region >= 0 && seen.insert(*region).second)
                record.coloredRegions.push_back(*region);
            else
                ++skipped;
        }
        // The rest of the record still counts.
        if (skipped > 0) {
            engine::log::error(engine::str("[LevelSaveData] Skipped ", skipped,
                                           " coloured region(s) that are not region indexes or "
                                           "repeat one"));
        }
    }
    record.isCompleted = engine::json::get(json, "is_completed", false, kTag);
    record.startTime = engine::json::get(json, "start_time", 0.0, kTag);
    // Zero means not started, so it bypasses the range check and is not logged as an error.
    if (record.startTime != 0.0 && !engine::isStoredUtcSecondsInRange(record.startTime)) {
        engine::log::error(engine::str("[LevelSaveData] The start time ", record.startTime,
                                       " is out of range; the record counts as not started"));
        record.startTime = 0.0;
    }
}

void LevelSaveData::FromJson(const nlohmann::ordered_json& json) {
    readInto(*this, json);
}
void LevelSaveData::FromJson(const nlohmann::json& json) {
    readInto(*this, json);
}

void LevelSaveData::applyTo(PictureData& picture) const {
    // Signed and wider than the indexes, so the comparison below involves no unsigned conversion.
    const auto count = static_cast<std::int64_t>(picture.AllRegions.size());
    for (std::int32_t index : coloredRegions) {
        if (index >= 0 && index < count)
            picture.AllRegions[static_cast<std::size_t>(index)]->IsColored = true;
    }
}

}  // namespace huebook

namespace huebook {

std::size_t LevelSaveData::keepRegionsOf(std::size_t regionCount) {
    const std::size_t before = coloredRegions.size();
    // The order of the remaining indexes is kept. With regionCount 4, the list 0, 4, 2 becomes 0,
    // 2 and 1 is returned.
    std::erase_if(coloredRegions, [regionCount](std::int32_t index) {
        return index < 0 || static_cast<std::size_t>(index) >= regionCount;
    });
    const std::size_t dropped = before - coloredRegions.size();
    if (dropped > 0) {
        engine::log::error(engine::str("[LevelSaveData] Dropped ", dropped,
                                       " coloured region(s) the picture of ", regionCount,
                                       " regions does not have"));
    }
    return dropped;
}

}  // namespace huebook
