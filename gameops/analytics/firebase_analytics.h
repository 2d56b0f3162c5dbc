#pragma once
// Firebase Analytics as the desktop has it: every event, screen view and user
// property goes to the event journal and, when a measurement endpoint, id and
// secret are set, also to that service in batches of its measurement protocol
// (a per-installation client id, events with name and parameters, the user
// properties), through an outbox kept on disk while offline. The secret goes
// only into the request's address, never into a log line or the journal.
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace huebook {

class EventJournal;
class Outbox;

struct MeasurementSettings {
    std::string endpoint;  // e.g. "https://www.google-analytics.com/mp/collect"
    std::string measurementId;
    std::string apiSecret;
    double requestTimeoutSeconds = 20.0;  // a server that hangs longer counts as failed
    bool configured() const {
        return !endpoint.empty() && !measurementId.empty() && !apiSecret.empty();
    }
};

// A parameter as the service takes it: a 64-bit integer, a double or a text.
using FirebaseParameter = std::variant<std::int64_t, double, std::string>;
using FirebaseParameters = std::vector<std::pair<std::string, FirebaseParameter>>;

class FirebaseAnalytics {
public:
    static constexpr const char* kScreenViewEvent = "screen_view";

    // clientId tells this installation apart; dataFolder holds the journal's
    // neighbour, the outbox.
    FirebaseAnalytics(EventJournal& journal, std::string clientId, MeasurementSettings settings,
                      const std::filesystem::path& dataFolder);
    ~FirebaseAnalytics();

    void SetAnalyticsCollectionEnabled(bool enabled) { collecting_ = enabled; }
    void SetUserId(const std::string& userId);
    void LogEvent(const std::string& name, const FirebaseParameters& parameters = {});
    void LogScreenView(const std::string& screenName, const std::string& screenClass);
    void SetUserProperty(const std::string& name, const std::string& value);

    // Sends what waits, when it may; called every frame by the agent.
    void pump();
    // Reports not yet taken by the service (0 without an endpoint).
    std::size_t pending() const;
    // A batch is on its way.
    bool sending() const;
    static std::filesystem::path outboxFileIn(const std::filesystem::path& dataFolder);

private:
    EventJournal& journal_;
    std::string clientId_;
    std::string userId_;
    MeasurementSettings settings_;
    std::unique_ptr<Outbox> outbox_;
    bool collecting_ = true;
};

}  // namespace huebook
