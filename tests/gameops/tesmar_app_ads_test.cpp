/*
 * Checks how the app, as listener of the ad manager, passes ad events on to the business analytics
 * and raises them again as its own events. The fixture sends both into one call log, so a single
 * comparison covers content, order and unwanted extras. Each row calls the listener directly; some
 * results must be there at once, others only after the engine has stepped. Further tests cover
 * failed loads while offline, the view counts taken when an ad closes, and events still queued
 * when the app is destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/text.h"
#include "engine/net/reachability.h"
#include "gameops/tesmar_app.h"
#include "ops_world.h"

namespace {
using huebook::IAdEventsListener;
using huebook::TesmarApp;
using opstest::OpsWorld;

// One call on the listener and the exact log lines it must leave, each a name followed by its
// arguments with single spaces between them.
struct ForwardingRow {
    const char* name;
    std::function<void(IAdEventsListener&)> call;
    // What the business analytics hears ("" for nothing) and the event raised ("" for none).
    std::string report;
    std::string event;
    // Main-thread rows are heard only at the runner's next turn.
    bool onMainThread;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the row's namespace.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const ForwardingRow& row, std::ostream* out) {
    *out << row.name;
}

// Serves the rows through TEST_P and also the plain TEST_F cases below, which use the same
// listening setup but have no parameter to read.
class TesmarAppForwarding : public ::testing::TestWithParam<ForwardingRow> {
protected:
    void SetUp() override {
        world.start(opstest::configText());
        app = &world.createApp();
        // Two different counts, so that a report carrying the wrong kind's count shows up:
        // interstitial rows expect 3 and rewarded rows 5. They are set before the app is given the
        // analytics.
        analytics.interstitialViews = 3;
        analytics.rewardedViews = 5;
        app->SetAdBusinessAnalytics(&analytics);
        listen(app->evtBannerAdRefresh, "evtBannerAdRefresh");
        listen(app->evtBannerAdFailedToLoad, "evtBannerAdFailedToLoad");
        listen(app->evtBannerAdClicked, "evtBannerAdClicked");
        listen(app->evtInterstitialAdStartLoading, "evtInterstitialAdStartLoading");
        listen(app->evtInterstitialAdLoaded, "evtInterstitialAdLoaded");
        listen(app->evtInterstitialAdFailedToLoad, "evtInterstitialAdFailedToLoad");
        listen(app->evtInterstitialAdShow, "evtInterstitialAdShow");
        listen(app->evtInterstitialAdClicked, "evtInterstitialAdClicked");
        listen(app->evtRewardedAdStartLoading, "evtRewardedAdStartLoading");
        listen(app->evtRewardedAdLoaded, "evtRewardedAdLoaded");
        listen(app->evtRewardedAdFailedToLoad, "evtRewardedAdFailedToLoad");
        listen(app->evtRewardedAdShow, "evtRewardedAdShow");
        listen(app->evtRewardedAdFailedToShow, "evtRewardedAdFailedToShow");
        listen(app->evtRewardedAdUserEarned, "evtRewardedAdUserEarned");
        // Has to come last: starting the app makes calls on the fake ad manager too, and heard()
        // is compared as a whole.
        world.calls.calls.clear();
    }
    template <class... Args>
    void listen(huebook::AppEvent<Args...>& event, std::string name) {
        // The name is captured by value because the listener outlives this call. Each argument is
        // appended after a space, so a refresh with b1 and net logs "evtBannerAdRefresh b1 net".
        event.add(typename huebook::AppEvent<Args...>::Listener([this, name](Args... args) {
            std::string line = name;
            ((line += " " + args), ...);
            world.calls.calls.push_back(line);
        }));
    }
    // The calls heard, business report first.
    std::vector<std::string> heard() const { return world.calls.calls; }

    OpsWorld world{"forwarding"};
    // Writes into the world's log, so it must be declared after the world.
    opstest::FakeBusinessAnalytics analytics{world.calls};
    TesmarApp* app = nullptr;
};

// Puts the report before the event, the order the app must keep, and leaves out whichever is
// empty; a row with neither would expect silence.
std::vector<std::string> expectedOf(const ForwardingRow& row) {
    std::vector<std::string> expected;
    if (!row.report.empty())
        expected.push_back(row.report);
    if (!row.event.empty())
        expected.push_back(row.event);
    return expected;
}

// A row not marked for the main thread is compared without any step, so a delivery that came late
// would fail just as a main-thread one that came early does.
TEST_P(TesmarAppForwarding, EachAdEventIsReportedAndReRaisedOnItsThread) {
    const ForwardingRow& row = GetParam();
    // The app registered itself as this listener while it was being created, so the call takes the
    // path a real ad manager's would.
    row.call(*world.ads->listener);
    if (row.onMainThread) {
        EXPECT_TRUE(heard().empty()) << "waits for the main thread's turn";
        world.engine->step();
    }
    EXPECT_EQ(heard(), expectedOf(row));
}

// Reports open with "max" and carry the placement, while the banner events leave it out and raise
// only the ad id and the network. For rewarded ads the impression is reported when the reward is
// earned, not when the ad is shown. The paid rows are reported but raise no event.
INSTANTIATE_TEST_SUITE_P(
    Rows, TesmarAppForwarding,
    ::testing::Values(
        ForwardingRow{"BannerRefresh",
                      [](IAdEventsListener& l) { l.OnBannerAdRefresh("home", "b1", "net", 0.25f); },
                      "LogBIAdImpressionBanner max home b1 net 0.25", "evtBannerAdRefresh b1 net",
                      true},
        ForwardingRow{"BannerClicked",
                      [](IAdEventsListener& l) { l.OnBannerAdClicked("home", "b1", "net"); },
                      "LogBIAdClickBanner max home b1 net", "evtBannerAdClicked b1 net", false},
        ForwardingRow{
            "BannerPaid",
            [](IAdEventsListener& l) { l.OnBannerAdPaid("home", "b1", "net", 1500000, "USD", 2); },
            "LogBIAdValueBanner max home b1 net 1.5 USD 2", "", true},
        ForwardingRow{"BannerFailedOnline",
                      [](IAdEventsListener& l) { l.OnBannerAdFailedToLoad("b1", "no fill"); },
                      "LogBIAdRequestFailed max banner b1 no fill", "evtBannerAdFailedToLoad b1",
                      true},
        ForwardingRow{"InterstitialStartLoading",
                      [](IAdEventsListener& l) { l.OnInterstitialAdStartLoading("i1"); }, "",
                      "evtInterstitialAdStartLoading i1", false},
        ForwardingRow{"InterstitialLoaded",
                      [](IAdEventsListener& l) { l.OnInterstitialAdLoaded("i1", "net"); }, "",
                      "evtInterstitialAdLoaded i1 net", false},
        ForwardingRow{"InterstitialShow",
                      [](IAdEventsListener& l) { l.OnInterstitialAdShow("p", "i1", "net", 0.5f); },
                      "LogBIAdImpressionInterstitial max p i1 net 3 0.5",
                      "evtInterstitialAdShow p i1 net", true},
        ForwardingRow{"InterstitialClicked",
                      [](IAdEventsListener& l) { l.OnInterstitialAdClicked("p", "i1", "net"); },
                      "LogBIAdClickInterstitial max p i1 net 3",
                      "evtInterstitialAdClicked p i1 net", true},
        ForwardingRow{"InterstitialPaid",
                      [](IAdEventsListener& l) {
                          // The amount comes in millionths of the currency: 1500000 / 1000000
                          // gives the 1.5 in the report. The 3 before it is the interstitial count
                          // from the fixture, and the currency and the last number pass through
                          // unchanged.
                          l.OnInterstitialAdPaid("p", "i1", "net", 1500000, "EUR", 1);
                      },
                      "LogBIAdValueInterstitial max p i1 net 3 1.5 EUR 1", "", true},
        ForwardingRow{"InterstitialFailedOnline",
                      [](IAdEventsListener& l) { l.OnInterstitialAdFailedToLoad("i1", "timeout"); },
                      "LogBIAdRequestFailed max interstitial i1 timeout",
                      "evtInterstitialAdFailedToLoad i1", true},
        ForwardingRow{"RewardedStartLoading",
                      [](IAdEventsListener& l) { l.OnRewardedAdStartLoading("r1"); }, "",
                      "evtRewardedAdStartLoading r1", false},
        ForwardingRow{"RewardedLoaded",
                      [](IAdEventsListener& l) { l.OnRewardedAdLoaded("r1", "net"); }, "",
                      "evtRewardedAdLoaded r1 net", false},
        ForwardingRow{"RewardedShowIsNoImpression",
                      [](IAdEventsListener& l) { l.OnRewardedAdShow("p", "r1", "net"); }, "",
                      "evtRewardedAdShow p r1 net", false},
        ForwardingRow{
            "RewardedEarnedIsTheImpression",
            [](IAdEventsListener& l) { l.OnRewardedAdUserEarned("p", "r1", "net", 2.0f); },
            "LogBIAdImpressionRewarded max p r1 net 5 2", "evtRewardedAdUserEarned p r1 net", true},
        ForwardingRow{"RewardedFailedToShow",
                      [](IAdEventsListener& l) { l.OnRewardedAdFailedToShow("p", "r1", "net"); },
                      "", "evtRewardedAdFailedToShow p r1 net", false},
        ForwardingRow{
            "RewardedPaid",
            [](IAdEventsListener& l) { l.OnRewardedAdPaid("p", "r1", "net", 1500000, "USD", 0); },
            "LogBIAdValueRewarded max p r1 net 5 1.5 USD 0", "", true},
        ForwardingRow{"RewardedFailedOnline",
                      [](IAdEventsListener& l) { l.OnRewardedAdFailedToLoad("r1", "no fill"); },
                      "LogBIAdRequestFailed max rewarded r1 no fill",
                      "evtRewardedAdFailedToLoad r1", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the FailedOnline rows: the same three calls, made without a connection, leave
// no trace.
TEST_F(TesmarAppForwarding, FailedLoadsWhileOfflineAreNeitherReportedNorRaised) {
    engine::setForcedOffline(true);
    IAdEventsListener& listener = *world.ads->listener;
    listener.OnBannerAdFailedToLoad("b1", "offline");
    listener.OnInterstitialAdFailedToLoad("i1", "offline");
    listener.OnRewardedAdFailedToLoad("r1", "offline");
    // Failed loads are handled on the main thread, so without these steps the log would be empty
    // merely because nothing had run yet.
    world.engine->step(2);
    EXPECT_TRUE(heard().empty());
}

// The app keeps its own copy of each count and renews it when an ad of that kind closes. The
// interstitial count goes from 3 to 4, and the next impression report carries the 4.
TEST_F(TesmarAppForwarding, ClosingAnAdTakesTheViewsOfTheDayForTheNextReports) {
    IAdEventsListener& listener = *world.ads->listener;
    analytics.interstitialViews = 4;
    analytics.rewardedViews = 9;
    listener.OnInterstitialAdClosed("p", "i1");
    listener.OnRewardedAdClosed("p", "r1");
    // Checked before any step, so the counts must be taken inside the closing calls themselves.
    EXPECT_EQ(app->_interstitialAdNumber, 4);
    EXPECT_EQ(app->_rewardedAdNumber, 9);
    listener.OnInterstitialAdShow("p", "i1", "net", 0.5f);
    world.engine->step();
    EXPECT_EQ(world.calls.last("LogBIAdImpressionInterstitial"),
              "LogBIAdImpressionInterstitial max p i1 net 4 0.5");
}

// The refresh is queued for the main thread and the app is destroyed before its turn comes. The
// queued work must then notice that the app is gone and do nothing, or it would touch a destroyed
// object.
TEST_F(TesmarAppForwarding, AnEventQueuedForAGoneBootstrapIsDropped) {
    world.ads->listener->OnBannerAdRefresh("home", "b1", "net", 0.25f);
    app->destroyNow();
    world.engine->step(2);
    // CleanUp comes from the destruction itself, which shuts the ad manager down; comparing the
    // whole log proves that nothing followed it in the two steps.
    EXPECT_EQ(heard(), std::vector<std::string>{"CleanUp"}) << "no report and no event";
}

}  // namespace
