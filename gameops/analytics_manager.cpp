/*
 * Sends game events, purchases and ad reports to a list of analytics agents, and keeps in the
 * preferences the counters and totals those reports need. Each send goes through one filtered loop
 * that picks every agent, the UA agents or the others. Pause, date change and quit callbacks keep
 * sessions, daily counters and retention current. The constructor loads the ad totals; Start must
 * follow, since it sets the first-open time that session, retention and milestone checks measure
 * from. User properties go to Firebase from routines that wait until the app service reports it
 * ready.
 */
#include "gameops/analytics_manager.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/text.h"
#include "engine/platform/device_info.h"
#include "gameops/analytics_agents.h"

namespace huebook {

namespace keys = analytics_keys;

namespace {

// These become the ad_format parameter of the impression, click and value events; failed requests
// take their format text from the caller instead.
constexpr const char* kFormatBanner = "banner";
constexpr const char* kFormatInterstitial = "interstitial";
constexpr const char* kFormatRewarded = "rewarded";

// The three filters are plain functions with one signature, so a conditional expression can choose
// between them and forEachAgent can take them as a function pointer.
bool anyAgent(const IAnalyticsAgent&) {
    return true;
}
bool ordinaryAgent(const IAnalyticsAgent& agent) {
    return !agent.IsUAAgent();
}
bool uaAgent(const IAnalyticsAgent& agent) {
    return agent.IsUAAgent();
}

// Days since 1970-01-01 of a calendar date (proleptic Gregorian).
std::int64_t daysFromCivil(int year, int month, int day) {
    // The year is made to start in March, which puts the leap day at its very end. January and
    // February therefore belong to the year before: 1 January 1970 is handled as month 10 of 1969.
    year -= month <= 2;
    // An era is 400 years. Subtracting 399 from a negative year makes the truncating division
    // round down, so the year of era below stays within 0 to 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    // Days before the month, counted from March: the formula gives 0 for March, 31 for April and
    // 61 for May. For 1 January it gives 1532 / 5 = 306.
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 moves the origin to 1970. For 1
    // January 1970: era 4 gives 584388, the day of era is 135080, and their sum less 719468 is 0.
    return era * 146097 + doe - 719468;
}

// Drops the time of day, so differences count calendar dates and not spans of 24 hours: 23:50 and
// 00:10 the next day are one day apart.
std::int64_t dayNumber(std::chrono::system_clock::time_point moment) {
    const engine::CalendarDate d = engine::calendarDate(moment);
    return daysFromCivil(d.year, d.month, d.day);
}

// A stored Unix time; anything that does not read counts as 0.
std::int64_t storedUnixTime(const std::string& text) {
    if (text.empty())
        return 0;
    std::int64_t value = 0;
    for (const char c : text) {
        // The limit is tested before multiplying, so value * 10 + 9 can't overflow. A sign, a
        // space or another non-digit anywhere turns the whole text into 0, not just the part after
        // it.
        if (c < '0' || c > '9' || value > (INT64_MAX - 9) / 10)
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string lower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and char may be signed, hence
    // the cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The default source for displayMetrics. The profile has a single dpi, so it serves both axes.
DisplayMetrics deviceDisplay() {
    const engine::DeviceProfile& profile = engine::deviceInfo().profile;
    return {.widthPixels = profile.screen.width,
            .heightPixels = profile.screen.height,
            .density = profile.density(),
            .xdpi = profile.dpi,
            .ydpi = profile.dpi};
}

}  // namespace

// Subscribes to the app callbacks, rolls the day over if needed and loads the ad totals. The
// match, session and lifetime interstitial counts are not read here but on first use, through
// counter.
AnalyticsManager::AnalyticsManager(int durationSessionTimeout, IMainAppService& appService)
    : durationSessionTimeout_(durationSessionTimeout),
      appService_(appService),
      alive_(std::make_shared<bool>(true)) {
    // Both are replaceable callbacks. reportUserProperties checks that they are set before it
    // calls them, so an empty one is allowed.
    displayMetrics = deviceDisplay;
    isLimitAdTrackingEnabled = [] { return false; };
    // The listeners capture this and are kept as members, because the destructor has to hand the
    // same objects back to unsubscribe them.
    onPaused_ = AppPausedListener([this](bool paused) { onPaused(paused); });
    onDateChanged_ = AppDateChangedListener([this] { onDateChanged(); });
    onQuit_ = AppQuitListener([this] { saveBackgroundStartTime(); });
    appService_.SubscribeAppPause(onPaused_);
    appService_.SubscribeAppDateChanged(onDateChanged_);
    appService_.SubscribeAppQuit(onQuit_);
    // Must run before the loads below: on a new day it zeroes the stored daily counts, and the
    // loads then pick up those zeros and not yesterday's numbers.
    checkDate();
    engine::Preferences& prefs = preferences();
    bannerCumValueUSD_ = prefs.getFloat(keys::kBannerCumValue, 0.0f);
    interstitialCumValueUSD_ = prefs.getFloat(keys::kInterstitialCumValue, 0.0f);
    rewardedCumValueUSD_ = prefs.getFloat(keys::kRewardedCumValue, 0.0f);
    adCumSumValueUSD_ = prefs.getFloat(keys::kAdCumSumValue, 0.0f);
    bannerAdViewNumberToday_ = prefs.getInt(keys::kBannerNumberToday, 0);
    interstitialAdViewNumberToday_ = prefs.getInt(keys::kInterstitialNumberToday, 0);
    rewardedAdViewNumberToday_ = prefs.getInt(keys::kRewardedNumberToday, 0);
}

// Cuts off whatever could still call into this object: the flag disarms attribution actions
// already queued for the main thread, the listeners are withdrawn, and the started routines, which
// use this, are stopped.
AnalyticsManager::~AnalyticsManager() {
    *alive_ = false;
    appService_.UnSubscribeAppPause(onPaused_);
    appService_.UnSubscribeAppDateChanged(onDateChanged_);
    appService_.UnSubscribeAppQuit(onQuit_);
    for (engine::RoutineHandle handle : routines_)
        appService_.StopRoutine(handle);
}

// Takes ownership of the agent. Null is dropped here, which lets the loops over analyticsAgents_
// dereference without a check.
void AnalyticsManager::AddAgent(std::unique_ptr<IAnalyticsAgent> agent) {
    if (agent)
        analyticsAgents_.push_back(std::move(agent));
}

// Routines that use this object should be launched through here, because the destructor stops only
// those whose handles are in routines_. An empty handle is not recorded.
void AnalyticsManager::start(engine::Routine routine) {
    if (engine::RoutineHandle handle = appService_.StartRoutine(std::move(routine)))
        routines_.push_back(handle);
}

engine::Preferences& AnalyticsManager::preferences() const {
    return engine::Engine::current().preferences();
}

std::int64_t AnalyticsManager::unixNow() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               engine::Engine::current().clock().utcNow().time_since_epoch())
        .count();
}

// Fractional seconds since firstOpenDate_, which checkFirstOpen sets; the time limits of the
// milestone events depend on it. It turns negative if the clock is set back before the first open.
double AnalyticsManager::secondsSinceFirstOpen() const {
    return std::chrono::duration<double>(engine::Engine::current().clock().utcNow() -
                                         firstOpenDate_)
        .count();
}

// --- Routing ------------------------------------------------------------------------------

template <class Call>
void AnalyticsManager::forEachAgent(bool (*reached)(const IAnalyticsAgent&), Call&& call) {
    for (const auto& agent : analyticsAgents_) {
        if (reached(*agent))
            call(*agent);
    }
}

// With allAgents false the UA agents are left out; with true they get the event as well.
// TrackUAEvent is the counterpart that reaches UA agents only.
void AnalyticsManager::TrackEvent(const std::string& eventName, bool allAgents) {
    forEachAgent(allAgents ? anyAgent : ordinaryAgent,
                 [&](IAnalyticsAgent& agent) { agent.LogEvent(eventName); });
}

void AnalyticsManager::TrackEventWithParameters(const std::string& eventName,
                                                const AnalyticsParameters& parameters,
                                                bool allAgents) {
    forEachAgent(allAgents ? anyAgent : ordinaryAgent, [&](IAnalyticsAgent& agent) {
        agent.LogEventWithParameters(eventName, parameters);
    });
}

void AnalyticsManager::TrackUAEvent(const std::string& eventName) {
    forEachAgent(uaAgent, [&](IAnalyticsAgent& agent) { agent.LogEvent(eventName); });
}

void AnalyticsManager::TrackUAEventWithParameters(const std::string& eventName,
                                                  const AnalyticsParameters& parameters) {
    forEachAgent(uaAgent, [&](IAnalyticsAgent& agent) {
        agent.LogEventWithParameters(eventName, parameters);
    });
}

// Goes to UA agents only. The other agents learn of a purchase from the bi_business_event that
// LogBussinessEvent sends.
void AnalyticsManager::LogRevenue(double value, const std::string& currency,
                                  const std::string& transactionId, const std::string& productId) {
    forEachAgent(uaAgent, [&](IAnalyticsAgent& agent) {
        agent.LogRevenue(kInAppPurchaseEvent, value, currency, transactionId, productId);
    });
}

void AnalyticsManager::SetUserProperty(const std::string& name, const std::string& value) {
    forEachAgent(anyAgent, [&](IAnalyticsAgent& agent) { agent.SetUserProperty(name, value); });
}

void AnalyticsManager::TrackSceneName(const std::string& sceneName, const std::string& sceneClass) {
    forEachAgent(anyAgent,
                 [&](IAnalyticsAgent& agent) { agent.LogSceneName(sceneName, sceneClass); });
}

// --- Counters ------------------------------------------------------------------------------

int AnalyticsManager::counter(int& cached, const char* key) {
    if (cached < 0)
        cached = preferences().getInt(key, 0);
    return cached;
}

void AnalyticsManager::setCounter(int& cached, const char* key, int value) {
    // Loads the stored value first if needed, so the comparison below is with what the preferences
    // hold and not with the negative marker.
    const int before = counter(cached, key);
    cached = value;
    // An unchanged value is not written again, but a missing key is still created, as when the
    // day's match count is first set to 0.
    if (before == value && preferences().hasKey(key))
        return;
    preferences().setInt(key, value);
    preferences().save();
}

// Writes without saving, unlike setCounter. The callers change several keys and then save once.
void AnalyticsManager::setToday(int& cached, const char* key, int value) {
    cached = value;
    preferences().setInt(key, value);
}

int AnalyticsManager::MatchCount() {
    return counter(matchCount_, keys::kMatchCount);
}
int AnalyticsManager::DayMatchCount() {
    return counter(dayMatchCount_, keys::kDayMatchCount);
}
int AnalyticsManager::SessionCount() {
    return counter(sessionCount_, keys::kSessionCount);
}
int AnalyticsManager::InterstitialAdViewCount() {
    return counter(interstitialAdViewCount_, keys::kViewInterstitialCount);
}

// --- Lifecycle --------------------------------------------------------------------------------

void AnalyticsManager::onPaused(bool paused) {
    if (paused) {
        saveBackgroundStartTime();
        return;
    }
    checkDate();
    checkSession();
}

// checkRetention has to come first because it refreshes retainedDays_, which reportRetainedDays
// compares with the last reported number.
void AnalyticsManager::onDateChanged() {
    checkRetention();
    checkDate();
    start(reportRetainedDays());
}

// Also called on quit, so that the time spent closed counts as time away. Saved at once, since the
// process may end while in the background.
void AnalyticsManager::saveBackgroundStartTime() {
    preferences().setString(keys::kEnterBackgroundStartTime, std::to_string(unixNow()));
    preferences().save();
}

// Resets the daily counters when the local calendar date differs from the stored one. Any
// difference counts, so setting the clock back to an earlier date resets them too.
void AnalyticsManager::checkDate() {
    const engine::CalendarDate today =
        engine::calendarDate(engine::Engine::current().clock().localNow());
    char key[32];
    // Day, month and year without separators: 5 March 2024 gives "5032024". The month always has
    // two digits, so two dates can't share a key.
    std::snprintf(key, sizeof key, "%d%02d%d", today.day, today.month, today.year);
    if (preferences().getString(keys::kLastOpenDate) == key)
        return;
    preferences().setString(keys::kLastOpenDate, key);
    setToday(bannerAdViewNumberToday_, keys::kBannerNumberToday, 0);
    setToday(interstitialAdViewNumberToday_, keys::kInterstitialNumberToday, 0);
    setToday(rewardedAdViewNumberToday_, keys::kRewardedNumberToday, 0);
    setCounter(dayMatchCount_, keys::kDayMatchCount, 0);
    preferences().save();
}

// The order matters: checkFirstOpen sets firstOpenDate_, from which checkRetention computes the
// day count, and the session check and the property report use both.
void AnalyticsManager::Start() {
    checkFirstOpen();
    checkRetention();
    checkSession();
    startUserPropertiesReport();
}

void AnalyticsManager::checkFirstOpen() {
    const std::string stored = preferences().getString(keys::kFirstOpenDate);
    if (stored.empty()) {
        // Kept in whole seconds, both stored and in memory, so this run and later ones measure
        // from the same moment.
        const std::int64_t now = unixNow();
        preferences().setString(keys::kFirstOpenDate, std::to_string(now));
        preferences().save();
        firstOpenDate_ = std::chrono::system_clock::time_point(std::chrono::seconds(now));
        return;
    }
    // A stored text that can't be read gives 0, which places the first open in 1970. The day count
    // is then far above 30 and none of the retention milestones match.
    firstOpenDate_ =
        std::chrono::system_clock::time_point(std::chrono::seconds(storedUnixTime(stored)));
}

void AnalyticsManager::checkRetention() {
    // Both dates are taken in UTC, while checkDate uses the local date, so the retention day and
    // the daily counters can change at different hours.
    retainedDays_ = static_cast<int>(dayNumber(engine::Engine::current().clock().utcNow()) -
                                     dayNumber(firstOpenDate_));
    PlayerInfo.RetainedDays = retainedDays_;
    // Only an exact match counts. A player seen on days 2 and 4 but not on day 3 never gets the
    // day 3 event.
    for (const int day : {1, 3, 7, 14, 21, 28, 30}) {
        if (retainedDays_ != day)
            continue;
        // The same name is the event's name and the preference key marking it as sent, so a
        // milestone goes out once per installation's preferences, however often the check runs
        // that day.
        const std::string name = keys::kRetainedUserDay + std::to_string(day);
        if (preferences().getInt(name, 0) == 1)
            continue;
        preferences().setInt(name, 1);
        preferences().save();
        TrackUAEvent(name);
    }
}

// Counts a new session when the time away has reached the timeout. With a timeout of 1800, a
// return after 1799 seconds continues the session and one after 1800 starts a new one. With no
// stored time the start counts from 0, so a first launch opens session 1.
void AnalyticsManager::checkSession() {
    const std::int64_t background =
        storedUnixTime(preferences().getString(keys::kEnterBackgroundStartTime, "0"));
    if (unixNow() - background < durationSessionTimeout_)
        return;
    const int count = SessionCount() + 1;
    setCounter(sessionCount_, keys::kSessionCount, count);
    // The count rises by one per session and is stored before this test, so the third session, and
    // no other, reports a loyal user.
    if (count == 3)
        forEachAgent(anyAgent, [](IAnalyticsAgent& agent) { agent.LogLoyalUser(); });
    if (count <= 29) {
        const double sinceFirstOpen = secondsSinceFirstOpen();
        // 172800 seconds are two days and 259200 three. A second session after 30 hours sends both
        // events, one after 50 hours (180000 seconds) only the d2 event, and one after 80 hours
        // neither.
        if (count == 2 && sinceFirstOpen < 172800.0) {
            TrackUAEvent("open_2nd_session_d1");
            TrackUAEvent("open_2nd_session_d2");
        } else if (count == 2 && sinceFirstOpen < 259200.0) {
            TrackUAEvent("open_2nd_session_d2");
        }
        if (count == 10 || count == 15 || count == 20)
            TrackEvent("start_" + std::to_string(count) + "th_session", true);
    }
    // A new session reports the properties again; startUserPropertiesReport ignores the request
    // while a report is still running.
    startUserPropertiesReport();
}

// Raises the daily and the lifetime match count, then sends the event belonging to the new
// lifetime count. Each lifetime count is reached once, so no sent flag is needed.
void AnalyticsManager::LogFinishedGameCount() {
    setCounter(dayMatchCount_, keys::kDayMatchCount, DayMatchCount() + 1);
    const int count = MatchCount() + 1;
    setCounter(matchCount_, keys::kMatchCount, count);
    switch (count) {
        case 1:
            // The first game counts only within 24 hours of the first open. A later first game
            // sends nothing, but still uses up count 1.
            if (secondsSinceFirstOpen() <= 86400.0)
                TrackUAEvent("finish_1st_game_d1");
            break;
        case 2:
            TrackUAEvent("finish_2nd_game");
            break;
        case 3:
            TrackEvent("finish_3rd_game", true);
            break;
        case 5:
            TrackEvent("finish_5th_games", true);
            break;
        case 10:
            TrackEvent("finish_10th_games", true);
            break;
        default:
            break;
    }
}

void AnalyticsManager::LogTutorialFinished() {
    TrackUAEvent("finish_tutorial");
}

// Reports a purchase twice over, to separate audiences: the detailed event to the ordinary agents
// and the revenue to the UA agents, both with the same transaction id.
void AnalyticsManager::LogBussinessEvent(const std::string& productName,
                                         const std::string& productId, double localPrice,
                                         const std::string& currency, const std::string& receipt,
                                         const std::string& storeTransactionId,
                                         const std::string& screenName,
                                         const std::string& promoCode) {
    // The order id sits three JSON texts deep in the store's receipt.
    std::string transactionId = storeTransactionId;
    using engine::json::Json;
    // Parsing without exceptions gives a discarded value for malformed text. The id passed in by
    // the caller stays in use unless an orderId is found at the innermost level.
    const Json outer = Json::parse(receipt, nullptr, false);
    if (auto payload = engine::json::read<std::string>(outer, "Payload")) {
        const Json inner = Json::parse(*payload, nullptr, false);
        if (auto purchase = engine::json::read<std::string>(inner, "json")) {
            const Json order = Json::parse(*purchase, nullptr, false);
            if (auto id = engine::json::read<std::string>(order, "orderId"))
                transactionId = *id;
        }
    }
    TrackEventWithParameters("bi_business_event",
                             {{"currency", currency},
                              {"product_name", productName},
                              {"quantity", std::int32_t{1}},
                              {"product_id", productId},
                              {"value", localPrice},
                              {"price", localPrice},
                              {"transaction_id", transactionId},
                              {"event_source_screen_class", screenName},
                              {"promo_code", promoCode.empty() ? std::string("null") : promoCode}},
                             false);
    LogRevenue(localPrice, currency, transactionId, productId);
}

// --- Business-intelligence ad events ------------------------------------------------------

AnalyticsParameters AnalyticsManager::adParameters(const std::string& platform, const char* format,
                                                   const std::string& adUnitId,
                                                   const std::string& adNetwork,
                                                   int adNumber) const {
    return {{"ad_platform", platform},
            {"ad_format", std::string(format)},
            {"ad_platform_unit_id", adUnitId},
            {"ad_source", adNetwork},
            {"ad_number", std::int32_t{adNumber}}};
}

// Adds one amount to the total of its format and to the total over all formats. The preferences
// are changed but not saved; callers save after this. Both totals are in US dollars, so callers
// must not pass another currency.
void AnalyticsManager::addRevenue(float& format, const char* formatKey, double value) {
    format += static_cast<float>(value);
    adCumSumValueUSD_ += static_cast<float>(value);
    preferences().setFloat(formatKey, format);
    preferences().setFloat(keys::kAdCumSumValue, adCumSumValueUSD_);
}

// prevAdNumber is the day's count the caller noted before the ad. With 4 noted and a count of 4,
// the first report raises it to 5 and returns 5; a click or value report of the same ad still
// brings 4, finds 5 and returns 5. The reports may therefore arrive in any order. Callers save the
// written key.
int AnalyticsManager::snapshotNumber(int& today, const char* key, int prevAdNumber) {
    // The first report of a full-screen ad counts it; its other reports find
    // the count moved on from the snapshot and carry the same number.
    if (prevAdNumber == today)
        today = prevAdNumber + 1;
    preferences().setInt(key, today);
    return today;
}

void AnalyticsManager::sendImpression(const std::string& platform, const char* format,
                                      const std::string& adPlacement, const std::string& adUnitId,
                                      const std::string& adNetwork, int adNumber,
                                      float estValueUSD) {
    AnalyticsParameters parameters = adParameters(platform, format, adUnitId, adNetwork, adNumber);
    parameters.emplace_back("ad_placement", adPlacement);
    // A negative estimate means the value is unknown, and both money parameters are left out. A
    // zero estimate is still sent. cum_value_usd covers all ad formats, and callers add this ad's
    // value to it first.
    if (estValueUSD >= 0.0) {
        parameters.emplace_back("est_value_usd", static_cast<float>(estValueUSD));
        parameters.emplace_back("cum_value_usd", adCumSumValueUSD_);
    }
    TrackEventWithParameters("bi_ad_impression", parameters, false);
}

void AnalyticsManager::LogBIAdImpressionBanner(const std::string& platform,
                                               const std::string& adPlacement,
                                               const std::string& adUnitId,
                                               const std::string& adNetwork, float estValueUSD) {
    // Banners have no snapshot number: each impression raises the day's count, and later clicks
    // and values carry whatever the count is then.
    setToday(bannerAdViewNumberToday_, keys::kBannerNumberToday, bannerAdViewNumberToday_ + 1);
    if (estValueUSD >= 0.0)
        addRevenue(bannerCumValueUSD_, keys::kBannerCumValue, estValueUSD);
    // One save covers both the count and the totals changed above.
    preferences().save();
    sendImpression(platform, kFormatBanner, adPlacement, adUnitId, adNetwork,
                   bannerAdViewNumberToday_, estValueUSD);
    forEachAgent(anyAgent, [](IAnalyticsAgent& agent) { agent.LogShowBannerAd(); });
}

// Keeps two counts: the daily one, guarded by the snapshot number, becomes ad_number, while the
// lifetime one rises on every call and drives the milestones.
void AnalyticsManager::LogBIAdImpressionInterstitial(const std::string& platform,
                                                     const std::string& adPlacement,
                                                     const std::string& adUnitId,
                                                     const std::string& adNetwork, int prevAdNumber,
                                                     float estValueUSD) {
    const int number = snapshotNumber(interstitialAdViewNumberToday_,
                                      keys::kInterstitialNumberToday, prevAdNumber);
    if (estValueUSD >= 0.0)
        addRevenue(interstitialCumValueUSD_, keys::kInterstitialCumValue, estValueUSD);
    preferences().save();
    sendImpression(platform, kFormatInterstitial, adPlacement, adUnitId, adNetwork, number,
                   estValueUSD);
    forEachAgent(anyAgent, [](IAnalyticsAgent& agent) { agent.LogShowInterstitialAd(); });
    const int views = InterstitialAdViewCount() + 1;
    setCounter(interstitialAdViewCount_, keys::kViewInterstitialCount, views);
    // Fractional days, so the limits below are exact: 3.2 days is already too late for the
    // three-day milestone.
    const double days = secondsSinceFirstOpen() / 86400.0;
    // A lifetime view count and the number of days since the first open within which it has to be
    // reached.
    struct Milestone {
        int views;
        int days;
    };
    for (const Milestone m : {Milestone{30, 3}, Milestone{50, 7}, Milestone{75, 14}}) {
        // Equality makes each milestone a single chance. The 30th view after 2.5 days sends
        // "view_30_inters_in_3_days"; if it comes after 4 days, that event is never sent.
        if (views == m.views && days <= m.days)
            TrackUAEvent("view_" + std::to_string(m.views) + "_inters_in_" +
                         std::to_string(m.days) + "_days");
    }
}

// Works as for interstitials but without a lifetime count or milestones, and the agents' own hook
// also receives the ad unit and network.
void AnalyticsManager::LogBIAdImpressionRewarded(const std::string& platform,
                                                 const std::string& adPlacement,
                                                 const std::string& adUnitId,
                                                 const std::string& adNetwork, int prevAdNumber,
                                                 float estValueUSD) {
    const int number =
        snapshotNumber(rewardedAdViewNumberToday_, keys::kRewardedNumberToday, prevAdNumber);
    if (estValueUSD >= 0.0)
        addRevenue(rewardedCumValueUSD_, keys::kRewardedCumValue, estValueUSD);
    preferences().save();
    sendImpression(platform, kFormatRewarded, adPlacement, adUnitId, adNetwork, number,
                   estValueUSD);
    forEachAgent(anyAgent,
                 [&](IAnalyticsAgent& agent) { agent.LogCompleteRewardedAd(adUnitId, adNetwork); });
}

void AnalyticsManager::sendClick(const std::string& platform, const char* format,
                                 const std::string& adPlacement, const std::string& adUnitId,
                                 const std::string& adNetwork, int adNumber) {
    AnalyticsParameters parameters = adParameters(platform, format, adUnitId, adNetwork, adNumber);
    parameters.emplace_back("ad_placement", adPlacement);
    TrackEventWithParameters("bi_ad_click", parameters, false);
}

void AnalyticsManager::LogBIAdClickBanner(const std::string& platform,
                                          const std::string& adPlacement,
                                          const std::string& adUnitId,
                                          const std::string& adNetwork) {
    // A click doesn't raise the banner count, so it carries the number of the latest impression of
    // the day.
    sendClick(platform, kFormatBanner, adPlacement, adUnitId, adNetwork, bannerAdViewNumberToday_);
    forEachAgent(anyAgent,
                 [&](IAnalyticsAgent& agent) { agent.LogBannerAdClicked(adUnitId, adNetwork); });
}

void AnalyticsManager::LogBIAdClickInterstitial(const std::string& platform,
                                                const std::string& adPlacement,
                                                const std::string& adUnitId,
                                                const std::string& adNetwork, int prevAdNumber) {
    // The click may be the first report of this ad, so it too can raise the count, and the save
    // below keeps that.
    const int number = snapshotNumber(interstitialAdViewNumberToday_,
                                      keys::kInterstitialNumberToday, prevAdNumber);
    preferences().save();
    sendClick(platform, kFormatInterstitial, adPlacement, adUnitId, adNetwork, number);
    forEachAgent(anyAgent, [&](IAnalyticsAgent& agent) {
        agent.LogInterstitialAdClicked(adUnitId, adNetwork);
    });
}

void AnalyticsManager::sendValue(const std::string& platform, const char* format,
                                 const std::string& adPlacement, const std::string& adUnitId,
                                 const std::string& adNetwork, int adNumber, float value,
                                 const std::string& currency, int precision) {
    AnalyticsParameters parameters = adParameters(platform, format, adUnitId, adNetwork, adNumber);
    parameters.emplace_back("estimated_value", value);
    parameters.emplace_back("est_value_currency", currency);
    parameters.emplace_back("precision_type", std::int32_t{precision});
    // Sent for every currency, as the running total is in dollars in any case. For a dollar value
    // it already includes this ad, because callers run addRevenue first.
    parameters.emplace_back("cum_value_usd", adCumSumValueUSD_);
    parameters.emplace_back("ad_placement", adPlacement);
    // There is no currency conversion: est_value_usd appears only if the value is in dollars
    // already. The comparison ignores case, so "USD" and "usd" both match.
    if (lower(currency) == "usd")
        parameters.emplace_back("est_value_usd", value);
    TrackEventWithParameters("bi_ad_value", parameters, false);
}

void AnalyticsManager::LogBIAdValueBanner(const std::string& platform,
                                          const std::string& adPlacement,
                                          const std::string& adUnitId, const std::string& adNetwork,
                                          float value, const std::string& currency, int precision) {
    // Values in other currencies are reported but never added to the dollar totals. The save sits
    // inside the condition because nothing else was written here.
    if (lower(currency) == "usd") {
        addRevenue(bannerCumValueUSD_, keys::kBannerCumValue, value);
        preferences().save();
    }
    sendValue(platform, kFormatBanner, adPlacement, adUnitId, adNetwork, bannerAdViewNumberToday_,
              value, currency, precision);
}

void AnalyticsManager::LogBIAdValueInterstitial(const std::string& platform,
                                                const std::string& adPlacement,
                                                const std::string& adUnitId,
                                                const std::string& adNetwork, int prevAdNumber,
                                                float value, const std::string& currency,
                                                int precision) {
    const int number = snapshotNumber(interstitialAdViewNumberToday_,
                                      keys::kInterstitialNumberToday, prevAdNumber);
    if (lower(currency) == "usd")
        addRevenue(interstitialCumValueUSD_, keys::kInterstitialCumValue, value);
    // Saved whatever the currency, because snapshotNumber has written the day's count even when no
    // revenue was added.
    preferences().save();
    sendValue(platform, kFormatInterstitial, adPlacement, adUnitId, adNetwork, number, value,
              currency, precision);
}

void AnalyticsManager::LogBIAdValueRewarded(const std::string& platform,
                                            const std::string& adPlacement,
                                            const std::string& adUnitId,
                                            const std::string& adNetwork, int prevAdNumber,
                                            float value, const std::string& currency,
                                            int precision) {
    const int number =
        snapshotNumber(rewardedAdViewNumberToday_, keys::kRewardedNumberToday, prevAdNumber);
    if (lower(currency) == "usd")
        addRevenue(rewardedCumValueUSD_, keys::kRewardedCumValue, value);
    preferences().save();
    sendValue(platform, kFormatRewarded, adPlacement, adUnitId, adNetwork, number, value, currency,
              precision);
}

void AnalyticsManager::LogBIAdRequestFailed(const std::string& platform,
                                            const std::string& adFormat,
                                            const std::string& adUnitId,
                                            const std::string& errorMessage) {
    TrackEventWithParameters("bi_ad_request_failed",
                             {{"ad_platform", platform},
                              {"ad_format", adFormat},
                              {"ad_platform_unit_id", adUnitId},
                              {"error_message", errorMessage}},
                             false);
}

// --- User properties ------------------------------------------------------------------------

FirebaseAnalytics* AnalyticsManager::firebase() const {
    for (const auto& agent : analyticsAgents_) {
        if (auto* firebaseAgent = dynamic_cast<FirebaseAnalyticsAgent*>(agent.get()))
            return &firebaseAgent->firebase();
    }
    return nullptr;
}

void AnalyticsManager::startUserPropertiesReport() {
    // Start and checkSession can both ask for a report in the same launch; the flag lets only one
    // routine run at a time.
    if (reportRunning_)
        return;
    reportRunning_ = true;
    start(reportUserProperties());
}

// Sends device, join date and version only when the preferences lack them or, for the version,
// hold a different one. PlayerInfo is filled from the preferences each time, so it is set even
// when nothing is sent.
engine::Routine AnalyticsManager::reportUserProperties() {
    IMainAppService* host = &appService_;
    co_await engine::waitUntil([host] { return host->IsFirebaseReady(); });
    engine::Preferences& prefs = preferences();
    FirebaseAnalytics* service = firebase();

    if (prefs.getString(keys::kDeviceType).empty()) {
        const DisplayMetrics display = displayMetrics ? displayMetrics() : DisplayMetrics{};
        // Missing or zero metrics are replaced by 160 dpi and density 1, which keeps the divisions
        // below valid.
        const float xdpi = display.xdpi > 0.0f ? display.xdpi : 160.0f;
        const float ydpi = display.ydpi > 0.0f ? display.ydpi : 160.0f;
        const float density = display.density > 0.0f ? display.density : 1.0f;
        // The screen diagonal in inches. For 1080 by 2400 pixels at 420 dpi and density 2.625 it
        // is about 6.27, below 6.5, so the text becomes "Phone_411_914".
        const double diagonal = std::hypot(display.widthPixels / static_cast<double>(xdpi),
                                           display.heightPixels / static_cast<double>(ydpi));
        // Sorting the sides makes the text independent of whether the device is held upright or
        // sideways at this moment.
        const int shorter = std::min(display.widthPixels, display.heightPixels);
        const int longer = std::max(display.widthPixels, display.heightPixels);
        const std::string device = engine::str(diagonal >= 6.5 ? "Tablet" : "Phone", "_",
                                               static_cast<int>(shorter / density), "_",
                                               static_cast<int>(longer / density));
        if (service)
            service->SetUserProperty("Device", device);
        prefs.setString(keys::kDeviceType, device);
    }
    PlayerInfo.Device = prefs.getString(keys::kDeviceType);

    if (prefs.getString(keys::kJoinDate).empty()) {
        // firstOpenDate_ is in UTC; adding the local offset gives the date the player saw. The
        // format is year, month, day with zeros, such as 20240305.
        const engine::CalendarDate joined =
            engine::calendarDate(firstOpenDate_ + engine::Engine::current().clock().localOffset());
        char date[16];
        std::snprintf(date, sizeof date, "%d%02d%02d", joined.year, joined.month, joined.day);
        if (service)
            service->SetUserProperty("JoinDate", date);
        prefs.setString(keys::kJoinDate, date);
        prefs.save();
    }
    PlayerInfo.JoinDate = prefs.getString(keys::kJoinDate);

    const std::string version(engine::applicationVersion());
    if (prefs.getString(keys::kVersion) != version) {
        if (service)
            service->SetUserProperty("Version", version);
        prefs.setString(keys::kVersion, version);
        prefs.save();
    }
    PlayerInfo.Version = prefs.getString(keys::kVersion);

    co_await reportRetainedDays();

    // Cleared before the event is raised, so a listener that asks for another report isn't turned
    // away.
    reportRunning_ = false;
    OnRequiredUserPropertiesReported.invoke("AnalyticsManager");
    const bool limited = isLimitAdTrackingEnabled && isLimitAdTrackingEnabled();
    PlayerInfo.LimitedAdTracking = limited;
    // Looked up again because the routine may have been suspended since the first lookup. Unlike
    // the properties above, this one is sent on every report.
    if (FirebaseAnalytics* now = firebase())
        now->SetUserProperty("LimitedAdTracking", limited ? "True" : "False");
}

engine::Routine AnalyticsManager::reportRetainedDays() {
    // The last handled number is stored, so a repeated call on the same day ends here. Storing it
    // before the wait below also stops a second routine from reporting the same day while the
    // first one waits.
    if (preferences().getInt(keys::kRetainedDays, -1) == retainedDays_)
        co_return;
    preferences().setInt(keys::kRetainedDays, retainedDays_);
    preferences().save();
    // A negative count arises when the clock stands before the first-open date. It is stored but
    // not reported.
    if (retainedDays_ < 0)
        co_return;
    IMainAppService* host = &appService_;
    co_await engine::waitUntil([host] { return host->IsFirebaseReady(); });
    if (FirebaseAnalytics* service = firebase())
        service->SetUserProperty("RetainedDays", std::to_string(retainedDays_));
}

// --- Attribution ------------------------------------------------------------------------------

void AnalyticsManager::AdjustAttributionChangedDelegate(const AdjustAttribution& attribution) {
    std::weak_ptr<bool> alive = alive_;
    appService_.RunOnMainThread(GameCore::Action([this, alive, attribution] {
        // The manager may be gone by the time the action runs. The weak pointer and the flag are
        // checked before this is touched.
        if (auto living = alive.lock(); !living || !*living)
            return;
        // The first non-empty tracker name wins. Later attributions leave the stored one
        // unchanged, and an empty name doesn't use up the slot.
        if (!preferences().getString(keys::kMediasource).empty() || attribution.trackerName.empty())
            return;
        preferences().setString(keys::kMediasource, attribution.trackerName);
        preferences().save();
        PlayerInfo.Mediasource = attribution.trackerName;
        start(reportMediasource());
    }));
}

engine::Routine AnalyticsManager::reportMediasource() {
    IMainAppService* host = &appService_;
    // The name is read from the preferences after the wait, so it must be stored before this
    // routine is started.
    co_await engine::waitUntil([host] { return host->IsFirebaseReady(); });
    if (FirebaseAnalytics* service = firebase())
        service->SetUserProperty("Mediasource", preferences().getString(keys::kMediasource));
}

}  // namespace huebook
