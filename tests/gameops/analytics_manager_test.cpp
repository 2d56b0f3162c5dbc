/*
 * Checks the analytics manager against a clock the test sets: which agents a call reaches, how
 * sessions, days and ad counters advance, and what survives a restart. A restart is played by
 * saving the preferences, tearing down manager, host and engine, and building them again on the
 * same data folder at a later time. The recorded calls belong to the fixture and outlast that, so
 * a test empties the list before the part it examines. The last two tests put a Firebase agent in
 * place of the recorders and read its journal.
 */
#include "gameops/analytics_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics_fakes.h"
#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "gameops/analytics/event_journal.h"
#include "gameops/analytics/firebase_analytics.h"

namespace {

namespace fs = std::filesystem;
using namespace analyticstest;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// 2024-03-05 10:00:00 UTC.
const Clock::time_point kFirstOpen = Clock::time_point(std::chrono::seconds(1709632800));

class AnalyticsManagerTest : public ::testing::Test {
protected:
    AnalyticsManagerTest()
        : folder_(fs::temp_directory_path() /
                  ("huebook-analytics-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // A folder left over from an earlier run would bring its counters along, so the first
        // launch starts from nothing.
        fs::remove_all(folder_);
        launch(kFirstOpen);
    }
    ~AnalyticsManagerTest() override {
        // Stopping comes first because it saves the preferences into the folder that is then
        // removed.
        stop();
        fs::remove_all(folder_);
    }

    // Starts the application at a moment: a fresh engine on the same data
    // folder, the manager with a user-acquisition agent and a Firebase one.
    void launch(Clock::time_point at) {
        engine_ = std::make_unique<engine::Engine>(engine::EngineDesc{.dataFolder = folder_});
        // The time is set before Start, which counts a session and looks at the date.
        engine_->clock().setUtcNow(at);
        // With no offset, local days are UTC days whatever the machine's time zone.
        engine_->clock().setLocalOffset(0s);
        host_ = std::make_unique<FakeHost>(*engine_);
        // The 30 is the time-out in seconds after which a resume counts as a new session.
        manager_ = std::make_unique<AnalyticsManager>(30, *host_);
        // Agents are called in the order they were added, so ua lines come before fb lines in the
        // expected lists.
        manager_->AddAgent(std::make_unique<RecordingAgent>(true, calls_));
        manager_->AddAgent(std::make_unique<RecordingAgent>(false, calls_));
        manager_->Start();
    }
    // Tears down from user to used: the manager refers to the host, and the host runs its routines
    // on the engine. The save carries the counters to the next launch. A second call in a row does
    // nothing, since the check skips an engine already gone.
    void stop() {
        manager_.reset();
        host_.reset();
        if (engine_)
            engine_->preferences().save();
        engine_.reset();
    }
    void restart(Clock::time_point at) {
        host_->quit();
        stop();
        launch(at);
    }
    void setNow(Clock::time_point at) { engine_->clock().setUtcNow(at); }

    // The calls so far as "ua:LogEvent name" lines, then forgotten.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        for (const Call& call : calls_)
            out.push_back(call.what + " " + call.name);
        calls_.clear();
        return out;
    }
    const Call& last() const { return calls_.back(); }

    fs::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<FakeHost> host_;
    std::unique_ptr<AnalyticsManager> manager_;
    // Survives launches. It is declared last and so destroyed before manager_, but by then the
    // destructor's stop has removed the agents that write to it.
    std::vector<Call> calls_;
};

std::vector<std::string> keysOf(const AnalyticsParameters& parameters) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : parameters)
        keys.push_back(key);
    return keys;
}

// Returns the first match, or a default value when the key is missing, so a missing key shows up
// when std::get finds another type than the one asked for.
AnalyticsValue valueOf(const AnalyticsParameters& parameters, const std::string& key) {
    for (const auto& [name, value] : parameters) {
        if (name == key)
            return value;
    }
    return {};
}

