#pragma once
// One web request: what to fetch or send, and, once it has finished, what came back.
//
// A request is made and sent by the WebClient (web_client.h) and shared between
// the caller and the client's worker until it finishes. Everything a caller
// reads here is main-thread only and changes only on the main thread, in the
// client's frame hook: the state moves from Pending (queued) to Running (on the
// wire) and then to Succeeded or Failed in the same frame as the completion
// callback runs, before any component or routine of that frame. Until then the
// answer reads as empty. Cancelled is set at once by cancel().
//
// Success means a complete answer with a status below 400; a "file://" URL that
// reads answers 200. An answer of 400 or above, or a missing file, is a failure
// that still carries its status, headers and (in memory) its body.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class WebClient;
class WebRequest;
namespace detail {
class WebWorker;
}  // namespace detail

enum class HttpMethod { Get, Post };

struct HttpHeader {
    std::string name;
    std::string value;
};

enum class RequestState { Pending, Running, Succeeded, Failed, Cancelled };

// Why a request failed; None until it has.
enum class RequestError {
    None,
    Refused,  // never sent: a scheme other than http, https and file, or a malformed URL or header
    Network,  // no complete answer: no connection, name or TLS failure, broken transfer, offline
    Timeout,  // no complete answer within the request's time-out
    Http,     // an answer with status 400 or above; a "file://" URL that names no file (404)
    Write,    // the answer could not be stored at the destination file
};

struct WebRequestDesc {
    std::string url;  // http://, https:// or file://
    HttpMethod method = HttpMethod::Get;
    std::string body;  // sent as it is with Post
    std::vector<HttpHeader> headers;
    // Limit on the whole transfer in seconds; 0 waits for as long as it takes.
    double timeoutSeconds = 30.0;
    // Empty keeps the answer in memory; otherwise it is streamed to a temporary
    // file beside this path and renamed over it only on success, so a failure
    // leaves an older file as it was. Parent folders are created.
    std::filesystem::path destination;
    // Runs on the main thread when the request succeeds or fails, never for a
    // cancelled one. Guard captured objects with Ref; do not capture the
    // request's own pointer (it would keep itself alive).
    std::function<void(WebRequest&)> onComplete;
};

class WebRequest {
    struct Key {};

public:
    WebRequest(Key, WebRequestDesc desc, std::uint64_t id);
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    RequestState state() const { return state_.load(); }
    // True once it has succeeded, failed or been cancelled: nothing more will change.
    bool isDone() const;
    bool succeeded() const { return state() == RequestState::Succeeded; }
    RequestError error() const { return error_; }
    // Why it failed, for the log; empty on success.
    const std::string& errorText() const { return errorText_; }
    // The HTTP status of the answer (200 for a file read); 0 when none came.
    int statusCode() const { return statusCode_; }
    // The answer's body when it was kept in memory; empty for a download to a file.
    std::span<const std::uint8_t> bytes() const { return body_; }
    std::string_view text() const;
    // The first answer header of that name, compared without case; empty when absent.
    std::string_view header(std::string_view name) const;
    const std::vector<HttpHeader>& headers() const { return headers_; }

    const std::string& url() const { return desc_.url; }
    const std::filesystem::path& destination() const { return desc_.destination; }
    std::uint64_t id() const { return id_; }

    // Stops a pending or running request at once: the state reads Cancelled, no
    // callback runs and a download leaves no file of its own. Ignored once done.
    void cancel();

private:
    friend class WebClient;
    friend class detail::WebWorker;

    // Written by the worker only through the atomics; fixed while in flight.
    WebRequestDesc desc_;
    std::uint64_t id_;
    std::atomic<RequestState> state_{RequestState::Pending};
    std::atomic<bool> cancelRequested_{false};
    std::weak_ptr<detail::WebWorker> worker_;

    // Filled on the main thread when the answer is delivered.
    RequestError error_ = RequestError::None;
    std::string errorText_;
    int statusCode_ = 0;
    std::vector<std::uint8_t> body_;
    std::vector<HttpHeader> headers_;
};

// A routine's wait for a request to finish, in any way:
//   co_await engine::waitForRequest(request);
inline detail::WaitAwaiter waitForRequest(std::shared_ptr<const WebRequest> request) {
    return waitUntil([request = std::move(request)] { return !request || request->isDone(); });
}

// The "file://" URL of a local path, made absolute and percent-encoded.
std::string fileUrl(const std::filesystem::path& path);

}  // namespace engine
