// The web client on libcurl. Sections:
//   - checks made on the main thread before a request is sent
//   - the worker: one thread driving a curl multi handle
//   - the client: sending, and delivery in the frame hook
//
// Ownership across the thread line: a request's description is fixed once it
// is sent; the worker fills a WebResult of its own and hands it over under the
// worker's lock; the main thread copies it into the request. So a caller never
// reads a field the worker is writing.

#include "engine/net/web_client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/reachability.h"

namespace engine {
namespace fs = std::filesystem;

namespace detail {

// How a request ended, before the request itself knows it. The worker fills one per transfer and
// refusalOf makes one for a request that is never sent; complete() moves either into the request.
struct WebResult {
    RequestError error = RequestError::None;
    std::string errorText;
    int statusCode = 0;
    std::vector<std::uint8_t> body;
    std::vector<HttpHeader> headers;
};

// Holds a strong reference, so a request whose caller dropped it still lives until its completion
// has run on the main thread.
struct WebOutcome {
    std::shared_ptr<WebRequest> request;
    WebResult result;
};

}  // namespace detail

namespace {

WebClient* currentClient = nullptr;
// Makes curl's global setup run once per process, however many clients come and go after one
// another.
std::once_flag curlInitialised;

std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string schemeOf(std::string_view url) {
    auto end = url.find("://");
    return end == std::string_view::npos ? std::string() : lowercase(url.substr(0, end));
}

// The URL for a log line: no query, fragment or user name, which may carry
// tokens or credentials, and no control characters.
std::string describeUrl(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    std::string out(url);
    if (auto start = out.find("://"); start != std::string::npos) {
        start += 3;
        auto at = out.find('@', start);
        auto slash = out.find('/', start);
        if (at != std::string::npos && (slash == std::string::npos || at < slash))
            out.erase(start, at + 1 - start);
    }
    if (out.size() > 200)
        out = out.substr(0, 200) + "...";
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return out;
}

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Accepts the characters HTTP allows in a token. The empty name needs its own test because all_of
// is true for an empty range.
bool isHeaderName(std::string_view name) {
    static constexpr std::string_view kTokenPunctuation = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               kTokenPunctuation.find(c) != std::string_view::npos;
    });
}

// Line ends are stripped only at the back, where curl's header lines carry them. The result is a
// view into text and lives no longer than it does.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// --- Checks before sending ---------------------------------------------------

// Why the request must not be sent, as the failure it ends in; nothing when it may go.
// URLs and headers may come from downloaded data, so nothing reaches curl that
// could pick another protocol or smuggle a header line.
std::optional<detail::WebResult> refusalOf(const WebRequestDesc& desc) {
    auto refuse = [](std::string why) {
        return detail::WebResult{.error = RequestError::Refused, .errorText = std::move(why)};
    };
    if (desc.url.empty())
        return refuse("the URL is empty");
    if (hasControlCharacter(desc.url))
        return refuse("the URL contains control characters");
    std::string scheme = schemeOf(desc.url);
    // The scheme is caller data too, so it passes through describeUrl, which limits its length
    // before it reaches the message.
    if (scheme != "http" && scheme != "https" && scheme != "file")
        return refuse(str("the scheme \"", describeUrl(scheme), "\" is not allowed (only http, ",
                          "https and file)"));
    if (scheme == "file" && desc.method != HttpMethod::Get)
        return refuse("a file URL can only be read");
    // The search set below is given its length of 3 so that the NUL counts as one of its
    // characters; a plain literal would end before it.
    for (const auto& header : desc.headers) {
        if (!isHeaderName(header.name))
            return refuse(str("the header name \"", describeUrl(header.name), "\" is not valid"));
        // The value is not repeated here: it may be a credential.
        if (header.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return refuse(str("the value of header \"", header.name, "\" contains a line break"));
    }
    // Tested last, so a malformed request is reported as Refused even while offline is forced.
    // File URLs need no network and pass.
    if (scheme != "file" && isForcedOffline())
        return detail::WebResult{.error = RequestError::Network, .errorText = "offline (forced)"};
    return std::nullopt;
}

}  // namespace

