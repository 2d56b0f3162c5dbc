/*
 * Declares the manager that owns the analytics agents and, as an IAdBusinessAnalytics, takes the
 * ad calls. A counter pairs an int field with a key from analytics_keys, and the private helpers
 * take the two together so that one helper can serve several counters. The public impression,
 * click and value methods are split by ad format, while the private send methods take the format
 * as an argument. The host service given to the constructor is kept by reference, so it has to
 * outlive the manager.
 */
#pragma once
// The one entry point for analytics. It fans each event out to its agents by
// kind (ordinary events to the agents that are not user-acquisition agents,
// milestones and revenue to the user-acquisition agents, a few to all), keeps
// the player's lifecycle counters in the engine's stored preferences (first
// open, sessions, retention days, finished games, ads today, cumulative ad
// revenue), sends the milestone events they reach, builds the
// business-intelligence ad events and reports the user properties to Firebase.
// Main thread only; the attribution callback may come from any thread.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "framework/callback.h"
#include "gameops/ad_business_analytics.h"
#include "gameops/analytics/analytics_value.h"
#include "gameops/main_app_service.h"

namespace engine {
class Preferences;
}

namespace huebook {

class IAnalyticsAgent;
class FirebaseAnalytics;

struct UserInfo {
    std::string JoinDate;
    std::string Mediasource;
    std::string Version;
    std::string Device;
    int RetainedDays = 0;
    bool LimitedAdTracking = false;
    void Clone(const UserInfo& other) { *this = other; }
};

// What the attribution service tells of the install.
struct AdjustAttribution {
    std::string trackerName;
};

// The stored-preference keys the manager keeps.
namespace analytics_keys {
// These strings name data already stored on players' devices. A changed string reads as a key
// never written, so the value under the old one would be lost from view.
inline constexpr const char* kFirstOpenDate = "FIRST_OPEN_DATE_APPSFLYER";
inline constexpr const char* kLastOpenDate = "LAST_OPEN_DATE";
inline constexpr const char* kSessionCount = "SESSION_COUNT";
inline constexpr const char* kMatchCount = "MATCH_COUNT";
inline constexpr const char* kDayMatchCount = "DAY_MATCH_COUNT";
inline constexpr const char* kEnterBackgroundStartTime = "ENTER_BACKGROUND_START_TIME";
inline constexpr const char* kViewInterstitialCount = "VIEW_INTERSTITIAL_COUNT";
inline constexpr const char* kBannerNumberToday = "SHOW_BANNER_NUMBER_TODAY";
inline constexpr const char* kInterstitialNumberToday = "SHOW_INTERSTITIAL_NUMBER_TODAY";
inline constexpr const char* kRewardedNumberToday = "SHOW_REWARDED_NUMBER_TODAY";
inline constexpr const char* kBannerCumValue = "BANNER_AD_CUM_VALUE_USD";
inline constexpr const char* kInterstitialCumValue = "INTERSTITIAL_AD_CUM_VALUE_USD";
inline constexpr const char* kRewardedCumValue = "REWARDED_AD_CUM_VALUE_USD";
inline constexpr const char* kAdCumSumValue = "AD_CUM_SUM_VALUE_USD";
// One key per day: day 3 gives "retained_user_day_3". The constant is a char pointer, so it has to
// become a std::string before the number is appended; kRetainedUserDay + 3 would compile as
// pointer arithmetic and yield "ained_user_day_".
inline constexpr const char* kRetainedUserDay = "retained_user_day_";  // + the day number
inline constexpr const char* kDeviceType = "USER_PROPERTY_DEVICE_TYPE";
inline constexpr const char* kJoinDate = "USER_PROPERTY_JOIN_DATE";
inline constexpr const char* kVersion = "USER_PROPERTY_VERSION";
inline constexpr const char* kRetainedDays = "USER_PROPERTY_RETAINEDDAYS";
inline constexpr const char* kMediasource = "ADJUST_MEDIASOURCE";
}  // namespace analytics_keys

// The display the "Device" user property describes.
struct DisplayMetrics {
    int widthPixels = 0;
    int heightPixels = 0;
    float density = 1.0f;
    float xdpi = 160.0f;
    float ydpi = 160.0f;
};

class AnalyticsManager : public IAdBusinessAnalytics {
public:
    static constexpr const char* kInAppPurchaseEvent = "in_app_purchase";

