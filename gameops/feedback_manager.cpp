/*
 * Builds a feedback as JSON, posts it and keeps it in the preferences when delivery fails. A new
 * feedback and one left from an earlier run both go through send, which puts the text in
 * sendingJson_ and starts a routine on the application service. The routine waits for the request
 * and then logs success, stores the text again or drops it. The service must be able to start
 * routines by the time the constructor runs.
 */
#include "gameops/feedback_manager.h"

#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/web_client.h"
#include "engine/platform/device_info.h"
#include "gameops/main_app_service.h"
#include "gameops/native_helper.h"

namespace huebook {

FeedbackManager::FeedbackManager(std::string endPoint, IMainAppService& appService)
    : _feedbackEndPoint(std::move(endPoint)), _appService(appService) {
    engine::Preferences& preferences = engine::Engine::current().preferences();
    std::string pending = preferences.getString(kPendingKey, "");
    if (!pending.empty()) {
        engine::log::info("[FeedbackManager] Sending pending feedback...");
        // Cleared first: a second failure keeps it again, a success leaves nothing.
        preferences.deleteKey(kPendingKey);
        // Deletion comes before the send because a failing send writes the same key; deleting
        // afterwards could erase the text just kept.
        preferences.save();
        send(std::move(pending));
    }
}

std::string FeedbackManager::requestJson(const std::string& email, const std::string& message,
                                         int rating, const std::string& version,
                                         const std::string& tracking, std::int64_t unixSeconds) {
    const engine::DeviceInfo& device = engine::deviceInfo();
    engine::json::OrderedJson request{
        {"email", email},
        {"feedback", message},
        {"rating", rating},
        {"os", "android"},
        {"device", device.profile.model},
        {"osVersion", device.operatingSystem},
        {"packageName", device.applicationId},
        {"projectName", "Huebook"},
        {"country", NativeHelper::GetCountry()},
        {"version", version},
        {"timestamp", unixSeconds},
        {"tracking", tracking},
    };
    // Text the player typed may be any bytes; invalid UTF-8 is replaced, not thrown.
    return request.dump(-1, ' ', false, engine::json::OrderedJson::error_handler_t::replace);
}

void FeedbackManager::PostFeedback(const std::string& email, const std::string& message, int rating,
                                   const std::string& version, const std::string& tracking) {
    const auto now = engine::Engine::current().clock().utcNow();
    // Whole seconds only: the cast drops the fraction, so 12.9 is sent as 12.
    const std::int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    std::string json = requestJson(email, message, rating, version, tracking, seconds);
    if (!json.empty())
        send(std::move(json));
}

void FeedbackManager::send(std::string json) {
    sendingJson_ = std::move(json);
    _appService.StartRoutine(sending());
}

// Parameterless: the JSON of this send is copied in at its first step.
engine::Routine FeedbackManager::sending() {
    // The local copy survives the wait below, during which a later send may overwrite
    // sendingJson_. The request body gets another copy, since the failure branch still needs this
    // one.
    std::string json = sendingJson_;
    engine::WebClient* client = engine::WebClient::currentOrNull();
    std::shared_ptr<engine::WebRequest> request;
    // Without a running client or an endpoint no request is made; request stays null and the
    // feedback is kept below, as after a network failure.
    if (client && !_feedbackEndPoint.empty()) {
        request = client->send({
            .url = _feedbackEndPoint,
            .method = engine::HttpMethod::Post,
            .body = json,
            .headers = {{"Content-Type", "application/json"}},
        });
        co_await engine::waitForRequest(request);
    }
    // Needs both a status of exactly 200 and a request that succeeded. A successful 204, for
    // example, ends in the last branch, where it is logged and not kept.
    if (request && request->statusCode() == 200 && request->succeeded()) {
        engine::log::info("[FeedbackManager] Send feedback finished!");
    } else if (!request || request->error() == engine::RequestError::Network ||
               request->error() == engine::RequestError::Timeout ||
               request->error() == engine::RequestError::Http ||
               request->error() == engine::RequestError::Refused) {
        // Kept for the next start; a newer feedback replaces an older one.
        engine::Preferences& preferences = engine::Engine::current().preferences();
        preferences.setString(kPendingKey, json);
        preferences.save();
        engine::log::warning(
            "[FeedbackManager] The feedback could not be sent; it is kept for "
            "the next start");
    } else {
        // request cannot be null here, because the branch above takes that case.
        engine::log::warning(engine::str(
            "[FeedbackManager] Send feedback error with response code: ", request->statusCode()));
    }
}

}  // namespace huebook
