/*
 * Turns game events into named analytics events with parameters. Callers reach it through the
 * TrackingPort, the LogEvent methods build the parameters, and send passes them to the analytics
 * manager or drops them when there is none. The preferences hold the lasting state: markers that
 * limit an event to one sending, the highest price tier and the playing time of each picture.
 * Completion events read that playing time, so it has to be added before they are logged.
 */
#include "gameops/tracking_manager.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "gameops/analytics_manager.h"
#include "gameops/tesmar_app.h"
#include "model/catalogue.h"

namespace huebook {

namespace {

// Level numbers of the word-game vocabulary start at 40000; above 99999 they are kept as they are.
std::int32_t trackedLevel(int lv) {
    // 40000 becomes 1 and 40005 becomes 6. 99999 is the last number shifted, to 60000, while
    // 100000 stays 100000.
    return lv > 99999 ? lv : lv - 39999;
}

// The parts are not padded with zeros, so March is written as 3 and not 03.
std::string dailyId(const JsonLevelData& record) {
    return std::to_string(record.year) + "_" + std::to_string(record.month) + "_" +
           std::to_string(record.day);
}

}  // namespace

void TrackingManager::onCreate() {
    PortSlot<TrackingPort>::set(this);
}

void TrackingManager::onDestroy() {
    PortSlot<TrackingPort>::clear(this);
}

// An analytics manager set on this object comes before the app's. The app's is looked up at each
// call and not stored, so no pointer to it can go stale here.
AnalyticsManager* TrackingManager::analyticsManager() const {
    if (analytics)
        return analytics;
    TesmarApp* app = TesmarApp::Instance();
    return app ? app->AnalyticsManager() : nullptr;
}

// Without a manager the event is dropped, not queued. Events with no parameters use the manager's
// plain call.
void TrackingManager::send(const char* eventName, const AnalyticsParameters& parameters) {
    AnalyticsManager* manager = analyticsManager();
    if (!manager)
        return;
    if (parameters.empty())
        manager->TrackEvent(eventName, false);
    else
        manager->TrackEventWithParameters(eventName, parameters, false);
}

// Answers true on the first call for a flag and false on later ones. The marker is written before
// the caller sends its event, so an event goes out at most once for each flag.
bool TrackingManager::firstTime(const std::string& flag) {
    engine::Preferences& prefs = engine().preferences();
    if (prefs.getInt(flag, 0) > 0)
        return false;
    prefs.setInt(flag, 1);
    // A marker lost to a crash would send its event a second time.
    prefs.save();
    return true;
}

// Builds the one-entry parameter list shared by the events that report only a picture.
AnalyticsParameters TrackingManager::picture(const std::string& pictureID) {
    return {{tracking::kPictureId, pictureID}};
}

// --- Once per installation ---------------------------------------------------------------------

void TrackingManager::LogEventFirstSessionStarted() {
    // The event's name is also the key of its marker, so renaming the event would make it count as
    // new on devices that have already sent it.
    if (firstTime(tracking::kFirstSessionStarted))
        send(tracking::kFirstSessionStarted);
}

void TrackingManager::LogEventFirstChoseNumber(const std::string& pictureID) {
    // The marker covers the whole installation, not one picture: the event carries the picture
    // where this first happened, and later pictures send nothing.
    if (firstTime(tracking::kFirstChoseNumber))
        send(tracking::kFirstChoseNumber, picture(pictureID));
}

void TrackingManager::LogEventFirstColored(const std::string& pictureID) {
    if (firstTime(tracking::kFirstColored))
        send(tracking::kFirstColored, picture(pictureID));
}

void TrackingManager::LogEventFirstPaintUsed(const std::string& pictureID) {
    if (firstTime(tracking::kFirstPaintUsed))
        send(tracking::kFirstPaintUsed, picture(pictureID));
}

void TrackingManager::LogEventFirstBombUsed(const std::string& pictureID) {
    if (firstTime(tracking::kFirstBombUsed))
        send(tracking::kFirstBombUsed, picture(pictureID));
}

void TrackingManager::LogEventFirstFindColorUsed(const std::string& pictureID) {
    if (firstTime(tracking::kFirstFindColorUsed))
        send(tracking::kFirstFindColorUsed, picture(pictureID));
}

void TrackingManager::LogEventFirstPictureStarted(const std::string& pictureID) {
    if (firstTime(tracking::kFirstPictureStarted))
        send(tracking::kFirstPictureStarted, picture(pictureID));
}

void TrackingManager::LogEventFirstPictureCompleted(const std::string& pictureID) {
    // This marker is separate from the one for each picture in LogEventPictureFirstCompleted, so
    // the first picture ever finished can send both events.
    if (firstTime(tracking::kFirstPictureCompleted))
        send(tracking::kFirstPictureCompleted, picture(pictureID));
}

// --- Per picture ---------------------------------------------------------------------------------

void TrackingManager::LogEventPictureFirstStarted(const std::string& pictureID) {
    // The picture id is part of the key, so each picture has its own marker. The event itself is
    // sent under its plain name, with the id as a parameter.
    if (firstTime(std::string(tracking::kPictureFirstStarted) + "_" + pictureID))
        send(tracking::kPictureFirstStarted, picture(pictureID));
}

void TrackingManager::LogEventPictureFirstCompleted(const std::string& pictureID) {
    // Leaves the marker that LogEventPictureRecompleted looks for. If that method is called after
    // this one for the same completion, it already counts a repeat.
    if (!firstTime(tracking::kCompletePrefix + pictureID))
        return;
    send(tracking::kPictureFirstCompleted,
         {{tracking::kPictureId, pictureID}, {tracking::kDuration, GetDurationPicture(pictureID)}});
}

void TrackingManager::LogEventPictureRecompleted(const std::string& pictureID) {
    // Reads the marker without setting it, so a picture that was never logged as completed sends
    // nothing here.
    if (engine().preferences().getInt(tracking::kCompletePrefix + pictureID, 0) <= 0)
        return;
    send(tracking::kPictureRecompleted,
         {{tracking::kPictureId, pictureID}, {tracking::kDuration, GetDurationPicture(pictureID)}});
}

void TrackingManager::LogEventPictureRestarted(const std::string& pictureID) {
    send(tracking::kPictureRestarted, picture(pictureID));
    // The playing time starts again from 0, so the next completion reports the time since this
    // restart. The completion marker stays, and finishing the picture again still counts as a
    // repeat.
    ResetDurationPicture(pictureID);
}

void TrackingManager::LogEventDailyPictureFirstStarted(const std::string& dailyPictureID,
                                                       const JsonLevelData* record) {
    // Tested before firstTime, so a missing record or an ordinary picture does not use up the
    // marker.
    if (!record || !record->dailyPicture)
        return;
    // The marker is kept under the id passed in, while the event reports the year, month and day
    // from the record.
    if (firstTime(std::string(tracking::kDailyPictureFirstStarted) + "_" + dailyPictureID))
        send(tracking::kDailyPictureFirstStarted, {{tracking::kDailyPictureId, dailyId(*record)}});
}

void TrackingManager::LogEventDailyPictureFirstCompleted(const std::string& pictureID,
                                                         const JsonLevelData* record) {
    if (!record || !record->dailyPicture)
        return;
    // The event names the picture by its day, but the playing time is stored under the picture id,
    // so both are needed.
    send(tracking::kDailyPictureFirstCompleted,
         {{tracking::kDailyPictureId, dailyId(*record)},
          {tracking::kDuration, GetDurationPicture(pictureID)}});
}

// --- Every time
// -------------------------------------------------------------------------------------

void TrackingManager::LogEventPaintBoosterUsed(const std::string& pictureID) {
    send(tracking::kPaintBoosterUsed, picture(pictureID));
}

void TrackingManager::LogEventBombBoosterUsed(const std::string& pictureID) {
    send(tracking::kBombBoosterUsed, picture(pictureID));
}

void TrackingManager::LogEventFindColorUsed(const std::string& pictureID) {
    send(tracking::kFindColorUsed, picture(pictureID));
}

void TrackingManager::LogEventFreeFindColorTapped(const std::string&) {
    // The picture id is left out, so this goes through the plain call in send.
    send(tracking::kFreeFindColorTapped);
}

void TrackingManager::LogEventPictureShared(const std::string& pictureID) {
    send(tracking::kPictureShared, picture(pictureID));
}

void TrackingManager::LogEventIAPChose(const std::string& iapID) {
    send(tracking::kIAPChose, {{tracking::kIAPId, iapID}});
}

void TrackingManager::LogEventIAPSuccessfullyPurchased(const std::string& iapID) {
    send(tracking::kIAPSuccessfullyPurchased, {{tracking::kIAPId, iapID}});
}

void TrackingManager::LogEventHighestIAPPurchased(float priceTier) {
    // The key and the event share one name. With nothing stored yet, the first purchase is sent
    // whatever its tier; after that only a higher one is. Tiers of 4.99, 1.99, 4.99 and 9.99 in
    // turn send the first and the last.
    engine::Preferences& prefs = engine().preferences();
    if (prefs.hasKey(tracking::kHighestIAPPurchased) &&
        !(priceTier > prefs.getFloat(tracking::kHighestIAPPurchased)))
        return;
    // Stored and saved before the event, so the next purchase, even after a restart, is compared
    // with this tier.
    prefs.setFloat(tracking::kHighestIAPPurchased, priceTier);
    prefs.save();
    send(tracking::kHighestIAPPurchased, {{tracking::kPriceTier, priceTier}});
}

void TrackingManager::LogEventInterstitialShown() {
    send(tracking::kInterstitialShown);
}

// Reports twice on purpose of reach: once as a named event and once through the manager's own
// tutorial call, which needs its own lookup because send does not hand the manager back.
void TrackingManager::LogEventTutorialComplete() {
    send(tracking::kTutorialComplete);
    if (AnalyticsManager* manager = analyticsManager())
        manager->LogTutorialFinished();
}

// No event name or parameter is chosen here; the manager takes care of both.
void TrackingManager::LogEventFinishedGameCount() {
    if (AnalyticsManager* manager = analyticsManager())
        manager->LogFinishedGameCount();
}

// --- Playing time
// ------------------------------------------------------------------------------------

void TrackingManager::SetDurationPicture(const std::string& pictureID, int addTime) {
    // Adds to the stored time and does not replace it: 30 stored and 15 passed in make 45. A
    // picture without an entry starts from 0.
    engine::Preferences& prefs = engine().preferences();
    const std::string key = tracking::kDurationPrefix + pictureID;
    prefs.setFloat(key, prefs.getFloat(key, 0.0f) + static_cast<float>(addTime));
}

// A picture with no time stored reads as 0, the same as one that has just been reset.
float TrackingManager::GetDurationPicture(const std::string& pictureID) const {
    return engine::Engine::current().preferences().getFloat(tracking::kDurationPrefix + pictureID,
                                                            0.0f);
}

void TrackingManager::ResetDurationPicture(const std::string& pictureID) {
    engine().preferences().setFloat(tracking::kDurationPrefix + pictureID, 0.0f);
}

// --- The rest of the vocabulary
// -------------------------------------------------------------------

void TrackingManager::LogEventEarnVirtualCurrency(const std::string& fromTrack,
                                                  const std::string& currencyName, float valueTrack,
                                                  int lv, int chapterTrack) {
    // The level goes through trackedLevel, so 40000 is sent as 1. The chapter is sent as passed.
    send("earn_virtual_currency", {{"from", fromTrack},
                                   {"virtual_currency_name", currencyName},
                                   {"value", valueTrack},
                                   {"level", trackedLevel(lv)},
                                   {"chapter", std::int32_t{chapterTrack}}});
}

void TrackingManager::LogEventSpendVirtualCurrency(const std::string& currencyName,
                                                   float valueTrack, const std::string& toTrack,
                                                   int lv) {
    // Uses the same level numbering as the earning event, so the two can be compared level by
    // level.
    send("spend_virtual_currency", {{"virtual_currency_name", currencyName},
                                    {"value", valueTrack},
                                    {"to", toTrack},
                                    {"level", trackedLevel(lv)}});
}

void TrackingManager::LogEventStartGame(int levelNum) {
    // Expects the numbering that starts at 40000, so 40000 is sent as level 1.
    send("START_GAME", {{"level", std::int32_t{levelNum - 39999}}});
}

void TrackingManager::LogEventStartGameDC(int levelNum) {
    // A daily challenge number is sent as passed, without the shift used for START_GAME.
    send("START_DAILY_CHALLENGE", {{"level", std::int32_t{levelNum}}});
}

void TrackingManager::LogEventSelectContent(const std::string& content) {
    send("select_content", {{"content_type", content}});
}

void TrackingManager::LogEventScreenView(const std::string& name) {
    send("screen_view", {{"SCREEN_NAME", name}});
}

void TrackingManager::LogEventGameOver(int levelNormal, int incorrectAttempt,
                                       const std::string& themeId, float durationScreen,
                                       int gameNum) {
    // The level is shifted as in LogEventStartGame, so the start and the end of one game carry the
    // same number: 40009 is 10 in both.
    send("GAME_OVER", {{"level", std::int32_t{levelNormal - 39999}},
                       {"incorrect_attempt", std::int32_t{incorrectAttempt}},
                       {"theme", themeId},
                       {"duration_on_screen", durationScreen},
                       {"game_numbers", std::int32_t{gameNum}}});
}

void TrackingManager::LogEventGameOverDC(int levelDC, int incorrectAttempt, float timeStamp,
                                         float durationScreen, int isCompletedDC, int gameNum) {
    // The level matches the unshifted one of LogEventStartGameDC. The attempts go under a
    // different key than in GAME_OVER, and the completion is sent as an integer, not as a bool.
    send("END_DAILY_CHALLENGE", {{"level", std::int32_t{levelDC}},
                                 {"incorrect_attemp_number", std::int32_t{incorrectAttempt}},
                                 {"timestamp_start", timeStamp},
                                 {"duration_on_screen", durationScreen},
                                 {"complete", std::int32_t{isCompletedDC}},
                                 {"challenge_number", std::int32_t{gameNum}}});
}

void TrackingManager::LogEventDictionaryUse(bool isBonusWord) {
    // Taken from UTC, so the time zone set on the device does not shift the timestamp.
    const auto now = engine().clock().utcNow().time_since_epoch();
    send("DICTIONARY_USE",
         {{"word_type", std::string(isBonusWord ? "BONUS_WORD" : "DICTIONARY_WORD")},
          {"timestamp_start", std::chrono::duration<float>(now).count()}});
}

const char* TrackingManager::propFromName(PropFrom from) {
    // There is no default label, so a compiler that checks enum switches can point out a new
    // PropFrom value that has no case.
    switch (from) {
        case PropFrom::Unknown:
            return "Unknown";
        case PropFrom::DailyReward:
            return "DailyReward";
        case PropFrom::UserGuide:
            return "UserGuide";
        case PropFrom::Turnable:
            return "Turnable";
        case PropFrom::Item:
            return "Item";
        case PropFrom::Chapter:
            return "Chapter";
        case PropFrom::Letters:
            return "Letters";
        case PropFrom::ExtraWord:
            return "ExtraWord";
        case PropFrom::Shop:
            return "Shop";
        case PropFrom::FbLogin:
            return "FbLogin";
        case PropFrom::Achievement:
            return "Achievement";
        case PropFrom::SlotMachine:
            return "SlotMachine";
        case PropFrom::WatchAds:
            return "WatchAds";
        case PropFrom::Hallowmas:
            return "Hallowmas";
        case PropFrom::Command:
            return "Command";
        case PropFrom::GmCommand:
            return "GmCommand";
        case PropFrom::DailyGame:
            return "DailyGame";
        case PropFrom::GameOver:
            return "GameOver";
        case PropFrom::ShopWatchAds:
            return "ShopWatchAds";
    }
    // Reached only by a value outside the listed ones, such as a number cast to PropFrom.
    return "Unknown";
}

void TrackingManager::LogEventRewardedAds(PropFrom screenView) {
    // The name is wrapped in std::string so that it is passed as text in the same form as the
    // other string parameters.
    send("TRACK_REWARDED_ADS", {{"screen_name", std::string(propFromName(screenView))}});
}

void TrackingManager::LogEventRate(int numberRate) {
    send("RATING", {{"rate", std::int32_t{numberRate}}});
}

void TrackingManager::LogEventStartMission(int id) {
    send("START_MISSION", {{"ID", std::int32_t{id}}});
}

void TrackingManager::LogEventEndMission(int id, int phase, bool isCompleted) {
    // The completion is passed as a bool here, and the id matches the one sent by
    // LogEventStartMission, which pairs the two events.
    send("END_MISSION", {{"ID", std::int32_t{id}},
                         {"MISSION_PHASE", std::int32_t{phase}},
                         {"complete", isCompleted}});
}

void TrackingManager::LogEventTutorialBegin() {
    send("tutorial_begin");
}

void TrackingManager::LogEventTutorialStep(int stepNum, const std::string& stepName) {
    send("TUTORIAL_STEP", {{"step_number", std::int32_t{stepNum}}, {"step_name", stepName}});
}

void TrackingManager::LogEventTutorialDynamicStep(int levelCurrent, int stepNum,
                                                  const std::string& stepName) {
    // Unlike the plain tutorial step, this one carries a level, shifted by trackedLevel: 40002 is
    // sent as 3.
    send("TUTORIAL_DYNAMIC_STEP", {{"level", trackedLevel(levelCurrent)},
                                   {"step_number", std::int32_t{stepNum}},
                                   {"step_name", stepName}});
}

}  // namespace huebook