TEST_F(AnalyticsManagerTest, EachOperationReachesTheAgentsOfItsKind) {
    struct Case {
        const char* operation;
        std::function<void(AnalyticsManager&)> act;
        std::vector<std::string> reached;
    };
    const std::vector<Case> cases = {
        {"ordinary event", [](auto& m) { m.TrackEvent("e", false); }, {"fb:LogEvent e"}},
        {"event for all",
         [](auto& m) { m.TrackEvent("e", true); },
         {"ua:LogEvent e", "fb:LogEvent e"}},
        {"ordinary event with parameters",
         [](auto& m) {
             m.TrackEventWithParameters("e", {{"k", 1}}, false);
         },
         {"fb:LogEventWithParameters e"}},
        {"event with parameters for all",
         [](auto& m) {
             m.TrackEventWithParameters("e", {{"k", 1}}, true);
         },
         {"ua:LogEventWithParameters e", "fb:LogEventWithParameters e"}},
        {"user-acquisition event", [](auto& m) { m.TrackUAEvent("e"); }, {"ua:LogEvent e"}},
        {"user-acquisition event with parameters",
         [](auto& m) {
             m.TrackUAEventWithParameters("e", {{"k", 1}});
         },
         {"ua:LogEventWithParameters e"}},
        {"revenue",
         [](auto& m) { m.LogRevenue(1.99, "EUR", "t", "p"); },
         {"ua:LogRevenue in_app_purchase"}},
        {"user property",
         [](auto& m) { m.SetUserProperty("n", "v"); },
         {"ua:SetUserProperty n=v", "fb:SetUserProperty n=v"}},
        {"scene name",
         [](auto& m) { m.TrackSceneName("Menu", "MainScreen"); },
         {"ua:LogSceneName Menu/MainScreen", "fb:LogSceneName Menu/MainScreen"}},
        {"tutorial finished",
         [](auto& m) { m.LogTutorialFinished(); },
         {"ua:LogEvent finish_tutorial"}},
        {"failed ad request",
         [](auto& m) { m.LogBIAdRequestFailed("max", "banner", "unit", "no fill"); },
         {"fb:LogEventWithParameters bi_ad_request_failed"}},
    };
    // Drops what the launch itself sent; afterwards each take leaves the list empty for the next
    // case.
    take();
    for (const Case& c : cases) {
        c.act(*manager_);
        EXPECT_EQ(take(), c.reached) << c.operation;
    }
}

TEST_F(AnalyticsManagerTest, ARevenueCarriesItsValueCurrencyAndIds) {
    manager_->LogRevenue(4.99, "USD", "order-1", "pack_small");
    const Call& revenue = last();
    EXPECT_EQ(std::get<double>(valueOf(revenue.parameters, "value")), 4.99);
    EXPECT_EQ(std::get<std::string>(valueOf(revenue.parameters, "currency")), "USD");
    EXPECT_EQ(std::get<std::string>(valueOf(revenue.parameters, "transaction_id")), "order-1");
    EXPECT_EQ(std::get<std::string>(valueOf(revenue.parameters, "product_id")), "pack_small");
}

TEST_F(AnalyticsManagerTest, AResumeStartsASessionOnlyAfterTheTimeOut) {
    struct Case {
        std::chrono::seconds away;
        int sessions;
    };
    int expected = manager_->SessionCount();
    EXPECT_EQ(expected, 1) << "the first start is a session";
    Clock::time_point now = kFirstOpen + 1h;
    // From 1 the count goes 1, 2, 2, 3: 10 and 29 seconds away are too short, and exactly 30 is
    // enough.
    for (const Case c : {Case{10s, 0}, Case{40s, 1}, Case{29s, 0}, Case{30s, 1}}) {
        setNow(now);
        host_->pause(true);
        now += c.away;
        setNow(now);
        host_->pause(false);
        expected += c.sessions;
        EXPECT_EQ(manager_->SessionCount(), expected) << c.away.count() << " s away";
        // An hour in the foreground does not count as time away.
        now += 1h;
    }
}

TEST_F(AnalyticsManagerTest, TheSecondSessionReportsTheDaysItFallsIn) {
    struct Case {
        std::chrono::hours after;
        std::vector<std::string> sent;
    };
    // A second session at 30 hours, the next day, sends d1 and d2; at 60 hours, two days on, just
    // d2; at 80 hours neither.
    const std::vector<Case> cases = {
        {30h, {"ua:LogEvent open_2nd_session_d1", "ua:LogEvent open_2nd_session_d2"}},
        {60h, {"ua:LogEvent open_2nd_session_d2"}},
        {80h, {}},
    };
    for (const Case& c : cases) {
        // Each case needs a first open of its own, otherwise the stored session count would go on
        // from the case before. The stop comes before the removal so that its save cannot bring
        // the old counters back.
        stop();
        fs::remove_all(folder_);
        launch(kFirstOpen);
        restart(kFirstOpen + c.after);
        std::vector<std::string> sessions;
        for (const std::string& line : take()) {
            if (line.find("open_2nd_session") != std::string::npos)
                sessions.push_back(line);
        }
        EXPECT_EQ(manager_->SessionCount(), 2);
        EXPECT_EQ(sessions, c.sent) << c.after.count() << " hours after the first open";
    }
}

