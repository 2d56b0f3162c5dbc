#pragma once
// The analytics agents: each wraps one analytics service for the analytics
// manager, which fans every event out to them by kind. Firebase takes the
// ordinary events, screen views and user properties; user-acquisition agents
// (Adjust) take milestones, revenue and ad counts. Main thread only.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "gameops/analytics/adjust_service.h"
#include "gameops/analytics/analytics_value.h"
#include "gameops/analytics/firebase_analytics.h"

namespace huebook {

class IMainAppService;

class IAnalyticsAgent {
public:
    virtual ~IAnalyticsAgent() = default;
    virtual bool IsUAAgent() const = 0;
    virtual void LogSceneName(const std::string& sceneName, const std::string& sceneClass) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void LogEvent(const std::string& eventName) = 0;
    virtual void LogEventWithParameters(const std::string& eventName,
                                        const AnalyticsParameters& parameters) = 0;
    virtual void LogRevenue(const std::string& eventName, double value, const std::string& currency,
                            const std::string& transactionId, const std::string& productId) = 0;
    virtual void LogLoyalUser() = 0;
    virtual void LogShowBannerAd() = 0;
    virtual void LogShowInterstitialAd() = 0;
    virtual void LogBannerAdClicked(const std::string& adUnitId, const std::string& adNetwork) = 0;
    virtual void LogInterstitialAdClicked(const std::string& adUnitId,
                                          const std::string& adNetwork) = 0;
    virtual void LogCompleteRewardedAd(const std::string& adUnitId,
                                       const std::string& adNetwork) = 0;
};

// Firebase Analytics. Until the host reports Firebase ready, events, user
// properties and screen views wait in arrival order and are replayed then.
class FirebaseAnalyticsAgent : public IAnalyticsAgent {
public:
    static constexpr std::size_t kMaxTextLength = 100;

    FirebaseAnalyticsAgent(IMainAppService& host, FirebaseAnalytics& firebase);
    ~FirebaseAnalyticsAgent() override;

    bool IsUAAgent() const override { return false; }
    void LogSceneName(const std::string& sceneName, const std::string& sceneClass) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void LogEvent(const std::string& eventName) override;
    void LogEventWithParameters(const std::string& eventName,
                                const AnalyticsParameters& parameters) override;
    void LogRevenue(const std::string&, double, const std::string&, const std::string&,
                    const std::string&) override {}
    void LogLoyalUser() override { LogEvent("LoyalUsers"); }
    void LogShowBannerAd() override {}
    void LogShowInterstitialAd() override {}
    void LogBannerAdClicked(const std::string&, const std::string&) override {}
    void LogInterstitialAdClicked(const std::string&, const std::string&) override {}
    void LogCompleteRewardedAd(const std::string&, const std::string&) override {}

    // The service itself, for the manager's direct user-property reports.
    FirebaseAnalytics& firebase() { return firebase_; }
    // Integers as 64-bit, float and double as double, the rest as text cut to 100 characters.
    static FirebaseParameters convert(const AnalyticsParameters& parameters);

private:
    struct QueuedEvent {
        std::string name;
        FirebaseParameters parameters;
    };
    bool waiting() const;
    engine::Routine replayWhenReady();
    void replay();

    IMainAppService& host_;
    FirebaseAnalytics& firebase_;
    std::deque<QueuedEvent> events_;
    std::deque<std::pair<std::string, std::string>> userProperties_;
    std::deque<std::pair<std::string, std::string>> screenViews_;
    engine::RoutineHandle routine_;
    bool replayed_ = false;
};

// The base of the user-acquisition agents: the ad counts and loyal users as
// the agent's own events; no user properties or screen names.
class UAAnalyticsAgent : public IAnalyticsAgent {
public:
    bool IsUAAgent() const override { return true; }
    void LogSceneName(const std::string&, const std::string&) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
    void LogLoyalUser() override { LogEvent("loyal_users"); }
    void LogShowBannerAd() override;
    void LogShowInterstitialAd() override;
    void LogBannerAdClicked(const std::string& adUnitId, const std::string& adNetwork) override;
    void LogInterstitialAdClicked(const std::string& adUnitId,
                                  const std::string& adNetwork) override;
    void LogCompleteRewardedAd(const std::string& adUnitId, const std::string& adNetwork) override;
};

// Adjust: an event reaches it only when the configuration names a token for
// it (name i takes token i); the rest are dropped. Until the host reports
// Adjust ready, events wait (without their parameters) and are tracked then.
class AdjustAnalyticsAgent : public UAAnalyticsAgent {
public:
    AdjustAnalyticsAgent(const std::string& appToken, const std::vector<std::string>& eventNames,
                         const std::vector<std::string>& eventTokens, IMainAppService& host,
                         AdjustService& adjust);
    ~AdjustAnalyticsAgent() override;

    void LogEvent(const std::string& eventName) override;
    void LogEventWithParameters(const std::string& eventName,
                                const AnalyticsParameters& parameters) override;
    void LogRevenue(const std::string& eventName, double value, const std::string& currency,
                    const std::string& transactionId, const std::string& productId) override;

    const std::string& appToken() const { return appToken_; }

private:
    void track(AdjustEvent event);
    engine::Routine trackWhenReady();
    bool waiting() const;

    std::string appToken_;
    std::map<std::string, std::string> tokens_;
    IMainAppService& host_;
    AdjustService& adjust_;
    std::deque<AdjustEvent> queued_;
    engine::RoutineHandle routine_;
    bool started_ = false;
};

// Splits a ";"-separated list, leaving out empty entries and blanks around each.
std::vector<std::string> splitList(const std::string& text);

}  // namespace huebook
