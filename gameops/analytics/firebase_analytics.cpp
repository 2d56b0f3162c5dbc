/*
 * Records analytics calls in the journal and, when the measurement settings are complete, also
 * queues them for sending over HTTP. An event or property goes to the journal first and then to
 * the outbox as a small JSON item marked with its type. pump() lets the outbox pass a batch of
 * those items to the builder set up in the constructor, which sorts them by type into one request
 * body. The user id is not queued: it is read when the request is built.
 */
#include "gameops/analytics/firebase_analytics.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "gameops/analytics/event_journal.h"
#include "gameops/analytics/outbox.h"
#include "gameops/analytics/url_text.h"

namespace huebook {

namespace {

using Ordered = nlohmann::ordered_json;

// Assigning by name means a repeated parameter keeps its first position and takes its last value:
// a=1, a=2 gives {"a":2}.
Ordered parametersJson(const FirebaseParameters& parameters) {
    Ordered out = Ordered::object();
    for (const auto& parameter : parameters) {
        const std::string& name = parameter.first;
        std::visit([&out, &name](const auto& v) { out[name] = v; }, parameter.second);
    }
    return out;
}

std::int64_t utcMicros() {
    engine::Engine* engine = engine::Engine::currentOrNull();
    if (!engine)
        return 0;
    return std::chrono::duration_cast<std::chrono::microseconds>(
               engine->clock().utcNow().time_since_epoch())
        .count();
}

}  // namespace

std::filesystem::path FirebaseAnalytics::outboxFileIn(const std::filesystem::path& dataFolder) {
    return dataFolder / "analytics" / "measurement-outbox.jsonl";
}

FirebaseAnalytics::FirebaseAnalytics(EventJournal& journal, std::string clientId,
                                     MeasurementSettings settings,
                                     const std::filesystem::path& dataFolder)
    : journal_(journal), clientId_(std::move(clientId)), settings_(std::move(settings)) {
    // Unless all three settings are present outbox_ stays null, which is why the methods below
    // test it before use.
    if (!settings_.configured())
        return;
    // An empty data folder gives an empty file path, so the queue then lives in memory only.
    OutboxDesc desc{.tag = "FirebaseAnalytics",
                    .file = dataFolder.empty() ? std::filesystem::path() : outboxFileIn(dataFolder),
                    .batchSize = 25,
                    .timeoutSeconds = settings_.requestTimeoutSeconds};
    // Capturing this is sound because the outbox belongs to this object, which can be neither
    // copied nor moved. The builder always returns a request, so the outbox never drops a batch
    // for want of one.
    desc.makeRequest =
        [this](const std::vector<std::string>& batch) -> std::optional<engine::WebRequestDesc> {
        // The measurement protocol's shape: who, what happened, who they are.
        Ordered body = {{"client_id", clientId_}};
        // Read at send time: items queued before SetUserId, even in an earlier run, go out under
        // the id set now.
        if (!userId_.empty())
            body["user_id"] = userId_;
        Ordered events = Ordered::array();
        Ordered properties = Ordered::object();
        for (const std::string& text : batch) {
            // Parsing with exceptions off yields a discarded value for bad text, so one unreadable
            // item is skipped and the rest of the batch still goes out.
            Ordered item = Ordered::parse(text, nullptr, false);
            if (item.is_discarded() || !item.is_object())
                continue;
            const std::string type = item.value("type", "");
            if (type == "event") {
                Ordered event = {{"name", item.value("name", "")},
                                 {"params", item.value("params", Ordered::object())}};
                // The time of logging travels with the event, since it may have waited on disk
                // long before this request.
                if (item.contains("timestamp_micros"))
                    event["timestamp_micros"] = item["timestamp_micros"];
                events.push_back(std::move(event));
            } else if (type == "user_property") {
                // Properties of a batch merge into one object, so the later value wins: level=1
                // followed by level=2 sends only 2.
                properties[item.value("name", "")] = {{"value", item.value("value", "")}};
            }
        }
        if (!properties.empty())
            body["user_properties"] = std::move(properties);
        body["events"] = std::move(events);
        // An endpoint that already has a query, such as one ending in "?debug=1", is continued
        // with "&" instead of a second "?". The id and secret are encoded so that a character like
        // "&" in them cannot split the query.
        return engine::WebRequestDesc{
            .url = settings_.endpoint +
                   (settings_.endpoint.find('?') == std::string::npos ? "?" : "&") +
                   "measurement_id=" + urlEncoded(settings_.measurementId) +
                   "&api_secret=" + urlEncoded(settings_.apiSecret),
            .method = engine::HttpMethod::Post,
            .body = body.dump(-1, ' ', false, Ordered::error_handler_t::replace),
            .headers = {{"Content-Type", "application/json"}},
        };
    };
    outbox_ = std::make_unique<Outbox>(std::move(desc));
}

// Defined here because destroying the unique_ptr needs the complete Outbox type, which the header
// only declares.
FirebaseAnalytics::~FirebaseAnalytics() = default;

void FirebaseAnalytics::SetUserId(const std::string& userId) {
    userId_ = userId;
    journal_.write(
        {{"service", "firebase"}, {"type", "user_id"}, {"name", "user_id"}, {"value", userId}});
}

void FirebaseAnalytics::LogEvent(const std::string& name, const FirebaseParameters& parameters) {
    if (!collecting_)
        return;
    // Converted once for both uses: the journal copies it and the outbox then takes it by move, so
    // the journal has to come first.
    Ordered params = parametersJson(parameters);
    journal_.write(
        {{"service", "firebase"}, {"type", "event"}, {"name", name}, {"params", params}});
    if (outbox_)
        outbox_->add({{"type", "event"},
                      {"name", name},
                      {"params", std::move(params)},
                      {"timestamp_micros", utcMicros()}});
}

// Goes through LogEvent, so the collection switch, the journal and the outbox apply to screen
// views as well.
void FirebaseAnalytics::LogScreenView(const std::string& screenName,
                                      const std::string& screenClass) {
    LogEvent(kScreenViewEvent, {{"screen_name", screenName}, {"screen_class", screenClass}});
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    if (!collecting_)
        return;
    journal_.write(
        {{"service", "firebase"}, {"type", "user_property"}, {"name", name}, {"value", value}});
    if (outbox_)
        outbox_->add({{"type", "user_property"}, {"name", name}, {"value", value}});
}

void FirebaseAnalytics::pump() {
    if (outbox_)
        outbox_->pump();
}

std::size_t FirebaseAnalytics::pending() const {
    return outbox_ ? outbox_->pending() : 0;
}

bool FirebaseAnalytics::sending() const {
    return outbox_ && outbox_->sending();
}

}  // namespace huebook
