/*
 * Decides what a press or a tap with the boosters should do and hands the decision back as a plain
 * outcome value. Arming only looks at the balance; one unit is taken through the currency manager
 * when an armed booster fires or a find succeeds, unless the matching tutorial step is running.
 * The target functions then list the regions an effect reaches, as pointers into the picture's own
 * data. No region is coloured here and no armed state is kept, so the caller stores the outcome's
 * armed value and passes it back at the next tap.
 */
#include "game/booster_rules.h"

#include "game/currency_manager.h"
#include "model/level_data.h"

namespace huebook {
namespace {

using Running = TutorialPort::Running;

// None maps to None, so callers must rule out an unarmed booster first; otherwise having no
// tutorial running would compare equal and count as a free step.
Running tutorialStepOf(ArmedBooster booster) {
    switch (booster) {
        case ArmedBooster::Bomb:
            return Running::Bomb;
        case ArmedBooster::Paint:
            return Running::Paint;
        case ArmedBooster::None:
            break;
    }
    return Running::None;
}

const char* currencyOf(ArmedBooster booster) {
    return booster == ArmedBooster::Bomb ? currency::kBombs : currency::kPaints;
}

}  // namespace

ArmOutcome armOutcome(ArmedBooster pressed, ArmedBooster armed, Running tutorial,
                      std::int32_t balance) {
    if (pressed == ArmedBooster::None || armed == pressed)
        return {};
    // Tested before the balance, so a player with 0 bombs can still arm one in the bomb's step.
    if (tutorial == tutorialStepOf(pressed))
        return {.armed = pressed};
    if (balance <= 0)
        return {.openStore = true};
    return {.armed = pressed};
}

BoosterTapOutcome boosterTapOutcome(ArmedBooster armed, Region* tapped, Running tutorial,
                                    CurrencyManager* currencies) {
    using Kind = BoosterTapOutcome::Kind;
    if (armed == ArmedBooster::None)
        return {};
    const bool tutorialStep = tutorial == tutorialStepOf(armed);
    const bool uncoloured = tapped && !tapped->IsColored;
    // Past this line a paying tap has an uncoloured region under it, so nothing is spent on a tap
    // that then waits.
    if (!tutorialStep && !uncoloured)
        return {.kind = Kind::Wait, .armed = armed};
    std::int32_t spent = 0;
    if (!tutorialStep) {
        if (!currencies || !currencies->TrySpend(currencyOf(armed), 1))
            return {.kind = Kind::SpendFailed};
        spent = 1;
    }
    // A tutorial tap outside every region waits for one on the picture.
    if (!tapped)
        return {.kind = Kind::Wait, .armed = armed};
    // armed is left at its default None, so firing disarms.
    return {.kind = armed == ArmedBooster::Bomb ? Kind::FireBomb : Kind::FirePaint,
            .spent = spent,
            .region = tapped};
}

std::vector<Region*> bombTargets(PictureData& picture, std::int32_t x, std::int32_t y) {
    // A tap at (250, 40) gives the square 150 to 350 by -60 to 140; it is not clipped to the
    // picture.
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    return picture.GetAllRegionsInArea(
        Rect::MinMaxRect(fx - kBombReach, fy - kBombReach, fx + kBombReach, fy + kBombReach));
}

std::vector<Region*> paintTargets(PictureData& picture, std::int32_t colorIndex) {
    std::vector<Region*> regions;
    if (colorIndex < 0 || static_cast<std::size_t>(colorIndex) >= picture.ColorDatas.size())
        return regions;
    for (Region& region : picture.ColorDatas[static_cast<std::size_t>(colorIndex)].Regions) {
        if (!region.IsColored)
            regions.push_back(&region);
    }
    return regions;
}

std::vector<Region*> paintAllTargets(PictureData& picture) {
    std::vector<Region*> regions;
    for (Region* region : picture.AllRegions) {
        if (region && !region->IsColored)
            regions.push_back(region);
    }
    return regions;
}

FindOutcome findOutcome(LevelData& level, std::int32_t colorIndex, Running tutorial,
                        bool hasTutorial, CurrencyManager* currencies) {
    FindOutcome outcome{.reportUse = hasTutorial && tutorial != Running::Find};
    LevelFileData* file = level.LevelFileData();
    if (!file)
        return {};
    const std::int32_t index = level.GetSmallestUncoloredRegion(colorIndex);
    if (index == -1) {
        outcome.openStore = !currencies || currencies->GetAmount(currency::kFinds) <= 0;
        return outcome;
    }
    const bool free = tutorial == Running::Find;
    if (!free && !(currencies && currencies->TrySpend(currency::kFinds, 1))) {
        outcome.openStore = true;
        return outcome;
    }
    outcome.spent = free ? 0 : 1;
    // index counts within this colour's Regions, not across the whole picture.
    auto& regions = file->PictureData.ColorDatas[static_cast<std::size_t>(colorIndex)].Regions;
    outcome.zoomTo = &regions[static_cast<std::size_t>(index)];
    return outcome;
}

}  // namespace huebook
