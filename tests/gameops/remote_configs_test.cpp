/*
 * Runs the remote settings through whole starts of the game: a world restarts the engine on one
 * data folder, a local HTTP server or a file supplies the document, and the calls recorded on the
 * fake ad manager show which values were applied. Most checks need two runs, since the first one
 * fetches and stores while the second one applies what was stored. Clearing the call log before a
 * start therefore matters, or the earlier run's refreshes would be counted too. The last test
 * drives the stand-alone variant directly against a host that counts the apply calls.
 */
#include "gameops/remote_configs_manager.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/log_capture.h"
#include "engine/core/text.h"
#include "engine/net/web_request.h"
#include "gameops/firebase_services.h"
#include "gameops/tesmar_app.h"
#include "ops_world.h"
#include "quiet_host.h"
#include "tests/support/loopback_serving.h"

namespace {
using namespace std::chrono_literals;
using huebook::RemoteConfigsManager;
using huebook::RemoteConfigsStatus;
using huebook::TesmarApp;
using opstest::OpsWorld;

// An HTTP server on 127.0.0.1 that answers the remote document as the test sets it.
class RemoteServer {
public:
    // The handler runs on a server thread while the test thread may call answer(), so it copies
    // the reply under the mutex and waits only after letting go of it. A request that is already
    // waiting keeps the reply it copied.
    RemoteServer() {
        server_.Get("/remote", [this](const httplib::Request&, httplib::Response& response) {
            ++requests_;
            int status = 0;
            std::string body;
            bool hang = false;
            {
                std::lock_guard lock(mutex_);
                status = status_;
                body = body_;
                hang = hang_;
            }
            // Holds the reply back for at least 2 seconds (400 turns of 5 ms) unless the
            // destructor releases it first. The Hanging row expects a failure although its reply
            // is a plain 200, so the fetch has to give up before this wait is over.
            for (int i = 0; hang && i < 400 && !released_; ++i)
                std::this_thread::sleep_for(5ms);
            response.status = status;
            // A closed connection lets the server stop at once when the test ends.
            response.set_header("Connection", "close");
            response.set_content(body, "application/json");
        });
        // Comes after the route is registered, so no request can arrive before there is a handler
        // for it.
        serving_.emplace(server_);
    }
    // Releases a waiting handler first, so that ending the serving need not sit out the hang. The
    // explicit reset matters as well: members die in reverse order, so the mutex and the body the
    // handler uses would otherwise be gone before the serving ends.
    ~RemoteServer() {
        released_ = true;
        serving_.reset();
    }
    void answer(int status, std::string body, bool hang = false) {
        std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
        hang_ = hang;
    }
    std::string url() const { return serving_->base() + "/remote"; }
    int requests() const { return requests_; }

private:
    httplib::Server server_;
    std::optional<uitest::LoopbackServing> serving_;
    std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "{}";
    bool hang_ = false;
    // Atomic because the server thread reads it outside the mutex, in the middle of its wait.
    std::atomic<bool> released_{false};
    std::atomic<int> requests_{0};
};

// Differs from the file's settings in both ids and in the adaptive flag, so a recorded refresh
// tells which source it came from.
const char* kRemoteDocument =
    R"({"MAX_banner_ad_id": "remote-banner", "MAX_interstitial_ad_id": "remote-interstitial",
        "use_adaptive_banner": false, "test_devices": "dev-a;dev-b"})";

// What a start records when only the file's settings count: banner id, x and y padding, then the
// adaptive flag as 1 or 0.
const std::string kDefaultsApplied[] = {"RefreshBannerConfigs file-banner 0 0 1",
                                        "RefreshInterstitialConfigs file-interstitial"};

// The cast is unchecked, so it holds only while the app runs the fetching manager and not the
// stand-alone variant.
RemoteConfigsManager& managerOf(TesmarApp& app) {
    return static_cast<RemoteConfigsManager&>(*app.RemoteConfigsManager());
}

// Starts a run of the game on the world's data folder and waits until its
// first fetch has come back, whatever the answer.
RemoteConfigsManager& runUntilFetched(OpsWorld& world, const std::string& url) {
    world.start(opstest::configText(url, false));
    RemoteConfigsManager& manager = managerOf(world.createApp());
    // The time stamp stays 0 until a fetch is made, so waiting on the status alone could end
    // before the fetch has started. A wait that runs out is not reported here; it shows in the
    // caller's own checks.
    world.stepUntil([&] {
        return manager.LastFetchTimeStamp() > 0 &&
               manager.Status() != RemoteConfigsStatus::Fetching;
    });
    return manager;
}

