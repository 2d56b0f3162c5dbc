/*
 * Tests the client that registers a player with a web service and stores the id it gets. The first
 * group builds the client directly on a small host and lets it talk over real HTTP to the
 * development server or to an endpoint told to misbehave; the second group goes through the whole
 * bootstrap and reads the outcome from the event journal. Requests finish on other threads while
 * the client's waits and time limits run on engine time, so the tests step frames and sleep
 * briefly in between. Event listeners collect the outcomes in one shared record. Several tests
 * also search the log for the password.
 */
#include "gameops/tesmar_game_service.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/net/reachability.h"
#include "engine/net/web_client.h"
#include "gameops/analytics/event_journal.h"
#include "gameops/tesmar_app.h"
#include "ops_world.h"
#include "quiet_host.h"
#include "server/dev_server.h"
#include "tests/support/loopback_serving.h"

namespace {
using huebook::TesmarGameService;
using Code = TesmarGameService::ErrorCode;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The client is given this pair, and the development server too where registration should succeed.
// The password is also searched for in the log, so it must be a text that no ordinary line
// contains.
constexpr const char* kUser = "studio";
constexpr const char* kPassword = "s3cret-basic";

// A host that runs and stops the routines it is given, as TesmarApp does.
class RoutineHost : public engine::Component, public opstest::QuietHost {
public:
    engine::RoutineHandle StartRoutine(engine::Routine routine) override {
        return startRoutine(std::move(routine));
    }
    void StopRoutine(engine::RoutineHandle handle) override { stopRoutine(handle); }
};

// A registration endpoint that misbehaves as told: answers with a status and
// body, or hangs until it is released.
class BadEndpoint {
public:
    BadEndpoint(int status, std::string body, bool hang = false) {
        // Status, body and the hang flag are captured by copy, because the handler runs long after
        // the constructor's parameters are gone.
        server_.Post("/api/users", [=, this](const httplib::Request&, httplib::Response& res) {
            // Counted before the possible wait, so a test can see that a request has arrived while
            // it is still unanswered.
            ++calls_;
            if (hang) {
                std::unique_lock lock(mutex_);
                // The condition is checked before waiting and after each wake-up, so a release
                // that came earlier is not missed and a stray wake-up does not answer too soon.
                released_.wait(lock, [this] { return release_; });
            }
            res.status = status;
            res.set_content(body, "application/json");
        });
        serving_.emplace(server_);
    }
    ~BadEndpoint() {
        // A handler may still be waiting, and the server could not finish with it blocked.
        // Releasing first lets it return before serving ends.
        release();
        serving_.reset();
    }
    void release() {
        std::lock_guard lock(mutex_);
        // The flag stays set, so requests that come after a release are answered without a wait.
        release_ = true;
        released_.notify_all();
    }
    std::string root() const { return serving_->base(); }
    int calls() const { return calls_; }

private:
    httplib::Server server_;
    std::optional<uitest::LoopbackServing> serving_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    // Atomic because the server's threads count while the test thread reads.
    std::atomic<int> calls_{0};
};

// What the client reported, one list per event, in the order of arrival.
struct Results {
    std::vector<std::string> successes, ignored;
    std::vector<std::pair<Code, std::string>> failures;
};

class TesmarGameServiceTest : public ::testing::Test {
protected:
    // Builds a client whose three events are written to results. The listeners capture the
    // fixture, so a client must not outlive it; the tests keep it in a local variable.
    std::unique_ptr<TesmarGameService> service(const std::string& root,
                                               const std::string& password = kPassword,
                                               int maxRetries = 2, int interval = 3600) {
        auto made = std::make_unique<TesmarGameService>("huebook-test", root, "/api/users", kUser,
                                                        password, maxRetries, interval, host);
        // Replaces the device's own network check and reads the member at each call, so a test can
        // take the network away in the middle of a request.
        made->isReachable = [this] { return reachable; };
        made->OnRegisterSuccessEvent.add(
            [this](const std::string& id) { results.successes.push_back(id); });
        made->OnRegisterIgnoreByCache.add(
            [this](const std::string& id) { results.ignored.push_back(id); });
        made->OnRegisterFailedEvent.add([this](Code code, const std::string& message) {
            results.failures.emplace_back(code, message);
        });
        return made;
    }
    // Frames until no request is underway, with real time for the answers.
    void settle(double frameSeconds = 1.0 / 60.0) {
        // At least three frames run before the number of open requests is trusted, since a request
        // need not be open in the very first frame. The limit of 2000 rounds keeps a request that
        // never ends from hanging the test.
        for (int i = 0; i < 2000 && (i < 3 || web.requestsUnderway() > 0); ++i) {
            engine.step(1, frameSeconds);
            std::this_thread::sleep_for(1ms);
        }
        // Two more frames let the waiting routine take up the answer and report it.
        engine.step(2, frameSeconds);
    }
    void noCredentialLogged(const engine::log::Capture& log) {
        // Both forms are searched for, the plain password and the encoded pair. The first six
        // characters, "Basic ", are cut off so that the encoded part is found without its prefix
        // too.
        const std::string encoded = TesmarGameService::basicAuthorization(kUser, kPassword);
        for (const auto& line : log.lines()) {
            EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(encoded.substr(6)), std::string::npos) << line.text;
        }
    }

