/*
 * Checks HttpAccountService against a development server on the loopback address and against an
 * endpoint that answers wrongly on purpose. Calls are asynchronous: each takes a success and a
 * failure callback, an Answer records which of them ran and how often, and frames have to be
 * stepped until one has. A Machine bundles an engine, a web client and a service, so two Machines
 * on one server act as two devices. Besides results, the tests check that a call is answered once
 * and that passwords and tickets stay out of the log.
 */
#include "services/http_account_service.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>  // mkdtemp

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log_capture.h"
#include "engine/net/web_client.h"
#include "server/dev_server.h"
#include "tests/support/loopback_serving.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook::services;
using namespace std::chrono_literals;

// A uniquely named folder that lives as long as the object and is then deleted with its contents.
struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "huebook-http-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
};

const fs::path kAssets = HUEBOOK_TEST_ASSETS;

// Records the outcome of one call. The callbacks hold a pointer to this object, so it must neither
// move nor go out of scope while the call can still be answered. Both callbacks raise the same
// counter, so a call that reports twice or in both ways shows as 2.
template <class Result>
struct Answer {
    std::optional<Result> result;
    std::optional<AccountError> error;
    int calls = 0;
    ResultCallback<Result> ok() {
        return [this](const Result& r) {
            result = r;
            ++calls;
        };
    }
    ErrorCallback failed() {
        return [this](const AccountError& e) {
            error = e;
            ++calls;
        };
    }
    bool answered() const { return calls > 0; }
};

// An engine with a web client, and a way to run frames until an answer came.
class Machine {
public:
    explicit Machine(const std::string& baseUrl, double timeout = 10.0)
        : service(engine, {.baseUrl = baseUrl, .timeoutSeconds = timeout}) {
        service.setTitleId("huebook");
    }
    template <class A>
    void settle(const A& answer) {
        // Gives up after 2000 rounds of at least 2 ms, so about four seconds at the earliest, and
        // then leaves the answer empty for the caller's checks to catch. The sleep gives the
        // network time between frames. A request timeout has to be shorter than this wait to be
        // seen.
        for (int i = 0; i < 2000 && !answer.answered(); ++i) {
            engine.step();
            std::this_thread::sleep_for(2ms);
        }
        engine.step(2);  // a second answer would come now
    }
    // Registers or signs in, waits for the answer and returns the player id. A failure is reported
    // with the service's own error text and gives an empty id.
    std::string signIn(bool registerFirst, const std::string& email, const std::string& password) {
        Answer<LoginResult> login;
        if (registerFirst)
            service.RegisterPlayFabUser({email, password}, login.ok(), login.failed());
        else
            service.LoginWithEmailAddress({email, password}, login.ok(), login.failed());
        settle(login);
        EXPECT_TRUE(login.result) << (login.error ? login.error->GenerateErrorReport() : "");
        return login.result ? login.result->PlayFabId : std::string();
    }

    // The order of these members matters: the client and the service are built on the engine, so
    // it comes first and is destroyed last.
    engine::Engine engine{{}};
    engine::WebClient client{engine};
    HttpAccountService service;
};

class HttpAccountServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        huebook::server::DevServerOptions options;
        options.dataDir = data_.path;
        options.titleDataFile = kAssets / "Service" / "TitleData.json";
        options.contentDir = kAssets / "ContentStore";
        options.log = [](const std::string&) {};
        server_ = std::make_unique<huebook::server::DevServer>(options);
        ASSERT_TRUE(server_->start());
    }
    std::string base() const { return server_->baseUrl(); }

    TempFolder data_;
    std::unique_ptr<huebook::server::DevServer> server_;
};