    AnalyticsManager(int durationSessionTimeout, IMainAppService& appService);
    // Has to be defined where IAnalyticsAgent is a complete type, since destroying the unique_ptrs
    // deletes the agents; with only the forward declaration above, a body written here would not
    // compile.
    ~AnalyticsManager() override;
    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    // Agents are added before Start and called in the order added.
    void AddAgent(std::unique_ptr<IAnalyticsAgent> agent);
    // createAnalytics adds its agents and returns without calling this, so its caller can still
    // set displayMetrics and isLimitAdTrackingEnabled first.
    void Start();

    // Routing.
    void TrackEvent(const std::string& eventName, bool allAgents);
    void TrackEventWithParameters(const std::string& eventName,
                                  const AnalyticsParameters& parameters, bool allAgents);
    void TrackUAEvent(const std::string& eventName);
    void TrackUAEventWithParameters(const std::string& eventName,
                                    const AnalyticsParameters& parameters);
    void LogRevenue(double value, const std::string& currency, const std::string& transactionId,
                    const std::string& productId);
    void SetUserProperty(const std::string& name, const std::string& value);
    void TrackSceneName(const std::string& sceneName, const std::string& sceneClass);

    void LogTutorialFinished();
    void LogFinishedGameCount();
    void LogBussinessEvent(const std::string& productName, const std::string& productId,
                           double localPrice, const std::string& currency,
                           const std::string& receipt, const std::string& storeTransactionId,
                           const std::string& screenName, const std::string& promoCode);

    // Business-intelligence ad events, as the bootstrap forwards them.
    void LogBIAdImpressionBanner(const std::string& platform, const std::string& adPlacement,
                                 const std::string& adUnitId, const std::string& adNetwork,
                                 float estValueUSD) override;
    void LogBIAdImpressionInterstitial(const std::string& platform, const std::string& adPlacement,
                                       const std::string& adUnitId, const std::string& adNetwork,
                                       int prevAdNumber, float estValueUSD) override;
    void LogBIAdImpressionRewarded(const std::string& platform, const std::string& adPlacement,
                                   const std::string& adUnitId, const std::string& adNetwork,
                                   int prevAdNumber, float estValueUSD) override;
    void LogBIAdClickBanner(const std::string& platform, const std::string& adPlacement,
                            const std::string& adUnitId, const std::string& adNetwork) override;
    void LogBIAdClickInterstitial(const std::string& platform, const std::string& adPlacement,
                                  const std::string& adUnitId, const std::string& adNetwork,
                                  int prevAdNumber) override;
    // The value calls bring an amount with its own currency, while the impression calls bring an
    // estimate in US dollars, so the two can't be added up without looking at currency.
    void LogBIAdValueBanner(const std::string& platform, const std::string& adPlacement,
                            const std::string& adUnitId, const std::string& adNetwork, float value,
                            const std::string& currency, int precision) override;
    void LogBIAdValueInterstitial(const std::string& platform, const std::string& adPlacement,
                                  const std::string& adUnitId, const std::string& adNetwork,
                                  int prevAdNumber, float value, const std::string& currency,
                                  int precision) override;
    void LogBIAdValueRewarded(const std::string& platform, const std::string& adPlacement,
                              const std::string& adUnitId, const std::string& adNetwork,
                              int prevAdNumber, float value, const std::string& currency,
                              int precision) override;
    void LogBIAdRequestFailed(const std::string& platform, const std::string& adFormat,
                              const std::string& adUnitId,
                              const std::string& errorMessage) override;

    // Called by the attribution service, from any thread.
    void AdjustAttributionChangedDelegate(const AdjustAttribution& attribution);

    std::chrono::system_clock::time_point FirstOpenDate() const { return firstOpenDate_; }
    int RetainedDays() const { return retainedDays_; }
    // This getter and the two after it return the field as it stands, so they give -1 until
    // something has set it.
    int BannerAdNumber() const { return bannerAdViewNumberToday_; }
    int InterstitialAdNumber() const override { return interstitialAdViewNumberToday_; }
    int RewardedAdNumber() const override { return rewardedAdViewNumberToday_; }
    // Not const, unlike the inline getters: a helper such as counter() takes the cached field by
    // non-const reference, which lets it write the field.
    int MatchCount();
    int DayMatchCount();
    int SessionCount();
    int InterstitialAdViewCount();

    UserInfo PlayerInfo;
    GameCore::Event<> OnRequiredUserPropertiesReported;

