// The save manager's cloud calls over the networked account client: against an
// endpoint that answers badly in every way, and against the development server
// going away between two uploads. Local saves stay as they were, the caller hears
// of the failure, and no log line carries the session ticket.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>  // mkdtemp

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "engine/net/web_client.h"
#include "framework/cloud_save_client.h"
#include "framework/save_manager.h"
#include "framework/saveable_manager.h"
#include "server/dev_server.h"
#include "services/http_account_service.h"
#include "tests/support/loopback_serving.h"

namespace {
namespace fs = std::filesystem;
using GameCore::SaveData;
using GameCore::SaveManager;
using huebook::services::HttpAccountService;
using namespace std::chrono_literals;

struct TempFolder {
    // mkdtemp writes the final name over the X's, so it needs a writable string and not a
    // temporary or a literal.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "huebook-cloud-http-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

class Coins : public GameCore::SaveableManager<Coins> {
public:
    int coins = 0;
    std::string SaveId() const override { return "coins"; }
    SaveData Save() override { return {{"coins", coins}}; }
    // Both a missing save and a save without the key give 0 coins.
    void LoadSaveData(bool exists, const SaveData& data) override {
        coins = exists ? engine::json::get<int>(data, "coins", 0) : 0;
    }

protected:
    void onCreate() override {
        SaveableManager::onCreate();
        InitSave();
    }
};

class Client : public GameCore::CloudSaveClient {
public:
    // Registers itself on construction, which is how the save manager comes to reach this service.
    explicit Client(HttpAccountService& service) : service_(service) { registerClient(*this); }
    bool IsCloudSaveAvailable() const override { return service_.IsClientLoggedIn(); }
    huebook::services::AccountService& accountService() override { return service_; }
    void showCloudLoadPrompt(int) override {}

private:
    HttpAccountService& service_;
};

// A game on one data folder, signed in at `base` with an email account.
class Game {
public:
    // Signs in through the given endpoint and waits for the answer. Success and failure both end
    // the wait, so a test must check signedIn() before going on. The timeout of one second is
    // shorter than the slow endpoint's delay, which turns that delay into a failed call.
    explicit Game(const std::string& base)
        : service_(engine_, {.baseUrl = base, .timeoutSeconds = 1.0}) {
        engine_.registerScene("main", [](engine::Node& root) {
            // The save manager is added before the saveable, which calls InitSave as it is
            // created.
            root.createChild("SaveManager").addComponent<SaveManager>();
            root.createChild("Coins").addComponent<Coins>();
        });
        engine_.loadSceneNow("main");
        bool answered = false;
        service_.RegisterPlayFabUser(
            {"ada@example.org", "correct horse"}, [&](const auto&) { answered = true; },
            [&](const auto&) { answered = true; });
        settle([&] { return answered; });
    }
    // Runs before the members are destroyed, while the manager still exists, and keeps the closing
    // scene from saving once more.
    ~Game() { SaveManager::Instance()->SkipSaving = true; }
    // Steps the engine so that answers can be delivered, for up to 2000 rounds of at least 2 ms,
    // some four seconds and so longer than the request timeout. It returns quietly if the
    // condition is not met in that time, so callers look at the result.
    void settle(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            engine_.step();
            std::this_thread::sleep_for(2ms);
        }
    }
    // An empty result means no answer came. It differs from false, so a test expecting false also
    // proves that the caller was told.
    std::optional<bool> cloud(bool upload) {
        std::optional<bool> result;
        auto done = [&](bool ok) { result = ok; };
        if (upload)
            SaveManager::Instance()->SaveToServer(done);
        else
            SaveManager::Instance()->LoadFromServer(done);
        settle([&] { return result.has_value(); });
        return result;
    }
    void saveCoins(int coins) {
        Coins::Instance()->coins = coins;
        SaveManager::Instance()->SaveOne(*Coins::Instance());
    }
    std::string file() {
        return engine::files::readText(temp_.path / "SaveFiles" / "coins.json").value_or("<none>");
    }
    int localVersion() { return engine_.preferences().getInt(SaveManager::SaveDataVersionKey, -1); }
    bool signedIn() const { return service_.IsClientLoggedIn(); }

private:
    // Members are destroyed in reverse order: the client and the service go before the engine they
    // use, and the folder goes last, after whatever writes into it.
    TempFolder temp_;
    engine::Engine engine_{{.dataFolder = temp_.path}};
    engine::WebClient web_{engine_};
    HttpAccountService service_;
    Client client_{service_};
};

// Logs in anybody; every other call is answered in the one wrong way asked for.
class BadEndpoint {
public:
    explicit BadEndpoint(std::string mode) : mode_(std::move(mode)) {
        server_.Post(R"(/Client/(.+))", [this](const httplib::Request& req,
                                               httplib::Response& res) {
            // Signing in has to work, or no test would get as far as the cloud calls.
            if (std::string(req.matches[1]) == "RegisterPlayFabUser")
                return res.set_content(
                    R"({"code":200,"status":"OK","data":{"PlayFabId":"P","SessionTicket":"tkt-secret-9"}})",
                    "application/json");
            if (mode_ == "slow") {
                // Holds the answer for up to 300 x 10 ms, three seconds against the client's one,
                // unless the destructor releases it earlier.
                for (int i = 0; i < 300 && !released_; ++i)
                    std::this_thread::sleep_for(10ms);
            } else if (mode_ == "http503") {
                res.status = 503;
            } else if (mode_ == "truncated") {
                // Valid up to the point where it breaks off, inside a record's text.
                res.set_content(
                    R"({"code":200,"status":"OK","data":{"Data":{"coins":{"Value":"{\"coi)",
                    "application/json");
            } else if (mode_ == "garbage") {
                res.set_content("\x1f\x8b garbage", "application/octet-stream");
            } else if (mode_ == "brokenRecord") {
                // The outer answer parses and reports success; the fault sits inside, where the
                // record's own text stops after "coins" and its colon.
                res.set_content(
                    R"({"code":200,"status":"OK","data":{"DataVersion":9,"Data":{"coins":{"Value":"{\"coins\":"}}}})",
                    "application/json");
            }
        });
        // Serving starts once the route is in place, so a request cannot arrive before its
        // handler.
        serving_.emplace(server_);
    }
    // The flag goes up first so that a waiting handler ends soon. Serving is then stopped by hand,
    // because released_ is declared after serving_ and would otherwise be destroyed while handlers
    // might still read it.
    ~BadEndpoint() {
        released_ = true;
        serving_.reset();
    }
    std::string base() const { return serving_->base(); }