TEST_F(HttpAccountServiceTest, ACallAfterTheWebClientIsGoneFailsAsUnreachableInsteadOfCrashing) {
    engine::Engine engine{{}};
    HttpAccountService service(engine, {.baseUrl = base()});
    Answer<LoginResult> login;
    {
        // The client comes after the service, which therefore has to find it when a call is made.
        // The inner scope ends the client while service and engine live on; a Machine could not do
        // that, hence the loop by hand.
        engine::WebClient client(engine);
        service.RegisterPlayFabUser({"ada@example.org", "correct horse"}, login.ok(),
                                    login.failed());
        for (int i = 0; i < 2000 && !login.answered(); ++i) {
            engine.step();
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(login.result);
    }
    Answer<GetUserDataResult> read;
    service.GetUserData({}, read.ok(), read.failed());
    // No network is involved in this failure, so two frames are enough to deliver it.
    engine.step(2);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->ErrorMessage, "the account service cannot be reached");
    EXPECT_EQ(read.calls, 1);
}

TEST_F(HttpAccountServiceTest, AnEmailAccountIsTheSamePlayerOnEveryMachineAndSeesItsData) {
    Machine first(base());
    std::string id = first.signIn(true, "ada@example.org", "correct horse");
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(first.service.IsClientLoggedIn());
    Answer<UpdateUserDataResult> update;
    first.service.UpdateUserData({.Data = {{"coins", "250"}}}, update.ok(), update.failed());
    first.settle(update);
    ASSERT_TRUE(update.result);
    EXPECT_EQ(update.result->DataVersion, 1u);

    // The second machine shares nothing with the first but the server, so the id and the coins can
    // only come from there.
    Machine second(base());
    EXPECT_EQ(second.signIn(false, "ada@example.org", "correct horse"), id);
    Answer<GetUserDataResult> read;
    second.service.GetUserData({}, read.ok(), read.failed());
    second.settle(read);
    ASSERT_TRUE(read.result);
    EXPECT_EQ(read.result->DataVersion, 1u);
    EXPECT_EQ(read.result->Data.at("coins").Value, "250");
    EXPECT_EQ(read.calls, 1);

    // Only the local session is dropped; the account stays on the server, and signing in finds the
    // same player.
    second.service.ForgetAllCredentials();
    EXPECT_FALSE(second.service.IsClientLoggedIn());
    EXPECT_EQ(second.signIn(false, "ada@example.org", "correct horse"), id);
}

TEST_F(HttpAccountServiceTest, TitleDataComesInTheServicesOrderAndContentHasAnAddress) {
    Machine machine(base());
    machine.signIn(true, "ada@example.org", "correct horse");
    Answer<GetTitleDataResult> title;
    machine.service.GetTitleData({}, title.ok(), title.failed());
    machine.settle(title);
    ASSERT_TRUE(title.result);
    std::ifstream in(kAssets / "Service" / "TitleData.json");
    // This type keeps the order of the file, while a plain json object would sort its keys. The
    // result is a list of pairs and is compared position by position.
    auto shipped = engine::json::OrderedJson::parse(in);
    ASSERT_EQ(title.result->Data.size(), shipped.size());
    std::size_t i = 0;
    for (auto& [key, value] : shipped.items()) {
        EXPECT_EQ(title.result->Data[i].first, key);
        // The index moves on only here, after both the key and the value of the same position were
        // compared.
        EXPECT_EQ(title.result->Data[i++].second, value.get<std::string>());
    }

    Answer<GetContentDownloadUrlResult> url;
    machine.service.GetContentDownloadUrl({.Key = "Pictures/GreenRevolution/cacuts_01.txt"},
                                          url.ok(), url.failed());
    machine.settle(url);
    ASSERT_TRUE(url.result);
    // An Answer also serves for a plain download, so that settle can wait for it. A failed request
    // stores -1, which is no possible file size.
    Answer<int> fetched;
    auto request = machine.client.get(url.result->URL, [&](engine::WebRequest& r) {
        fetched.result = r.succeeded() ? static_cast<int>(r.bytes().size()) : -1;
        fetched.calls++;
    });
    machine.settle(fetched);
    EXPECT_EQ(fetched.result,
              static_cast<int>(
                  fs::file_size(kAssets / "ContentStore/Pictures/GreenRevolution/cacuts_01.txt")));
}

