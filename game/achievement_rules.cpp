/*
 * Reads the achievement list from JSON, decides how tiers advance and are claimed, turns play
 * events into lists of statistic changes, and works out the login day and the figures of a list
 * row. An Achievement carries three positions: the tiers reached, the next one to claim and the
 * last one reported. Update and TryClaim move them and share claimableCheck, so both report by one
 * rule. The parser admits only achievements with at least one tier and rising thresholds, and
 * Update relies on that order. Events, storage and the granting of rewards are left to the caller.
 */
#include "game/achievement_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/json.h"
#include "engine/core/text.h"

namespace huebook {

const std::map<std::string, StatisticId, std::less<>>& collectionToStatisticMap() {
    // Built once, on the first call. The std::less<> comparator lets levelCompletedChanges search
    // with a string_view without making a std::string; names must match exactly, including case.
    static const std::map<std::string, StatisticId, std::less<>> map = {
        {"Animals", StatisticId::AnimalsPictureCompleted},
        {"Flowers", StatisticId::FlowersPictureCompleted},
        {"Food", StatisticId::FoodPictureCompleted},
        {"Human", StatisticId::HumanPictureCompleted},
        {"Nature", StatisticId::NaturePictureCompleted},
        {"Stories", StatisticId::StoriesPictureCompleted},
    };
    return map;
}

// --- Achievement ------------------------------------------------------------------

bool Achievement::Update(float value) {
    const int before = currentTier_;
    // currentTier_ counts reached tiers, so it is also the index of the first tier not yet
    // reached. With thresholds 5, 10 and 20, a value of 12 moves it from 0 to 2. The size test
    // comes first, as the count equals Tiers.size() once all are reached.
    while (currentTier_ < static_cast<int>(Tiers.size()) &&
           value >= Tiers[static_cast<std::size_t>(currentTier_)].UnlockThreshold)
        ++currentTier_;
    // The check runs only after a move, because it records the position as reported and must not
    // do so for an unchanged tier.
    return currentTier_ != before && claimableCheck();
}

// Reports each claim position once. With next 0 and last -1, reaching the first tier returns true
// and sets last to 0; reaching the second while the first is unclaimed returns false. Once a claim
// moves next to 1, the check passes again.
bool Achievement::claimableCheck() {
    if (nextClaimableTier_ < currentTier_ && lastClaimableTier_ < nextClaimableTier_) {
        lastClaimableTier_ = nextClaimableTier_;
        return true;
    }
    return false;
}

std::optional<Achievement::Claim> Achievement::TryClaim() {
    if (!IsClaimable() || Tiers.empty())
        return std::nullopt;
    const int last = static_cast<int>(Tiers.size()) - 1;
    Claim claim;
    claim.reward = Tiers[static_cast<std::size_t>(std::min(nextClaimableTier_, last))].Rewards;
    // Moved before the check, which must look at the position after the claimed one. With two
    // tiers reached, claiming the first takes next from 0 to 1 and sets claimableAgain.
    ++nextClaimableTier_;
    claim.claimableAgain = claimableCheck();
    return claim;
}

void Achievement::SetTier(int currentTier, int nextClaimableTier) {
    // The current tier is clamped first because it is the upper bound for the next one. For an
    // achievement with 3 tiers, a saved 5 and 4 becomes 3 and 3: everything reached and claimed.
    currentTier_ = std::clamp(currentTier, 0, static_cast<int>(Tiers.size()));
    nextClaimableTier_ = std::clamp(nextClaimableTier, 0, currentTier_);
}

// --- The manifest -------------------------------------------------------------------

namespace {

std::optional<std::string> readString(const engine::json::Json& object, const char* key) {
    if (!object.contains(key))
        return std::nullopt;
    return engine::json::read<std::string>(object[key]);
}

// Returns false with why set on a bad amount. An absent key leaves that amount as the caller
// passed it in, and on failure some amounts may already be written, so the caller has to drop the
// reward.
bool readReward(const engine::json::Json& tier, RewardData& reward, std::string& why) {
    if (!tier.contains("Rewards"))
        return true;  // a tier may give nothing
    const auto& rewards = tier["Rewards"];
    if (!rewards.is_object()) {
        why = "\"Rewards\" is not an object";
        return false;
    }
    struct Field {
        const char* key;
        std::int32_t* amount;
    };
    // Pairing each key with a pointer to its amount puts all three through the same check.
    for (Field field :
         {Field{"FindAmount", &reward.FindAmount}, Field{"BombAmount", &reward.BombAmount},
          Field{"PaintAmount", &reward.PaintAmount}}) {
        if (!rewards.contains(field.key))
            continue;
        auto amount = engine::json::read<std::int32_t>(rewards[field.key]);
        if (!amount || *amount < 0) {
            why = engine::str("\"", field.key, "\" is not a whole number of at least 0");
            return false;
        }
        *field.amount = *amount;
    }
    return true;
}

// Fills out step by step, so after a false return it may be half filled and must be discarded.
// Title, UnlockStatistic and Tiers are required; icons and descriptions fall back to empty text.
bool readAchievement(const engine::json::Json& entry, Achievement& out, std::string& why) {
    if (!entry.is_object()) {
        why = "it is not an object";
        return false;
    }
    auto title = readString(entry, "Title");
    if (!title || title->empty()) {
        why = "\"Title\" is missing";
        return false;
    }
    out.Title = *title;
    out.IconLocked = readString(entry, "IconLocked").value_or("");
    out.IconUnlocked = readString(entry, "IconUnlocked").value_or("");
    auto statistic = entry.contains("UnlockStatistic")
                         ? engine::json::read<int>(entry["UnlockStatistic"])
                         : std::nullopt;
    // Checked before the cast, so that only ids within the enum's range become a StatisticId.
    if (!statistic || *statistic < 0 || *statistic > kLastStatisticId) {
        why = "\"UnlockStatistic\" is not a statistic id";
        return false;
    }
    out.UnlockStatistic = static_cast<StatisticId>(*statistic);
    if (!entry.contains("Tiers") || !entry["Tiers"].is_array() || entry["Tiers"].empty()) {
        why = "\"Tiers\" is not a list of tiers";
        return false;
    }
    // Starts below every finite number, so the first tier may have any finite threshold. Later
    // ones must be strictly higher: 10 then 20 passes, 10 then 10 is refused. Update stops at the
    // first threshold it cannot meet, so a lower one behind it would be missed.
    float previous = -std::numeric_limits<float>::infinity();
    for (const auto& tierJson : entry["Tiers"]) {
        Tier tier;
        if (!tierJson.is_object()) {
            why = "a tier is not an object";
            return false;
        }
        tier.Description = readString(tierJson, "Description").value_or("");
        auto threshold = tierJson.contains("UnlockThreshold")
                             ? engine::json::read<float>(tierJson["UnlockThreshold"])
                             : std::nullopt;
        // Rising thresholds: a lower one after a higher would never be shown in order.
        if (!threshold || *threshold <= previous) {
            why = "a tier's \"UnlockThreshold\" is not a number above the one before";
            return false;
        }
        previous = *threshold;
        tier.UnlockThreshold = *threshold;
        if (!readReward(tierJson, tier.Rewards, why))
            return false;
        out.Tiers.push_back(std::move(tier));
    }
    return true;
}

}  // namespace

std::optional<std::vector<Achievement>> parseAchievementManifest(std::string_view text,
                                                                 std::string* error) {
    // Callers that do not want the reason may pass a null error.
    auto fail = [&](const std::string& why) -> std::optional<std::vector<Achievement>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The last argument turns exceptions off; malformed text comes back as a discarded value,
    // tested next.
    auto json = engine::json::Json::parse(text, nullptr, false);
    if (json.is_discarded())
        return fail("it is not JSON");
    if (!json.is_object() || !json.contains("Achievements") || !json["Achievements"].is_array())
        return fail("it has no \"Achievements\" list");
    std::vector<Achievement> achievements;
    for (std::size_t i = 0; i < json["Achievements"].size(); ++i) {
        Achievement achievement;
        std::string why;
        // One bad entry rejects the whole list, and the message gives its position counted from 0.
        if (!readAchievement(json["Achievements"][i], achievement, why))
            return fail(engine::str("achievement ", i, ": ", why));
        achievements.push_back(std::move(achievement));
    }
    return achievements;
}

// --- Counting -----------------------------------------------------------------------

std::vector<StatisticChange> levelCompletedChanges(bool premium, bool daily,
                                                   std::string_view category,
                                                   int pictureCompletedToday) {
    using Kind = StatisticChange::Kind;
    // The day's figure is Set from the caller's count while the rest Add 1. A premium daily
    // picture in "Food", third of the day, gives five changes: the day's figure to 3, then one
    // more for PictureCompleted, premium, daily and food.
    std::vector<StatisticChange> changes = {
        {StatisticId::PictureCompletedInADay, Kind::Set, static_cast<float>(pictureCompletedToday)},
        {StatisticId::PictureCompleted, Kind::Add, 1.0f},
    };
    if (premium)
        changes.push_back({StatisticId::PremiumPictureCompleted, Kind::Add, 1.0f});
    if (daily)
        changes.push_back({StatisticId::DailyPictureCompleted, Kind::Add, 1.0f});
    if (!category.empty()) {
        const auto& map = collectionToStatisticMap();
        // A category outside the map adds no change of its own; the picture still counts in the
        // totals above.
        if (auto it = map.find(category); it != map.end())
            changes.push_back({it->second, Kind::Add, 1.0f});
    }
    return changes;
}

std::vector<StatisticChange> dailyLoginChanges() {
    using Kind = StatisticChange::Kind;
    return {{StatisticId::PictureCompletedInADay, Kind::Set, 0.0f},
            {StatisticId::DayLoggedIn, Kind::Add, 1.0f}};
}

bool isLaterDay(const engine::CalendarDate& now, const engine::CalendarDate& last) {
    // Packs the date into one number that sorts by day: year 2, month 3, day 4 gives 20304. Month
    // and day take two digits each, so the last day of a month stays below the first of the next:
    // 20131 against 20201.
    auto key = [](const engine::CalendarDate& d) {
        return std::int64_t{d.year} * 10000 + d.month * 100 + d.day;
    };
    return key(now) > key(last);
}

std::string formatLoginTime(const engine::CalendarDate& moment) {
    // The zero padding gives the fixed width that parseLoginTime demands; a year of more than four
    // digits would make text it refuses.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", moment.year, moment.month,
                  moment.day, moment.hour, moment.minute, moment.second);
    return text;
}

