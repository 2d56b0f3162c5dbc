/*
 * Runs the web client against a real HTTP server on the loopback address, and against files in a
 * scratch folder. A request is sent from the test thread, its transfer goes on in the background,
 * and its result is delivered only while the engine steps a frame, so the tests step in bounded
 * loops until it is done. Server handlers run on other threads and share the posted data and the
 * release flag with the test. Failed, refused and cancelled requests are checked for what they
 * leave behind: state, status, callbacks, files and log lines.
 */
#include "engine/net/web_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "tests/support/loopback_serving.h"

namespace {

namespace fs = std::filesystem;
using engine::Engine;
using engine::HttpMethod;
using engine::RequestError;
using engine::RequestState;
using engine::WebClient;
using engine::WebRequest;
using namespace std::chrono_literals;

// An HTTP server on 127.0.0.1 with an ephemeral port, for the duration of a test.
class LoopbackServer {
public:
    // Registers the routes first and starts serving last, so no request can arrive while the
    // routing table is still being filled.
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Greeting", "hi");
            response.set_content("hello there", "text/plain");
        });
        server_.Post("/echo", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // Handlers run on server threads while the test reads these fields, so both are
                // written under the lock. The block ends before the answer is built, which needs
                // no lock.
                std::lock_guard lock(mutex_);
                postedBody_ = request.body;
                postedHeaders_ = {{"Content-Type", request.get_header_value("Content-Type")},
                                  {"AUTHORIZATION", request.get_header_value("AUTHORIZATION")}};
            }
            response.status = 201;
            response.set_content("got " + request.body, "application/json");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("nothing here", "text/plain");
        });
        server_.Get("/picture", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(picture(), "application/octet-stream");
        });
        // Promises more than it sends, then hangs up: a transfer that breaks off.
        server_.Get("/cut", [](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(
                100000, "application/octet-stream",
                [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // The first call, at offset 0, sends 5000 of the 100000 bytes announced. The
                    // next comes with offset 5000, and returning false ends the connection there.
                    // The client has by then seen a status of 200.
                    if (offset > 0)
                        return false;
                    std::string part(5000, 'x');
                    sink.write(part.data(), part.size());
                    return true;
                });
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            // Answers after about ten seconds at the latest (1000 waits of 10 ms), or at the next
            // wait once released_ is set. That is long enough for a test to time out or cancel
            // first.
            for (int i = 0; i < 1000 && !released_; ++i)
                std::this_thread::sleep_for(10ms);
            response.set_content("late", "text/plain");
        });
        serving_.emplace(server_);
    }

    ~LoopbackServer() {
        // Has to be set before the server stops, or a handler still sleeping in /slow would hold
        // up the shutdown for the rest of its ten seconds.
        released_ = true;
        // Stops serving while the lock, the flag and the posted fields still exist. They are
        // declared after serving_ and would otherwise be destroyed before it, under a handler that
        // may still use them.
        serving_.reset();
    }

    std::string url(const std::string& path) const { return serving_->base() + path; }

    // Bytes that are not text, so a download that mangles them shows.
    static std::string picture() {
        std::string bytes;
        // 7 and 256 share no factor, so each run of 256 bytes holds each byte value once, zero and
        // values above 127 included. A copy that stops at a zero or converts text therefore
        // differs.
        for (int i = 0; i < 70000; ++i)
            bytes += static_cast<char>((i * 7) % 256);
        return bytes;
    }

    std::string postedBody() const {
        // Returns a copy made under the lock, so the caller never holds a reference into data that
        // a handler may be writing.
        std::lock_guard lock(mutex_);
        return postedBody_;
    }
    std::map<std::string, std::string> postedHeaders() const {
        std::lock_guard lock(mutex_);
        return postedHeaders_;
    }

private:
    httplib::Server server_;
    // Optional so that it can start after the routes are registered and be ended early by the
    // destructor.
    std::optional<uitest::LoopbackServing> serving_;
    // Written by the test thread and polled by handlers on server threads, hence atomic.
    std::atomic<bool> released_{false};
    mutable std::mutex mutex_;
    std::string postedBody_;
    std::map<std::string, std::string> postedHeaders_;
};

