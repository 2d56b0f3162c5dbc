#include "model/level_save_data.h"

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
        for (const auto& index : json["colored_regions"]) {
            if (auto region = engine::json::read<std::int32_t>(index))
                record.coloredRegions.push_back(*region);
            else
                ++skipped;
        }
        // No region has such an index: the rest of the record still counts.
        if (skipped > 0) {
            engine::log::error(engine::str("[LevelSaveData] Skipped ", skipped,
                                           " coloured region(s) that are not region indexes"));
        }
    }
    record.isCompleted = engine::json::get(json, "is_completed", false, kTag);
    record.startTime = engine::json::get(json, "start_time", 0.0, kTag);
}

void LevelSaveData::FromJson(const nlohmann::ordered_json& json) {
    readInto(*this, json);
}
void LevelSaveData::FromJson(const nlohmann::json& json) {
    readInto(*this, json);
}

void LevelSaveData::applyTo(PictureData& picture) const {
    const auto count = static_cast<std::int64_t>(picture.AllRegions.size());
    for (std::int32_t index : coloredRegions) {
        if (index >= 0 && index < count)
            picture.AllRegions[static_cast<std::size_t>(index)]->IsColored = true;
    }
}

}  // namespace huebook
