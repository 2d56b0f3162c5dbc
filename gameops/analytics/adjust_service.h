#pragma once
// Adjust as the desktop has it: every event and revenue goes to the event
// journal under its name and, when an endpoint and app token are set, also to
// the attribution service as a server-to-server event (s2s=1, the app token,
// the event token, the revenue and its currency, the callback parameters),
// one request per event through an outbox kept on disk while offline. The app
// token and event tokens never reach a log line or the journal.
// Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace huebook {

class EventJournal;
class Outbox;

struct AttributionSettings {
    std::string endpoint;  // e.g. "https://s2s.adjust.com/event"; empty: journal only
    std::string appToken;
    bool sandbox = false;
    double requestTimeoutSeconds = 20.0;  // a server that hangs longer counts as failed
    bool configured() const { return !endpoint.empty() && !appToken.empty(); }
};

struct AdjustEvent {
    std::string name;   // what the journal shows
    std::string token;  // what the service knows the event by
    std::vector<std::pair<std::string, std::string>> callbackParameters;
    std::optional<double> revenue;
    std::string currency;
    std::string transactionId;
};

class AdjustService {
public:
    // deviceId tells this installation apart.
    AdjustService(EventJournal& journal, std::string deviceId, AttributionSettings settings,
                  const std::filesystem::path& dataFolder);
    ~AdjustService();

    void TrackEvent(const AdjustEvent& event);

    // Sends what waits, when it may; called every frame by the agent.
    void pump();
    std::size_t pending() const;
    static std::filesystem::path outboxFileIn(const std::filesystem::path& dataFolder);

private:
    EventJournal& journal_;
    std::string deviceId_;
    AttributionSettings settings_;
    std::unique_ptr<Outbox> outbox_;
};

}  // namespace huebook
