// The bootstrap's analytics: built from the app configuration, fed by the ad
// events, sending to the configured services (a server on 127.0.0.1), and
// starting the first remote fetch once its user properties are reported.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log_capture.h"
#include "gameops/analytics/event_journal.h"
#include "gameops/analytics_manager.h"
#include "gameops/tesmar_app.h"
#include "ops_world.h"
#include "tests/support/loopback_serving.h"

namespace {

using namespace huebook;
using nlohmann::json;

// withServices writes these three values into the configuration, and the first test then searches
// the captured log lines for them. Each must therefore be a string that ordinary log text would
// not contain.
constexpr const char* kSecret = "boot-secret-3141";
constexpr const char* kAppToken = "bootapp2718";
constexpr const char* kEventToken = "bootevt1618";

// Plays both receiving services on one loopback server and keeps the raw request bodies. Handlers
// run on the server's threads while the test reads from its own, so both lists are reached under
// mutex_.
class Services {
public:
    Services() {
        // One handler serves both routes and sorts by path: a body posted to /event goes to s2s_,
        // any other to batches_. It answers 204, a success without a body.
        auto take = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            (request.path == "/event" ? s2s_ : batches_).push_back(request.body);
            response.status = 204;
        };
        server_.Post("/mp/collect", take);
        server_.Post("/event", take);
        // Serving begins after both routes are registered; url() depends on it, because the base
        // address comes from serving_.
        serving_.emplace(server_);
    }
    // Members are destroyed in reverse order, so the lists and the mutex would go before serving_.
    // Resetting it here ends the serving while the handler can still use them.
    ~Services() { serving_.reset(); }
    std::string url(const std::string& path) const { return serving_->base() + path; }
    // Returns a copy made under the lock, so a caller can loop over it while further requests
    // arrive.
    std::vector<std::string> batches() const {
        std::lock_guard lock(mutex_);
        return batches_;
    }
    std::vector<std::string> s2s() const {
        std::lock_guard lock(mutex_);
        return s2s_;
    }

private:
    httplib::Server server_;
    std::optional<uitest::LoopbackServing> serving_;
    mutable std::mutex mutex_;
    std::vector<std::string> batches_, s2s_;
};