    // The platform's answers the user-property report reads (the native
    // helper's on a phone): the display, and whether limited ad tracking is on.
    std::function<DisplayMetrics()> displayMetrics;
    // Both functions start out empty, and calling an empty std::function throws
    // std::bad_function_call, so test one before calling it.
    std::function<bool()> isLimitAdTrackingEnabled;

private:
    using Agents = std::vector<std::unique_ptr<IAnalyticsAgent>>;
    // reached picks the agents that call is run on. It is a plain function pointer, so it can be a
    // free function or a lambda without captures, and it sees the agent as const; call can be a
    // lambda that captures the event's arguments.
    template <class Call>
    void forEachAgent(bool (*reached)(const IAnalyticsAgent&), Call&& call);

    engine::Preferences& preferences() const;
    std::int64_t unixNow() const;
    double secondsSinceFirstOpen() const;
    // cached and key have to name the same counter, such as matchCount_ with kMatchCount. The
    // compiler can't check the pairing: dayMatchCount_ with kMatchCount would compile and mix the
    // two up.
    int counter(int& cached, const char* key);
    void setCounter(int& cached, const char* key, int value);
    void setToday(int& cached, const char* key, int value);

    void onPaused(bool paused);
    void onDateChanged();
    void saveBackgroundStartTime();
    void checkDate();
    void checkFirstOpen();
    void checkRetention();
    void checkSession();
    void startUserPropertiesReport();
    // Not the public Start: this one takes a routine, such as those the three report methods below
    // return.
    void start(engine::Routine routine);
    engine::Routine reportUserProperties();
    engine::Routine reportRetainedDays();
    engine::Routine reportMediasource();
    // format is a running total taken by reference, not a format name, and formatKey is the key
    // that belongs to it, as kBannerCumValue belongs to bannerCumValueUSD_. The total over the
    // formats has its own field and key, adCumSumValueUSD_ and kAdCumSumValue, which are not among
    // the arguments.
    void addRevenue(float& format, const char* formatKey, double value);
    // Takes no placement, though the send methods do, so a sender that reports the placement has
    // to add it to the returned parameters itself.
    AnalyticsParameters adParameters(const std::string& platform, const char* format,
                                     const std::string& adUnitId, const std::string& adNetwork,
                                     int adNumber) const;
    int snapshotNumber(int& today, const char* key, int prevAdNumber);
    void sendImpression(const std::string& platform, const char* format,
                        const std::string& adPlacement, const std::string& adUnitId,
                        const std::string& adNetwork, int adNumber, float estValueUSD);
    void sendValue(const std::string& platform, const char* format, const std::string& adPlacement,
                   const std::string& adUnitId, const std::string& adNetwork, int adNumber,
                   float value, const std::string& currency, int precision);
    void sendClick(const std::string& platform, const char* format, const std::string& adPlacement,
                   const std::string& adUnitId, const std::string& adNetwork, int adNumber);
    // The constructor is given no FirebaseAnalytics; createAnalytics hands it to the Firebase
    // agent. The returned pointer owns nothing and its type allows null, so check it before use.
    FirebaseAnalytics* firebase() const;

    std::chrono::system_clock::time_point firstOpenDate_;
    int retainedDays_ = 0;
    int durationSessionTimeout_;
    // -1 is a value no count can reach, so a field that has not been set can be told from a true
    // count of 0. The counters below start the same way.
    int sessionCount_ = -1;
    int matchCount_ = -1;
    int dayMatchCount_ = -1;
    int interstitialAdViewCount_ = -1;
    int bannerAdViewNumberToday_ = -1;
    int interstitialAdViewNumberToday_ = -1;
    int rewardedAdViewNumberToday_ = -1;
    float bannerCumValueUSD_ = 0.0f;
    float interstitialCumValueUSD_ = 0.0f;
    float rewardedCumValueUSD_ = 0.0f;
    float adCumSumValueUSD_ = 0.0f;
    Agents analyticsAgents_;
    IMainAppService& appService_;
    bool reportRunning_ = false;
    std::vector<engine::RoutineHandle> routines_;  // stopped with the manager
    // A shared_ptr lets a callback keep hold of the flag after the manager is gone, which a plain
    // bool member could not allow.
    std::shared_ptr<bool> alive_;

    // Members are destroyed in reverse order, so the three listeners go first, while the agents,
    // routines and counters declared above them still exist. Keep them last.
    AppPausedListener onPaused_;
    AppDateChangedListener onDateChanged_;
    AppQuitListener onQuit_;
};

}  // namespace huebook