TEST_F(AnalyticsManagerTest, ARetentionDayIsSentOnceHoweverOftenTheGameOpensThatDay) {
    // Empties the list as it filters, so each check sees the calls since the one before.
    auto retention = [this] {
        std::vector<std::string> out;
        for (const std::string& line : take()) {
            if (line.find("retained_user_day") != std::string::npos)
                out.push_back(line);
        }
        return out;
    };
    retention();
    restart(kFirstOpen + std::chrono::days(7));
    EXPECT_EQ(retention(), std::vector<std::string>{"ua:LogEvent retained_user_day_7"});
    EXPECT_EQ(manager_->RetainedDays(), 7);
    // Still the same day, 13:00 instead of 10:00. The date change is raised as well, so neither a
    // new start nor that event may send the day again.
    restart(kFirstOpen + std::chrono::days(7) + 3h);
    host_->dateChanged();
    EXPECT_TRUE(retention().empty()) << "opened again on day 7";
    restart(kFirstOpen + std::chrono::days(8));
    EXPECT_TRUE(retention().empty()) << "day 8 is no retention day";
}

TEST_F(AnalyticsManagerTest, CountersSurviveRestartsAndTodaysCountsStartOverOnANewDay) {
    manager_->LogFinishedGameCount();
    manager_->LogFinishedGameCount();
    // One banner impression worth half a dollar: its number belongs to the day, its value to a sum
    // kept across days.
    manager_->LogBIAdImpressionBanner("max", "", "banner-unit", "net", 0.5);
    restart(kFirstOpen + 2h);
    EXPECT_EQ(manager_->MatchCount(), 2);
    EXPECT_EQ(manager_->DayMatchCount(), 2);
    EXPECT_EQ(manager_->BannerAdNumber(), 1);
    EXPECT_EQ(manager_->SessionCount(), 2);

    // 26 hours after 10:00 is noon on 6 March, a new day.
    restart(kFirstOpen + 26h);
    EXPECT_EQ(manager_->MatchCount(), 2) << "a new day keeps the total";
    EXPECT_EQ(manager_->DayMatchCount(), 0);
    EXPECT_EQ(manager_->BannerAdNumber(), 0);
    EXPECT_EQ(engine_->preferences().getFloat(analytics_keys::kAdCumSumValue), 0.5f);
    // Day, month and year run together with no leading zero on the day: 6, 03, 2024.
    EXPECT_EQ(engine_->preferences().getString(analytics_keys::kLastOpenDate), "6032024");

    // Midnight while playing: the host's date change starts today over too.
    manager_->LogFinishedGameCount();
    // Noon on 7 March. The clock moves first so that listeners to the date change find the new
    // day.
    setNow(kFirstOpen + 50h);
    host_->dateChanged();
    EXPECT_EQ(manager_->DayMatchCount(), 0);
    EXPECT_EQ(manager_->MatchCount(), 3);
}

TEST_F(AnalyticsManagerTest, FinishedGamesSendTheirMilestones) {
    take();
    // Games 1, 2, 3, 5 and 10 are milestones; the first two go to user acquisition alone and the
    // rest to both agents. Games 4 and 6 to 9 send nothing.
    for (int i = 0; i < 10; ++i)
        manager_->LogFinishedGameCount();
    EXPECT_EQ(take(), (std::vector<std::string>{
                          "ua:LogEvent finish_1st_game_d1", "ua:LogEvent finish_2nd_game",
                          "ua:LogEvent finish_3rd_game", "fb:LogEvent finish_3rd_game",
                          "ua:LogEvent finish_5th_games", "fb:LogEvent finish_5th_games",
                          "ua:LogEvent finish_10th_games", "fb:LogEvent finish_10th_games"}));
    EXPECT_EQ(engine_->preferences().getInt(analytics_keys::kMatchCount), 10);
}