// The test configuration with both services pointed at the server.
std::string withServices(const Services& services) {
    std::string text = opstest::configText();
    // A fatal assertion leaves this lambda alone, not withServices: if the configuration text
    // lacks the searched lines, the test is marked failed and the text stays as it was.
    auto replace = [&text](const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // The searched line is kept and the three measurement settings follow it directly, which puts
    // them in the same section.
    replace(
        "duration_session_timeout = 1800\n",
        "duration_session_timeout = 1800\nmeasurement_endpoint = " + services.url("/mp/collect") +
            "\nmeasurement_id = G-BOOT\nmeasurement_api_secret = " + kSecret + "\n");
    // Event names and tokens are parallel lists separated by semicolons: finish_1st_game_d1 comes
    // first and so belongs to kEventToken, while show_ad belongs to the second token.
    replace("android_app_token =\nevent_names =\nandroid_event_tokens =\n",
            std::string("android_app_token = ") + kAppToken +
                "\nevent_names = finish_1st_game_d1;show_ad\nandroid_event_tokens = " +
                kEventToken + ";othertok\ns2s_endpoint = " + services.url("/event") + "\n");
    return text;
}

class TesmarAppAnalytics : public ::testing::Test {
protected:
    void SetUp() override {
        world.start(withServices(services));
        app = &world.createApp();
        ASSERT_NE(app->AnalyticsManager(), nullptr);
    }
    // Reads the journal file anew at each call, one JSON object per line, and keeps the entries
    // with the given name in file order. A file that does not exist yet gives an empty result.
    std::vector<json> journal(const std::string& name) const {
        std::vector<json> entries;
        std::ifstream in(EventJournal::fileIn(world.root / "data"));
        std::string line;
        while (std::getline(in, line)) {
            json entry = json::parse(line);
            if (entry["name"] == name)
                entries.push_back(std::move(entry));
        }
        return entries;
    }

    // The order matters. The log capture opens first and so covers the whole start, and services
    // is built before world and destroyed after it, so the app has a server to send to for its
    // whole life. app points into the world and owns nothing.
    engine::log::Capture log;
    Services services;
    opstest::OpsWorld world{"analytics"};
    TesmarApp* app = nullptr;
};

TEST_F(TesmarAppAnalytics, ItStartsTheAnalyticsFromTheConfigurationAndSendsToBothServices) {
    AnalyticsManager& analytics = *app->AnalyticsManager();
    EXPECT_EQ(analytics.SessionCount(), 1);
    EXPECT_EQ(app->AdBusinessAnalytics(), &analytics);
    analytics.LogFinishedGameCount();  // the first finished game is a user-acquisition milestone
    analytics.TrackEvent("Picture_Shared", false);
    world.engine->step(5);
    EXPECT_TRUE(services.s2s().empty()) << "Adjust waits for the ad network to start";
    EXPECT_FALSE(app->IsAdjustReady());
    // The test fires the ad network's start callback by hand; until then the finished game has
    // reached no /event request.
    world.ads->desc.onSdkInitialized();
    auto sent = [&](const std::string& name) {
        for (const std::string& body : services.batches()) {
            if (body.find(name) != std::string::npos)
                return true;
        }
        return false;
    };
    // Delivery is real HTTP answered on other threads, so frames are stepped until all three have
    // arrived. The checks below read the bodies without waiting again.
    ASSERT_TRUE(world.stepUntil([&] {
        return !services.s2s().empty() && sent("Picture_Shared") && sent("LimitedAdTracking");
    }));
    EXPECT_NE(services.s2s().front().find(std::string("event_token=") + kEventToken),
              std::string::npos);
    EXPECT_NE(services.s2s().front().find(std::string("app_token=") + kAppToken),
              std::string::npos);
    // The properties need to be in just one of the batches, so the results are combined with or.
    bool userProperties = false;
    for (const std::string& body : services.batches())
        userProperties |= json::parse(body).contains("user_properties");
    EXPECT_TRUE(userProperties);
    EXPECT_EQ(journal("finish_1st_game_d1").size(), 1u);
    // The capture has been open since before the bootstrap, so lines written during start-up are
    // searched too.
    for (const auto& line : log.lines()) {
        for (const char* credential : {kSecret, kAppToken, kEventToken})
            EXPECT_EQ(line.text.find(credential), std::string::npos) << line.text;
    }
}

// The number belongs to one showing of an ad. The first show takes 1, and the click and the
// payment before its close report 1 as well; the show after the close takes 2.
TEST_F(TesmarAppAnalytics, OneInterstitialsReportsCarryOneNumberAndTheNextOneTheNext) {
    IAdEventsListener& ads = *world.ads->listener;
    ads.OnInterstitialAdShow("p", "i1", "net", 0.5f);
    world.engine->step();
    ads.OnInterstitialAdClicked("p", "i1", "net");
    // The amount is in millionths of the currency: 1500000 / 1000000 gives the 1.5 expected as
    // est_value_usd below.
    ads.OnInterstitialAdPaid("p", "i1", "net", 1500000, "USD", 1);
    world.engine->step();
    ads.OnInterstitialAdClosed("p", "i1");
    ads.OnInterstitialAdShow("p", "i1", "net", -1.0f);
    world.engine->step();
    // Entries are collected by event name and not by time, which is why both impressions come
    // before the click in the expected list.
    std::vector<std::string> numbers;
    for (const char* name : {"bi_ad_impression", "bi_ad_click", "bi_ad_value"}) {
        for (const json& entry : journal(name))
            numbers.push_back(std::string(name) + " " + entry["params"]["ad_number"].dump());
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"bi_ad_impression 1", "bi_ad_impression 2",
                                                 "bi_ad_click 1", "bi_ad_value 1"}));
    EXPECT_EQ(journal("bi_ad_value").front()["params"]["est_value_usd"], 1.5);
}

TEST_F(TesmarAppAnalytics, TheFirstRemoteFetchStartsOnceAfterTheUserPropertiesReport) {
    ASSERT_TRUE(world.stepUntil([&] { return log.contains("Start fetching Remote Configs!"); }));
    EXPECT_FALSE(journal("Version").empty()) << "the report came first";
    // Later sessions report again; the first fetch is not started again.
    for (int i = 0; i < 3; ++i) {
        // Each round is away for an hour, 3600 seconds against the configured timeout of 1800, so
        // each resume opens a new session: the first one plus three rounds gives the count of 4.
        world.engine->notifyPause(true);
        world.engine->clock().setUtcNow(world.engine->clock().utcNow() + std::chrono::hours(1));
        world.engine->notifyPause(false);
        world.engine->step(3);
    }
    EXPECT_EQ(app->AnalyticsManager()->SessionCount(), 4);
    EXPECT_EQ(log.count("Start fetching Remote Configs!"), 1);
}

}  // namespace
