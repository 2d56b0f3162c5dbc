#pragma once
// The scene configuration values of the game, kept in one place: what a
// designer would tune on the scene's managers.

#include <vector>

#include "framework/sound_manager.h"
#include "game/currency_manager.h"
#include "game/popup_ids.h"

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
        // Unlocking a picture without enough coins says so instead of doing nothing.
        {.id = currency::kCoins,
         .startingAmount = 100,
         .settings = {.showNotEnoughCurrencyPopup = true,
                      .notEnoughCurrencyPopupId = popup_ids::kNotEnoughCurrency}},
        {.id = currency::kFinds, .startingAmount = 5},
        {.id = currency::kBombs, .startingAmount = 3},
        {.id = currency::kPaints, .startingAmount = 3},
    };
}

// The sounds the game plays by name, and the music bed.
inline std::vector<GameCore::SoundInfo> sounds() {
    using GameCore::SoundType;
    auto effect = [](const char* id, float volume) {
        return GameCore::SoundInfo{
            .id = id, .audioClip = std::string("sounds/") + id, .clipVolume = volume};
    };
    return {
        effect("region-colored", 0.8f),
        effect("level-completed", 1.0f),
        effect("hint-used", 0.8f),
        effect("button-clicked", 0.6f),
        effect("color-completed", 0.9f),
        effect("bomb-used", 0.9f),
        effect("coins-added", 0.8f),
        effect("reward-claimed", 0.9f),
        {.id = "music",
         .audioClip = "sounds/music",
         .type = SoundType::Music,
         .playAndLoopOnStart = true,
         .clipVolume = 0.35f},
    };
}

}  // namespace huebook::config