TEST_F(HttpAccountServiceTest, SignInFailuresAreNamedAndKeepNoSession) {
    Machine machine(base());
    machine.signIn(true, "ada@example.org", "correct horse");
    // Registering also signs in, so the session is dropped first; otherwise the checks below that
    // nobody is signed in would fail.
    machine.service.ForgetAllCredentials();
    struct Case {
        bool registering;
        const char* email;
        const char* password;
        const char* error;
    } cases[] = {
        {false, "ada@example.org", "wrong horse", "InvalidEmailOrPassword"},
        {false, "bob@example.org", "correct horse", "AccountNotFound"},
        {true, "ada@example.org", "another horse", "EmailAddressNotAvailable"},
        {true, "bob@example.org", "short", "InvalidPassword"},
    };
    engine::log::Capture log;
    for (const auto& test : cases) {
        Answer<LoginResult> login;
        if (test.registering)
            machine.service.RegisterPlayFabUser({test.email, test.password}, login.ok(),
                                                login.failed());
        else
            machine.service.LoginWithEmailAddress({test.email, test.password}, login.ok(),
                                                  login.failed());
        machine.settle(login);
        ASSERT_TRUE(login.error) << test.email;
        EXPECT_EQ(login.error->Error, test.error);
        EXPECT_FALSE(login.error->ErrorMessage.empty());
        EXPECT_EQ(login.calls, 1);
        // Checked after each case, because a refused registration must leave no session any more
        // than a refused sign-in.
        EXPECT_FALSE(machine.service.IsClientLoggedIn());
    }
    for (const auto& line : log.lines())
        for (const auto& test : cases)
            EXPECT_EQ(line.text.find(test.password), std::string::npos) << line.text;
}

TEST_F(HttpAccountServiceTest, CallsForAPlayerFailWithoutASessionOnALaterFrame) {
    Machine machine(base());
    Answer<GetUserDataResult> read;
    machine.service.GetUserData({}, read.ok(), read.failed());
    // Even a failure known at once is not reported inside the call, so the caller's code after it
    // runs before the callback.
    EXPECT_FALSE(read.answered());
    machine.settle(read);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->Error, "NotAuthenticated");
    // Without a session there is nothing to send, and no request is left running.
    EXPECT_EQ(machine.client.requestsUnderway(), 0u);
}

// An endpoint that answers every call in one wrong way.
class MisbehavingEndpoint {
public:
    explicit MisbehavingEndpoint(std::string mode) : mode_(std::move(mode)) {
        server_.Post(R"(/Client/(.+))", [this](const httplib::Request& req,
                                               httplib::Response& res) {
            lastTicket_ = req.get_header_value("X-Authorization");
            // Signing in works in every mode, because the later calls need a session before they
            // can reach the faulty answers.
            if (std::string(req.matches[1]) == "LoginWithEmailAddress") {
                res.set_content(
                    R"({"code":200,"status":"OK","data":{"PlayFabId":"ABC","SessionTicket":"ticket-secret-123"}})",
                    "application/json");
                return;
            }
            if (mode_ == "slow") {
                // Waits up to 300 * 10 ms = 3 s, well beyond the 0.5 s timeout the test sets,
                // unless released_ ends it sooner.
                for (int i = 0; i < 300 && !released_; ++i)
                    std::this_thread::sleep_for(10ms);
                res.set_content("{}", "application/json");
            } else if (mode_ == "http500") {
                res.status = 500;
                res.set_content("<html>Internal error</html>", "text/html");
            } else if (mode_ == "truncated") {
                res.set_content(R"({"code":200,"status":"OK","data":{"DataVers)",
                                "application/json");
            } else if (mode_ == "garbage") {
                // The length is given because the text contains zero bytes, at which a plain C
                // string would end.
                res.set_content(std::string("\x89PNG\r\n\x1a\n\0\0garbage", 16),
                                "application/octet-stream");
            } else if (mode_ == "wrongShape") {
                // Valid JSON of the expected outline but with wrong types: a word for the version
                // and a list where the records belong.
                res.set_content(
                    R"({"code":200,"status":"OK","data":{"DataVersion":"seven","Data":[1,2]}})",
                    "application/json");
            }
        });
        // Serving starts only now, after the handler has been installed.
        serving_.emplace(server_);
    }
    ~MisbehavingEndpoint() {
        // Has to be set before serving stops, so that a slow handler leaves its wait early and
        // does not hold up the shutdown.
        released_ = true;
        serving_.reset();
    }
    std::string base() const { return serving_->base(); }