std::optional<engine::CalendarDate> parseLoginTime(std::string_view text) {
    // Exactly "yyyy-MM-dd HH:mm:ss".
    constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
    // The length must match first, as the loop and the fixed offsets below index text without
    // further bounds checks.
    if (text.size() != kShape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A 'd' in the shape stands for one digit; other characters must match exactly.
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i])
            return std::nullopt;
    }
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    engine::CalendarDate date{.year = number(0, 4),
                              .month = number(5, 2),
                              .day = number(8, 2),
                              .hour = number(11, 2),
                              .minute = number(14, 2),
                              .second = number(17, 2)};
    // Digits cannot give a negative number, so only month and day need a lower bound. The day is
    // not checked against the month's length, and second 60 is accepted, as in a leap second.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 || date.hour > 23 ||
        date.minute > 59 || date.second > 60)
        return std::nullopt;
    return date;
}

// --- The list's row -------------------------------------------------------------------

float progressInset(float value, float threshold) {
    // Progress beyond the threshold counts as full, giving an inset of 0. A threshold of 0 or less
    // makes s no more than 0, so the return below comes before the division.
    const float s = std::min(value, threshold);
    if (s <= 0.0f)
        return kProgressInsetEmpty;
    // 25 of 100 gives 0.75 * 440 = 330. 2 of 100 would give 431.2 and is held to 408, so a bar
    // just begun still shows 32 units.
    return std::min((1.0f - s / threshold) * kProgressInsetEmpty, kProgressInsetMost);
}