// The name becomes part of the world's name and the suffix of the test's name, so it must be
// unique and made of letters and digits.
struct Source {
    const char* name;
    bool file;
};

class RemoteValues : public ::testing::TestWithParam<Source> {};

// The first run can read the fetched values at once, yet its ads were refreshed from the file's
// settings. Only the second start hands the stored values to the ad manager.
TEST_P(RemoteValues, ArriveInOneRunAndApplyOnlyAtTheNextStart) {
    OpsWorld world(std::string("remote-") + GetParam().name);
    RemoteServer server;
    server.answer(200, kRemoteDocument);
    std::string url = server.url();
    if (GetParam().file) {
        std::ofstream(world.root / "remote.json") << kRemoteDocument;
        url = engine::fileUrl(world.root / "remote.json");
    }

    RemoteConfigsManager& first = runUntilFetched(world, url);
    EXPECT_EQ(first.Status(), RemoteConfigsStatus::FetchedSuccess);
    EXPECT_TRUE(first.IsFirstFetchSuccessful());
    EXPECT_EQ(first.GetValue("MAX_banner_ad_id")->StringValue(), "remote-banner")
        << "activated at once";
    EXPECT_EQ(world.calls.count("RefreshBannerConfigs"), 1) << "the defaults only, this run";
    EXPECT_EQ(world.calls.last("RefreshBannerConfigs"), kDefaultsApplied[0]);

    world.calls.calls.clear();
    // With the server failing, the second HTTP run can get the remote ids only from the data
    // folder. The file row never asks the server, so this changes nothing there.
    server.answer(500, "down");
    runUntilFetched(world, url);
    EXPECT_EQ(world.calls.count("RefreshBannerConfigs"), 1) << "applied once at the next start";
    // The document names no padding, hence 0 0, and its use_adaptive_banner of false gives the
    // final 0 where the file's settings give 1.
    EXPECT_EQ(world.calls.last("RefreshBannerConfigs"), "RefreshBannerConfigs remote-banner 0 0 0");
    EXPECT_EQ(world.calls.last("RefreshInterstitialConfigs"),
              "RefreshInterstitialConfigs remote-interstitial");
    EXPECT_EQ(world.calls.last("SetTestDevices"), "SetTestDevices dev-a dev-b");
}