private:
    std::string mode_;
    httplib::Server server_;
    std::optional<uitest::LoopbackServing> serving_;
    std::atomic<bool> released_ = false;
    std::string lastTicket_;
};

class HttpAccountServiceFaults : public ::testing::TestWithParam<const char*> {};

TEST_P(HttpAccountServiceFaults, AWrongAnswerIsAFailureThatNamesNoSecret) {
    MisbehavingEndpoint endpoint(GetParam());
    engine::log::Capture log;
    // The timeout of 0.5 s makes the slow mode fail long before settle gives up.
    Machine machine(endpoint.base(), 0.5);
    ASSERT_EQ(machine.signIn(false, "ada@example.org", "pass-secret-456"), "ABC");
    Answer<UpdateUserDataResult> update;
    machine.service.UpdateUserData({.Data = {{"coins", "1"}}}, update.ok(), update.failed());
    machine.settle(update);
    Answer<GetUserDataResult> read;
    machine.service.GetUserData({}, read.ok(), read.failed());
    machine.settle(read);
    for (auto* error : {&update.error, &read.error}) {
        ASSERT_TRUE(*error) << GetParam();
        EXPECT_FALSE((*error)->ErrorMessage.empty());
    }
    EXPECT_FALSE(update.result);
    EXPECT_FALSE(read.result);
    // One answer for each of the two calls: a timeout must not be followed by a second report.
    EXPECT_EQ(update.calls + read.calls, 2);
    EXPECT_TRUE(log.contains("[HttpAccountService]"));
    // The password was sent and the ticket received before the faults began, so the service has
    // handled both by the time it logs the errors.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("ticket-secret-123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("pass-secret-456"), std::string::npos) << line.text;
    }
}

// Each name must match a branch of the endpoint's handler; the test runs once for each.
INSTANTIATE_TEST_SUITE_P(EveryWay, HttpAccountServiceFaults,
                         ::testing::Values("slow", "http500", "truncated", "garbage",
                                           "wrongShape"));

TEST(HttpAccountService, NoServerAtTheAddressIsAFailureToReachIt) {
    // Port 1 of the loopback address: nothing listens there, the connection is refused.
    Machine machine("http://127.0.0.1:1");
    Answer<LoginResult> login;
    machine.service.LoginWithEmailAddress({"ada@example.org", "x"}, login.ok(), login.failed());
    machine.settle(login);
    ASSERT_TRUE(login.error);
    EXPECT_EQ(login.error->ErrorMessage, "the account service cannot be reached");
    EXPECT_FALSE(machine.service.IsClientLoggedIn());
}

TEST_F(HttpAccountServiceTest, AServiceDestroyedWithACallUnderWayCallsNothing) {
    // Declared outside the block, so that the target of the callbacks outlives the machine and
    // both services.
    Answer<LoginResult> login;
    {
        Machine machine(base());
        machine.service.LoginWithEmailAddress({"ada@example.org", "x"}, login.ok(), login.failed());
        // Made on the heap, so that it can be deleted at a chosen moment, right after its request
        // has been started.
        auto* service = new HttpAccountService(machine.engine, {.baseUrl = base()});
        service->RegisterPlayFabUser({"ada@example.org", "correct horse"}, login.ok(),
                                     login.failed());
        delete service;
        machine.engine.step();
        // Leaves time for the responses to arrive; the frames after it would then run a callback
        // of the deleted service if one were still attached.
        std::this_thread::sleep_for(50ms);
        machine.engine.step(3);
        EXPECT_EQ(login.calls, 1);  // only the living service's answer
    }
}

}  // namespace
