/*
 * Keeps the player's statistics, moves tiered achievements along as they grow, and pays out
 * claimed tiers. Reports from play become statistic changes; each goes through AddStatistic or
 * SetStatistic, and updateAchievements hands the new value to the achievements listed under that
 * statistic in achievementMap_. Creation fills the achievement list before the save is read, and
 * Init then settles the calendar day, catches the achievements up and starts listening. The login
 * day and the day's picture count live in the preferences, statistics and tiers in the save;
 * storePreferences writes both together.
 */
#include "game/achievement_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/resources.h"
#include "engine/core/text.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "model/catalogue.h"
#include "model/level_data.h"

namespace huebook {

namespace {
constexpr const char* kTag = "AchievementManager";
}

GameCore::Event<int> AchievementManager::OnAllAchievementsUpdated;
GameCore::Event<> AchievementManager::OnClaimable;
GameCore::Event<> AchievementManager::OnClaimed;

void AchievementManager::onCreate() {
    SaveableManager::onCreate();
    loadManifest();
    // LoadSaveData sets tiers on achievements_ by position, so the list has to be filled before
    // the save is read; against an empty list every saved tier would be passed over.
    InitSave();
}

void AchievementManager::onDestroy() {
    // The port may have gone first; then its listeners went with it.
    if (datePort_ && PortSlot<AppDatePort>::get() == datePort_)
        datePort_->unsubscribeDateChanged(dateListener_);
    datePort_ = nullptr;
    PortSlot<AchievementReportsPort>::clear(this);
    SaveableManager::onDestroy();
}

void AchievementManager::loadManifest() {
    // Cleared before the read, so either early return below leaves an empty list with an empty
    // index.
    achievements_.clear();
    achievementMap_.clear();
    auto text = engine().resources().loadText(kManifestPath);
    if (!text) {
        engine::log::error(engine::str("[AchievementManager] The achievement list ", kManifestPath,
                                       " is missing; there are no achievements"));
        return;
    }
    std::string why;
    auto parsed = parseAchievementManifest(*text, &why);
    if (!parsed) {
        engine::log::error(engine::str("[AchievementManager] The achievement list ", kManifestPath,
                                       " is not usable (", why, "); there are no achievements"));
        return;
    }
    achievements_ = std::move(*parsed);
    // Several achievements may follow one statistic, so each id maps to a list of positions. The
    // positions hold only while achievements_ keeps its order and size.
    for (std::size_t i = 0; i < achievements_.size(); ++i)
        achievementMap_[achievements_[i].UnlockStatistic].push_back(i);
}

void AchievementManager::Init() {
    auto& preferences = engine().preferences();
    const std::string stored = preferences.getString(kLastLoginTimeKey);
    // Year 1 lies before a real clock's day, so when nothing usable is stored checkDay finds a
    // later day and runs the daily login.
    lastLogin_ = engine::CalendarDate{.year = 1};
    if (!stored.empty()) {
        if (auto parsed = parseLoginTime(stored);
            parsed && engine::isStoredYearInRange(parsed->year)) {
            lastLogin_ = *parsed;
        } else if (parsed) {
            // A last login no day ever passes would stop counting days for good.
            engine::log::warning(engine::str("[AchievementManager] The stored last login \"",
                                             stored, "\" is out of range; counting today as new"));
        } else {
            engine::log::warning(engine::str("[AchievementManager] The stored last login \"",
                                             stored, "\" is not a time; counting today as new"));
        }
    }
    // A count from the same day goes on from here, with a negative stored one taken as 0; checkDay
    // clears it on a new day.
    pictureCompletedToday_ = std::max(0, preferences.getInt(kPictureCompletedTodayKey, 0));
    checkDay();
    // checkDay stores nothing when the day is unchanged, so the refreshed time is set here for
    // that case.
    preferences.setString(kLastLoginTimeKey, formatLoginTime(lastLogin_));
    // Saved tiers may lag behind the statistics, for instance where a saved tier entry was
    // skipped, so each statistic is run through once. A tier restored as reached but unclaimed
    // raises no OnClaimable here, since Update reports only a change of tier; the claimable count
    // sent afterwards includes it.
    for (const auto& [id, value] : statistics_)
        updateAchievements(id, value);
    OnAllAchievementsUpdated.invoke(kTag, GetClaimableAchievementCount());
    PortSlot<AchievementReportsPort>::set(this);
    // The null test on datePort_ keeps a repeated Init from subscribing twice.
    if (AppDatePort* port = PortSlot<AppDatePort>::get(); port && !datePort_) {
        datePort_ = port;
        dateListener_ = GameCore::Action([this] { onDateChanged(); });
        port->subscribeDateChanged(dateListener_);
    }
    // Until this is set onFrame leaves the day alone; it would otherwise compare the clock with
    // the default lastLogin_ and count a login before the stored one was read.
    initialized_ = true;
}

void AchievementManager::onFrame() {
    if (initialized_ && !datePort_)
        checkDay();
}

// With the last login on day 5, a clock on day 6 counts a login, on day 5 only moves the stored
// time, and on day 4 changes nothing.
void AchievementManager::checkDay() {
    const engine::CalendarDate now = engine::calendarDate(engine().clock().localNow());
    if (isLaterDay(now, lastLogin_)) {
        // Set before dailyLogin, which stores lastLogin_; the other way round the old day would be
        // written, and a later start could count today again.
        lastLogin_ = now;
        dailyLogin();
    } else if (!isLaterDay(lastLogin_, now)) {
        // Same day: the stored time follows the clock. A clock set back keeps
        // the later time, so going forward again does not count that day twice.
        lastLogin_ = now;
    }
}

void AchievementManager::onDateChanged() {
    checkDay();
}

// The count is reset and the changes applied before the write, so what is stored already belongs
// to the new day. Tiers reached earlier stay, as zeroing a statistic cannot lower an achievement.
void AchievementManager::dailyLogin() {
    pictureCompletedToday_ = 0;
    apply(dailyLoginChanges());
    storePreferences();
}

void AchievementManager::saveNow(GameCore::ISaveable& saveable) {
    if (GameCore::SaveManager::Exists())
        GameCore::SaveManager::Instance()->SaveOne(saveable);
}

void AchievementManager::storePreferences() {
    auto& preferences = engine().preferences();
    preferences.setString(kLastLoginTimeKey, formatLoginTime(lastLogin_));
    preferences.setInt(kPictureCompletedTodayKey, pictureCompletedToday_);
    if (!preferences.save())
        engine::log::error(
            "[AchievementManager] The login day and today's pictures were not saved");
    // The statistics go with them: a crash must not keep the day but lose its count.
    saveNow(*this);
}

// Changes run in list order, and each brings its achievements up to date before the next, so an
// OnClaimable listener may run while later changes are still to come.
void AchievementManager::apply(const std::vector<StatisticChange>& changes) {
    for (const StatisticChange& change : changes) {
        if (change.kind == StatisticChange::Kind::Add)
            AddStatistic(change.id, change.value);
        else
            SetStatistic(change.id, change.value);
    }
}

// The first use of an id creates its entry at 0, so a first add of 1 gives 1. The total changes in
// memory only and is written when Save next runs.
void AchievementManager::AddStatistic(StatisticId id, float value) {
    float& total = statistics_[id];
    total += value;
    updateAchievements(id, total);
}

void AchievementManager::SetStatistic(StatisticId id, float value) {
    statistics_[id] = value;
    updateAchievements(id, value);
}

float AchievementManager::GetStatistic(StatisticId id) const {
    auto it = statistics_.find(id);
    return it == statistics_.end() ? 0.0f : it->second;
}

int AchievementManager::GetClaimableAchievementCount() const {
    return static_cast<int>(std::count_if(achievements_.begin(), achievements_.end(),
                                          [](const Achievement& a) { return a.IsClaimable(); }));
}

void AchievementManager::updateAchievements(StatisticId id, float value) {
    auto it = achievementMap_.find(id);
    if (it == achievementMap_.end())
        return;
    // Raises at most one event per achievement, even when a value passes several tiers at once:
    // with thresholds 10 and 50 and nothing claimed, a jump from 5 to 60 reaches both but reports
    // once. TryClaim reports the second after the first is claimed.
    for (std::size_t index : it->second) {
        if (achievements_[index].Update(value))
            OnClaimable.invoke(kTag);
    }
}

std::optional<RewardData> AchievementManager::TryClaim(std::size_t achievementIndex) {
    if (achievementIndex >= achievements_.size())
        return std::nullopt;
    // From here the tier counts as claimed: the achievement has moved on to its next position, so
    // a second call cannot pay the same tier again.
    auto claim = achievements_[achievementIndex].TryClaim();
    if (!claim)
        return std::nullopt;
    if (CurrencyManager::Exists())
        CurrencyManager::Instance()->GiveReward(claim->reward);
    else
        engine::log::error("[AchievementManager] No currencies to give the reward to");
    OnClaimed.invoke(kTag);
    if (claim->claimableAgain)
        OnClaimable.invoke(kTag);
    // The claim and the balances it raised are written at once, so a run that
    // ends now can neither lose the reward nor give it twice.
    if (CurrencyManager::Exists())
        saveNow(*CurrencyManager::Instance());
    saveNow(*this);
    return claim->reward;
}

// --- What the play screen reports ------------------------------------------------------

void AchievementManager::onLevelCompleted(const std::shared_ptr<LevelData>& level) {
    // Counted first, since PictureCompletedInADay is set from this number: the third picture of
    // the day must set 3, not 2.
    ++pictureCompletedToday_;
    engine::log::info("[AchievementManager] StatisticId.PictureCompleted");
    // A level without a record still counts as a completed picture; the premium, daily and
    // category statistics are then left alone.
    JsonLevelDataRef record = level ? level->jsonLevelData() : nullptr;
    apply(levelCompletedChanges(record && record->premium, record && record->dailyPicture,
                                record ? std::string_view(record->category) : std::string_view(),
                                pictureCompletedToday_));
    storePreferences();
}

// This report and the two below change the statistic in memory and may raise tiers, but do not
// write at once as onLevelCompleted does.
void AchievementManager::onBoosterUsed() {
    AddStatistic(StatisticId::BoosterUsed, 1.0f);
}

void AchievementManager::onPictureShared() {
    AddStatistic(StatisticId::PictureShared, 1.0f);
}

void AchievementManager::onRegionColored() {
    AddStatistic(StatisticId::RegionColored, 1.0f);
}

// --- The save ---------------------------------------------------------------------------

GameCore::SaveData AchievementManager::Save() {
    // The pairs carry no id: their place in the array is the achievement's place in the list, so
    // reordering the manifest would hand saved progress to other achievements. A pair [2,1] means
    // two tiers reached and one claimed.
    GameCore::SaveData tiers = GameCore::SaveData::array();
    for (const Achievement& achievement : achievements_)
        tiers.push_back({achievement.GetCurrentTier(), achievement.GetNextClaimableTier()});
    GameCore::SaveData statistics = GameCore::SaveData::array();
    for (const auto& [id, value] : statistics_)
        statistics.push_back({static_cast<int>(id), value});
    GameCore::SaveData out = GameCore::SaveData::object();
    out["achievements"] = std::move(tiers);
    out["statistics"] = std::move(statistics);
    return out;
}

void AchievementManager::LoadSaveData(bool exists, const GameCore::SaveData& saveData) {
    // Emptied first because the loop below adds to what is there; loading over old counts would
    // add the two together.
    statistics_.clear();
    if (!exists)
        return;
    if (!saveData.is_object()) {
        engine::log::error("[AchievementManager] The save is not an object; starting afresh");
        return;
    }
    if (saveData.contains("achievements") && saveData["achievements"].is_array()) {
        const auto& tiers = saveData["achievements"];
        // Applied by position; entries past the list belong to achievements no longer shipped.
        for (std::size_t i = 0; i < tiers.size() && i < achievements_.size(); ++i) {
            const auto& entry = tiers[i];
            auto current = entry.is_array() && entry.size() == 2 ? engine::json::read<int>(entry[0])
                                                                 : std::nullopt;
            auto next = entry.is_array() && entry.size() == 2 ? engine::json::read<int>(entry[1])
                                                              : std::nullopt;
            if (!current || !next) {
                engine::log::error(engine::formatIndexed(
                    "[AchievementManager] Saved tiers {0} are not two whole numbers ({1}); the "
                    "achievement starts from its statistic",
                    i, entry.dump()));
                continue;
            }
            // SetTier holds the pair to the number of tiers the manifest now has.
            achievements_[i].SetTier(*current, *next);
        }
    }
    if (saveData.contains("statistics") && saveData["statistics"].is_array()) {
        for (const auto& entry : saveData["statistics"]) {
            auto id = entry.is_array() && entry.size() == 2 ? engine::json::read<int>(entry[0])
                                                            : std::nullopt;
            auto value = entry.is_array() && entry.size() == 2 ? engine::json::read<float>(entry[1])
                                                               : std::nullopt;
            // Statistics count up from nothing: a negative one is no count.
            if (!id || !value || *id < 0 || *id > kLastStatisticId || *value < 0.0f) {
                engine::log::error(
                    engine::str("[AchievementManager] A saved statistic is not an "
                                "id and a number (",
                                entry.dump(), "); it is left out"));
                continue;
            }
            // Repeated ids add up: [3,2] followed by [3,5] gives 7.
            statistics_[static_cast<StatisticId>(*id)] += *value;
        }
    }
}

}  // namespace huebook
