#pragma once
// The engine's web client: sends requests off the main thread and hands their
// answers back on it.
//
//   auto request = engine::WebClient::current().send({
//       .url = endpoint,
//       .method = engine::HttpMethod::Post,
//       .body = json,
//       .headers = {{"Content-Type", "application/json"}},
//   });
//   co_await engine::waitForRequest(request);
//
// One client per engine. Transfers run on one worker thread of its own;
// answers, callbacks and state changes are delivered by a frame hook on the
// main thread, never inside send() and never on the worker. A request the
// client refuses (see RequestError::Refused) is logged and fails in the next
// frame like any other. The client keeps a request alive until it is done, so
// a caller may drop its pointer and still get the callback.
//
// Destroy the client before its engine. Destroying it cancels whatever has not
// been delivered yet; no callback runs after that.
//
// Main-thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/web_request.h"

namespace engine {

class Engine;
namespace detail {
struct WebOutcome;
}

struct WebClientDesc {
    // Transfers on the wire at once; more wait, Pending, in order.
    int maxConcurrentTransfers = 4;
    std::string userAgent = "Huebook";
};

class WebClient {
public:
    explicit WebClient(Engine& engine, const WebClientDesc& desc = {});
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The client of this process; asserts there is one.
    static WebClient& current();
    static WebClient* currentOrNull();

    // Sends a request; never null.
    std::shared_ptr<WebRequest> send(WebRequestDesc desc);
    // A GET whose answer is kept in memory.
    std::shared_ptr<WebRequest> get(std::string url,
                                    std::function<void(WebRequest&)> onComplete = {});
    // A POST of the body with the given headers.
    std::shared_ptr<WebRequest> post(std::string url, std::string body,
                                     std::vector<HttpHeader> headers,
                                     std::function<void(WebRequest&)> onComplete = {});
    // A GET streamed to a file; see WebRequestDesc::destination.
    std::shared_ptr<WebRequest> download(std::string url, std::filesystem::path destination,
                                         std::function<void(WebRequest&)> onComplete = {});

    // Requests sent whose answer has not been delivered yet (waiting, on the
    // wire, or finished but not handed back); tests settle on zero.
    std::size_t requestsUnderway();

private:
    void deliver();
    void forgetDelivered();
    void complete(detail::WebOutcome& outcome);

    Engine& engine_;
    std::shared_ptr<detail::WebWorker> worker_;
    std::vector<detail::WebOutcome> refused_;  // delivered in the next frame
    std::vector<std::weak_ptr<WebRequest>> underway_;
    std::uint64_t nextId_ = 1;
    int frameHookId_ = 0;
};

}  // namespace engine