private:
    std::string mode_;
    httplib::Server server_;
    std::optional<uitest::LoopbackServing> serving_;
    std::atomic<bool> released_ = false;
};

class CloudSaveOverBadAnswers : public ::testing::TestWithParam<const char*> {};

TEST_P(CloudSaveOverBadAnswers, LeaveTheLocalSaveAndItsVersionAloneAndReportFailure) {
    BadEndpoint endpoint(GetParam());
    // Capturing starts before the sign-in, so the lines logged while the ticket arrives are
    // searched too.
    engine::log::Capture log;
    Game game(endpoint.base());
    ASSERT_TRUE(game.signedIn());
    game.saveCoins(7);
    const std::string before = game.file();
    const int version = game.localVersion();
    EXPECT_EQ(game.cloud(false), false) << GetParam();
    EXPECT_EQ(game.file(), before);
    EXPECT_FALSE(SaveManager::Instance()->IsLoadingFromServer());
    EXPECT_FALSE(SaveManager::Instance()->SkipSaving);
    // This mode answers an upload with a well-formed success, so a failure cannot be expected
    // there.
    if (std::string(GetParam()) != "brokenRecord") {
        EXPECT_EQ(game.cloud(true), false) << GetParam();
    }
    EXPECT_EQ(game.localVersion(), version);
    EXPECT_TRUE(log.contains("Failed to load save data from server: "));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.text.find("tkt-secret-9"), std::string::npos) << line.text;
}

INSTANTIATE_TEST_SUITE_P(EveryWay, CloudSaveOverBadAnswers,
                         ::testing::Values("slow", "http503", "truncated", "garbage",
                                           "brokenRecord"));

TEST(CloudSaveOverHttp, AServerGoneDuringAnUploadLosesNoAnsweredSaveAndTheUploadReportsFailure) {
    TempFolder serverData;
    huebook::server::DevServerOptions options{.dataDir = serverData.path,
                                              .log = [](const std::string&) {}};
    auto server = std::make_unique<huebook::server::DevServer>(options);
    ASSERT_TRUE(server->start());
    const int port = server->port();
    // The game keeps the address it was built with, so the second server has to come back on the
    // same port.
    options.port = port;
    Game game(server->baseUrl());
    ASSERT_TRUE(game.signedIn());
    game.saveCoins(40);
    ASSERT_EQ(game.cloud(true), true);
    const int answered = game.localVersion();
    EXPECT_EQ(answered, 1);

    server.reset();  // gone before the next upload
    game.saveCoins(55);
    // The failed upload must leave the version at 1 while the local file already holds 55.
    EXPECT_EQ(game.cloud(true), false);
    EXPECT_EQ(game.localVersion(), answered);
    EXPECT_EQ(game.file(), R"({"coins":55})");

    // Back on the same data: the answered save is there, and a download brings it.
    server = std::make_unique<huebook::server::DevServer>(options);
    ASSERT_TRUE(server->start());
    // The download replaces the unsent 55 with 40, the last save the server had answered.
    ASSERT_EQ(game.cloud(false), true);
    EXPECT_EQ(game.file(), R"({"coins":40})");
    EXPECT_EQ(game.localVersion(), answered);
}

}  // namespace
