// The analytics services against a web server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/net/web_client.h"
#include "gameops/analytics/adjust_service.h"
#include "gameops/analytics/event_journal.h"
#include "gameops/analytics/firebase_analytics.h"
#include "gameops/analytics/outbox.h"
#include "tests/support/loopback_serving.h"

namespace {

namespace fs = std::filesystem;
using namespace huebook;
using namespace std::chrono_literals;
using nlohmann::json;

// These strings are distinctive, so the tests that search log lines and the journal for them won't
// match unrelated text.
constexpr const char* kSecret = "s3cr3t-api-key";
constexpr const char* kMeasurementId = "G-TEST42";
constexpr const char* kAppToken = "app-tok-7788";
constexpr const char* kEventToken = "evt-tok-9911";

// Accept stores the request and acknowledges it. The other three store nothing, so received()
// shows just what was acknowledged, while attempts() counts everything that arrived.
enum class Mode { Accept, Fail, Hang, Garbage };

struct Received {
    // Filled from httplib's request.params, which holds URL query parameters and URL-encoded form
    // fields alike. A repeated key keeps its last value.
    std::map<std::string, std::string> query;  // or the form, for a form body
    std::string body;
};

// Handlers run on the server's threads while the test thread switches modes and reads results,
// hence the atomics and the mutex around the stored requests.
class AnalyticsServer {
public:
    AnalyticsServer() {
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            // Counted before the mode is looked at, so a test can wait for a failed attempt, which
            // leaves no other trace here.
            ++attempts_;
            switch (mode_.load()) {
                case Mode::Fail:
                    response.status = 500;
                    response.set_content("{\"error\":\"down\"}", "application/json");
                    return;
                case Mode::Hang:
                    // Holds the request for at most 300 x 10 ms = 3 s, well past the 0.5 s request
                    // timeout of the fixture's services. A change of mode or the destructor ends
                    // the wait early.
                    for (int i = 0; i < 300 && !released_ && mode_ == Mode::Hang; ++i)
                        std::this_thread::sleep_for(10ms);
                    response.status = 204;
                    return;
                case Mode::Garbage:
                    response.set_content("<html>Sign in to the hotel Wi-Fi</html>", "text/html");
                    return;
                case Mode::Accept:
                    break;
            }
            // Locked only after the Hang branch has returned, so a waiting request can't block
            // received().
            std::lock_guard lock(mutex_);
            Received got{.body = request.body};
            for (const auto& [key, value] : request.params)
                got.query[key] = value;
            received_.push_back(std::move(got));
            // The two endpoints acknowledge differently: /event answers with a JSON status,
            // /mp/collect with an empty 204.
            if (request.path == "/event")
                response.set_content("{\"status\":\"OK\"}", "application/json");
            else
                response.status = 204;
        };
        server_.Post("/mp/collect", handle);
        server_.Post("/event", handle);
        // Serving starts once both routes are registered, so no request can arrive before its
        // handler exists.
        serving_.emplace(server_);
    }
    ~AnalyticsServer() {
        // Must come before the reset: a handler still in the Hang loop then leaves after its
        // current 10 ms sleep instead of holding up the shutdown for up to 3 s.
        released_ = true;
        serving_.reset();
    }
    std::string url(const std::string& path) const { return serving_->base() + path; }
    void setMode(Mode mode) { mode_ = mode; }
    int attempts() const { return attempts_; }
    // Returns a copy made under the lock, so callers can walk it while further requests arrive.
    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    httplib::Server server_;
    // Optional because it can be built only after the routes are registered, and has to be ended
    // explicitly in the destructor.
    std::optional<uitest::LoopbackServing> serving_;
    std::atomic<Mode> mode_{Mode::Accept};
    std::atomic<int> attempts_{0};
    std::atomic<bool> released_{false};
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

// Gives each test its own server, engine and data folder. The folder name joins the process id and
// the test name, so tests running side by side don't share queue files.
class AnalyticsNetworkTest : public ::testing::Test {
protected:
    AnalyticsNetworkTest()
        : folder_(fs::temp_directory_path() /
                  ("huebook-analytics-net-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Clears what an earlier run with the same process id may have left; a stale queue would
        // add reports to the counts.
        fs::remove_all(folder_);
        engine_ = std::make_unique<engine::Engine>(engine::EngineDesc{.dataFolder = folder_});
        client_ = std::make_unique<engine::WebClient>(*engine_);
        journal_ = std::make_unique<EventJournal>(folder_);
    }
    ~AnalyticsNetworkTest() override {
        // Services go first, then the client, then the engine it was built on. The folder is
        // deleted last, when no service is left using its queue file in there.
        firebase_.reset();
        adjust_.reset();
        client_.reset();
        engine_.reset();
        fs::remove_all(folder_);
    }

    // Built anew on each call, as the address is known only from the running server. The short
    // timeout keeps the Hang case quick.
    MeasurementSettings measurement() const {
        return {.endpoint = server_.url("/mp/collect"),
                .measurementId = kMeasurementId,
                .apiSecret = kSecret,
                .requestTimeoutSeconds = 0.5};
    }
    void openFirebase() {
        // Without this reset the new service would be constructed while the old one still lived,
        // both on the same queue file. Calling this a second time plays a restart: same folder,
        // same ids, fresh object.
        firebase_.reset();
        firebase_ =
            std::make_unique<FirebaseAnalytics>(*journal_, "install-1", measurement(), folder_);
    }
    void openAdjust() {
        // Ends the old service before its successor opens the same folder, as in openFirebase().
        adjust_.reset();
        adjust_ =
            std::make_unique<AdjustService>(*journal_, "device-1",
                                            AttributionSettings{.endpoint = server_.url("/event"),
                                                                .appToken = kAppToken,
                                                                .sandbox = true,
                                                                .requestTimeoutSeconds = 0.5},
                                            folder_);
    }
    // Pumps and steps frames (a tenth of a second each) until the condition
    // holds; the short sleep lets the web worker and the server get on.
    bool frameUntil(const std::function<bool()>& condition, int limit = 3000) {
        for (int frame = 0; frame < limit; ++frame) {
            // Tested before any work, so a condition that already holds costs no frame.
            if (condition())
                return true;
            if (firebase_)
                firebase_->pump();
            if (adjust_)
                adjust_->pump();
            // Engine time runs far ahead of real time: a retry wait of 2 s on the engine clock
            // passes in 20 frames, some 20 ms of sleeping.
            engine_->step(1, 0.1);
            std::this_thread::sleep_for(1ms);
        }
        // The last frame may have fulfilled the condition after its check.
        return condition();
    }
    // Flattens the accepted batches into one list in order of arrival. Every accepted body must be
    // JSON with an "events" array, and json::parse throws on anything else, so this suits the
    // measurement requests only.
    std::vector<std::string> sentEventNames() const {
        std::vector<std::string> names;
        for (const Received& got : server_.received()) {
            const json body = json::parse(got.body);
            for (const json& event : body["events"])
                names.push_back(event["name"]);
        }
        return names;
    }
    std::string journalText() const {
        std::ifstream in(journal_->file());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Declared first and therefore destroyed last: the server outlives everything that sends to
    // it, and the log capture below it outlives the services whose lines it collects.
    AnalyticsServer server_;
    engine::log::Capture log_;
    fs::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::WebClient> client_;
    std::unique_ptr<EventJournal> journal_;
    std::unique_ptr<FirebaseAnalytics> firebase_;
    std::unique_ptr<AdjustService> adjust_;
};

TEST_F(AnalyticsNetworkTest, EventsArriveInBatchesOfTheMeasurementProtocol) {
    openFirebase();
    firebase_->SetUserProperty("Version", "0.1.0");
    for (int i = 0; i < 30; ++i)
        firebase_->LogEvent(
            "level_" + std::to_string(i),
            {{"Picture_ID", std::string("cat")}, {"Duration", 12.5}, {"count", std::int64_t{i}}});
    ASSERT_TRUE(frameUntil([&] { return firebase_->pending() == 0; }));
    const std::vector<Received> got = server_.received();
    // The user property takes a place in the queue too: 1 + 30 = 31 reports, split into 25 and 6.
    ASSERT_EQ(got.size(), 2u) << "25 reports a request";
    EXPECT_EQ(got[0].query.at("measurement_id"), kMeasurementId);
    EXPECT_EQ(got[0].query.at("api_secret"), kSecret);
    const json first = json::parse(got[0].body);
    EXPECT_EQ(first["client_id"], "install-1");
    EXPECT_EQ(first["user_properties"]["Version"]["value"], "0.1.0");
    // The first request's 25 reports are the property, which goes into user_properties, and 24
    // events.
    ASSERT_EQ(first["events"].size(), 24u);
    EXPECT_EQ(first["events"][0]["name"], "level_0");
    EXPECT_EQ(first["events"][0]["params"]["Picture_ID"], "cat");
    EXPECT_EQ(first["events"][0]["params"]["Duration"], 12.5);
    EXPECT_EQ(first["events"][3]["params"]["count"], 3);
    EXPECT_TRUE(first["events"][0]["timestamp_micros"].is_number_integer());
    EXPECT_EQ(json::parse(got[1].body)["events"].size(), 6u);
    EXPECT_EQ(sentEventNames().size(), 30u);
    // The queue file is emptied once everything is sent, not deleted; file_size would throw if it
    // were gone.
    EXPECT_EQ(fs::file_size(FirebaseAnalytics::outboxFileIn(folder_)), 0u);
}

TEST_F(AnalyticsNetworkTest, AServerThatFailsHangsOrAnswersGarbageLosesNothing) {
    struct Case {
        Mode mode;
        const char* failure;
        bool closedWhileDown;  // the next run sends what this one kept on disk
    };
    // All cases share one server and one log, so counts pile up from case to case. Each round
    // therefore compares with the values it noted at its start.
    for (const Case c : {Case{Mode::Fail, "an error status, status 500", true},
                         Case{Mode::Hang, "no answer in time", false},
                         Case{Mode::Garbage, "an answer that is not an acceptance", false}}) {
        SCOPED_TRACE(c.failure);
        server_.setMode(c.mode);
        openFirebase();
        const int before = server_.attempts();
        const std::size_t sentBefore = sentEventNames().size();
        for (const char* name : {"a", "b", "c"})
            firebase_->LogEvent(name, {{"k", std::string("v")}});
        // Both halves are needed: the attempt is counted as the handler starts, when the service
        // is still waiting for the outcome.
        ASSERT_TRUE(
            frameUntil([&] { return server_.attempts() > before && !firebase_->sending(); }));
        EXPECT_TRUE(log_.contains(std::string("[FirebaseAnalytics] Sending 3 report(s) failed (") +
                                  c.failure));
        EXPECT_EQ(firebase_->pending(), 3u);
        EXPECT_EQ(sentEventNames().size(), sentBefore);

        if (c.closedWhileDown) {
            // Reopened while the server still fails. The new object has logged nothing itself, so
            // its 3 pending reports can only come from disk.
            openFirebase();
            EXPECT_EQ(firebase_->pending(), 3u);
        }
        // Besides accepting from here on, this lets a handler still waiting in Hang mode finish.
        server_.setMode(Mode::Accept);
        ASSERT_TRUE(frameUntil([&] { return firebase_->pending() == 0; }));
        const std::vector<std::string> names = sentEventNames();
        // Only names added since sentBefore are compared, so a report lost, doubled or out of
        // order in this round shows up.
        EXPECT_EQ(
            std::vector<std::string>(names.begin() + static_cast<long>(sentBefore), names.end()),
            (std::vector<std::string>{"a", "b", "c"}))
            << "each once, in order";
    }
    // The secret travels in the request's query, so a failure message that quoted the whole URL
    // would give it away. By now the log holds the messages of all three failures.
    for (const auto& line : log_.lines())
        EXPECT_EQ(line.text.find(kSecret), std::string::npos) << line.text;
    EXPECT_EQ(journalText().find(kSecret), std::string::npos);
}

TEST_F(AnalyticsNetworkTest, RetriesWaitLongerAfterEachFailure) {
    server_.setMode(Mode::Fail);
    // Uses an Outbox directly, with short delays of its own, to watch the waiting without a
    // service around it.
    Outbox outbox({.tag = "TestOutbox",
                   .file = folder_ / "outbox.jsonl",
                   .firstRetrySeconds = 2.0,
                   .maxRetrySeconds = 5.0,
                   .makeRequest = [this](const std::vector<std::string>& batch) {
                       // A single report is queued, so front() is the entire batch.
                       return std::optional<engine::WebRequestDesc>(
                           engine::WebRequestDesc{.url = server_.url("/mp/collect"),
                                                  .method = engine::HttpMethod::Post,
                                                  .body = "{\"events\":[" + batch.front() + "]}"});
                   }});
    outbox.add(json{{"n", 1}});
    std::vector<double> delays;
    for (int attempt = 1; attempt <= 4; ++attempt) {
        const double start = engine_->clock().time();
        // Runs the clock in steps of 0.05 s until the server has seen this round's attempt.
        for (int frame = 0; frame < 3000 && server_.attempts() < attempt; ++frame) {
            outbox.pump();
            engine_->step(1, 0.05);
            std::this_thread::sleep_for(1ms);
        }
        // Steps of zero length let the answer be handled while the clock stands still, so the next
        // round starts measuring at the moment the failure was noted.
        for (int frame = 0; frame < 3000 && outbox.sending(); ++frame) {
            engine_->step(1, 0.0);
            std::this_thread::sleep_for(1ms);
        }
        if (attempt > 1) {
            // Only a lower bound, with two frames of slack: the second attempt may come no sooner
            // than 2.0 - 0.1 = 1.9 s after the first failure.
            EXPECT_GE(engine_->clock().time() - start, delays.back() - 0.1);
        }
        delays.push_back(outbox.retryDelay());
    }
    // The delay doubles up to the maximum: 2, 4, then 8 cut to 5, and 5 again.
    EXPECT_EQ(delays, (std::vector<double>{2.0, 4.0, 5.0, 5.0}));
    EXPECT_EQ(outbox.pending(), 1u);
}

TEST_F(AnalyticsNetworkTest, AQueueLineCutShortByACrashIsLeftOutAndTheRestSent) {
    // The queue file is written before any service has run, so its folder may not exist yet.
    fs::create_directories(FirebaseAnalytics::outboxFileIn(folder_).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // service opens it. The second line breaks off inside a key and has no newline.
    std::ofstream(FirebaseAnalytics::outboxFileIn(folder_))
        << json{{"type", "event"}, {"name", "kept"}, {"params", json::object()}}.dump() << "\n"
        << "{\"type\":\"event\",\"na";
    openFirebase();
    EXPECT_EQ(firebase_->pending(), 1u);
    EXPECT_TRUE(log_.contains("[FirebaseAnalytics] Left out 1 unreadable queued report(s)"));
    ASSERT_TRUE(frameUntil([&] { return firebase_->pending() == 0; }));
    EXPECT_EQ(sentEventNames(), std::vector<std::string>{"kept"});
}

TEST_F(AnalyticsNetworkTest, AdjustEventsGoOutServerToServerWithTheirTokensAndRevenue) {
    openAdjust();
    adjust_->TrackEvent(
        {.name = "finish_tutorial", .token = kEventToken, .callbackParameters = {{"level", "3"}}});
    adjust_->TrackEvent({.name = "in_app_purchase",
                         .token = kEventToken,
                         .callbackParameters = {{"transaction_id", "o-1"}},
                         .revenue = 2.99,
                         .currency = "EUR",
                         .transactionId = "o-1"});
    ASSERT_TRUE(frameUntil([&] { return adjust_->pending() == 0; }));
    const std::vector<Received> got = server_.received();
    // One request for each event here, unlike the batches of the measurement endpoint.
    ASSERT_EQ(got.size(), 2u);
    for (const Received& event : got) {
        EXPECT_EQ(event.query.at("s2s"), "1");
        EXPECT_EQ(event.query.at("app_token"), kAppToken);
        EXPECT_EQ(event.query.at("event_token"), kEventToken);
        EXPECT_EQ(event.query.at("environment"), "sandbox");
        EXPECT_EQ(event.query.at("web_uuid"), "device-1");
        EXPECT_FALSE(event.query.at("created_at").empty());
    }
    // The field's value is itself JSON text; parsing it makes the comparison independent of
    // spacing.
    EXPECT_EQ(json::parse(got[0].query.at("callback_params")), (json{{"level", "3"}}));
    // An event without revenue leaves the field out altogether instead of sending zero.
    EXPECT_EQ(got[0].query.count("revenue"), 0u);
    EXPECT_EQ(got[1].query.at("revenue"), "2.99");
    EXPECT_EQ(got[1].query.at("currency"), "EUR");

    // The journal names the event but must hold neither token.
    const std::string journal = journalText();
    EXPECT_NE(journal.find("in_app_purchase"), std::string::npos);
    for (const char* credential : {kAppToken, kEventToken})
        EXPECT_EQ(journal.find(credential), std::string::npos) << credential;
}

TEST_F(AnalyticsNetworkTest, AdjustKeepsEventsWhileTheServerIsDown) {
    server_.setMode(Mode::Garbage);
    openAdjust();
    adjust_->TrackEvent({.name = "show_ad", .token = kEventToken});
    ASSERT_TRUE(frameUntil([&] { return server_.attempts() > 0 && adjust_->pending() == 1; }));
    server_.setMode(Mode::Accept);
    // The event was tracked on the previous object, so the new one can deliver it only from the
    // queue kept in the folder.
    openAdjust();
    ASSERT_TRUE(frameUntil([&] { return adjust_->pending() == 0; }));
    // Garbage answers aren't stored, so this one request is the delivery after the restart.
    EXPECT_EQ(server_.received().size(), 1u);
    for (const auto& line : log_.lines()) {
        EXPECT_EQ(line.text.find(kAppToken), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kEventToken), std::string::npos) << line.text;
    }
}

}  // namespace
