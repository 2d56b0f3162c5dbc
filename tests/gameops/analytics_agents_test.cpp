/*
 * Drives the Firebase and Adjust agents against their services and reads the result from the event
 * journal, a file of one JSON entry per line in a temporary folder. The agents see a fake host
 * whose readiness flags decide whether a call is written at once or held back. Held calls come out
 * while the engine is stepped, so a test flips a flag, steps and reads the file again. The last
 * test leaves the agents out and fills a small journal directly.
 */
#include "gameops/analytics_agents.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics_fakes.h"
#include "gameops/analytics/adjust_service.h"
#include "gameops/analytics/event_journal.h"
#include "gameops/analytics/firebase_analytics.h"

namespace {

namespace fs = std::filesystem;
using namespace analyticstest;

class AnalyticsAgentsTest : public ::testing::Test {
protected:
    // The process id and the test name make the folder unique, so tests running side by side do
    // not read each other's journal.
    AnalyticsAgentsTest()
        : folder_(fs::temp_directory_path() /
                  ("huebook-agents-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          engine_({.dataFolder = folder_}),
          host_(engine_),
          journal_(folder_),
          firebase_(journal_, "client", {}, folder_),
          adjust_(journal_, "device", {}, folder_) {}
    ~AnalyticsAgentsTest() override { fs::remove_all(folder_); }

    // The journal so far, one "service type name" line per entry.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        // A journal not written yet fails to open and the loop reads nothing, so an empty list
        // means no entries whether or not the file exists.
        std::ifstream in(journal_.file());
        std::string line;
        while (std::getline(in, line)) {
            const auto entry = nlohmann::json::parse(line);
            out.push_back(entry["service"].get<std::string>() + " " +
                          entry["type"].get<std::string>() + " " +
                          entry["name"].get<std::string>());
        }
        return out;
    }
    // Needs at least one entry: with none, last stays empty and parse throws.
    nlohmann::json lastEntry() {
        std::ifstream in(journal_.file());
        std::string line, last;
        while (std::getline(in, line))
            last = line;
        return nlohmann::json::parse(last);
    }

    fs::path folder_;
    engine::Engine engine_;
    FakeHost host_;
    EventJournal journal_;
    FirebaseAnalytics firebase_;
    AdjustService adjust_;
};

TEST_F(AnalyticsAgentsTest, FirebaseTakesIntegersAsIntegersNumbersAsDoublesAndTextCut) {
    FirebaseAnalyticsAgent agent(host_, firebase_);
    // Two to the power 40 does not fit in 32 bits, and the 150 characters of text exceed the 100
    // that are kept.
    agent.LogEventWithParameters("e", {{"int", std::int32_t{7}},
                                       {"long", std::int64_t{1} << 40},
                                       {"float", 0.5f},
                                       {"double", 2.25},
                                       {"flag", true},
                                       {"absent", std::monostate{}},
                                       {"text", std::string(150, 'x')}});
    const nlohmann::json params = lastEntry()["params"];
    EXPECT_TRUE(params["int"].is_number_integer());
    EXPECT_EQ(params["int"], 7);
    EXPECT_EQ(params["long"], std::int64_t{1} << 40);
    EXPECT_TRUE(params["float"].is_number_float());
    EXPECT_EQ(params["double"], 2.25);
    EXPECT_EQ(params["flag"], "True");
    EXPECT_EQ(params["absent"], "");
    EXPECT_EQ(params["text"], std::string(100, 'x'));
}

TEST_F(AnalyticsAgentsTest, FirebaseWaitsForReadinessAndReplaysInArrivalOrder) {
    host_.firebaseReady = false;
    FirebaseAnalyticsAgent agent(host_, firebase_);
    agent.LogEvent("first");
    agent.SetUserProperty("Version", "1");
    agent.LogSceneName("Menu", "MainScreen");
    agent.LogEventWithParameters("second", {{"k", 1}});
    agent.LogLoyalUser();
    engine_.step(3);
    EXPECT_TRUE(lines().empty());
    host_.firebaseReady = true;
    engine_.step();
    agent.LogEvent("after");
    // Arrival order holds within a kind: the three events come first, then the user property, then
    // the scene, although both of those were logged between the first and second events. One step
    // after readiness is enough for the replay, so the event logged next lands at the end.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "firebase event first", "firebase event second",
                           "firebase event LoyalUsers", "firebase user_property Version",
                           "firebase event screen_view", "firebase event after"}));
    EXPECT_EQ(lastEntry()["name"], "after");
}