AchievementRowView achievementRow(const Achievement& achievement, float statisticValue) {
    AchievementRowView row;
    row.title = achievement.Title;
    if (achievement.Tiers.empty())
        return row;
    const int last = static_cast<int>(achievement.Tiers.size()) - 1;
    row.claimable = achievement.IsClaimable();
    // A claimable row shows the earliest unclaimed tier, otherwise the one being worked on. With 3
    // tiers all reached and 1 claimed the index is 1; with all claimed it would be 3 and is held
    // to 2, the last tier.
    row.tierIndex = std::min(
        row.claimable ? achievement.GetNextClaimableTier() : achievement.GetCurrentTier(), last);
    const Tier& tier = achievement.Tiers[static_cast<std::size_t>(row.tierIndex)];
    const float t = tier.UnlockThreshold;
    // Capped so the text never passes the goal: 12 against 10 reads "10/10".
    const float s = std::min(statisticValue, t);
    row.unlocked = s >= t;
    row.icon = row.unlocked ? achievement.IconUnlocked : achievement.IconLocked;
    row.description = tier.Description;
    // Rounds down, so 9.9 of 10 reads "9/10" and does not look finished early.
    auto whole = [](float v) { return static_cast<long long>(std::floor(v)); };
    row.progressText = engine::formatIndexed("{0}/{1}", whole(s), whole(t));
    row.progressInset = progressInset(statisticValue, t);
    row.reward = tier.Rewards;
    return row;
}

}  // namespace huebook