// --- The worker ----------------------------------------------------------------

namespace detail {

// One request in progress. curl keeps raw pointers to this object and to its error buffer, so it
// must not move while the easy handle lives; active_ therefore holds it by unique_ptr, and growing
// or erasing from that vector leaves its address alone.
struct WebTransfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool isFile = false;
    // Non-null only while the temporary is open. onBody uses it to choose between disk and memory,
    // and release() takes it as the sign that a partial file must be deleted.
    std::FILE* file = nullptr;
    fs::path temporary;
    std::string writeError;
    WebResult result;
};

// Runs transfers on a thread of its own. Requests enter through incoming_, wait in waiting_,
// occupy a slot in active_ and leave through finished_, or through abandoned_ when the thread is
// stopped. Only the two ends and the stop flag are shared under the mutex; the stages between
// belong to the thread, which is why curl and disk work run without the lock.
class WebWorker {
public:
    explicit WebWorker(const WebClientDesc& desc)
        : userAgent_(desc.userAgent),
          maxActive_(static_cast<std::size_t>(std::max(1, desc.maxConcurrentTransfers))),
          multi_(curl_multi_init()) {
        assert(multi_ && "curl_multi_init failed; is libcurl usable in this process?");
        // Started in the body, once every member is constructed, because run() uses the mutex, the
        // lists and the multi handle at once.
        thread_ = std::thread([this] { run(); });
    }

    // The multi handle may go only after the thread has ended and its easy handles have been
    // removed, and stop() sees to both. The client has normally called it already; a second call
    // finds nothing to join and empty lists.
    ~WebWorker() {
        stop();
        curl_multi_cleanup(multi_);
    }

    void enqueue(std::shared_ptr<WebRequest> request) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(request));
        }
        wake();
    }

    // The one multi call curl allows from another thread during a poll. A wakeup that arrives
    // before the poll begins is not lost: that poll returns at once.
    void wake() { curl_multi_wakeup(multi_); }

    // Swaps the whole list out, so the lock is held only briefly and outcomes stay in the order
    // they finished.
    std::vector<WebOutcome> takeFinished() {
        std::lock_guard lock(mutex_);
        return std::exchange(finished_, {});
    }

    // Ends the thread; returns every request it still held, none of them delivered.
    std::vector<std::shared_ptr<WebRequest>> stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        if (thread_.joinable())
            thread_.join();
        // The join makes this thread the sole user of every list, so no lock is needed from here
        // on. Finished but undelivered requests count as left over too, and their results are
        // discarded.
        std::vector<std::shared_ptr<WebRequest>> left = std::move(abandoned_);
        abandoned_.clear();
        for (auto& request : incoming_)
            left.push_back(std::move(request));
        incoming_.clear();
        for (auto& outcome : finished_)
            left.push_back(std::move(outcome.request));
        finished_.clear();
        return left;
    }

