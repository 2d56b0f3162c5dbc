#pragma once
// The game's vocabulary of analytics events. Each method builds one named
// event with its named parameters and hands it to the analytics manager for
// the agents that are not user-acquisition agents (Firebase). The "first"
// events fire once per installation or once per picture, guarded by markers
// in the stored preferences, which also keep each picture's playing time.
//
// It sits on the operations object and answers the game's TrackingPort while
// it lives. Its events go to the bootstrap's analytics manager (or the one
// set here); without either they go nowhere.
// Main thread only.

#include <string>

#include "engine/core/component.h"
#include "game/currency_manager.h"
#include "game/game_ports.h"
#include "gameops/analytics/analytics_value.h"

namespace huebook {

class AnalyticsManager;

// The events' names and parameter keys, as the analytics services receive them.
namespace tracking {
inline constexpr const char* kFirstSessionStarted = "First_Session_Started";
inline constexpr const char* kFirstChoseNumber = "First_Chose_Number";
inline constexpr const char* kFirstColored = "First_Colored";
inline constexpr const char* kFirstPaintUsed = "First_Paint_Used";
inline constexpr const char* kFirstBombUsed = "First_Bomb_Used";
inline constexpr const char* kFirstFindColorUsed = "First_Find_Color_Used";
inline constexpr const char* kFirstPictureStarted = "First_Picture_Started";
inline constexpr const char* kFirstPictureCompleted = "First_Picture_Completed";
inline constexpr const char* kPictureFirstStarted = "Picture_First_Started";
inline constexpr const char* kPictureFirstCompleted = "Picture_First_Completed";
inline constexpr const char* kPictureRecompleted = "Picture_Recompleted";
inline constexpr const char* kPictureRestarted = "Picture_Restarted";
inline constexpr const char* kPaintBoosterUsed = "Paint_Booster_Used";
inline constexpr const char* kBombBoosterUsed = "Bomb_Booster_Used";
inline constexpr const char* kFindColorUsed = "Find_Color_Used";
inline constexpr const char* kFreeFindColorTapped = "Free_Find_Color_Tapped";
inline constexpr const char* kDailyPictureFirstStarted = "Daily_Picture_First_Started";
inline constexpr const char* kDailyPictureFirstCompleted = "Daily_Picture_First_Completed";
inline constexpr const char* kPictureShared = "Picture_Shared";
inline constexpr const char* kIAPChose = "IAP_Chose";
inline constexpr const char* kIAPSuccessfullyPurchased = "IAP_Successfully_Purchased";
inline constexpr const char* kHighestIAPPurchased = "Highest_IAP_Purchased";
inline constexpr const char* kInterstitialShown = "Interstitial_Shown";
inline constexpr const char* kTutorialComplete = "Tutorial_Complete";

inline constexpr const char* kPictureId = "Picture_ID";
inline constexpr const char* kDailyPictureId = "Daily_Picture_ID";
inline constexpr const char* kDuration = "Duration";
inline constexpr const char* kIAPId = "IAP_ID";
inline constexpr const char* kPriceTier = "Price_Tier";

// Stored-preference keys beside the once-only flags (which carry the event's name).
inline constexpr const char* kCompletePrefix = "Complete_";
inline constexpr const char* kDurationPrefix = "Duration_";
}  // namespace tracking

class TrackingManager : public engine::Component, public TrackingPort {
public:
    // The manager the events go to instead of the bootstrap's; its owner
    // clears it before the manager goes.
    AnalyticsManager* analytics = nullptr;

    void LogEventFirstSessionStarted() override;
    void LogEventFirstChoseNumber(const std::string& pictureID) override;
    void LogEventFirstColored(const std::string& pictureID) override;
    void LogEventFirstPaintUsed(const std::string& pictureID) override;
    void LogEventFirstBombUsed(const std::string& pictureID) override;
    void LogEventFirstFindColorUsed(const std::string& pictureID) override;
    void LogEventFirstPictureStarted(const std::string& pictureID) override;
    void LogEventFirstPictureCompleted(const std::string& pictureID) override;
    void LogEventPictureFirstStarted(const std::string& pictureID) override;
    void LogEventPictureFirstCompleted(const std::string& pictureID) override;
    void LogEventPictureRecompleted(const std::string& pictureID) override;
    void LogEventPictureRestarted(const std::string& pictureID) override;
    void LogEventPaintBoosterUsed(const std::string& pictureID) override;
    void LogEventBombBoosterUsed(const std::string& pictureID) override;
    void LogEventFindColorUsed(const std::string& pictureID) override;
    void LogEventFreeFindColorTapped(const std::string& pictureID) override;
    void LogEventDailyPictureFirstStarted(const std::string& dailyPictureID,
                                          const JsonLevelData* record) override;
    void LogEventDailyPictureFirstCompleted(const std::string& pictureID,
                                            const JsonLevelData* record) override;
    void LogEventPictureShared(const std::string& pictureID) override;
    void LogEventIAPChose(const std::string& iapID);
    void LogEventIAPSuccessfullyPurchased(const std::string& iapID);
    void LogEventHighestIAPPurchased(float priceTier);
    void LogEventInterstitialShown() override;
    void LogEventTutorialComplete() override;
    void LogEventFinishedGameCount() override;

    void SetDurationPicture(const std::string& pictureID, int addTime) override;
    float GetDurationPicture(const std::string& pictureID) const;
    void ResetDurationPicture(const std::string& pictureID);

    // Events of the vocabulary the game raises nowhere yet.
    void LogEventEarnVirtualCurrency(const std::string& fromTrack, const std::string& currencyName,
                                     float valueTrack, int lv, int chapterTrack);
    void LogEventSpendVirtualCurrency(const std::string& currencyName, float valueTrack,
                                      const std::string& toTrack, int lv);
    void LogEventStartGame(int levelNum);
    void LogEventStartGameDC(int levelNum);
    void LogEventSelectContent(const std::string& content);
    void LogEventScreenView(const std::string& name);
    void LogEventGameOver(int levelNormal, int incorrectAttempt, const std::string& themeId,
                          float durationScreen, int gameNum);
    void LogEventGameOverDC(int levelDC, int incorrectAttempt, float timeStamp,
                            float durationScreen, int isCompletedDC, int gameNum);
    void LogEventDictionaryUse(bool isBonusWord);
    void LogEventRewardedAds(PropFrom screenView);
    void LogEventRate(int numberRate);
    void LogEventStartMission(int id);
    void LogEventEndMission(int id, int phase, bool isCompleted);
    void LogEventTutorialBegin();
    void LogEventTutorialStep(int stepNum, const std::string& stepName);
    void LogEventTutorialDynamicStep(int levelCurrent, int stepNum, const std::string& stepName);

    // The name analytics reports a reward source by.
    static const char* propFromName(PropFrom from);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    AnalyticsManager* analyticsManager() const;
    void send(const char* eventName, const AnalyticsParameters& parameters = {});
    // Sets the flag and answers true the first time; false ever after.
    bool firstTime(const std::string& flag);
    static AnalyticsParameters picture(const std::string& pictureID);
};

}  // namespace huebook
