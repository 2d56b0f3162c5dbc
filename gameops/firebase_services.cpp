/*
 * Keeps remote settings in three layers: defaults, fetched values and active values. A fetch
 * checks the answer and replaces the fetched layer, ActivateAsync copies that layer over the
 * active one, and GetValue looks in active, then in defaults, so a fetch alone changes nothing
 * that readers see. Fetched and active values are written to the storage file with the fetch time
 * and read back by the constructor. A fetch that is not refused ends in finishFetch unless it is
 * cancelled.
 */
#include "gameops/firebase_services.h"

#include <chrono>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/web_client.h"

namespace huebook {

namespace {

constexpr std::string_view kTag = "[FirebaseRemoteConfig] ";

// The settings of a document, or nothing when it is not one.
std::optional<std::map<std::string, std::string, std::less<>>> settingsOf(std::string_view text) {
    auto document = engine::json::parse(text, "FirebaseRemoteConfig");
    if (!document || !document->is_object())
        return std::nullopt;
    const engine::json::Json* entries = &*document;
    // A member named "entries" decides the shape: when present it must be an object, and its
    // siblings are ignored. The pointer leads into document, which lives until the function
    // returns.
    if (auto found = document->find("entries"); found != document->end()) {
        if (!found->is_object())
            return std::nullopt;
        entries = &*found;
    }
    std::map<std::string, std::string, std::less<>> settings;
    for (const auto& [key, value] : entries->items()) {
        // A string is taken without its JSON quotes, while dump writes true as "true" and 5 as
        // "5". One null, array or nested object rejects the whole document, so settings are not
        // taken in part.
        if (value.is_string())
            settings[key] = value.get<std::string>();
        else if (value.is_boolean() || value.is_number())
            settings[key] = value.dump();
        else
            return std::nullopt;
    }
    return settings;
}

}  // namespace

std::int64_t unixNow() {
    const auto now = engine::Engine::current().clock().utcNow();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

std::string_view nameOf(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    return "Unknown";
}

std::string_view nameOf(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::Invalid:
            return "Invalid";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
    }
    return "Unknown";
}

void FirebaseApp::CheckAndFixDependenciesAsync(
    const std::function<void(DependencyStatus)>& onAnswer) {
    if (onAnswer)
        onAnswer(status_);
}

// --- Remote configuration --------------------------------------------------------

FirebaseRemoteConfig::FirebaseRemoteConfig(RemoteConfigDesc desc) : desc_(std::move(desc)) {
    loadStored();
}

// The request's callback holds a raw this, so it must not run once this object is gone.
FirebaseRemoteConfig::~FirebaseRemoteConfig() {
    if (pending_)
        pending_->cancel();
}

void FirebaseRemoteConfig::SetDefaultsAsync(const DefaultConfigs& defaults,
                                            const std::function<void()>& onComplete) {
    // Merges into earlier defaults: a repeated key takes the new value and the others stay. Values
    // become text here, so a boxed integer 2 later reads as false through TextConfigValue.
    for (const auto& [key, value] : defaults)
        defaults_[key] = boxedText(value);
    if (onComplete)
        onComplete();
}

void FirebaseRemoteConfig::FetchAsync(int cacheExpirationSeconds,
                                      std::function<void(bool completed)> onComplete) {
    if (pending_) {
        // One fetch at a time; a second ask while one is under way is refused.
        if (onComplete)
            onComplete(false);
        return;
    }
    // Stored only after the check for a running fetch, so a refused ask cannot replace the
    // callback of the fetch under way.
    onFetched_ = std::move(onComplete);
    // A time of 0 means nothing was fetched yet, so the address is asked. A fetch made at 1000
    // with an expiration of 3600 still serves at 4599 and is asked for again at 4600.
    if (fetchedTime_ > 0 && unixNow() - fetchedTime_ < cacheExpirationSeconds) {
        finishFetch(LastFetchStatus::Success, FetchFailureReason::Invalid);
        return;
    }
    engine::WebClient* client = engine::WebClient::currentOrNull();
    if (desc_.address.empty() || !client) {
        engine::log::warning(engine::str(
            kTag,
            desc_.address.empty() ? "No remote configuration address is set" : "No web client runs",
            "; the values in force stay"));
        finishFetch(LastFetchStatus::Failure, FetchFailureReason::Error);
        return;
    }
    pending_ = client->send({
        .url = desc_.address,
        .timeoutSeconds = desc_.timeoutSeconds,
        .onComplete =
            [this](engine::WebRequest& request) {
                // Released before finishFetch runs the caller's callback; a new fetch started from
                // there would otherwise be refused.
                pending_.reset();
                if (!request.succeeded()) {
                    engine::log::warning(engine::str(kTag, "Fetching ", request.url(),
                                                     " failed: ", request.errorText()));
                    finishFetch(LastFetchStatus::Failure, request.statusCode() == 429
                                                              ? FetchFailureReason::Throttled
                                                              : FetchFailureReason::Error);
                    return;
                }
                auto settings = settingsOf(request.text());
                if (!settings) {
                    engine::log::error(engine::str(kTag, "The answer of ", request.url(),
                                                   " is not a remote configuration document;"
                                                   " the values in force stay"));
                    finishFetch(LastFetchStatus::Failure, FetchFailureReason::Error);
                    return;
                }
                // The whole set is replaced, so a key missing from the new document disappears
                // from the fetched values.
                fetched_ = std::move(*settings);
                fetchedTime_ = unixNow();
                // Stored before activation too: after a restart within the expiration, a cached
                // fetch followed by ActivateAsync can still put these values in force.
                store();
                finishFetch(LastFetchStatus::Success, FetchFailureReason::Invalid);
            },
    });
}

// The callback gets true even after a failure: it means that info_ is filled in, and the outcome
// is read there. On failure FetchTime keeps the time of the last success.
void FirebaseRemoteConfig::finishFetch(LastFetchStatus status, FetchFailureReason reason) {
    info_.LastFetchStatus = status;
    info_.LastFetchFailureReason = reason;
    info_.FetchTime = fetchedTime_;
    // Emptied before the call, so a callback that starts a new fetch can set its own without
    // losing it.
    if (auto done = std::exchange(onFetched_, {}))
        done(true);
}

void FirebaseRemoteConfig::ActivateAsync(const std::function<void()>& onComplete) {
    active_ = fetched_;
    store();
    if (onComplete)
        onComplete();
}

// The result owns a copy of the text and does not change with a later activation. An active value
// wins even when it is empty; the default serves only when the key is absent.
std::shared_ptr<const IConfigValue> FirebaseRemoteConfig::GetValue(std::string_view key) const {
    if (auto found = active_.find(key); found != active_.end())
        return std::make_shared<TextConfigValue>(found->second);
    if (auto found = defaults_.find(key); found != defaults_.end())
        return std::make_shared<TextConfigValue>(found->second);
    return std::make_shared<TextConfigValue>();
}

// --- Storage ---------------------------------------------------------------------

void FirebaseRemoteConfig::loadStored() {
    if (desc_.storageFile.empty())
        return;
    std::error_code error;
    // A missing file is a normal first run, not a damaged one, so it must not reach the set-aside
    // step below.
    if (!std::filesystem::exists(desc_.storageFile, error))
        return;
    auto stored = engine::json::readFile(desc_.storageFile, "FirebaseRemoteConfig");
    auto readValues = [](const engine::json::Json& object, Values& into) {
        if (!object.is_object())
            return false;
        for (const auto& [key, value] : object.items()) {
            if (!value.is_string())
                return false;
            into[key] = value.get<std::string>();
        }
        return true;
    };
    // Read into locals first, so a file that turns out bad halfway leaves the members empty, not
    // half filled.
    Values active, fetched;
    const bool good = stored && stored->is_object() &&
                      readValues(stored->value("active", engine::json::Json::object()), active) &&
                      readValues(stored->value("fetched", engine::json::Json::object()), fetched);
    if (!good) {
        std::filesystem::path aside = desc_.storageFile;
        aside += ".corrupt";
        std::filesystem::rename(desc_.storageFile, aside, error);
        engine::log::error(engine::str(kTag, "The stored remote configuration ",
                                       desc_.storageFile.string(),
                                       " is unreadable; it is set aside and the defaults serve"));
        return;
    }
    active_ = std::move(active);
    fetched_ = std::move(fetched);
    // A missing or unreadable time becomes 0, which makes the next fetch ask the address whatever
    // the expiration.
    fetchedTime_ =
        engine::json::read<std::int64_t>(stored->value("fetchTime", engine::json::Json(0)))
            .value_or(0);
    info_.FetchTime = fetchedTime_;
}

void FirebaseRemoteConfig::store() const {
    if (desc_.storageFile.empty())
        return;
    engine::json::Json document = {
        {"active", active_}, {"fetched", fetched_}, {"fetchTime", fetchedTime_}};
    if (!engine::json::writeFile(desc_.storageFile, document, 2))
        engine::log::error(engine::str(kTag, "Could not store the remote configuration in ",
                                       desc_.storageFile.string()));
}

}  // namespace huebook