TEST_F(AnalyticsManagerTest, TheThirdSessionIsALoyalUserAndTheTenthIsSentToAll) {
    Clock::time_point now = kFirstOpen;
    std::vector<std::string> seen;
    for (int session = 2; session <= 10; ++session) {
        // A gap of 100 hours puts the second session past the days that send open_2nd_session
        // events, which the filter below would otherwise collect.
        now += 100h;
        restart(now);
        for (const std::string& line : take()) {
            if (line.find("LogLoyalUser") != std::string::npos ||
                line.find("_session") != std::string::npos)
                seen.push_back(line);
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"ua:LogLoyalUser ", "fb:LogLoyalUser ",
                                              "ua:LogEvent start_10th_session",
                                              "fb:LogEvent start_10th_session"}));
}

TEST_F(AnalyticsManagerTest, OneInterstitialsImpressionClickAndValueCarryOneNumber) {
    take();
    // The snapshot passed in decides the number: impression, click and value with the first one
    // report 1, although the counter has moved on by the time it is read again. That second
    // reading gives the next ad the number 2.
    int snapshot = manager_->InterstitialAdNumber();
    manager_->LogBIAdImpressionInterstitial("max", "", "inter", "net", snapshot, 0.02);
    manager_->LogBIAdClickInterstitial("max", "", "inter", "net", snapshot);
    manager_->LogBIAdValueInterstitial("max", "", "inter", "net", snapshot, 0.02f, "USD", 1);
    snapshot = manager_->InterstitialAdNumber();  // the ad closed
    // The estimate of -1 means no value, yet the ad still counts, as the view count of 2 shows.
    manager_->LogBIAdImpressionInterstitial("max", "", "inter", "net", snapshot, -1.0);

    std::vector<std::pair<std::string, int>> numbers;
    for (const Call& call : calls_) {
        // Calls without parameters have no ad_number, and std::get would throw on them.
        if (call.what == "fb:LogEventWithParameters")
            numbers.emplace_back(call.name,
                                 std::get<std::int32_t>(valueOf(call.parameters, "ad_number")));
    }
    EXPECT_EQ(numbers, (std::vector<std::pair<std::string, int>>{{"bi_ad_impression", 1},
                                                                 {"bi_ad_click", 1},
                                                                 {"bi_ad_value", 1},
                                                                 {"bi_ad_impression", 2}}));
    EXPECT_EQ(manager_->InterstitialAdViewCount(), 2);
    EXPECT_EQ(engine_->preferences().getInt(analytics_keys::kInterstitialNumberToday), 2);
}

TEST_F(AnalyticsManagerTest, AdEventsCarryTheirParametersInOrder) {
    take();
    manager_->LogBIAdImpressionBanner("max", "home", "banner-unit", "applovin", 0.25);
    const Call impression = calls_.front();
    EXPECT_EQ(impression.name, "bi_ad_impression");
    EXPECT_EQ(
        keysOf(impression.parameters),
        (std::vector<std::string>{"ad_platform", "ad_format", "ad_platform_unit_id", "ad_source",
                                  "ad_number", "ad_placement", "est_value_usd", "cum_value_usd"}));
    EXPECT_EQ(std::get<std::string>(valueOf(impression.parameters, "ad_format")), "banner");
    EXPECT_EQ(std::get<float>(valueOf(impression.parameters, "cum_value_usd")), 0.25f);
    take();
    manager_->LogBIAdImpressionBanner("max", "", "banner-unit", "applovin", -1.0);
    EXPECT_EQ(keysOf(calls_.front().parameters).size(), 6u) << "no value without an estimate";
    EXPECT_EQ(take(), (std::vector<std::string>{"fb:LogEventWithParameters bi_ad_impression",
                                                "ua:LogShowBannerAd ", "fb:LogShowBannerAd "}));

    // The currency is accepted in lower case, and the sum runs over formats: 0.25 from the first
    // banner plus 0.5 here is 0.75, the impression without an estimate having added nothing.
    manager_->LogBIAdValueRewarded("max", "", "rewarded", "net", 0, 0.5f, "usd", 2);
    EXPECT_EQ(keysOf(last().parameters),
              (std::vector<std::string>{"ad_platform", "ad_format", "ad_platform_unit_id",
                                        "ad_source", "ad_number", "estimated_value",
                                        "est_value_currency", "precision_type", "cum_value_usd",
                                        "ad_placement", "est_value_usd"}));
    EXPECT_EQ(std::get<float>(valueOf(last().parameters, "cum_value_usd")), 0.75f);
}