TEST_F(AnalyticsAgentsTest, FirebaseLeavesTheUserAcquisitionCallsAlone) {
    // The host is ready by default, so an empty journal here means the calls were ignored, not
    // held back.
    FirebaseAnalyticsAgent agent(host_, firebase_);
    agent.LogRevenue("in_app_purchase", 1.0, "USD", "t", "p");
    agent.LogShowBannerAd();
    agent.LogShowInterstitialAd();
    agent.LogBannerAdClicked("u", "n");
    agent.LogInterstitialAdClicked("u", "n");
    agent.LogCompleteRewardedAd("u", "n");
    EXPECT_FALSE(agent.IsUAAgent());
    EXPECT_TRUE(lines().empty());
}

TEST_F(AnalyticsAgentsTest, AdjustTracksOnlyNamedEventsAndThoseSentBeforeItStartedLater) {
    host_.adjustReady = false;
    // show_ad has a space before it in the list, yet the event sent under the bare name is
    // matched.
    AdjustAnalyticsAgent agent("app-token", splitList("finish_tutorial; show_ad;show_banner;"),
                               splitList("tok1;tok2;tok3"), host_, adjust_);
    agent.LogEventWithParameters("finish_tutorial", {{"level", 3}});
    agent.LogEvent("not_named");
    // One banner call stands for two events, show_ad and show_banner, and both are in the list.
    // The event not_named is not and leaves no entry, nor do the user property and the scene name.
    agent.LogShowBannerAd();
    agent.SetUserProperty("Device", "Phone");
    agent.LogSceneName("Menu", "MainScreen");
    engine_.step(2);
    EXPECT_TRUE(lines().empty());
    host_.adjustReady = true;
    engine_.step();
    agent.LogEventWithParameters("show_ad", {{"level", 3}});
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"adjust event finish_tutorial", "adjust event show_ad",
                                        "adjust event show_banner", "adjust event show_ad"}));
    EXPECT_EQ(lastEntry()["params"]["level"], "3") << "parameters as text once started";
    EXPECT_TRUE(agent.IsUAAgent());
}

TEST_F(AnalyticsAgentsTest, AdjustRevenueCarriesTheValueCurrencyAndIds) {
    // Adjust is ready from the start, so the entry is there without a step. The amount and
    // currency stand at its top level, the two ids among its parameters.
    AdjustAnalyticsAgent agent("app-token", {"in_app_purchase"}, {"tokR"}, host_, adjust_);
    agent.LogRevenue("in_app_purchase", 2.99, "EUR", "order-9", "pack_big");
    const nlohmann::json entry = lastEntry();
    EXPECT_EQ(entry["type"], "revenue");
    EXPECT_EQ(entry["revenue"], 2.99);
    EXPECT_EQ(entry["currency"], "EUR");
    EXPECT_EQ(entry["params"]["transaction_id"], "order-9");
    EXPECT_EQ(entry["params"]["product_id"], "pack_big");
}

TEST_F(AnalyticsAgentsTest, TheUserAcquisitionBaseTellsAdsAsItsOwnEvents) {
    // The list has to name each event, because unnamed ones are dropped. Showing or clicking an ad
    // gives a general event and then one for its format, while a rewarded ad and a loyal user give
    // one each: four calls times two, plus two, make ten lines.
    AdjustAnalyticsAgent agent(
        "app-token",
        splitList("show_ad;show_banner;show_interstitial;click_ad;click_banner_ad;"
                  "click_interstitial_ad;complete_rewarded_ads;loyal_users"),
        splitList("a;b;c;d;e;f;g;h"), host_, adjust_);
    agent.LogShowBannerAd();
    agent.LogShowInterstitialAd();
    agent.LogBannerAdClicked("u", "n");
    agent.LogInterstitialAdClicked("u", "n");
    agent.LogCompleteRewardedAd("u", "n");
    agent.LogLoyalUser();
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "adjust event show_ad", "adjust event show_banner",
                           "adjust event show_ad", "adjust event show_interstitial",
                           "adjust event click_ad", "adjust event click_banner_ad",
                           "adjust event click_ad", "adjust event click_interstitial_ad",
                           "adjust event complete_rewarded_ads", "adjust event loyal_users"}));
}

TEST_F(AnalyticsAgentsTest, TheJournalMovesAsideWhenFullAndKeepsTheNewest) {
    // Each entry takes about fifty bytes or more, so twenty of them, around 1000 bytes, overrun
    // the 400 allowed and force the journal to move aside.
    EventJournal small(folder_ / "small", 400);
    for (int i = 0; i < 20; ++i)
        small.write(
            {{"service", "firebase"}, {"type", "event"}, {"name", "e" + std::to_string(i)}});
    EXPECT_TRUE(fs::exists(EventJournal::previousFileIn(folder_ / "small")));
    EXPECT_LE(fs::file_size(small.file()), 400u);
    std::ifstream in(small.file());
    std::string line, last;
    while (std::getline(in, line))
        last = line;
    EXPECT_EQ(nlohmann::json::parse(last)["name"], "e19");
}

}  // namespace
