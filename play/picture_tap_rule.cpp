/*
 * Turns a tapped picture pixel into a colouring. A tap reported by the area goes through
 * plainTapOutcome, which picks one of four results: start a growth animation, colour a nearby
 * region, report a wrong colour, or do nothing. A growth ends in BasicOnPixelClicked and a near
 * hit goes straight to ColorRegion; both ask the game manager to colour and, on success, meet in
 * regionColored, which tells the area and the listeners.
 */
#include "play/picture_tap_rule.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/game_manager.h"
#include "model/level_data.h"
#include "play/picture_area.h"
#include "play/picture_scroll_area.h"

namespace huebook {
namespace {

GameManager* gameManager() {
    return GameManager::Exists() ? GameManager::Instance() : nullptr;
}

}  // namespace

void PictureTapRule::attach(PictureArea& area) {
    pictureArea = &area;
    // The area may call back after this rule is destroyed, so the callback holds a checked
    // reference and then does nothing.
    engine::Ref<PictureTapRule> self(this);
    area.OnPixelClicked = [self](std::int32_t x, std::int32_t y) {
        if (PictureTapRule* rule = self.get())
            rule->OnPixelClicked(x, y);
    };
}

bool playPlainTap(PictureArea& area, const std::shared_ptr<LevelData>& level, std::int32_t x,
                  std::int32_t y, std::int32_t selectedColorIndex, float feedbackDuration,
                  const PlainTapActions& actions) {
    if (!level || !level->LevelFileData())
        return false;
    PictureScrollArea* view = area.getPictureScrollArea();
    // Without a scroll view there is no zoom to read, so the default search applies.
    const TapSearch search = view ? tapSearchAt(view->CurrentZoom(), view->MaxZoom()) : TapSearch{};
    const TapOutcome outcome =
        plainTapOutcome(level->LevelFileData()->PictureData, x, y, selectedColorIndex, search);
    switch (outcome.kind) {
        case TapOutcome::Kind::Feedback:
            area.startRoutine(area.loopAnimation(level, x, y, feedbackDuration, actions.grown));
            return true;
        case TapOutcome::Kind::ColorNear:
            if (actions.colourNear)
                actions.colourNear(*outcome.region);
            return false;
        case TapOutcome::Kind::WrongColor:
            if (actions.wrongColor)
                actions.wrongColor(*outcome.region);
            return false;
        case TapOutcome::Kind::Nothing:
            return false;
    }
    return false;
}

void PictureTapRule::OnPixelClicked(std::int32_t x, std::int32_t y) {
    GameManager* game = gameManager();
    // With no game the level stays null; playPlainTap then returns false and the count is taken
    // back below.
    std::shared_ptr<LevelData> level = game ? game->ActiveLevelData() : nullptr;
    if (!pictureArea)
        return;
    engine::Ref<PictureTapRule> self(this);
    // Counted before it starts: a feedback with nothing to grow ends at once.
    ++runningFeedbacks_;
    const bool growing = playPlainTap(
        *pictureArea, level, x, y, pictureArea->selectedColorIndex(), feedbackDuration,
        {.grown =
             [self](std::int32_t px, std::int32_t py) {
                 if (PictureTapRule* rule = self.get()) {
                     --rule->runningFeedbacks_;
                     rule->BasicOnPixelClicked(px, py);
                 }
             },
         .colourNear = [this](Region& region) { ColorRegion(region, false, false, false); }});
    // Each tap gives back its count once, either here or in grown: a tap that hits nothing goes 0,
    // 1, 0 within this call.
    if (!growing)
        --runningFeedbacks_;
}

bool PictureTapRule::ColorRegion(Region& region, bool, bool bombBooster, bool) {
    GameManager* game = gameManager();
    if (!game || !pictureArea)
        return false;
    // With region colour 3 and colour 5 selected, a bomb tests 3 and any other call tests 5.
    const std::int32_t colour = bombBooster ? region.ColorIndex : pictureArea->selectedColorIndex();
    const ColorOutcome outcome = game->colorRegion(&region, colour);
    if (outcome.colored())
        regionColored(colour, outcome.levelCompleted);
    return outcome.colored();
}

void PictureTapRule::BasicOnPixelClicked(std::int32_t x, std::int32_t y) {
    GameManager* game = gameManager();
    // Checked again because the game or level may have gone while the growth ran.
    if (!game || !game->ActiveLevelData() || !pictureArea)
        return;
    const std::int32_t colour = pictureArea->selectedColorIndex();
    const ColorOutcome outcome = game->colorAtPixel(x, y, colour);
    if (outcome.colored())
        regionColored(colour, outcome.levelCompleted);
}

void PictureTapRule::regionColored(std::int32_t colorIndex, bool levelCompleted) {
    // Both callers have already checked pictureArea. Listeners of onColored run last, after the
    // area has heard of the region and any completion.
    pictureArea->NotifyRegionColored(0);
    if (levelCompleted) {
        engine::log::info("[PictureTapRule] The picture is complete");
        pictureArea->NotifyLevelCompleted();
    }
    onColored.invoke("PictureTapRule", colorIndex, levelCompleted);
}

}  // namespace huebook
