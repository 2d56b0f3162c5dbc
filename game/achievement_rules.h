#pragma once
// The achievements' rules as plain C++: the statistics, the tiered
// achievements and their manifest, what a game event changes, the daily
// login's day test, tier progress, claiming, and what a row of the list
// shows. Each rule returns what changed; AchievementManager applies it
// (currencies, events, the save). No GL, no scene. Main thread only.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "game/currency_manager.h"

namespace huebook {

// The value is the saved key.
enum class StatisticId {
    None = 0,
    PictureCompleted = 1,
    DailyPictureCompleted = 2,
    BoosterUsed = 3,
    DayLoggedIn = 4,
    PictureCompletedInADay = 5,
    PictureShared = 6,
    RegionColored = 7,
    FullMonthOfDailyPictureCompleted = 8,
    PremiumPictureCompleted = 9,
    AnimalsPictureCompleted = 10,
    FlowersPictureCompleted = 11,
    FoodPictureCompleted = 12,
    HumanPictureCompleted = 13,
    NaturePictureCompleted = 14,
    StoriesPictureCompleted = 15,
};
inline constexpr int kLastStatisticId = 15;

// The catalogue's category names and the statistic each one counts.
const std::map<std::string, StatisticId, std::less<>>& collectionToStatisticMap();

struct Tier {
    std::string Description;
    float UnlockThreshold = 0.0f;
    RewardData Rewards;
};

// One tiered achievement of the manifest, with its run state.
class Achievement {
public:
    std::string Title;
    std::string IconLocked;
    std::string IconUnlocked;
    StatisticId UnlockStatistic = StatisticId::None;
    std::vector<Tier> Tiers;

    // Advances currentTier past every threshold the value reaches; a lower
    // value changes nothing. True when the claimable check asks to raise
    // OnClaimable.
    bool Update(float value);
    // The reward of the tier being claimed, or nothing when no tier is
    // claimable. On a claim nextClaimableTier moves on; claimableAgain tells
    // whether the next reached tier asks to raise OnClaimable.
    struct Claim {
        RewardData reward;
        bool claimableAgain = false;
    };
    std::optional<Claim> TryClaim();
    bool IsClaimable() const { return nextClaimableTier_ < currentTier_; }
    int GetCurrentTier() const { return currentTier_; }
    int GetNextClaimableTier() const { return nextClaimableTier_; }
    // The saved state; kept inside 0 <= next <= current <= tiers.
    void SetTier(int currentTier, int nextClaimableTier);
    // Forgets which tier positions raised OnClaimable (a new run).
    void resetClaimableEvents() { lastClaimableTier_ = -1; }

private:
    bool claimableCheck();

    int currentTier_ = 0;
    int nextClaimableTier_ = 0;
    int lastClaimableTier_ = -1;
};

// The manifest's "Achievements", checked: nothing (and error set) when any
// entry is malformed, so a bad file never shows half a list.
std::optional<std::vector<Achievement>> parseAchievementManifest(std::string_view text,
                                                                 std::string* error);

// --- Counting -----------------------------------------------------------------

struct StatisticChange {
    enum class Kind { Add, Set };
    StatisticId id = StatisticId::None;
    Kind kind = Kind::Add;
    float value = 0.0f;
    friend bool operator==(const StatisticChange&, const StatisticChange&) = default;
};

// What a completed picture changes, in order; pictureCompletedToday already
// counts this picture.
std::vector<StatisticChange> levelCompletedChanges(bool premium, bool daily,
                                                   std::string_view category,
                                                   int pictureCompletedToday);
// What the first run on a new calendar day changes.
std::vector<StatisticChange> dailyLoginChanges();

// Whether now falls on a later calendar day than last (the time of day does not count).
bool isLaterDay(const engine::CalendarDate& now, const engine::CalendarDate& last);
// "LastLoginTime" as stored: "yyyy-MM-dd HH:mm:ss".
std::string formatLoginTime(const engine::CalendarDate& moment);
// Nothing for text that is not such a moment.
std::optional<engine::CalendarDate> parseLoginTime(std::string_view text);

// --- The list's row -------------------------------------------------------------

// The progress bar's width, inset from the right by this many units when empty.
inline constexpr float kProgressInsetEmpty = 440.0f;
inline constexpr float kProgressInsetMost = 408.0f;

struct AchievementRowView {
    bool claimable = false;  // the claim button shows instead of the bar
    int tierIndex = 0;
    bool unlocked = false;  // the statistic reached the shown tier
    std::string icon;
    std::string title;
    std::string description;
    std::string progressText;  // "{0}/{1}"
    float progressInset = kProgressInsetEmpty;
    RewardData reward;  // the shown tier's reward
};

// The bar's inset for a statistic against a tier threshold.
float progressInset(float value, float threshold);
AchievementRowView achievementRow(const Achievement& achievement, float statisticValue);

}  // namespace huebook
