#pragma once
// The player's progress on one picture: which regions are coloured, in the
// order the player coloured them, when colouring started, and whether the
// picture is complete.
//
// Records are shared by reference (std::shared_ptr): the picture's LevelData
// and the game manager's played table hold the same object, so a change made
// through one is seen through the other.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace huebook {

struct PictureData;

struct LevelSaveData {
    // Region GlobalIndex values, in colouring order, each at most once.
    std::vector<std::int32_t> coloredRegions;
    // Seconds since 1970-01-01 UTC of the first recorded colouring; 0: none yet.
    double startTime = 0.0;
    bool isCompleted = false;
    // Not stored: set on lookup when the picture is in the unlocked set.
    bool isUnlocked = false;

    // {"colored_regions":[...],"is_completed":...,"start_time":...}, in that order.
    nlohmann::ordered_json ToJson() const;
    // Replaces this record's content; missing or mistyped members read as
    // defaults. Negative or repeated region indexes and a start time outside
    // the stored years (engine/core/clock.h) are dropped with a log line.
    void FromJson(const nlohmann::ordered_json& json);
    void FromJson(const nlohmann::json& json);

    // Marks the stored regions of a freshly shown picture as coloured; indexes
    // outside the picture are skipped.
    void applyTo(PictureData& picture) const;
    // Drops the region indexes a picture of regionCount regions does not have
    // (one log line), so they are never saved back; how many went.
    std::size_t keepRegionsOf(std::size_t regionCount);
};

using LevelSaveDataRef = std::shared_ptr<LevelSaveData>;

}  // namespace huebook
