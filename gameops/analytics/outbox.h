#pragma once
// A queue of reports for a web service that survives being offline: each
// report is a JSON item kept on disk (one per line) until the service has
// taken it. pump() sends the oldest items in batches, one request at a time;
// a failed, timed-out or garbled answer keeps them and waits longer before the
// next try (doubling up to a limit), so no report is lost while the server
// fails, hangs or answers nonsense, and none is sent twice once accepted.
//
// The service's answer counts as accepted only with a status of 200-299 and a
// body that is empty or a JSON document: a captive portal's page or a proxy's
// junk under 200 is not an acceptance. Log lines name the outbox and the kind
// of failure, never the request (its address may carry a secret).
// Main thread only; sends through the process's WebClient when there is one.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/web_request.h"

namespace huebook {

struct OutboxDesc {
    std::string tag;               // "[tag]" of its log lines
    std::filesystem::path file;    // where the items wait
    std::size_t batchSize = 25;    // items per request
    std::size_t maxItems = 20000;  // beyond this the oldest are dropped (logged)
    double firstRetrySeconds = 2.0;
    double maxRetrySeconds = 300.0;
    double timeoutSeconds = 20.0;  // a request that hangs longer fails
    // Builds the request for a batch of items (each one JSON text, in order);
    // nothing drops the batch (the builder logs why).
    std::function<std::optional<engine::WebRequestDesc>(const std::vector<std::string>&)>
        makeRequest;
};

class Outbox {
public:
    explicit Outbox(OutboxDesc desc);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // Queues an item; it is on disk when this returns.
    void add(const nlohmann::ordered_json& item);
    // Sends the next batch when none is underway and the wait after a failure is over.
    void pump();

    std::size_t pending() const { return items_.size(); }
    bool sending() const { return static_cast<bool>(inFlight_); }
    // Seconds of frame time until the next try after a failure (0 when none waits).
    double retryDelay() const { return retryDelay_; }

private:
    void load();
    void rewrite();
    void finished(engine::WebRequest& request, std::size_t count);
    static bool accepted(const engine::WebRequest& request);

    OutboxDesc desc_;
    std::deque<std::string> items_;  // one JSON text each
    std::shared_ptr<engine::WebRequest> inFlight_;
    double nextAttemptAt_ = 0.0;
    double retryDelay_ = 0.0;
    std::shared_ptr<bool> alive_;
};

}  // namespace huebook
