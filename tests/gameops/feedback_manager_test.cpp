/*
 * Checks that feedback is posted over HTTP and that an undelivered one is kept in the engine's
 * preferences for a later manager. The fixture owns one engine, a web client and a host node; a
 * manager built on that host posts to a loopback endpoint or to a port where nothing should
 * listen. settle() then steps the engine until the request has ended, after which the tests
 * compare the log, the received bodies and the string under kPendingKey. The preferences outlive a
 * single manager, so a second one in the same test finds what the first left behind.
 */
#include "gameops/feedback_manager.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/net/web_client.h"
#include "quiet_host.h"
#include "tests/support/loopback_serving.h"

namespace {
using huebook::FeedbackManager;
using namespace std::chrono_literals;

// A host that runs the routines it is given, as TesmarApp does.
class RoutineHost : public engine::Component, public opstest::QuietHost {
public:
    engine::RoutineHandle StartRoutine(engine::Routine routine) override {
        return startRoutine(std::move(routine));
    }
};

// A feedback endpoint answering with one status, keeping what it was sent.
class Endpoint {
public:
    // The handler holds a pointer to this object and its own copy of the status.
    explicit Endpoint(int status) {
        server_.Post("/api/feedback",
                     [this, status](const httplib::Request& req, httplib::Response& res) {
                         // The server runs its handlers on its own threads while the test reads
                         // bodies() from the main one, so both take the mutex.
                         std::lock_guard lock(mutex_);
                         bodies_.push_back(req.body);
                         res.status = status;
                         res.set_content("{}", "application/json");
                     });
        // Serving begins after the route is in place, so an early request cannot miss it.
        serving_.emplace(server_);
    }
    // Members are destroyed in reverse order, which would take bodies_ and mutex_ before serving_.
    // Resetting serving_ first ends the serving while the handler's data still exists.
    ~Endpoint() { serving_.reset(); }
    std::string url() const { return serving_->base() + "/api/feedback"; }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<std::string> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    httplib::Server server_;
    std::optional<uitest::LoopbackServing> serving_;
    std::mutex mutex_;
    std::vector<std::string> bodies_;
};

class FeedbackManagerTest : public ::testing::Test {
protected:
    // Three steps are taken in any case, because requestsUnderway() is still 0 until the manager
    // has got as far as sending. After that the loop runs while a request is open, for at most
    // 1000 turns of 2 ms sleep, and two last steps let the routine act on the answer.
    void settle() {
        for (int i = 0; i < 1000 && (i < 3 || web.requestsUnderway() > 0); ++i) {
            engine.step();
            std::this_thread::sleep_for(2ms);
        }
        engine.step(2);
    }
    std::string pending() {
        return engine.preferences().getString(FeedbackManager::kPendingKey, "");
    }

    // The web client is built on the engine, so it is declared after it and destroyed before it.
    engine::Engine engine{{}};
    engine::WebClient web{engine};
    RoutineHost& host = engine.createNode("Host").addComponent<RoutineHost>();
};

TEST_F(FeedbackManagerTest, TheRequestCarriesItsMembersInTheirOrder) {
    auto json = engine::json::OrderedJson::parse(
        FeedbackManager::requestJson("ada@example.org", "Lovely", 5, "0.1.0", "t1", 1700000000));
    std::vector<std::string> keys;
    for (auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"email", "feedback", "rating", "os", "device",
                                              "osVersion", "packageName", "projectName", "country",
                                              "version", "timestamp", "tracking"}));
    EXPECT_EQ(json["rating"], 5);
    EXPECT_EQ(json["os"], "android");
    EXPECT_EQ(json["timestamp"], 1700000000);
    // Bytes that are no UTF-8 are replaced rather than failing the send.
    EXPECT_FALSE(FeedbackManager::requestJson("", "bad \xff byte", 1, "", "", 0).empty());
}

// Shows that a 201 is logged as an error yet not kept, while a 500 and a refused connection are.
TEST_F(FeedbackManagerTest, OnlyADeliveryFailureIsKeptForTheNextStart) {
    struct Case {
        int status;  // 0: nothing listens
        bool kept;
        const char* logged;
    } cases[] = {{200, false, "Send feedback finished!"},
                 {201, false, "Send feedback error with response code: 201"},
                 {500, true, "kept for the next start"},
                 {0, true, "kept for the next start"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.status);
        // The 500 case leaves a kept text, which the next manager would take up on construction
        // and so mix into the following case.
        engine.preferences().deleteKey(FeedbackManager::kPendingKey);
        std::unique_ptr<Endpoint> endpoint =
            test.status ? std::make_unique<Endpoint>(test.status) : nullptr;
        engine::log::Capture log;
        FeedbackManager manager(endpoint ? endpoint->url() : "http://127.0.0.1:1/api/feedback",
                                host);
        manager.PostFeedback("ada@example.org", "Lovely tigers", 5, "0.1.0", "");
        settle();
        EXPECT_TRUE(log.contains(test.logged));
        EXPECT_EQ(!pending().empty(), test.kept);
        if (endpoint) {
            // ASSERT rather than EXPECT, as the next check indexes the first body. A size of one
            // also shows that nothing was sent twice.
            ASSERT_EQ(endpoint->bodies().size(), 1u);
            EXPECT_NE(endpoint->bodies()[0].find("\"feedback\":\"Lovely tigers\""),
                      std::string::npos);
        }
    }
}

TEST_F(FeedbackManagerTest, TheNextStartSendsTheKeptFeedbackOnceAndKeepsItAgainOnlyIfItFailsAgain) {
    const std::string kept = FeedbackManager::requestJson("", "from yesterday", 3, "0.1.0", "", 1);
    engine.preferences().setString(FeedbackManager::kPendingKey, kept);
    {
        FeedbackManager offline("http://127.0.0.1:1/api/feedback", host);
        // Read before any engine step, so the clearing has to happen in the constructor.
        EXPECT_EQ(pending(), "") << "cleared before it is sent";
        settle();
        EXPECT_EQ(pending(), kept) << "kept again after a second failure";
    }
    Endpoint endpoint(200);
    engine::log::Capture log;
    FeedbackManager online(endpoint.url(), host);
    settle();
    EXPECT_TRUE(log.contains("[FeedbackManager] Sending pending feedback..."));
    // The body must equal the stored text exactly, old timestamp 1 included: it is sent as kept,
    // not built anew.
    EXPECT_EQ(endpoint.bodies(), std::vector<std::string>{kept});
    EXPECT_EQ(pending(), "");
}

}  // namespace