INSTANTIATE_TEST_SUITE_P(Sources, RemoteValues,
                         ::testing::Values(Source{"Http", false}, Source{"File", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One reply that must count as a failed fetch; retryWait is the number of seconds the manager
// should then announce before its next try.
struct BadAnswer {
    const char* name;
    int status;
    std::string body;
    bool hang;
    int retryWait;
};

class RemoteFailures : public ::testing::TestWithParam<BadAnswer> {};

// A failed fetch goes back to ShouldFetch and leaves no remote values behind, neither for this run
// nor for the next start.
TEST_P(RemoteFailures, KeepTheDefaultsAndTryAgainLater) {
    const BadAnswer& bad = GetParam();
    OpsWorld world(std::string("remote-bad-") + bad.name);
    RemoteServer server;
    server.answer(bad.status, bad.body, bad.hang);
    engine::log::Capture log;
    RemoteConfigsManager& first = runUntilFetched(world, server.url());
    EXPECT_EQ(first.Status(), RemoteConfigsStatus::ShouldFetch);
    EXPECT_FALSE(first.IsFirstFetchCompleted());
    EXPECT_FALSE(first.IsRemoteConfigsExisted());
    // The file's banner id is served under banner_ad_id, so this key exists only after a good
    // fetch and reads as empty here.
    EXPECT_EQ(first.GetValue("MAX_banner_ad_id")->StringValue(), "");
    EXPECT_TRUE(log.contains("[RemoteConfigs] FetchRemoteConfigs failed with reason: "));
    // The announced wait is in whole seconds and one may pass before it is logged, so 60 also
    // accepts 59.
    EXPECT_TRUE(log.contains(engine::str(
                    "[RemoteConfigs] Waiting for next fetch time: ", bad.retryWait, "s")) ||
                log.contains(engine::str(
                    "[RemoteConfigs] Waiting for next fetch time: ", bad.retryWait - 1, "s")));

    world.calls.calls.clear();
    // Never hangs the second time, which spares the wait. For the Hanging row the reply becomes a
    // prompt, empty object, which carries no value that could replace the defaults.
    server.answer(bad.status, bad.body, false);
    runUntilFetched(world, server.url());
    EXPECT_EQ(world.calls.last("RefreshBannerConfigs"), kDefaultsApplied[0])
        << "the next start still runs on the defaults";
    EXPECT_EQ(world.calls.count("RefreshBannerConfigs"), 1);
}

// A reply with status 200 still fails when it is not JSON, not an object, or holds an object as a
// value. Only 429 earns the long wait of 1800 seconds instead of 60.
INSTANTIATE_TEST_SUITE_P(
    Answers, RemoteFailures,
    ::testing::Values(BadAnswer{"ServerError", 500, "oops", false, 60},
                      BadAnswer{"NotJson", 200, "<html>hello</html>", false, 60},
                      BadAnswer{"NotAnObject", 200, "[1, 2, 3]", false, 60},
                      BadAnswer{"NestedValue", 200, R"({"entries": {"a": {"b": 1}}})", false, 60},
                      BadAnswer{"Hanging", 200, "{}", true, 60},
                      BadAnswer{"Throttled", 429, "slow down", false, 1800}),
    [](const auto& info) { return std::string(info.param.name); });

// The padding flag switches enable_padding_banner on in the app's configuration; banner and
// interstitial are the exact calls expected at the second start.
struct ApplyCase {
    const char* name;
    bool padding;
    std::string document;
    std::string banner, interstitial;
};

class RemoteApply : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(RemoteApply, TheNextStartRefreshesTheAdsFromTheRemoteValuesAndTheFile) {
    const ApplyCase& c = GetParam();
    OpsWorld world(std::string("remote-apply-") + c.name);
    std::ofstream(world.root / "remote.json") << c.document;
    const std::string config =
        opstest::configText(engine::fileUrl(world.root / "remote.json"), false, "");
    auto withPadding = [&](std::string text) {
        if (c.padding) {
            // The text must match the configuration letter for letter: if it is not found, replace
            // throws on the bad position and the test fails loudly.
            const std::string off = "enable_padding_banner = false";
            text.replace(text.find(off), off.size(), "enable_padding_banner = true");
        }
        return text;
    };
    // Run 0 stores the document and run 1 applies it. The log is emptied before each start, so the
    // checks below see the second start only.
    for (int run = 0; run < 2; ++run) {
        world.calls.calls.clear();
        world.start(withPadding(config));
        RemoteConfigsManager& manager = managerOf(world.createApp());
        ASSERT_TRUE(world.stepUntil([&] { return manager.IsFirstFetchCompleted(); }));
    }
    EXPECT_EQ(world.calls.last("RefreshBannerConfigs"), c.banner);
    EXPECT_EQ(world.calls.last("RefreshInterstitialConfigs"), c.interstitial);
}

// An empty remote id falls back to the file's, and a padding of 10 stays 0 while the file forbids
// padding. Once allowed, the number 10 and the text "-4" both arrive as integers, and the text
// "false" turns the adaptive flag to 0. In the last row banner_ad_id is ignored, because the ids
// are read from the MAX_ keys.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteApply,
    ::testing::Values(ApplyCase{"EmptyBannerKeepsTheFile", false,
                                R"({"MAX_banner_ad_id": "", "padding_banner_x_value": 10})",
                                "RefreshBannerConfigs file-banner 0 0 1",
                                "RefreshInterstitialConfigs file-interstitial"},
                      ApplyCase{"PaddingOnlyWhenTheFileAllowsIt", true,
                                R"({"padding_banner_x_value": 10, "padding_banner_y_value": "-4",
                      "use_adaptive_banner": "false"})",
                                "RefreshBannerConfigs file-banner 10 -4 0",
                                "RefreshInterstitialConfigs file-interstitial"},
                      ApplyCase{"TheDefaultsKeysAreNotTheIdsRead", false,
                                R"({"banner_ad_id": "other", "interstitial_ad_id": "other",
                      "MAX_interstitial_ad_id": "remote-interstitial"})",
                                "RefreshBannerConfigs file-banner 0 0 1",
                                "RefreshInterstitialConfigs remote-interstitial"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoteConfigsManager, WithoutTheAutomaticFirstFetchTheHostAsksItsListenersToRunIt) {
    OpsWorld world("remote-manual");
    std::string config = opstest::configText();
    const std::string on = "auto_run_first_fetch = true";
    config.replace(config.find(on), on.size(), "auto_run_first_fetch = false");
    world.start(config);
    int asked = 0;
    huebook::TesmarApp* app = nullptr;
    huebook::AppEvent<>::Listener listener([&] { ++asked; });
    app = &world.createApp();
    // Added before the first step, because the event is raised while the engine steps and a later
    // listener would miss it.
    app->ShouldRunFirstFetchRemoteConfigs.add(listener);
    world.engine->step(3);
    EXPECT_EQ(managerOf(*app).LastFetchTimeStamp(), 0) << "no fetch of its own";
    EXPECT_EQ(asked, 1) << "once the remote settings are initialised";
}