    // The engine comes first because the web client and the host are built on it, and it is
    // destroyed after them. The host belongs to an engine node; the fixture holds a reference.
    engine::Engine engine{{}};
    engine::WebClient web{engine};
    RoutineHost& host = engine.createNode("Host").addComponent<RoutineHost>();
    bool reachable = true;
    Results results;
};

TEST_F(TesmarGameServiceTest, TheRequestIsBuiltAsTheServiceExpects) {
    // Parsed into the ordered kind of JSON, which keeps the keys as they were written, so the
    // comparison below checks their order as well as their names.
    auto body = engine::json::OrderedJson::parse(TesmarGameService::requestJson("proj", "aid-1"));
    std::vector<std::string> keys;
    for (auto& [key, value] : body.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"m_platform", "email", "fb_id", "phone_number",
                                              "project_id", "ios_idfa", "ios_idfv",
                                              "android_advertising_id"}));
    EXPECT_EQ(body["m_platform"], 2);
    EXPECT_EQ(body["project_id"], "proj");
    EXPECT_EQ(body["android_advertising_id"], "aid-1");

    // User and password are joined by a colon and then encoded, and the colon stays when the
    // password is empty: the second check encodes the two bytes E9 3A to 6To=.
    EXPECT_EQ(TesmarGameService::basicAuthorization("Aladdin", "open sesame"),
              "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    // "é" goes as its one ISO-8859-1 byte.
    EXPECT_EQ(TesmarGameService::basicAuthorization("\xc3\xa9", ""), "Basic 6To=");

    // Covers the four combinations of a root with or without a closing slash and a path with or
    // without a leading one. Each must give exactly one slash between them.
    struct Join {
        const char* root;
        const char* path;
        const char* address;
    } joins[] = {{"http://h:1", "api/users", "http://h:1/api/users"},
                 {"http://h:1/", "api/users", "http://h:1/api/users"},
                 {"http://h:1", "/api/users", "http://h:1/api/users"},
                 {"http://h:1/", "/api/users", "http://h:1/api/users"}};
    for (const Join& join : joins)
        EXPECT_EQ(TesmarGameService::joinAddress(join.root, join.path), join.address);
}