private:
    // Each pass takes in new requests, drops cancelled ones, fills free slots, lets curl work,
    // collects what is done and then sleeps. The stop flag is read once per pass, so a stop takes
    // effect when the current pass is over.
    void run() {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    break;
                for (auto& request : incoming_)
                    waiting_.push_back(std::move(request));
                incoming_.clear();
            }
            // Cancelled requests leave without an outcome: cancel() has already set their final
            // state on the main thread.
            std::erase_if(waiting_, [](const auto& request) { return isCancelled(*request); });
            std::erase_if(active_, [this](const auto& transfer) {
                if (!isCancelled(*transfer->request))
                    return false;
                // Must come before the erase, since it detaches the easy handle that points into
                // this transfer.
                release(*transfer);
                return true;
            });
            // begin() may end a request early without taking a slot, so the size is tested again
            // on every turn instead of counting free slots beforehand.
            while (!waiting_.empty() && active_.size() < maxActive_) {
                auto request = std::move(waiting_.front());
                waiting_.pop_front();
                begin(std::move(request));
            }

            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                auto found = std::find_if(active_.begin(), active_.end(), [&](const auto& t) {
                    return t->easy == message->easy_handle;
                });
                if (found == active_.end())
                    continue;
                // The result code is copied as an argument because finish() removes the easy
                // handle, after which curl's message is no longer valid.
                finish(**found, message->data.result);
                active_.erase(found);
            }
            if (!waiting_.empty() && active_.size() < maxActive_)
                continue;  // free slots: start the next ones before sleeping
            // Sleeps until a socket is ready, wake() is called or 1000 ms have passed; curl
            // shortens the wait when one of its own timers is due earlier.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Nothing is cancelled here, because that would destroy completion callbacks on this
        // thread. The requests are handed back through stop(), and the client cancels them on the
        // main thread.
        for (auto& transfer : active_) {
            abandoned_.push_back(transfer->request);
            release(*transfer);
        }
        active_.clear();
        for (auto& request : waiting_)
            abandoned_.push_back(std::move(request));
        waiting_.clear();
    }

    static bool isCancelled(const WebRequest& request) { return request.cancelRequested_.load(); }

    // Every path ends in one of two places: active_, or finished_ by way of endEarly. A request is
    // thus never lost between the lists.
    void begin(std::shared_ptr<WebRequest> request) {
        auto transfer = std::make_unique<WebTransfer>();
        transfer->request = std::move(request);
        const WebRequestDesc& desc = transfer->request->desc_;
        transfer->isFile = schemeOf(desc.url) == "file";

        if (transfer->isFile) {
            // Checked before the destination is touched, so a missing source creates no folder or
            // temporary. It ends as an Http error with status 404, as a missing page on a server
            // would.
            if (auto why = missingFileReason(desc.url)) {
                transfer->result.statusCode = 404;
                return endEarly(*transfer, RequestError::Http, std::move(*why));
            }
        }
        if (!desc.destination.empty()) {
            std::error_code ec;
            // The error code is not examined: if the folder could not be made, opening the
            // temporary fails next and gives the reason.
            if (desc.destination.has_parent_path())
                fs::create_directories(desc.destination.parent_path(), ec);
            // One temporary per request, so two downloads to one place never share it.
            transfer->temporary = desc.destination;
            // Request 7 for "a.zip" writes "a.zip.7.part". It lies in the destination's own
            // folder, which lets the later rename replace the file without copying.
            transfer->temporary += str(".", transfer->request->id_, ".part");
            transfer->file = std::fopen(transfer->temporary.c_str(), "wb");
            if (!transfer->file) {
                return endEarly(*transfer, RequestError::Write,
                                str("could not create ", transfer->temporary.string(), ": ",
                                    std::strerror(errno)));
            }
        }
        transfer->easy = curl_easy_init();
        if (!transfer->easy)
            return endEarly(*transfer, RequestError::Network, "could not start a transfer");
        configure(*transfer);
        curl_multi_add_handle(multi_, transfer->easy);
        // Exchanged only if still Pending: the main thread may have cancelled in the meantime, and
        // a plain store would turn Cancelled back into Running.
        auto expected = RequestState::Pending;
        transfer->request->state_.compare_exchange_strong(expected, RequestState::Running);
        active_.push_back(std::move(transfer));
    }

    void configure(WebTransfer& transfer) {
        const WebRequestDesc& desc = transfer.request->desc_;
        CURL* easy = transfer.easy;
        curl_easy_setopt(easy, CURLOPT_URL, desc.url.c_str());
        // Checked before sending too; this is the backstop inside curl. A
        // redirect never leads to a local file.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        // Keeps curl from using signals for timeouts, which would affect the whole process and do
        // not suit a transfer run on a second thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent_.c_str());
        // curl writes its detailed message here during the transfer, and finish() reads it. It
        // stays empty when curl has nothing to add.
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebWorker::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebWorker::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        if (desc.timeoutSeconds > 0) {
            // The cap keeps the value within a 32-bit long. A timeout of 0.0004 s comes to 0.4 ms
            // and truncates to 0, which curl reads as no limit, so at least 1 is passed. Zero or
            // negative seconds leave the option unset.
            double ms = std::min(desc.timeoutSeconds * 1000.0, 2.0e9);
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(ms)));
        }
        if (desc.method == HttpMethod::Post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // curl keeps this pointer without copying, so the body must stay unchanged until
            // release(); the transfer's reference to the request keeps it alive. The explicit size
            // lets a body contain NUL bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, desc.body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(desc.body.size()));
        }
        bool expectGiven = false;
        for (const auto& header : desc.headers) {
            expectGiven = expectGiven || lowercase(header.name) == "expect";
            // "Name;" is how curl sends a header with an empty value.
            std::string line =
                header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
            // The line itself is copied, so the local string may go. The list is not copied by
            // curl and has to outlive the easy handle.
            transfer.headers = curl_slist_append(transfer.headers, line.c_str());
        }
        // No "Expect: 100-continue" round trip before larger bodies.
        if (!expectGiven)
            transfer.headers = curl_slist_append(transfer.headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    }

    // Why a file URL names no readable file; curl would read a folder as an empty file.
    static std::optional<std::string> missingFileReason(const std::string& url) {
        CURLU* parsed = curl_url();
        char* decoded = nullptr;
        std::optional<std::string> path;
        if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PATH, &decoded, CURLU_URLDECODE) == CURLUE_OK && decoded)
            path = decoded;
        curl_free(decoded);
        curl_url_cleanup(parsed);
        if (!path)
            return str("not a valid file URL: ", describeUrl(url));
        std::error_code ec;
        // The error_code form does not throw; a path that cannot be examined, for instance for
        // lack of permission, counts as not found.
        if (!fs::is_regular_file(*path, ec))
            return str("file not found: ", *path);
        return std::nullopt;
    }

    // curl calls this on the worker for each piece of the answer. Returning fewer bytes than were
    // offered aborts the transfer with CURLE_WRITE_ERROR, and writeError tells finish() that the
    // cause was local. With a destination, the bytes go to the temporary alone and result.body
    // stays empty.
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto& transfer = *static_cast<WebTransfer*>(user);
        std::size_t bytes = size * count;
        if (transfer.file) {
            if (std::fwrite(data, 1, bytes, transfer.file) != bytes) {
                transfer.writeError = str("could not write ", transfer.temporary.string(), ": ",
                                          std::strerror(errno));
                return 0;
            }
            return bytes;
        }
        // An exception must not pass through curl's C code, so running out of memory becomes an
        // aborted transfer.
        try {
            transfer.result.body.insert(transfer.result.body.end(), data, data + bytes);
        } catch (const std::bad_alloc&) {
            transfer.writeError = "out of memory for the answer";
            return 0;
        }
        return bytes;
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto& transfer = *static_cast<WebTransfer*>(user);
        std::size_t bytes = size * count;
        std::string_view line = trim(std::string_view(data, bytes));
        auto& headers = transfer.result.headers;
        try {
            if (line.starts_with("HTTP/")) {
                headers.clear();  // a new answer begins (after a redirect or a 100)
            } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
                headers.push_back({std::string(trim(line.substr(0, colon))),
                                   std::string(trim(line.substr(colon + 1)))});
            }
        } catch (const std::bad_alloc&) {
            return 0;
        }
        return bytes;
    }

    // Translates curl's outcome into the request's terms. The response code and error text are
    // read first, while the easy handle still exists.
    void finish(WebTransfer& transfer, CURLcode code) {
        WebResult& result = transfer.result;
        const WebRequestDesc& desc = transfer.request->desc_;
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        result.statusCode = static_cast<int>(status);
        std::string curlText =
            transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
        switch (code) {
            case CURLE_OK:
                // A file transfer has no HTTP status and would report 0; callers see 200 as for a
                // successful download.
                if (transfer.isFile)
                    result.statusCode = 200;
                if (result.statusCode >= 400) {
                    result.error = RequestError::Http;
                    result.errorText = str("HTTP status ", result.statusCode);
                }
                break;
            case CURLE_OPERATION_TIMEDOUT:
                result.error = RequestError::Timeout;
                result.errorText = str("no complete answer within ", desc.timeoutSeconds, " s");
                break;
            // Reached when the file passed missingFileReason but could not be opened afterwards;
            // the caller sees the same 404 in both cases.
            case CURLE_FILE_COULDNT_READ_FILE:
                result.statusCode = 404;
                result.error = RequestError::Http;
                result.errorText = curlText;
                break;
            case CURLE_URL_MALFORMAT:
            case CURLE_UNSUPPORTED_PROTOCOL:
                result.error = RequestError::Refused;
                result.errorText = curlText;
                break;
            case CURLE_WRITE_ERROR:
                // Only onBody sets writeError. If it is empty, something else stopped the
                // transfer, for instance onHeader returning 0, and that is reported as Network.
                result.error =
                    transfer.writeError.empty() ? RequestError::Network : RequestError::Write;
                result.errorText = transfer.writeError.empty() ? curlText : transfer.writeError;
                break;
            default:
                result.error = RequestError::Network;
                result.errorText = curlText;
                break;
        }
        // Storing comes before release() and may still turn success into a Write error. It also
        // clears transfer.file, so release() does not delete anything a second time.
        if (transfer.file)
            storeDownload(transfer);
        release(transfer);
        // Locked only now, after the disk work, so the main thread does not wait for an fsync when
        // it collects results.
        std::lock_guard lock(mutex_);
        finished_.push_back({std::move(transfer.request), std::move(result)});
    }

    // Puts a finished download in place, or throws the partial one away.
    static void storeDownload(WebTransfer& transfer) {
        WebResult& result = transfer.result;
        const fs::path& destination = transfer.request->desc_.destination;
        bool ok = result.error == RequestError::None;
        // fflush hands the buffered bytes to the system and fsync puts them on disk. Both precede
        // the rename, so the destination's name is not given to contents that are still unwritten.
        if (ok && (std::fflush(transfer.file) != 0 || ::fsync(::fileno(transfer.file)) != 0)) {
            result.error = RequestError::Write;
            result.errorText =
                str("could not write ", transfer.temporary.string(), ": ", std::strerror(errno));
            ok = false;
        }
        // The file is closed even after an earlier failure; testing ok second keeps the first
        // error from being overwritten.
        if (std::fclose(transfer.file) != 0 && ok) {
            result.error = RequestError::Write;
            result.errorText = str("could not close ", transfer.temporary.string());
            ok = false;
        }
        transfer.file = nullptr;
        std::error_code ec;
        if (ok) {
            // On one file system this replaces an existing destination in a single step: a reader
            // sees the old file or the complete new one.
            fs::rename(transfer.temporary, destination, ec);
            if (ec) {
                result.error = RequestError::Write;
                result.errorText = str("could not move the download to ", destination.string(),
                                       ": ", ec.message());
            }
        }
        // After a successful rename the temporary no longer exists and this does nothing. In every
        // other case, including an HTTP error whose page was written to it, the partial file goes
        // here.
        fs::remove(transfer.temporary, ec);
    }

    // Ends a request that never became active. The outcome takes the same queue as a finished
    // transfer, so the completion still runs on the main thread.
    void endEarly(WebTransfer& transfer, RequestError error, std::string why) {
        transfer.result.error = error;
        transfer.result.errorText = std::move(why);
        release(transfer);
        std::lock_guard lock(mutex_);
        finished_.push_back({std::move(transfer.request), std::move(transfer.result)});
    }

    // Frees what curl and the file hold; a download not yet stored is removed.
    void release(WebTransfer& transfer) {
        // The easy handle leaves the multi handle before it is cleaned up, and the header list is
        // freed only after the handle that used it. Each pointer is nulled, so a repeated call
        // frees nothing twice.
        if (transfer.easy) {
            curl_multi_remove_handle(multi_, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        curl_slist_free_all(transfer.headers);
        transfer.headers = nullptr;
        if (transfer.file) {
            std::fclose(transfer.file);
            transfer.file = nullptr;
            std::error_code ec;
            fs::remove(transfer.temporary, ec);
        }
    }

    // These three are set before the thread starts and never reassigned, so both threads may read
    // them without the lock.
    const std::string userAgent_;
    const std::size_t maxActive_;
    CURLM* const multi_;

    std::mutex mutex_;  // guards the three below
    std::vector<std::shared_ptr<WebRequest>> incoming_;
    std::vector<WebOutcome> finished_;
    bool stopping_ = false;

    // The worker thread's own, until it has been joined.
    std::deque<std::shared_ptr<WebRequest>> waiting_;
    std::vector<std::unique_ptr<WebTransfer>> active_;
    std::vector<std::shared_ptr<WebRequest>> abandoned_;
    std::thread thread_;
};

}  // namespace detail