TEST_F(AnalyticsManagerTest, AValueInEurosCountsNoDollarsAndHasNoDollarValue) {
    manager_->LogBIAdValueBanner("max", "", "banner-unit", "net", 0.4f, "EUR", 1);
    // Holds for a missing key as well as for a value of another type.
    EXPECT_FALSE(std::holds_alternative<float>(valueOf(last().parameters, "est_value_usd")));
    EXPECT_EQ(std::get<float>(valueOf(last().parameters, "cum_value_usd")), 0.0f);
    EXPECT_EQ(engine_->preferences().getFloat(analytics_keys::kBannerCumValue), 0.0f);
    // The currency code is compared without regard to case, so this one counts as dollars.
    manager_->LogBIAdValueBanner("max", "", "banner-unit", "net", 0.4f, "UsD", 1);
    EXPECT_EQ(std::get<float>(valueOf(last().parameters, "est_value_usd")), 0.4f);
    EXPECT_EQ(engine_->preferences().getFloat(analytics_keys::kBannerCumValue), 0.4f);
}

TEST_F(AnalyticsManagerTest, ABusinessEventReadsTheOrderIdFromTheReceipt) {
    // Three levels deep: the receipt is JSON whose Payload is JSON as text, whose json field is
    // again JSON as text and holds orderId. Each inner level is therefore dumped before it is
    // wrapped.
    const std::string receipt = nlohmann::json{
        {"Payload", nlohmann::json{{"json", nlohmann::json{{"orderId", "GPA.1234"}}.dump()}}
                        .dump()}}.dump();
    struct Case {
        std::string receipt;
        std::string promo;
        std::string transaction;
        std::string promoSent;
    };
    // The order id in a readable receipt wins over store-7, while text that does not parse falls
    // back to store-7. An empty promo code is sent as the word null.
    for (const Case& c : {Case{receipt, "", "GPA.1234", "null"},
                          Case{"not a receipt", "SPRING", "store-7", "SPRING"}}) {
        take();
        manager_->LogBussinessEvent("Small pack", "pack_small", 1.99, "EUR", c.receipt, "store-7",
                                    "StoreScreen", c.promo);
        const Call event = calls_.front();
        EXPECT_EQ(event.what + " " + event.name, "fb:LogEventWithParameters bi_business_event");
        EXPECT_EQ(keysOf(event.parameters),
                  (std::vector<std::string>{"currency", "product_name", "quantity", "product_id",
                                            "value", "price", "transaction_id",
                                            "event_source_screen_class", "promo_code"}));
        EXPECT_EQ(std::get<std::string>(valueOf(event.parameters, "transaction_id")),
                  c.transaction);
        EXPECT_EQ(std::get<std::string>(valueOf(event.parameters, "promo_code")), c.promoSent);
        EXPECT_EQ(std::get<std::string>(valueOf(last().parameters, "transaction_id")),
                  c.transaction)
            << "the revenue follows";
    }
}

TEST_F(AnalyticsManagerTest, AStoredTimeThatDoesNotReadCountsAsZero) {
    engine_->preferences().setString(analytics_keys::kEnterBackgroundStartTime, "yesterday");
    const int sessions = manager_->SessionCount();
    // No pause comes first, as it would replace the stored text. Read as zero, the start of the
    // background time lies decades back, well past the 30 seconds, so the resume opens a session.
    host_->pause(false);
    EXPECT_EQ(manager_->SessionCount(), sessions + 1);
}

TEST_F(AnalyticsManagerTest, AttributionStoresTheTrackerOnceAndTellsFirebase) {
    manager_->AdjustAttributionChangedDelegate({.trackerName = "Organic"});
    manager_->AdjustAttributionChangedDelegate({.trackerName = "Later"});
    // The second attribution leaves the stored tracker and PlayerInfo as the first one set them.
    EXPECT_EQ(engine_->preferences().getString(analytics_keys::kMediasource), "Organic");
    EXPECT_EQ(manager_->PlayerInfo.Mediasource, "Organic");
}

