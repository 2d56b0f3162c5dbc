/*
 * Applies one colouring move to the loaded picture and reports what followed from it. Both entry
 * points only differ in how they find the region and whether they stamp a start time; once their
 * checks pass, they share one routine that updates the region, the save record and the rewards. A
 * refused move returns before anything is written. The cue function then turns the outcome into
 * what should be played.
 */
#include "game/coloring_rule.h"

#include "game/currency_manager.h"
#include "model/level_data.h"

namespace huebook {
namespace {

enum class StartTime { Keep, RecordWhenUnset };

// The steps every accepted move takes, in the order the session relies on:
// the region and the record first, the start time right after, then the
// completion and its once-only reward.
ColorOutcome colorAccepted(LevelData& level, Region& region, StartTime startTime, double nowSeconds,
                           const ColoringSession& session) {
    ColorOutcome outcome{.region = &region};
    // Must come before the two completion checks below, which have to count this region as
    // coloured.
    region.IsColored = true;
    const LevelSaveDataRef& record = level.LevelSaveData();
    record->coloredRegions.push_back(region.GlobalIndex);
    if (startTime == StartTime::RecordWhenUnset && record->startTime <= 0)
        record->startTime = nowSeconds;
    outcome.firstColoring = !session.isPlaying;
    // IsColorComplete fills this in, but only its yes or no answer is used.
    float progress = 0.0f;
    outcome.colorCompleted = level.IsColorComplete(region.ColorIndex, progress);
    outcome.levelCompleted = level.AllRegionsColored();
    if (!outcome.levelCompleted)
        return outcome;

    // Stays true without a currency manager, although nothing is given then; only the award flags
    // tell what was paid out.
    outcome.rewarded = !session.alreadyRewarded;
    if (outcome.rewarded && session.currencies) {
        if (session.awardHints) {
            session.currencies->Give(currency::kFinds, 1);
            outcome.hintAwarded = true;
        }
        if (level.coinsToAward > 0) {
            session.currencies->Give(currency::kCoins, level.coinsToAward);
            outcome.coinsAwarded = true;
            outcome.coinsAmount = level.coinsToAward;
        }
    }
    // Set on a repeat completion too, when no reward is due.
    record->isCompleted = true;
    return outcome;
}

}  // namespace

ColoringCue coloringCue(const ColorOutcome& outcome, CompletionSequence completion, Quiet quiet) {
    if (!outcome.colored())
        return ColoringCue::Silent;
    // The finishing move plays the completion even inside a batch.
    if (outcome.levelCompleted && completion == CompletionSequence::Play)
        return ColoringCue::LevelCompleted;
    // A bomb that finishes a colour but not the picture is therefore silent here.
    if (quiet == Quiet::Yes)
        return ColoringCue::Silent;
    return outcome.colorCompleted ? ColoringCue::ColorCompleted : ColoringCue::RegionColored;
}

ColorOutcome colorRegionAt(LevelData& level, std::int32_t x, std::int32_t y,
                           std::int32_t colorIndex, const ColoringSession& session) {
    LevelFileData* file = level.LevelFileData();
    if (!file)
        return {};
    PictureData& picture = file->PictureData;
    if (colorIndex < 0 || static_cast<std::size_t>(colorIndex) >= picture.ColorDatas.size())
        return {};
    Region* region = picture.GetRegion(x, y, colorIndex);
    if (!region || region->IsColored)
        return {};
    return colorAccepted(level, *region, StartTime::Keep, 0.0, session);
}

ColorOutcome colorGivenRegion(LevelData& level, Region* region, std::int32_t colorIndex,
                              double nowSeconds, const ColoringSession& session) {
    // Refusing a coloured region also keeps its index from entering the record twice.
    if (!region || region->ColorIndex != colorIndex || region->IsColored)
        return {};
    return colorAccepted(level, *region, StartTime::RecordWhenUnset, nowSeconds, session);
}

}  // namespace huebook