// The extra steps give the manager room to fetch again; a request count of 1 shows that it waits
// for the hour's cache instead. The values sit under "entries" here, a form accepted besides the
// flat document, and the text "true" reads as a boolean.
TEST(RemoteConfigsManager, AfterAGoodFetchTheNextOneWaitsForTheCacheToExpire) {
    OpsWorld world("remote-cache");
    RemoteServer server;
    server.answer(200, R"({"entries": {"use_adaptive_banner": "true"}})");
    engine::log::Capture log;
    RemoteConfigsManager& manager = runUntilFetched(world, server.url());
    world.engine->step(3);
    EXPECT_TRUE(log.contains("[RemoteConfigs] Waiting for cache expired: 3600s"));
    EXPECT_TRUE(manager.GetValue("use_adaptive_banner")->BooleanValue());
    EXPECT_EQ(server.requests(), 1);
}

// The broken file has to be there before the start. No step is run, so the checks also show that
// the stored fetch is read while the app is being created.
TEST(RemoteConfigsManager, AStoredFetchThatIsUnreadableIsSetAsideAndTheDefaultsServe) {
    OpsWorld world("remote-corrupt");
    std::ofstream(world.root / "data" / TesmarApp::kRemoteConfigsFile) << "{ not json";
    engine::log::Capture log;
    world.start(opstest::configText({}, false));
    TesmarApp& app = world.createApp();
    EXPECT_TRUE(log.contains("is unreadable; it is set aside"));
    EXPECT_TRUE(std::filesystem::exists(world.root / "data" / "remote_configs.json.corrupt"));
    EXPECT_EQ(app.RemoteConfigsManager()->GetValue("banner_ad_id")->StringValue(), "file-banner");
}

// A host that only counts the apply calls, for the stand-alone variant.
class CountingHost : public opstest::QuietHost {
public:
    void ShouldApplyFetchedConfigs() override { ++applied; }
    int applied = 0;
};

// Everything happens inside the calls, with no engine step: Initialize applies twice and Run once
// more, which makes 3. Values convert between types, so true reads as "true" and 42 as 42.0, and
// an absent key yields a value object reading false or empty, not null.
TEST(DummyRemoteConfigsManager, ServesTheDefaultsAndAppliesThemTwiceAtStart) {
    engine::Engine engine{{}};
    CountingHost host;
    huebook::DummyRemoteConfigsManager manager(host);
    manager.Initialize({{"flag", true}, {"count", std::int64_t{42}}, {"name", std::string("x")}});
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_EQ(host.applied, 2);
    EXPECT_TRUE(manager.GetValue("flag")->BooleanValue());
    EXPECT_EQ(manager.GetValue("flag")->StringValue(), "true");
    EXPECT_EQ(manager.GetValue("count")->LongValue(), 42);
    EXPECT_EQ(manager.GetValue("count")->DoubleValue(), 42.0);
    EXPECT_EQ(manager.GetValue("name")->StringValue(), "x");
    EXPECT_FALSE(manager.GetValue("absent")->BooleanValue());
    EXPECT_EQ(manager.GetValue("absent")->StringValue(), "");
    manager.Run();
    EXPECT_EQ(host.applied, 3);
    EXPECT_TRUE(manager.IsFirstFetchCompleted());
    EXPECT_GT(manager.LastSuccessfulFetchTimeStamp(), 0);
}

}  // namespace
