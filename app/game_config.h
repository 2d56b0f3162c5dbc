#pragma once
// The scene configuration values of the game, kept in one place: what a
// designer would tune on the scene's managers.

#include <vector>

#include "game/currency_manager.h"

namespace huebook::config {

// The first completion of a picture gives one find.
inline constexpr bool kAwardHints = true;
// Picture starts between interstitial attempts.
inline constexpr int kNumLevelsBetweenAds = 3;
// Seconds between automatic saves.
inline constexpr float kSaveInterval = 5.0f;
// Pictures kept parsed in memory.
inline constexpr int kMaxLoadedLevels = 25;

// Enough of every booster for a new player to try each a few times.
inline std::vector<CurrencyManager::CurrencyInfo> currencies() {
    return {
        {.id = Currencies::Coins, .startingAmount = 100},
        {.id = Currencies::Finds, .startingAmount = 5},
        {.id = Currencies::Bombs, .startingAmount = 3},
        {.id = Currencies::Paints, .startingAmount = 3},
    };
}

}  // namespace huebook::config