TEST_F(TesmarGameServiceTest, TheDevelopmentServerRegistersThePlayerOnceAndTheIdIsThenReused) {
    // The process id in the name keeps test runs at the same time apart, and the directory is
    // removed first in case an earlier process with the same id left one.
    const fs::path dataDir =
        fs::temp_directory_path() / ("huebook-tgs-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    huebook::server::DevServerOptions options;
    options.dataDir = dataDir;
    options.serviceUser = kUser;
    options.servicePassword = kPassword;
    options.log = [](const std::string&) {};
    huebook::server::DevServer server(options);
    ASSERT_TRUE(server.start());

    engine::log::Capture log;
    auto tgs = service(server.baseUrl());
    tgs->RegisterUser();
    settle();
    ASSERT_EQ(results.successes.size(), 1u);
    const std::string id = results.successes[0];
    EXPECT_FALSE(id.empty());
    EXPECT_TRUE(log.contains("[TGS] Success with tesmar id: " + id));
    EXPECT_EQ(engine.preferences().getString(TesmarGameService::kUserIdKey), id);

    // Within the interval the stored id serves, also for a new client.
    tgs = service(server.baseUrl());
    tgs->RegisterUser();
    settle();
    EXPECT_EQ(results.successes.size(), 1u);
    EXPECT_EQ(results.ignored, std::vector<std::string>{id});
    noCredentialLogged(log);
    server.stop();
    fs::remove_all(dataDir);
}

TEST_F(TesmarGameServiceTest, RefusedCredentialsAreRetriedAsOftenAsAllowedAndThenGivenUp) {
    const fs::path dataDir =
        fs::temp_directory_path() / ("huebook-tgs-r-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    huebook::server::DevServerOptions options;
    options.dataDir = dataDir;
    options.serviceUser = kUser;
    // Differs from the password the client sends, so the server refuses each attempt.
    options.servicePassword = "another";
    options.log = [](const std::string&) {};
    huebook::server::DevServer server(options);
    ASSERT_TRUE(server.start());

    engine::log::Capture log;
    auto tgs = service(server.baseUrl(), kPassword, 2);
    tgs->RegisterUser();
    // Frames of a tenth of a second, so the 3-second waits between attempts pass.
    for (int i = 0; i < 3000 && !log.contains("No more chances"); ++i) {
        engine.step(1, 0.1);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(results.successes.empty());
    EXPECT_EQ(tgs->CurrentRetryCount(), 2);
    // The allowance counts retries and not attempts: the first attempt plus two retries gives
    // three sends.
    EXPECT_EQ(log.count("[TGS] Registering user ..."), 3);
    EXPECT_TRUE(log.contains("[TGS] No more chances to retry!"));
    noCredentialLogged(log);
    server.stop();
    fs::remove_all(dataDir);
}

TEST_F(TesmarGameServiceTest, EachBadAnswerIsReportedWithItsCode) {
    // One bad answer and the report expected for it. reachableAfterSend says whether the network
    // is still there once the request has been started.
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool reachableAfterSend;
        Code code;
        const char* message;
    } cases[] = {
        {"garbage", 200, "{not json", true, Code::ParseJsonException, "ParseJsonException"},
        {"truncated", 200, R"({"success":true,"result":{"tesm)", true, Code::ParseJsonException,
         "ParseJsonException"},
        {"refusal", 200, R"({"success":false,"err":{"err_code":6,"message":"MissingFirebaseId"}})",
         true, Code::MissingSomeFields, "6_MissingFirebaseId"},
        {"http error offline", 500, "{}", false, Code::HttpError, "HttpError_"},
    };
    // For a refusal the message joins the service's own code and text: err_code 6 with
    // MissingFirebaseId becomes "6_MissingFirebaseId", and the code maps to MissingSomeFields.
    // JSON that is cut short counts as unreadable, even though it begins with a success.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The listeners of each row's client write to the same fixture member, so it is emptied
        // before each row. The network is restored too, or RegisterUser would stop at its first
        // check.
        results = {};
        reachable = true;
        BadEndpoint endpoint(test.status, test.body);
        engine::log::Capture log;
        auto tgs = service(endpoint.root());
        tgs->RegisterUser();
        // Changed after the call, so the request has already passed the network check. The last
        // row must then report the HTTP error and not a missing network.
        reachable = test.reachableAfterSend;
        settle();
        ASSERT_EQ(results.failures.size(), 1u);
        EXPECT_EQ(results.failures[0].first, test.code);
        // Compared by its beginning, because the HTTP error carries further detail after the
        // underscore.
        EXPECT_TRUE(results.failures[0].second.starts_with(test.message))
            << results.failures[0].second;
        EXPECT_TRUE(results.successes.empty());
        // A failed registration must store no id, or the next client would take it for a valid
        // one.
        EXPECT_EQ(engine.preferences().getString(TesmarGameService::kUserIdKey), "");
        noCredentialLogged(log);
    }
}

TEST_F(TesmarGameServiceTest, WithoutANetworkNothingIsSent) {
    BadEndpoint endpoint(200, "{}");
    reachable = false;
    engine::log::Capture log;
    auto tgs = service(endpoint.root());
    tgs->RegisterUser();
    settle();
    EXPECT_TRUE(log.contains("[TGS] No internet!"));
    ASSERT_EQ(results.failures.size(), 1u);
    EXPECT_EQ(results.failures[0], std::make_pair(Code::NoInternet, std::string("NoInternet")));
    // The endpoint is up and would have answered, so a count of zero shows that the check comes
    // before any request.
    EXPECT_EQ(endpoint.calls(), 0);
}

