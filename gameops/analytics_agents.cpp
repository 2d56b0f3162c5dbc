/*
 * Adapts analytics calls to two services and holds them back until the host reports each service
 * ready. Both service agents start a coroutine on construction: it waits for readiness, hands over
 * what was queued, then pumps the service once per frame until the agent is destroyed. Calls made
 * before the hand-over are queued and later ones go straight through. The Firebase agent converts
 * parameters to the service's types, while the Adjust agent passes on only events that have a
 * token. The user-acquisition base turns ad callbacks into event names and sends them through the
 * virtual LogEvent.
 */
#include "gameops/analytics_agents.h"

#include <type_traits>

#include "gameops/analytics/adjust_service.h"
#include "gameops/main_app_service.h"

namespace huebook {

// Cuts at each ";" and trims the piece: "a; b ;" gives "a" and "b", and the empty piece after the
// last ";" is skipped.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(start, end - start);
        const std::size_t first = item.find_first_not_of(" \t\r\n");
        const std::size_t last = item.find_last_not_of(" \t\r\n");
        // A blank piece has no first character to keep; the test must come before the substr,
        // which would throw on npos.
        if (first != std::string::npos)
            out.push_back(item.substr(first, last - first + 1));
        // After the last piece end equals the text's size, so start moves one past it and ends the
        // loop.
        start = end + 1;
    }
    return out;
}

// --- Firebase ----------------------------------------------------------------------------

FirebaseAnalyticsAgent::FirebaseAnalyticsAgent(IMainAppService& host, FirebaseAnalytics& firebase)
    : host_(host), firebase_(firebase) {
    // Started in the body, when the queues and flags are already initialized, in case the routine
    // runs at once.
    routine_ = host_.StartRoutine(replayWhenReady());
}

// The routine loops without end and uses this object, so it has to be stopped before the members
// go; the host must therefore outlive the agent.
FirebaseAnalyticsAgent::~FirebaseAnalyticsAgent() {
    host_.StopRoutine(routine_);
}

FirebaseParameters FirebaseAnalyticsAgent::convert(const AnalyticsParameters& parameters) {
    FirebaseParameters out;
    out.reserve(parameters.size());
    for (const auto& parameter : parameters) {
        const AnalyticsValue& value = parameter.second;
        FirebaseParameter converted = std::visit(
            [&value](const auto& v) -> FirebaseParameter {
                using T = std::decay_t<decltype(v)>;
                // An int32 of 7 becomes a 64-bit 7 and a float of 0.5 a double. Bools, texts and
                // absent values share the last branch, so true arrives as "True" and absent as an
                // empty text.
                if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>)
                    return static_cast<std::int64_t>(v);
                else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                    return static_cast<double>(v);
                else
                    return analyticsValueText(value).substr(0, kMaxTextLength);
            },
            value);
        out.emplace_back(parameter.first, std::move(converted));
    }
    return out;
}

// Waits while Firebase is not ready, and while earlier calls still wait, so
// the order of arrival holds across the hand-over.
bool FirebaseAnalyticsAgent::waiting() const {
    return !replayed_ || !host_.IsFirebaseReady();
}

void FirebaseAnalyticsAgent::LogSceneName(const std::string& sceneName,
                                          const std::string& sceneClass) {
    if (waiting())
        screenViews_.emplace_back(sceneName, sceneClass);
    else
        firebase_.LogScreenView(sceneName, sceneClass);
}

void FirebaseAnalyticsAgent::SetUserProperty(const std::string& name, const std::string& value) {
    if (waiting())
        userProperties_.emplace_back(name, value);
    else
        firebase_.SetUserProperty(name, value);
}

void FirebaseAnalyticsAgent::LogEvent(const std::string& eventName) {
    if (waiting())
        events_.push_back({eventName, {}});
    else
        firebase_.LogEvent(eventName);
}

void FirebaseAnalyticsAgent::LogEventWithParameters(const std::string& eventName,
                                                    const AnalyticsParameters& parameters) {
    // Converted at the time of the call, so the queue holds its own copy in the service's form and
    // the caller's parameters need not outlive the call.
    if (waiting())
        events_.push_back({eventName, convert(parameters)});
    else
        firebase_.LogEvent(eventName, convert(parameters));
}

// Order is kept within each queue, but the kinds go out one after another: events, then user
// properties, then screen views.
void FirebaseAnalyticsAgent::replay() {
    // Set before the loops, so a call arriving during the replay goes straight to the service
    // instead of growing a queue that is being walked.
    replayed_ = true;
    for (const QueuedEvent& event : events_)
        firebase_.LogEvent(event.name, event.parameters);
    for (const auto& [name, value] : userProperties_)
        firebase_.SetUserProperty(name, value);
    for (const auto& [name, screenClass] : screenViews_)
        firebase_.LogScreenView(name, screenClass);
    events_.clear();
    userProperties_.clear();
    screenViews_.clear();
}

