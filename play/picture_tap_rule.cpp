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

TapOutcome plainTapOutcome(PictureData& picture, std::int32_t x, std::int32_t y,
                           std::int32_t selectedColorIndex, TapSearch search) {
    Region* region = picture.GetRegion(x, y);
    if (!region)
        return {};
    if (region->ColorIndex == selectedColorIndex && !region->IsColored)
        return {TapOutcome::Kind::Feedback, region};
    const std::int32_t step = std::max(search.step, 1);
    for (std::int32_t i = x - search.c; i < x + search.c; i += step) {
        for (std::int32_t j = y - search.c; j < y + search.c; j += step) {
            Region* near = picture.GetRegion(i, j);
            if (near && !near->IsColored)
                return {TapOutcome::Kind::ColorNear, near};
        }
    }
    return {};
}

void PictureTapRule::attach(PictureArea& area) {
    pictureArea = &area;
    engine::Ref<PictureTapRule> self(this);
    area.OnPixelClicked = [self](std::int32_t x, std::int32_t y) {
        if (PictureTapRule* rule = self.get())
            rule->OnPixelClicked(x, y);
    };
}

void PictureTapRule::OnPixelClicked(std::int32_t x, std::int32_t y) {
    GameManager* game = gameManager();
    std::shared_ptr<LevelData> level = game ? game->ActiveLevelData() : nullptr;
    if (!level || !level->LevelFileData() || !pictureArea)
        return;
    PictureScrollArea* view = pictureArea->GetPictureScrollArea();
    const TapSearch search = view ? tapSearchAt(view->CurrentZoom(), view->MaxZoom()) : TapSearch{};
    const TapOutcome outcome = plainTapOutcome(level->LevelFileData()->PictureData, x, y,
                                               pictureArea->selectedColorIndex(), search);
    switch (outcome.kind) {
        case TapOutcome::Kind::Feedback: {
            engine::Ref<PictureTapRule> self(this);
            ++runningFeedbacks_;
            pictureArea->startRoutine(pictureArea->loopAnimation(
                level, x, y, feedbackDuration, [self](std::int32_t px, std::int32_t py) {
                    if (PictureTapRule* rule = self.get()) {
                        --rule->runningFeedbacks_;
                        rule->BasicOnPixelClicked(px, py);
                    }
                }));
            break;
        }
        case TapOutcome::Kind::ColorNear:
            ColorRegion(*outcome.region, false, false, false);
            break;
        case TapOutcome::Kind::Nothing:
            break;
    }
}

bool PictureTapRule::ColorRegion(Region& region, bool, bool bombBooster, bool) {
    GameManager* game = gameManager();
    if (!game || !pictureArea)
        return false;
    const std::int32_t colour = bombBooster ? region.ColorIndex : pictureArea->selectedColorIndex();
    bool completed = false, hint = false, coins = false;
    if (!game->TryColorRegion(&region, colour, completed, hint, coins))
        return false;
    regionColored(colour, completed);
    return true;
}

void PictureTapRule::BasicOnPixelClicked(std::int32_t x, std::int32_t y) {
    GameManager* game = gameManager();
    if (!game || !game->ActiveLevelData() || !pictureArea)
        return;
    const std::int32_t colour = pictureArea->selectedColorIndex();
    bool completed = false, hint = false, coins = false;
    if (game->TryColorRegion(x, y, colour, completed, hint, coins))
        regionColored(colour, completed);
}

void PictureTapRule::regionColored(std::int32_t colorIndex, bool levelCompleted) {
    pictureArea->NotifyRegionColored(0);
    if (levelCompleted) {
        engine::log::info("[PictureTapRule] The picture is complete");
        pictureArea->NotifyLevelCompleted();
    }
    OnColored.invoke("PictureTapRule", colorIndex, levelCompleted);
}

}  // namespace huebook
