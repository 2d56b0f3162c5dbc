#pragma once
// The rule of a picked picture: whether it starts at once or the level popup
// asks first, which choices the popup offers, and what each answer does.
// Plain C++ over the model and the currencies; the game manager and the level
// popup call it and carry out its outcome. Main thread only.

#include <cstdint>
#include <string_view>

namespace huebook {

class CurrencyManager;
class LevelData;

// The level popup's answers, as they travel from its buttons to the game manager.
namespace level_choices {
inline constexpr const char* kContinue = "continue";
inline constexpr const char* kRestart = "restart";
inline constexpr const char* kDelete = "delete";
inline constexpr const char* kUnlock = "unlock";
// Given only once a rewarded ad was watched to the end.
inline constexpr const char* kUnlockByAd = "unlock_ad";
}  // namespace level_choices

// What picking a picture does before any answer.
struct LevelPick {
    // The picture is locked, or premium and never played, and not unlocked
    // yet: only the unlock is offered. A premium picture played before it was
    // gated stays open to its player.
    bool needsUnlock = false;
    // The popup asks; otherwise the picture starts at once.
    bool askFirst = false;
};

// isPlaying: the played table holds the picture.
LevelPick levelPick(LevelData& level, bool isPlaying);

// The state the popup shows, and the choices that fit it.
struct LevelChoiceOffer {
    enum class State { New, InProgress, Finished, Locked };
    State state = State::New;
    bool continueOffered = false;
    bool restartOffered = false;
    bool deleteOffered = false;
    bool unlockOffered = false;
    // A rewarded ad unlocks it too.
    bool rewardedUnlockOffered = false;
};

LevelChoiceOffer levelChoiceOffer(bool needsUnlock, bool isCompleted, bool isPlaying);

// What an answer does, in this order: spend, clear the progress, unlock,
// start, then the interstitial and the restart report.
struct LevelChoiceOutcome {
    // Coins spent on the unlock (already taken from the balance).
    std::int32_t coinsSpent = 0;
    bool clearProgress = false;
    bool unlock = false;
    bool start = false;
    // The start ends by going back to the menus (the gallery is rebuilt).
    bool backToMenus = false;
    bool forceInterstitial = false;
    bool reportRestart = false;
};

// The outcome of an answer for the level. An unlock spends the level's
// coinsToUnlock through currencies and does nothing when that fails or there
// are no currencies; an unlock by ad spends nothing (the ad was the price);
// an unknown answer does nothing.
LevelChoiceOutcome levelChoiceOutcome(std::string_view answer, LevelData& level,
                                      CurrencyManager* currencies);

}  // namespace huebook