// --- The request's cancel, which needs the worker ------------------------------

void WebRequest::cancel() {
    // The exchange can fail by chance or because the worker has just moved Pending to Running; now
    // is then reloaded and the loop tries again. A request already in a final state is left as it
    // is.
    RequestState now = state_.load();
    while (now == RequestState::Pending || now == RequestState::Running) {
        if (state_.compare_exchange_weak(now, RequestState::Cancelled)) {
            cancelRequested_.store(true);
            // Released here, on the main thread, so its captures never die on the worker.
            desc_.onComplete = nullptr;
            // Empty for a refused request, which was never given a worker, and after the client
            // has gone; there is nothing to wake then. Otherwise the worker drops the transfer on
            // its next pass instead of after its sleep.
            if (auto worker = worker_.lock())
                worker->wake();
            return;
        }
    }
}

// --- The client ------------------------------------------------------------------

WebClient::WebClient(Engine& engine, const WebClientDesc& desc) : engine_(engine) {
    assert(!currentClient && "Only one web client may exist at a time");
    // Has to run before the worker is made, since its constructor already calls curl_multi_init.
    std::call_once(curlInitialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    worker_ = std::make_shared<detail::WebWorker>(desc);
    frameHookId_ = engine_.addFrameHook([this] { deliver(); });
    currentClient = this;
}

WebClient::~WebClient() {
    // The engine may have been destroyed first, which would leave engine_ dangling, so the hook is
    // removed only while that engine is still the current one.
    if (Engine::currentOrNull() == &engine_)
        engine_.removeFrameHook(frameHookId_);
    // Stopping first means no transfer is under way when the requests are cancelled. Each then
    // ends as Cancelled and its completion is dropped without being called.
    std::vector<std::shared_ptr<WebRequest>> left = worker_->stop();
    for (auto& outcome : refused_)
        left.push_back(std::move(outcome.request));
    refused_.clear();
    for (auto& request : left)
        request->cancel();
    // Requests hold the worker only weakly, so this normally destroys it; callers may keep their
    // requests, and a later cancel() simply finds no worker.
    worker_.reset();
    currentClient = nullptr;
}

WebClient& WebClient::current() {
    assert(currentClient && "No web client exists; the app creates one beside the engine");
    return *currentClient;
}

WebClient* WebClient::currentOrNull() {
    return currentClient;
}

std::shared_ptr<WebRequest> WebClient::send(WebRequestDesc desc) {
    auto request = std::make_shared<WebRequest>(WebRequest::Key{}, std::move(desc), nextId_++);
    underway_.push_back(request);
    // A refusal is queued for the next frame, not reported here, so a completion never runs before
    // send() has returned the request to its caller.
    if (auto refused = refusalOf(request->desc_)) {
        // Forced offline arrives here as a Network error and is not logged as a refusal.
        if (refused->error == RequestError::Refused) {
            log::warning(str("[WebClient] Refused a request to ", describeUrl(request->url()), ": ",
                             refused->errorText));
        }
        refused_.push_back({request, std::move(*refused)});
        return request;
    }
    // Set before the request is queued, so that from the moment the worker can see it, cancel() is
    // able to wake that worker.
    request->worker_ = worker_;
    worker_->enqueue(request);
    return request;
}

std::shared_ptr<WebRequest> WebClient::get(std::string url,
                                           std::function<void(WebRequest&)> onComplete) {
    return send({.url = std::move(url), .onComplete = std::move(onComplete)});
}

std::shared_ptr<WebRequest> WebClient::post(std::string url, std::string body,
                                            std::vector<HttpHeader> headers,
                                            std::function<void(WebRequest&)> onComplete) {
    return send({.url = std::move(url),
                 .method = HttpMethod::Post,
                 .body = std::move(body),
                 .headers = std::move(headers),
                 .onComplete = std::move(onComplete)});
}

std::shared_ptr<WebRequest> WebClient::download(std::string url, fs::path destination,
                                                std::function<void(WebRequest&)> onComplete) {
    // The destination is what makes this a download: the answer goes to disk instead of into the
    // request's body.
    return send({.url = std::move(url),
                 .destination = std::move(destination),
                 .onComplete = std::move(onComplete)});
}

std::size_t WebClient::requestsUnderway() {
    forgetDelivered();
    return underway_.size();
}

void WebClient::forgetDelivered() {
    // underway_ holds weak references, so counting keeps no request alive. An expired one had lost
    // all its owners and counts as finished.
    std::erase_if(underway_, [](const std::weak_ptr<WebRequest>& sent) {
        const std::shared_ptr<WebRequest> request = sent.lock();
        return !request || request->isDone();
    });
}

// The frame hook. Both lists are emptied into a local one before any completion runs, so a
// completion may call send(); a request refused in that call joins refused_ and waits for the next
// frame.
void WebClient::deliver() {
    std::vector<detail::WebOutcome> ready = std::exchange(refused_, {});
    for (auto& outcome : worker_->takeFinished())
        ready.push_back(std::move(outcome));
    for (auto& outcome : ready)
        complete(outcome);
    if (!ready.empty())
        forgetDelivered();
}

void WebClient::complete(detail::WebOutcome& outcome) {
    WebRequest& request = *outcome.request;
    // The cancel may have come after the worker finished, or from a completion earlier in the same
    // batch; the result is dropped in either case.
    if (request.state() == RequestState::Cancelled)
        return;
    detail::WebResult& result = outcome.result;
    request.error_ = result.error;
    request.errorText_ = std::move(result.errorText);
    request.statusCode_ = result.statusCode;
    request.body_ = std::move(result.body);
    request.headers_ = std::move(result.headers);
    // Stored after the other fields, so a request that reports itself done already has its answer
    // in place.
    request.state_.store(result.error == RequestError::None ? RequestState::Succeeded
                                                            : RequestState::Failed);
    if (request.error_ == RequestError::Write)
        log::error(str("[WebClient] ", request.errorText_));
    // Moved out before the call, so it can run only once, and captures that hold the request
    // itself are freed on return instead of keeping it alive in a cycle.
    auto callback = std::exchange(request.desc_.onComplete, nullptr);
    if (!callback)
        return;
    // Caught for each request, so one failing completion does not keep the rest of the batch from
    // being delivered.
    try {
        callback(request);
    } catch (const std::exception& e) {
        log::error(str("[WebClient] The completion of ", describeUrl(request.url()),
                       " failed: ", e.what()));
    } catch (...) {
        log::error(str("[WebClient] The completion of ", describeUrl(request.url()), " failed"));
    }
}

}  // namespace engine
