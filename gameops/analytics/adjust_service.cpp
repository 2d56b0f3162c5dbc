/*
 * Turns each tracked event into two records: a readable journal entry and, when the settings are
 * configured, a compact item queued in the outbox. The outbox later hands the queued text back to
 * the request builder made in the constructor, which adds the app token, device id and environment
 * at that point. Queued items therefore hold just what belongs to the event, and pump() has to
 * keep running for them to leave.
 */
#include "gameops/analytics/adjust_service.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "gameops/analytics/event_journal.h"
#include "gameops/analytics/outbox.h"
#include "gameops/analytics/url_text.h"

namespace huebook {

namespace {

using Ordered = nlohmann::ordered_json;

std::int64_t utcSeconds() {
    engine::Engine* engine = engine::Engine::currentOrNull();
    // Without a running engine there is no clock to ask, so the time falls back to 0, the Unix
    // epoch.
    if (!engine)
        return 0;
    return std::chrono::duration_cast<std::chrono::seconds>(
               engine->clock().utcNow().time_since_epoch())
        .count();
}

// The service's "created_at": "2027-01-04T05:06:07Z+0000".
std::string createdAt(std::int64_t unixSeconds) {
    const engine::CalendarDate d = engine::calendarDate(
        std::chrono::system_clock::time_point(std::chrono::seconds(unixSeconds)));
    // The usual result is 25 characters plus the terminator; snprintf would cut a longer one
    // rather than overrun.
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ+0000", d.year, d.month, d.day,
                  d.hour, d.minute, d.second);
    return text;
}

}  // namespace

std::filesystem::path AdjustService::outboxFileIn(const std::filesystem::path& dataFolder) {
    return dataFolder / "analytics" / "attribution-outbox.jsonl";
}

AdjustService::AdjustService(EventJournal& journal, std::string deviceId,
                             AttributionSettings settings, const std::filesystem::path& dataFolder)
    : journal_(journal), deviceId_(std::move(deviceId)), settings_(std::move(settings)) {
    // outbox_ stays null here, and the other methods take that to mean journal only.
    if (!settings_.configured())
        return;
    // An empty data folder passes on an empty path, not a relative one under the working
    // directory. With one event per batch, the builder needs only batch.front().
    OutboxDesc desc{.tag = "AdjustService",
                    .file = dataFolder.empty() ? std::filesystem::path() : outboxFileIn(dataFolder),
                    .batchSize = 1,
                    .timeoutSeconds = settings_.requestTimeoutSeconds};
    // Capturing this is sound because outbox_ is declared last, so it is destroyed before the
    // settings and device id the lambda reads.
    desc.makeRequest =
        [this](const std::vector<std::string>& batch) -> std::optional<engine::WebRequestDesc> {
        Ordered item = Ordered::parse(batch.front(), nullptr, false);
        // The order matters: value() throws on anything but an object, so the type is checked
        // first.
        if (item.is_discarded() || !item.is_object() || item.value("token", "").empty()) {
            engine::log::warning("[AdjustService] Left out a queued event without its token");
            return std::nullopt;
        }
        // One server-to-server event, form-encoded as the service takes it.
        std::string form = "s2s=1&app_token=" + urlEncoded(settings_.appToken) +
                           "&event_token=" + urlEncoded(item.value("token", "")) +
                           "&web_uuid=" + urlEncoded(deviceId_) +
                           "&environment=" + (settings_.sandbox ? "sandbox" : "production") +
                           "&created_at=" + urlEncoded(item.value("created_at", ""));
        if (item.contains("revenue")) {
            // dump() writes the number as JSON does, so 4.99 becomes "4.99" whatever the locale.
            form += "&revenue=" + urlEncoded(item["revenue"].dump());
            form += "&currency=" + urlEncoded(item.value("currency", ""));
        }
        if (item.contains("callback_params") && !item["callback_params"].empty())
            form += "&callback_params=" + urlEncoded(item["callback_params"].dump());
        return engine::WebRequestDesc{
            .url = settings_.endpoint,
            .method = engine::HttpMethod::Post,
            .body = std::move(form),
            .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
        };
    };
    outbox_ = std::make_unique<Outbox>(std::move(desc));
}

// Defined here because unique_ptr needs the complete Outbox type to delete it.
AdjustService::~AdjustService() = default;

void AdjustService::TrackEvent(const AdjustEvent& event) {
    Ordered params = Ordered::object();
    for (const auto& [name, value] : event.callbackParameters)
        params[name] = value;
    Ordered entry = {{"service", "adjust"},
                     {"type", event.revenue ? "revenue" : "event"},
                     {"name", event.name},
                     {"params", params}};
    if (event.revenue) {
        entry["revenue"] = *event.revenue;
        entry["currency"] = event.currency;
        entry["transaction_id"] = event.transactionId;
    }
    journal_.write(entry);
    if (!outbox_)
        return;
    // The time is fixed now, so an event sent later still carries the moment it was tracked.
    // params can be moved because the journal entry holds its own copy.
    Ordered item = {{"token", event.token},
                    {"created_at", createdAt(utcSeconds())},
                    {"callback_params", std::move(params)}};
    if (event.revenue) {
        item["revenue"] = *event.revenue;
        item["currency"] = event.currency;
    }
    outbox_->add(item);
}

void AdjustService::pump() {
    if (outbox_)
        outbox_->pump();
}

std::size_t AdjustService::pending() const {
    return outbox_ ? outbox_->pending() : 0;
}

}  // namespace huebook