// Steps frames until the request is done, with an upper bound so a hang fails
// the test instead of blocking it; the short sleep lets the worker get on.
bool stepUntilDone(Engine& engine, const WebRequest& request) {
    // 5000 frames with a sleep of 2 ms each give a request at least ten seconds before the
    // caller's assertion fails.
    for (int frame = 0; frame < 5000 && !request.isDone(); ++frame) {
        engine.step();
        std::this_thread::sleep_for(2ms);
    }
    return request.isDone();
}

// A fresh folder for files, removed afterwards.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        // The process id and the test name keep test processes running side by side out of each
        // other's folders.
        path = fs::temp_directory_path() /
               ("huebook-net-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run under the same name may have left, so names() starts out
        // empty.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The overload with an error code reports failure without throwing, which matters in a
        // destructor.
        fs::remove_all(path, ec);
    }
    // Lists folders as well as files, relative to the scratch folder. The order of directory
    // iteration is unspecified, so the names are sorted to compare with a fixed list.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(path))
            found.push_back(fs::relative(entry.path(), path).string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

class WebClientTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order: the client goes first, while the engine it hooks
    // into, the folder it writes to and the server it talks to still exist.
    LoopbackServer server;
    ScratchFolder scratch;
    Engine engine{{}};
    WebClient client{engine};
};

// Adds nothing to Component; it is there so that a node has something to start a routine on.
class Owner : public engine::Component {};

TEST_F(WebClientTest, GetKeepsBodyStatusAndHeadersInMemory) {
    auto request = client.get(server.url("/hello"));
    // Holds however fast the server answers, since no frame has been stepped yet.
    EXPECT_FALSE(request->isDone());
    ASSERT_TRUE(stepUntilDone(engine, *request));
    EXPECT_EQ(request->state(), RequestState::Succeeded);
    EXPECT_EQ(request->error(), RequestError::None);
    EXPECT_EQ(request->statusCode(), 200);
    EXPECT_EQ(request->text(), "hello there");
    EXPECT_EQ(request->header("x-greeting"), "hi") << "header names compare without case";
    EXPECT_EQ(request->header("content-type"), "text/plain");
    EXPECT_TRUE(request->header("absent").empty());
    EXPECT_TRUE(request->errorText().empty());
}

TEST_F(WebClientTest, PostSendsBodyAndHeaders) {
    const std::string json = R"({"m_platform":2,"email":""})";
    auto request = client.post(
        server.url("/echo"), json,
        {{"Content-Type", "application/json"}, {"AUTHORIZATION", "Basic dXNlcjpwYXNz"}});
    ASSERT_TRUE(stepUntilDone(engine, *request));
    EXPECT_TRUE(request->succeeded()) << "201 is a success at this level";
    EXPECT_EQ(request->statusCode(), 201);
    EXPECT_EQ(request->text(), "got " + json);
    EXPECT_EQ(server.postedBody(), json);
    auto headers = server.postedHeaders();
    EXPECT_EQ(headers["Content-Type"], "application/json");
    EXPECT_EQ(headers["AUTHORIZATION"], "Basic dXNlcjpwYXNz");
}

