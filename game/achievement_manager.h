#pragma once
// The player's running statistics and the tiered achievements tied to them.
// The achievement list comes from the manifest in the assets
// (kManifestPath); a manifest that cannot be read is logged and leaves the
// list empty while the statistics are still counted and saved.
//
// Saved as "achievement_manager":
//   {"achievements":[[currentTier,nextClaimableTier],...],
//    "statistics":[[statisticId,value],...]}
// and the stored preferences "LastLoginTime" and "PictureCompletedToday".
//
// Init (once per scene load, from the session's start-up) runs the daily
// login on a new calendar day, brings every achievement up to its statistic,
// reports the claimable count and registers this manager as the one that
// hears the play screen's reports. While it runs, a calendar day change of
// the engine's clock runs the daily login again. The days are the engine
// clock's local days; the clock set back never adds a day, and a day is
// counted once however often the clock goes back and forth over it.
// Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "framework/callback.h"
#include "framework/saveable_manager.h"
#include "game/achievement_rules.h"
#include "game/game_ports.h"

namespace huebook {

class AchievementManager : public GameCore::SaveableManager<AchievementManager>,
                           public AchievementReportsPort {
public:
    static constexpr const char* kManifestPath = "Achievements/achievements.json";
    static constexpr const char* kLastLoginTimeKey = "LastLoginTime";
    static constexpr const char* kPictureCompletedTodayKey = "PictureCompletedToday";

    // With the claimable count, after Init brought every achievement up to date.
    static GameCore::Event<int> OnAllAchievementsUpdated;
    // A tier position became claimable; a tier was claimed.
    static GameCore::Event<> OnClaimable;
    static GameCore::Event<> OnClaimed;

    void Init();
    bool isInitialized() const { return initialized_; }

    void AddStatistic(StatisticId id, float value);
    void SetStatistic(StatisticId id, float value);
    float GetStatistic(StatisticId id) const;
    int GetClaimableAchievementCount() const;
    int pictureCompletedToday() const { return pictureCompletedToday_; }

    const std::vector<Achievement>& Achievements() const { return achievements_; }
    // Claims the achievement's claimable tier: grants its reward through the
    // currencies, raises OnClaimed and saves at once (the claim and the
    // balances together). The reward given, or nothing when none was claimable.
    std::optional<RewardData> TryClaim(std::size_t achievementIndex);

    // --- AchievementReportsPort
    void onLevelCompleted(const std::shared_ptr<LevelData>& level) override;
    void onBoosterUsed() override;
    void onPictureShared() override;
    void onRegionColored() override;
    // The operations' date change (AppDatePort); without that port the manager
    // watches the engine clock's local day itself, every frame.
    void onDateChanged();

    std::string SaveId() const override { return "achievement_manager"; }
    GameCore::SaveData Save() override;
    void LoadSaveData(bool exists, const GameCore::SaveData& saveData) override;

protected:
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void loadManifest();
    void updateAchievements(StatisticId id, float value);
    void apply(const std::vector<StatisticChange>& changes);
    void dailyLogin();
    // Runs the daily login when the engine clock's local day is later than the last login's.
    void checkDay();
    void storePreferences();
    static void saveNow(GameCore::ISaveable& saveable);

    std::vector<Achievement> achievements_;
    std::map<StatisticId, std::vector<std::size_t>> achievementMap_;
    std::map<StatisticId, float> statistics_;
    int pictureCompletedToday_ = 0;
    engine::CalendarDate lastLogin_{.year = 1};
    bool initialized_ = false;
    // Subscribed to the date port while it was there at Init.
    GameCore::Action dateListener_;
    AppDatePort* datePort_ = nullptr;
};

}  // namespace huebook