engine::Routine FirebaseAnalyticsAgent::replayWhenReady() {
    IMainAppService* host = &host_;
    // The condition captures only the host pointer, by value, so it does not depend on a local of
    // this coroutine.
    co_await engine::waitUntil([host] { return host->IsFirebaseReady(); });
    replay();
    // The service's sender, for the rest of the run.
    for (;;) {
        // Begins only after the replay. The wait for the next frame is what gives control back;
        // without it this loop would never return.
        firebase_.pump();
        co_await engine::waitFrame();
    }
}

// --- User acquisition ----------------------------------------------------------------------

void UAAnalyticsAgent::LogShowBannerAd() {
    LogEvent("show_ad");
    LogEvent("show_banner");
}

void UAAnalyticsAgent::LogShowInterstitialAd() {
    LogEvent("show_ad");
    LogEvent("show_interstitial");
}

// The ad unit and network are not passed on; clicks are counted in total and by kind, like
// showings.
void UAAnalyticsAgent::LogBannerAdClicked(const std::string&, const std::string&) {
    LogEvent("click_ad");
    LogEvent("click_banner_ad");
}

void UAAnalyticsAgent::LogInterstitialAdClicked(const std::string&, const std::string&) {
    LogEvent("click_ad");
    LogEvent("click_interstitial_ad");
}

// Rewarded ads have a single event and do not add to the shared ad counts.
void UAAnalyticsAgent::LogCompleteRewardedAd(const std::string&, const std::string&) {
    LogEvent("complete_rewarded_ads");
}

// --- Adjust ---------------------------------------------------------------------------------

AdjustAnalyticsAgent::AdjustAnalyticsAgent(const std::string& appToken,
                                           const std::vector<std::string>& eventNames,
                                           const std::vector<std::string>& eventTokens,
                                           IMainAppService& host, AdjustService& adjust)
    : appToken_(appToken), host_(host), adjust_(adjust) {
    // Pairs the lists by position and stops at the shorter one: names a, b, c with tokens 1, 2 map
    // a to 1 and b to 2, and c stays without a token. For a repeated name emplace keeps the first
    // token.
    for (std::size_t i = 0; i < eventNames.size() && i < eventTokens.size(); ++i)
        tokens_.emplace(eventNames[i], eventTokens[i]);
    routine_ = host_.StartRoutine(trackWhenReady());
}

// As with the Firebase agent, the endless routine must not resume once the members it uses are
// gone.
AdjustAnalyticsAgent::~AdjustAnalyticsAgent() {
    host_.StopRoutine(routine_);
}

bool AdjustAnalyticsAgent::waiting() const {
    return !started_ || !host_.IsAdjustReady();
}

// Takes the event by value so it can be stripped and moved into the queue. Only the callback
// parameters are cleared while waiting; revenue, currency and the transaction id field stay with
// the event.
void AdjustAnalyticsAgent::track(AdjustEvent event) {
    if (waiting()) {
        // As the service's own queue does: parameters are not kept.
        event.callbackParameters.clear();
        queued_.push_back(std::move(event));
        return;
    }
    adjust_.TrackEvent(event);
}

void AdjustAnalyticsAgent::LogEvent(const std::string& eventName) {
    auto token = tokens_.find(eventName);
    // The token table acts as the filter: a name without an entry ends here, before anything is
    // queued or sent.
    if (token == tokens_.end())
        return;
    track({.name = eventName, .token = token->second});
}

void AdjustAnalyticsAgent::LogEventWithParameters(const std::string& eventName,
                                                  const AnalyticsParameters& parameters) {
    auto token = tokens_.find(eventName);
    if (token == tokens_.end())
        return;
    AdjustEvent event{.name = eventName, .token = token->second};
    // Callback parameters are name and text pairs, so numbers and bools are turned into text
    // first.
    for (const auto& [name, value] : parameters)
        event.callbackParameters.emplace_back(name, analyticsValueText(value));
    track(std::move(event));
}

void AdjustAnalyticsAgent::LogRevenue(const std::string& eventName, double value,
                                      const std::string& currency, const std::string& transactionId,
                                      const std::string& productId) {
    auto token = tokens_.find(eventName);
    if (token == tokens_.end())
        return;
    // The transaction id is given twice, as a callback parameter and as a field of its own; for an
    // event that has to wait only the field remains. The product id travels as a parameter only.
    track({.name = eventName,
           .token = token->second,
           .callbackParameters = {{"transaction_id", transactionId}, {"product_id", productId}},
           .revenue = value,
           .currency = currency,
           .transactionId = transactionId});
}

engine::Routine AdjustAnalyticsAgent::trackWhenReady() {
    IMainAppService* host = &host_;
    co_await engine::waitUntil([host] { return host->IsAdjustReady(); });
    // Nothing is awaited between setting the flag and clearing the queue, so on the main thread no
    // other routine can log in between, and queued events reach the service ahead of later ones.
    started_ = true;
    for (const AdjustEvent& event : queued_)
        adjust_.TrackEvent(event);
    queued_.clear();
    for (;;) {
        adjust_.pump();
        co_await engine::waitFrame();
    }
}

}  // namespace huebook