TEST_F(TesmarGameServiceTest, AHangingRequestTimesOutAfterThirtySecondsAndItsLateAnswerIsIgnored) {
    BadEndpoint endpoint(200, R"({"success":true,"result":{"tesmar_id":"late"}})", true);
    engine::log::Capture log;
    auto tgs = service(endpoint.root());
    tgs->RegisterUser();
    // Waits until the request has reached the server, so that what follows is about a missing
    // answer and not about a slow start.
    for (int i = 0; i < 500 && endpoint.calls() == 0; ++i) {
        engine.step();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(endpoint.calls(), 1);
    // 290 frames of a tenth of a second make 29 seconds, just short of the limit. The 15 frames
    // below add 1.5 and pass 30.
    engine.step(290, 0.1);
    EXPECT_FALSE(log.contains("timeout"));
    // The network is gone when the limit passes, yet the one failure reported must be the timeout
    // and not NoInternet.
    reachable = false;
    engine.step(15, 0.1);
    EXPECT_TRUE(log.contains("[TGS] Register user has been timeout!"));
    ASSERT_EQ(results.failures.size(), 1u);
    EXPECT_EQ(results.failures[0].first, Code::RequestTimeOut);
    // While the timed-out request still runs, a new attempt waits.
    reachable = true;
    // The old request still occupies the client, so this call sends nothing and the number of
    // "Registering" lines stays at 1.
    tgs->RegisterUser();
    EXPECT_EQ(log.count("[TGS] Registering user ..."), 1);
    // The answer that now arrives is a valid success with an id, but its attempt was already given
    // up. It must raise no success event; all it does is free the client for a later attempt.
    endpoint.release();
    settle();
    EXPECT_TRUE(results.successes.empty());
    EXPECT_FALSE(tgs->IsRegistering());
}

// The bootstrap registers at start-up and tracks the result.
class TesmarAppRegistration : public ::testing::Test {
protected:
    void SetUp() override {
        // The server has to run first, because its address is written into the configuration
        // below.
        ASSERT_TRUE(server.start());
        world.start(opstest::configText(
            {}, true,
            "[TGS]\nfirebase_project_id = huebook-test\ntgs_root_api = " + server.baseUrl() +
                "\ntgs_api_users = /api/users\ntgs_user_name = " + kUser + "\ntgs_password = " +
                kPassword + "\nmax_retry_count = 1\ntime_to_next_register = 3600\n"));
    }
    // The forced state is set by a free function and not held by this fixture, so it is put back
    // here, where it also happens after a failed assertion.
    void TearDown() override { engine::setForcedOffline(false); }
    // Opens the file again at each call, which lets stepUntil use it as a condition while the app
    // is still writing.
    std::vector<engine::json::Json> journal(const std::string& name) const {
        std::vector<engine::json::Json> entries;
        std::ifstream in(huebook::EventJournal::fileIn(world.root / "data"));
        std::string line;
        while (std::getline(in, line)) {
            engine::json::Json entry = engine::json::Json::parse(line);
            if (entry["name"] == name)
                entries.push_back(std::move(entry));
        }
        return entries;
    }

    engine::log::Capture log;
    opstest::OpsWorld world{"tgs"};
    // Built after world, since its data directory lies under world.root, and therefore destroyed
    // before it. The lambda is called on the spot to fill in the options.
    huebook::server::DevServer server{[this] {
        huebook::server::DevServerOptions options;
        options.dataDir = world.root / "server";
        options.serviceUser = kUser;
        options.servicePassword = kPassword;
        options.log = [](const std::string&) {};
        return options;
    }()};
};

TEST_F(TesmarAppRegistration,
       ASuccessIsTrackedOnceFirebaseIsReadyAndAResumeWithinTheIntervalSendsNothing) {
    // The bootstrap uses the device's real network state here, so without a network the
    // registration could not be sent and the test is skipped.
    if (engine::networkReachability() != engine::Reachability::Reachable)
        GTEST_SKIP() << "the device has no network";
    huebook::TesmarApp& app = world.createApp();
    ASSERT_NE(app.TesmarGameService(), nullptr);
    // The journal entry can come later than the answer itself, since tracking waits for Firebase,
    // so the test waits for the entry.
    ASSERT_TRUE(world.stepUntil([&] { return !journal("TGS_RegisterUserSuccess").empty(); }));
    const std::string id =
        world.engine->preferences().getString(huebook::TesmarGameService::kUserIdKey);
    EXPECT_FALSE(id.empty());
    world.engine->notifyPause(true);
    world.engine->notifyPause(false);
    world.engine->step(5);
    // Shows that the resume did reach the service. The single "Registering" line below is then due
    // to the stored id, still within its 3600 seconds, and not to a notice that got lost.
    EXPECT_TRUE(log.contains("TesmarGameService On Application Paused Status: False"));
    EXPECT_EQ(log.count("[TGS] Registering user ..."), 1);
    EXPECT_EQ(journal("TGS_RegisterUserSuccess").size(), 1u);
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
}

TEST_F(TesmarAppRegistration, AFailureIsTrackedWithItsMessage) {
    // Must come before the app is created, because the app registers during its start.
    engine::setForcedOffline(true);
    world.createApp();
    ASSERT_TRUE(world.stepUntil([&] { return !journal("TGS_RegisterUserFailed").empty(); }));
    EXPECT_EQ(journal("TGS_RegisterUserFailed").front()["params"]["error_message"], "NoInternet");
    EXPECT_TRUE(journal("TGS_RegisterUserSuccess").empty());
}

}  // namespace
