/*
 * Decides what picking a picture leads to, as plain values for callers to carry out. levelPick
 * tells whether the level is gated and whether to ask, levelChoiceOffer turns that and the play
 * state into choices, and levelChoiceOutcome turns the answer into steps. Those steps are only
 * described here, except the coin spend, which happens at once.
 */
#include "game/level_choice_rule.h"

#include "game/currency_manager.h"
#include "model/level_data.h"

namespace huebook {

LevelPick levelPick(LevelData& level, bool isPlaying) {
    const JsonLevelDataRef record = level.jsonLevelData();
    const bool premium = record && record->premium && !isPlaying;
    // isPlaying lifts the premium gate but not level.locked: a played premium level that is not
    // locked gives needsUnlock false and askFirst true.
    const bool needsUnlock = (level.locked || premium) && !level.LevelSaveData()->isUnlocked;
    return {.needsUnlock = needsUnlock, .askFirst = needsUnlock || isPlaying};
}

LevelChoiceOffer levelChoiceOffer(bool needsUnlock, bool isCompleted, bool isPlaying) {
    using State = LevelChoiceOffer::State;
    // The order of these tests is the priority: a gated level offers only unlocks even when
    // completed, and a completed one offers no continue.
    if (needsUnlock)
        return {.state = State::Locked, .unlockOffered = true, .rewardedUnlockOffered = true};
    if (isCompleted)
        return {.state = State::Finished, .restartOffered = true, .deleteOffered = true};
    if (isPlaying) {
        return {.state = State::InProgress,
                .continueOffered = true,
                .restartOffered = true,
                .deleteOffered = true};
    }
    return {};
}

LevelChoiceOutcome levelChoiceOutcome(std::string_view answer, LevelData& level,
                                      CurrencyManager* currencies) {
    if (answer == level_choices::kContinue) {
        const JsonLevelDataRef record = level.jsonLevelData();
        return {.start = true, .forceInterstitial = !record || !record->premium};
    }
    if (answer == level_choices::kRestart)
        return {.clearProgress = true, .start = true, .reportRestart = true};
    if (answer == level_choices::kDelete)
        return {.clearProgress = true, .start = true, .backToMenus = true};
    if (answer == level_choices::kUnlock) {
        // The null test must stay first. A failed spend returns the empty outcome, so this answer
        // never unlocks without payment.
        if (!currencies || !currencies->TrySpend(currency::kCoins, level.coinsToUnlock))
            return {};
        return {.coinsSpent = level.coinsToUnlock, .unlock = true, .start = true};
    }
    if (answer == level_choices::kUnlockByAd)
        return {.unlock = true, .start = true};
    return {};
}

}  // namespace huebook