TEST_F(WebClientTest, FailuresCarryTheirKindStatusAndText) {
    struct Case {
        std::string url;
        RequestError error;
        int status;
    };
    // The status is the last one received, even when the request fails: /cut breaks off after its
    // 200, /to-file keeps the 302 of the redirect that was not followed, and a port that refuses
    // the connection gives 0.
    const Case cases[] = {
        {server.url("/missing"), RequestError::Http, 404},
        {server.url("/cut"), RequestError::Network, 200},
        {server.url("/to-file"), RequestError::Refused, 302},  // a redirect never reads a file
        {"http://127.0.0.1:1/closed", RequestError::Network, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = client.get(c.url);
        ASSERT_TRUE(stepUntilDone(engine, *request));
        EXPECT_EQ(request->state(), RequestState::Failed);
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(request->statusCode(), c.status);
        EXPECT_FALSE(request->errorText().empty());
    }
    auto missing = client.get(server.url("/missing"));
    ASSERT_TRUE(stepUntilDone(engine, *missing));
    EXPECT_EQ(missing->text(), "nothing here") << "an error answer keeps its body";
}

TEST_F(WebClientTest, NoAnswerWithinTheTimeOutFailsAsTimeout) {
    // The limit of 0.2 seconds runs out long before /slow answers, so not even a status line has
    // come and the status stays 0.
    auto request = client.send({.url = server.url("/slow"), .timeoutSeconds = 0.2});
    ASSERT_TRUE(stepUntilDone(engine, *request));
    EXPECT_EQ(request->state(), RequestState::Failed);
    EXPECT_EQ(request->error(), RequestError::Timeout);
    EXPECT_EQ(request->statusCode(), 0);
    EXPECT_TRUE(request->text().empty());
}

TEST_F(WebClientTest, RequestsCountAsUnderwayUntilDeliveredOrCancelled) {
    EXPECT_EQ(client.requestsUnderway(), 0u);
    auto answered = client.get(server.url("/hello"));
    auto cancelled = client.get(server.url("/slow"));
    // The scheme is refused, yet the request still counts until a frame delivers its failure, just
    // like one on its way to a server.
    auto refused = client.get("ftp://example.invalid/file");
    EXPECT_EQ(client.requestsUnderway(), 3u) << "counted from the moment they are sent";
    cancelled->cancel();
    // A cancelled request leaves the count at once, without waiting for a frame.
    EXPECT_EQ(client.requestsUnderway(), 2u);
    ASSERT_TRUE(stepUntilDone(engine, *answered));
    ASSERT_TRUE(stepUntilDone(engine, *refused));
    EXPECT_EQ(client.requestsUnderway(), 0u);
}

TEST_F(WebClientTest, CancelStopsAtOnceRunsNoCallbackAndLeavesNoFile) {
    int callbacks = 0;
    fs::path destination = scratch.path / "slow.bin";
    auto inMemory = client.get(server.url("/slow"), [&](WebRequest&) { ++callbacks; });
    auto toFile =
        client.download(server.url("/slow"), destination, [&](WebRequest&) { ++callbacks; });
    // Waits until the download is really being transferred, so that the cancel hits a running
    // transfer and not merely a queued one.
    for (int frame = 0; frame < 5000 && toFile->state() != RequestState::Running; ++frame) {
        engine.step();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(toFile->state(), RequestState::Running);
    inMemory->cancel();
    toFile->cancel();
    EXPECT_EQ(inMemory->state(), RequestState::Cancelled);
    EXPECT_TRUE(toFile->isDone());
    toFile->cancel();  // a second cancel is ignored

    // The worker goes on with other requests, and has dropped the cancelled ones by then.
    auto next = client.get(server.url("/hello"));
    ASSERT_TRUE(stepUntilDone(engine, *next));
    EXPECT_TRUE(next->succeeded());
    // A few more frames give a callback that was wrongly kept the chance to run before the count
    // is checked.
    engine.step(5);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(toFile->state(), RequestState::Cancelled);
    EXPECT_TRUE(scratch.names().empty()) << "no download and no temporary file";
}

TEST_F(WebClientTest, DownloadReplacesTheFileOnlyWhenItSucceeds) {
    // The folder "pictures" does not exist yet, so the download has to create it.
    fs::path destination = scratch.path / "pictures" / "cat.txt";
    auto first = client.download(server.url("/picture"), destination);
    ASSERT_TRUE(stepUntilDone(engine, *first));
    ASSERT_TRUE(first->succeeded()) << first->errorText();
    EXPECT_TRUE(first->bytes().empty()) << "the body went to the file";
    auto written = engine::files::readText(destination);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, LoopbackServer::picture());

    // Both routes fail after sending some body: /missing a short error text, /cut its first 5000
    // bytes. Neither may reach the destination. Each is tried over an existing file and under a
    // new name, as replacing and creating could fail differently.
    for (const char* path : {"/missing", "/cut"}) {
        SCOPED_TRACE(path);
        auto failed = client.download(server.url(path), destination);
        auto fresh = client.download(server.url(path), scratch.path / "fresh.txt");
        ASSERT_TRUE(stepUntilDone(engine, *failed));
        ASSERT_TRUE(stepUntilDone(engine, *fresh));
        EXPECT_EQ(failed->state(), RequestState::Failed);
        // A missing file would read as an empty optional, which does not equal the picture either,
        // so this also catches a deletion.
        EXPECT_EQ(engine::files::readText(destination), LoopbackServer::picture())
            << "the older file is intact";
        EXPECT_EQ(scratch.names(), (std::vector<std::string>{"pictures", "pictures/cat.txt"}))
            << "no new file and no temporary left";
    }
}

TEST_F(WebClientTest, FileUrlsReadLikeHttp) {
    fs::path local = scratch.path / "Pictures" / "Animals" / "a cat.txt";
    // The length is given because the text holds a zero byte: 5 + 1 + 4 = 10. Built without it,
    // the string would end after "level". The space in the file name has to survive the trip
    // through the URL.
    ASSERT_TRUE(engine::files::writeTextAtomically(local, std::string("level\0data", 10)));
    struct Case {
        std::string url;
        RequestState state;
        int status;
    };
    // A file has no HTTP status of its own, so reading one reports 200 and failing to find one
    // 404, which lets callers treat both kinds of URL alike. A folder counts as not found.
    const Case cases[] = {
        {engine::fileUrl(local), RequestState::Succeeded, 200},
        {engine::fileUrl(scratch.path / "absent.txt"), RequestState::Failed, 404},
        {engine::fileUrl(scratch.path / "Pictures"), RequestState::Failed, 404},  // a folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = client.get(c.url);
        ASSERT_TRUE(stepUntilDone(engine, *request));
        EXPECT_EQ(request->state(), c.state);
        EXPECT_EQ(request->statusCode(), c.status);
        if (c.state == RequestState::Succeeded) {
            EXPECT_EQ(request->text(), std::string("level\0data", 10));
        } else {
            EXPECT_EQ(request->error(), RequestError::Http);
            EXPECT_NE(request->errorText().find("file not found"), std::string::npos)
                << request->errorText();
        }
    }
    // A download from a file URL keeps the zero byte too.
    auto copy = client.download(engine::fileUrl(local), scratch.path / "copy.txt");
    ASSERT_TRUE(stepUntilDone(engine, *copy));
    EXPECT_EQ(engine::files::readText(scratch.path / "copy.txt"), std::string("level\0data", 10));
}

TEST_F(WebClientTest, RefusesWhatCouldEscapeItsPurposeWithALogLine) {
    engine::log::Capture log;
    fs::path local = scratch.path / "notes.txt";
    ASSERT_TRUE(engine::files::writeTextAtomically(local, "keep"));
    // Covers foreign schemes, an empty URL, a write to a file URL and malformed headers. A line
    // break inside a URL or header value would end that line of the request and begin another
    // header, and a header name may not contain a space.
    const engine::WebRequestDesc cases[] = {
        {.url = "ftp://127.0.0.1/file"},
        {.url = "gopher://127.0.0.1/"},
        {.url = "javascript:alert(1)"},
        {.url = "data:text/plain,hi"},
        {.url = ""},
        {.url = server.url("/hello\r\nX-Injected: 1")},
        {.url = engine::fileUrl(local), .method = HttpMethod::Post, .body = "overwrite"},
        {.url = server.url("/hello"), .headers = {{"AUTHORIZATION", "secret-token\r\nX: 1"}}},
        {.url = server.url("/hello"), .headers = {{"Bad Name", "v"}}},
    };
    for (const auto& desc : cases) {
        SCOPED_TRACE(desc.url);
        // The log is shared by the cases, so it is emptied to make the checks below speak for this
        // one alone.
        log.clear();
        bool called = false;
        // The table is const, and each case needs a callback bound to its own flag, so the
        // callback is set on a copy.
        engine::WebRequestDesc copy = desc;
        copy.onComplete = [&](WebRequest&) { called = true; };
        auto request = client.send(copy);
        EXPECT_FALSE(called) << "never completed inside send";
        EXPECT_TRUE(log.contains("[WebClient] Refused"));
        EXPECT_FALSE(log.contains("secret-token")) << "header values are never logged";
        // One frame is enough, as a refused request has no transfer to wait for. The callback
        // refers to a local of this pass, so it has to run before the pass ends.
        engine.step();
        EXPECT_TRUE(called);
        EXPECT_EQ(request->state(), RequestState::Failed);
        EXPECT_EQ(request->error(), RequestError::Refused);
        EXPECT_EQ(request->statusCode(), 0);
    }
    // The POST to the file URL must not have touched the file.
    EXPECT_EQ(engine::files::readText(local), "keep");
}

TEST_F(WebClientTest, CompletionRunsOnTheMainThreadDuringAFrame) {
    const auto mainThread = std::this_thread::get_id();
    // True only while step() runs, so a callback arriving from anywhere else, such as from inside
    // get(), is caught.
    bool inFrame = false;
    int calls = 0;
    auto check = [&](WebRequest& request) {
        ++calls;
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        EXPECT_TRUE(inFrame);
        EXPECT_TRUE(request.isDone()) << "the state has changed when the callback runs";
    };
    fs::path local = scratch.path / "f.txt";
    ASSERT_TRUE(engine::files::writeTextAtomically(local, "x"));
    // A server and a file are both used, since a local read could easily be completed on the spot
    // and must still wait for a frame.
    auto fromServer = client.get(server.url("/hello"), check);
    auto fromFile = client.get(engine::fileUrl(local), check);
    // Time for the worker to finish; without a frame nothing may be delivered.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fromServer->isDone());
    EXPECT_TRUE(fromServer->text().empty()) << "nothing of the answer shows before delivery";
    for (int frame = 0; frame < 5000 && calls < 2; ++frame) {
        inFrame = true;
        engine.step();
        inFrame = false;
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(calls, 2);
}

TEST_F(WebClientTest, ARoutineCanWaitForARequest) {
    auto& owner = engine.createNode("owner").addComponent<Owner>();
    std::vector<std::string> texts;
    // The captures live in the lambda object and not in the coroutine, so fetch has to outlive the
    // routine, as it does here. The url is a value parameter because the coroutine then keeps its
    // own copy after the caller's temporary is gone.
    auto fetch = [&](std::string url) -> engine::Routine {
        auto request = client.get(url);
        // The first request is awaited by testing a condition, the second through the wait made
        // for requests. Both have to resume with the text already there.
        co_await engine::waitUntil([&] { return request->isDone(); });
        texts.emplace_back(request->text());
        auto again = client.get(url);
        co_await engine::waitForRequest(again);
        texts.emplace_back(again->text());
    };
    owner.startRoutine(fetch(server.url("/hello")));
    for (int frame = 0; frame < 5000 && texts.size() < 2; ++frame) {
        engine.step();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"hello there", "hello there"}));
}