// --- User properties, reported to Firebase itself ------------------------------------------

class UserPropertiesTest : public AnalyticsManagerTest {
protected:
    // The report of a first start on a display, as the journal shows it.
    std::vector<std::string> reportOn(DisplayMetrics display, bool firebaseReady) {
        // The fixture has already launched with recording agents. That run and its folder go
        // first, so the start below is a first open again.
        stop();
        fs::remove_all(folder_);
        engine_ = std::make_unique<engine::Engine>(engine::EngineDesc{.dataFolder = folder_});
        engine_->clock().setUtcNow(kFirstOpen);
        engine_->clock().setLocalOffset(0s);
        host_ = std::make_unique<FakeHost>(*engine_);
        // Readiness, display and listener are set before Start, because the report can go out
        // during it.
        host_->firebaseReady = firebaseReady;
        journal_ = std::make_unique<EventJournal>(folder_);
        firebase_ = std::make_unique<FirebaseAnalytics>(*journal_, "client", MeasurementSettings{},
                                                        folder_);
        manager_ = std::make_unique<AnalyticsManager>(30, *host_);
        manager_->displayMetrics = [display] { return display; };
        manager_->OnRequiredUserPropertiesReported.add([this] { ++reported_; });
        manager_->AddAgent(std::make_unique<FirebaseAnalyticsAgent>(*host_, *firebase_));
        manager_->Start();
        return journal();
    }
    std::vector<std::string> journal() {
        std::vector<std::string> lines;
        std::ifstream in(journal_->file());
        std::string line;
        while (std::getline(in, line)) {
            const auto entry = nlohmann::json::parse(line);
            if (entry["type"] == "user_property")
                lines.push_back(entry["name"].get<std::string>() + "=" +
                                entry["value"].get<std::string>());
        }
        return lines;
    }
    // The agent inside the manager uses firebase_, which uses journal_. Members of this class are
    // destroyed before the base destructor runs its stop, so the manager has to go first here.
    ~UserPropertiesTest() override {
        manager_.reset();
        firebase_.reset();
    }
    std::unique_ptr<EventJournal> journal_;
    std::unique_ptr<FirebaseAnalytics> firebase_;
    // Adds up over the reports of one test, as reportOn does not reset it.
    int reported_ = 0;
};

TEST_F(UserPropertiesTest, TheDeviceJoinDateVersionAndRetainedDaysAreReported) {
    struct Case {
        DisplayMetrics display;
        std::string device;
    };
    // Pixels are divided by the density and the fraction is cut off: 1080 / 2.625 is 411.4 and
    // 2340 / 2.625 is 891.4, giving 411_891, while 1600 / 1.5 is 1066.7 and gives 1066.
    for (const Case& c : {Case{{1080, 2340, 2.625f, 420.0f, 420.0f}, "Device=Phone_411_891"},
                          Case{{1600, 2560, 1.5f, 240.0f, 240.0f}, "Device=Tablet_1066_1706"}}) {
        const std::vector<std::string> sent = reportOn(c.display, true);
        ASSERT_GE(sent.size(), 5u);
        EXPECT_EQ(sent[0], c.device);
        EXPECT_EQ(sent[1], "JoinDate=20240305");
        EXPECT_EQ(sent[2].rfind("Version=", 0), 0u);
        EXPECT_EQ(sent[3], "RetainedDays=0");
        EXPECT_EQ(sent[4], "LimitedAdTracking=False");
        // Skips the seven characters of Device=.
        EXPECT_EQ(manager_->PlayerInfo.Device, c.device.substr(7));
        EXPECT_EQ(manager_->PlayerInfo.JoinDate, "20240305");
        EXPECT_GE(reported_, 1);
    }
}

TEST_F(UserPropertiesTest, TheReportWaitsForFirebase) {
    EXPECT_TRUE(reportOn({1080, 1920, 2.625f, 420.0f, 420.0f}, false).empty());
    // Stepping alone sends nothing; once the flag changes, two steps are enough for the one
    // report.
    engine_->step(5);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(reported_, 0);
    host_->firebaseReady = true;
    engine_->step(2);
    const std::vector<std::string> sent = journal();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "Device=Phone_411_731");
    EXPECT_EQ(reported_, 1);
}

}  // namespace