TEST(WebClient, QueuesBeyondItsLimitAndCancelsWhatIsLeftWhenDestroyed) {
    LoopbackServer server;
    Engine engine({});
    bool called = false;
    // Held outside the client's scope, so the requests can still be asked for their state after
    // the client is gone.
    std::shared_ptr<WebRequest> first, second;
    {
        // With a single transfer allowed, /slow occupies it and /hello has to stay queued behind
        // it.
        WebClient client(engine, {.maxConcurrentTransfers = 1});
        EXPECT_EQ(WebClient::currentOrNull(), &client);
        first = client.get(server.url("/slow"), [&](WebRequest&) { called = true; });
        second = client.get(server.url("/hello"), [&](WebRequest&) { called = true; });
        for (int frame = 0; frame < 5000 && first->state() != RequestState::Running; ++frame) {
            engine.step();
            std::this_thread::sleep_for(1ms);
        }
        // Also confirms that the loop ended because the transfer started, not because the frames
        // ran out.
        EXPECT_EQ(first->state(), RequestState::Running);
        EXPECT_EQ(second->state(), RequestState::Pending) << "waits for a free transfer";
    }
    EXPECT_EQ(WebClient::currentOrNull(), nullptr);
    // The running request and the queued one both end as cancelled, so a holder never waits on a
    // client that no longer exists.
    EXPECT_EQ(first->state(), RequestState::Cancelled);
    EXPECT_EQ(second->state(), RequestState::Cancelled);
    engine.step(2);  // the client's frame hook is gone with it
    EXPECT_FALSE(called);
}

TEST(WebClient, FileUrlIsAbsoluteAndPercentEncoded) {
    // The space becomes %20 and the percent sign %25, while slashes stay. Left as it was, the
    // percent sign would be read as the start of an escape.
    EXPECT_EQ(engine::fileUrl("/data/Pictures/Animals/a cat%.txt"),
              "file:///data/Pictures/Animals/a%20cat%25.txt");
    // A relative path is resolved against the current folder before it is encoded.
    EXPECT_EQ(engine::fileUrl("relative.txt"),
              engine::fileUrl(fs::current_path() / "relative.txt"));
}

}  // namespace
