/*
 * Obtains a player id from a web service and caches it in the preferences. RegisterUser decides
 * whether a request is due and starts registerRoutine, which sends it and waits for the end while
 * timeoutRoutine runs beside it. The result goes to onSuccess, which stores the id, or to
 * onFailure, which starts retryRoutine while the network is up and reports the error otherwise.
 * registering_ admits one registration at a time, and timedOut_ tells registerRoutine that the
 * time-out has already dealt with the failure. The routines run on the app service's host, so the
 * destructor has to stop them.
 */
#include "gameops/tesmar_game_service.h"

#include <charconv>
#include <chrono>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/reachability.h"
#include "engine/net/web_client.h"
#include "gameops/main_app_service.h"
#include "gameops/native_helper.h"

namespace huebook {

namespace {

// Seconds from the start of year 1 to the start of 1970.
constexpr double kSecondsBefore1970 = 62135596800.0;

// Only the two transport failures have a name of their own here; onFailure puts it in front of the
// error text.
const char* codeName(TesmarGameService::ErrorCode code) {
    using Code = TesmarGameService::ErrorCode;
    switch (code) {
        case Code::NetworkError:
            return "NetworkError";
        case Code::HttpError:
            return "HttpError";
        default:
            return "UnknownError";
    }
}

}  // namespace

// appService is kept by reference and is still called in the destructor, so it must outlive this
// object.
TesmarGameService::TesmarGameService(std::string firebaseProjectId, std::string rootApi,
                                     std::string usersApi, std::string username,
                                     std::string password, int maxRetryCount,
                                     int timeToNextRegister, IMainAppService& appService)
    : isReachable([] { return engine::networkReachability() == engine::Reachability::Reachable; }),
      FirebaseProjectId(std::move(firebaseProjectId)),
      TGSRootAPI(std::move(rootApi)),
      TGSUsersAPI(std::move(usersApi)),
      TGSUsername(std::move(username)),
      TGSPassword(std::move(password)),
      MaxRetryCount(maxRetryCount),
      TimeToNextRegister(timeToNextRegister),
      _appService(appService) {}

// Each routine clears its own handle when it is done, so an empty handle means there is nothing to
// stop.
TesmarGameService::~TesmarGameService() {
    // The routines run on the host and point at this service.
    for (engine::RoutineHandle handle : {registerRoutine_, timeoutRoutine_, retryRoutine_})
        if (handle != engine::RoutineHandle{})
            _appService.StopRoutine(handle);
    if (inFlight_)
        inFlight_->cancel();
}

std::string TesmarGameService::joinAddress(const std::string& root, const std::string& path) {
    // A users path that starts with "/" is taken under the base address rather
    // than alone: alone it would be no address the web client can reach.
    if (root.empty())
        return path;
    if (path.empty())
        return root;
    // One slash is kept at the joint: "root/" with "/users", "root" with "/users" and "root" with
    // "users" all give "root/users".
    const bool rootSlash = root.ends_with('/');
    const bool pathSlash = path.starts_with('/');
    if (rootSlash && pathSlash)
        return root + path.substr(1);
    if (rootSlash || pathSlash)
        return root + path;
    return root + "/" + path;
}

std::string TesmarGameService::requestJson(const std::string& projectId,
                                           const std::string& advertisingId) {
    // OrderedJson writes the members in the order listed here, where the plain Json type would
    // sort them by key.
    engine::json::OrderedJson request{
        {"m_platform", 2},
        {"email", ""},
        {"fb_id", ""},
        {"phone_number", ""},
        {"project_id", projectId},
        {"ios_idfa", ""},
        {"ios_idfv", ""},
        {"android_advertising_id", advertisingId},
    };
    // An indent of -1 gives compact text on one line. With the replace handler, bytes that are not
    // valid UTF-8 become the replacement character; the default handler would throw.
    return request.dump(-1, ' ', false, engine::json::OrderedJson::error_handler_t::replace);
}

std::string TesmarGameService::basicAuthorization(const std::string& username,
                                                  const std::string& password) {
    // The credentials are read as UTF-8 text; ISO-8859-1 keeps only code points below 256.
    std::string latin1;
    const std::string joined = username + ":" + password;
    for (std::size_t i = 0; i < joined.size();) {
        const auto byte = static_cast<unsigned char>(joined[i]);
        if (byte < 0x80) {
            latin1 += static_cast<char>(byte);
            i += 1;
        } else if ((byte & 0xE0) == 0xC0 && i + 1 < joined.size()) {
            // Joins the five low bits of the lead byte with the six of the next one. C3 A9 gives
            // (3 << 6) | 0x29 = 0xE9, which is below 256 and becomes one Latin-1 byte; C4 80 gives
            // 256 and becomes '?'.
            const unsigned point =
                ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(joined[i + 1]) & 0x3Fu);
            latin1 += point < 256 ? static_cast<char>(point) : '?';
            i += 2;
        } else {
            // Longer sequences lie above Latin-1, and stray bytes have no meaning, so each becomes
            // a single '?'. The loop below skips the continuation bytes: E2 82 AC yields one '?',
            // not three.
            latin1 += '?';
            i += 1;
            while (i < joined.size() && (static_cast<unsigned char>(joined[i]) & 0xC0) == 0x80)
                ++i;
        }
    }
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded = "Basic ";
    for (std::size_t i = 0; i < latin1.size(); i += 3) {
        // Packs up to three bytes into 24 bits, read below as four 6-bit indexes. "a:b" is 61 3A
        // 62, giving 24, 19, 41 and 34, or "YTpi". The casts to unsigned char keep bytes from 0x80
        // up from being widened as negative numbers.
        unsigned chunk = static_cast<unsigned char>(latin1[i]) << 16;
        if (i + 1 < latin1.size())
            chunk |= static_cast<unsigned char>(latin1[i + 1]) << 8;
        if (i + 2 < latin1.size())
            chunk |= static_cast<unsigned char>(latin1[i + 2]);
        encoded += kAlphabet[(chunk >> 18) & 63];
        encoded += kAlphabet[(chunk >> 12) & 63];
        // A short last group is padded with '=': two bytes left give one, a single byte gives two.
        // "a:" becomes "YTo=".
        encoded += i + 1 < latin1.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        encoded += i + 2 < latin1.size() ? kAlphabet[chunk & 63] : '=';
    }
    return encoded;
}

// Counts whole local seconds from the start of year 1; the fraction is cut off. A double holds
// numbers of this size exactly, so the differences taken in RegisterUser lose nothing.
double TesmarGameService::nowSeconds() const {
    const auto now = engine::Engine::current().clock().localNow();
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return static_cast<double>(seconds) + kSecondsBefore1970;
}

void TesmarGameService::RegisterUser() {
    // A start-up call and a resume may overlap; the second is dropped while the first is still at
    // work.
    if (registering_)
        return;
    if (TGSRootAPI.empty()) {
        // Nothing to reach: a build without the service runs on as it is.
        if (!warnedUnconfigured_)
            engine::log::warning("[TGS] TGS/tgs_root_api is empty; the player is not registered");
        warnedUnconfigured_ = true;
        return;
    }
    engine::Preferences& preferences = engine::Engine::current().preferences();
    // Kept as whole seconds in text: a float holds a count this large only to
    // some thousands of seconds. Absent or unreadable reads as 0.
    const std::string stored = preferences.getString(kLastSuccessTimeKey, "");
    // The 0 stays in place when from_chars finds no number. The difference from now is then over
    // 62 billion seconds, more than an int interval can hold, so the registration goes ahead.
    double lastSuccess = 0.0;
    std::from_chars(stored.data(), stored.data() + stored.size(), lastSuccess);
    // With an interval of 3600, a success 3599 seconds old is reused and one 3600 seconds old is
    // not. This comes before the network check, so a device without a network still gets its
    // stored id.
    if (nowSeconds() - lastSuccess < TimeToNextRegister) {
        OnRegisterIgnoreByCache.invoke("TGS", preferences.getString(kUserIdKey, ""));
        return;
    }
    if (!isReachable()) {
        engine::log::info("[TGS] No internet!");
        OnRegisterFailedEvent.invoke("TGS", ErrorCode::NoInternet, "NoInternet");
        return;
    }
    engine::log::info("[TGS] Registering user ...");
    // Set before the routine starts, so that a further call is turned away from this point on.
    registering_ = true;
    registerRoutine_ = _appService.StartRoutine(registerRoutine());
}

engine::Routine TesmarGameService::registerRoutine() {
    bool answered = false;
    std::string advertisingId;
    const NativeHelper::AdvertisingIdAnswer answer = NativeHelper::requestAdvertisingId();
    // On an error the advertising id stays empty and the request is still sent.
    if (answer.error.empty())
        advertisingId = answer.advertisingId;
    answered = true;
    // The lambda reads a local of this routine through a pointer; the local lives in the
    // coroutine's frame, so it stays valid across the wait.
    const bool* answeredAt = &answered;
    co_await engine::waitUntil([answeredAt] { return *answeredAt; });

    engine::WebClient* client = engine::WebClient::currentOrNull();
    if (!client) {
        engine::log::warning("[TGS] No web client; the registration waits for the next start");
        // Each way out of the routine must clear this flag, or RegisterUser would refuse further
        // calls.
        registering_ = false;
        registerRoutine_ = {};
        co_return;
    }
    timedOut_ = false;
    inFlight_ = client->send({
        .url = joinAddress(TGSRootAPI, TGSUsersAPI),
        .method = engine::HttpMethod::Post,
        .body = requestJson(FirebaseProjectId, advertisingId),
        .headers = {{"Content-Type", "application/json"},
                    {"AUTHORIZATION", basicAuthorization(TGSUsername, TGSPassword)}},
        // The time-out routine rules; the transfer's own limit only ends a
        // request that has hung past it, so a later attempt can start.
        .timeoutSeconds = kRequestTimeoutSeconds + 5.0,
    });
    timeoutRoutine_ = _appService.StartRoutine(timeoutRoutine());
    // The wait uses a bare pointer; inFlight_ owns the request and is not reset until the result
    // has been handled.
    const engine::WebRequest* request = inFlight_.get();
    co_await engine::waitUntil([request] { return request->isDone(); });
    // After a time-out onFailure has already run, so a late answer is dropped here instead of
    // being handled a second time.
    if (!timedOut_) {
        if (timeoutRoutine_ != engine::RoutineHandle{})
            _appService.StopRoutine(timeoutRoutine_);
        timeoutRoutine_ = {};
        if (request->error() == engine::RequestError::None)
            onSuccess(std::string(request->text()));
        else
            onFailure(request);
    }
    // Released last, because the handlers above still read the request. registering_ is also still
    // true while they run, so a listener that calls RegisterUser from its event gets no second
    // request.
    inFlight_.reset();
    registering_ = false;
    registerRoutine_ = {};
}

engine::Routine TesmarGameService::timeoutRoutine() {
    co_await engine::waitSeconds(kRequestTimeoutSeconds);
    // This routine is about to end, so its handle is cleared and registerRoutine will not try to
    // stop it.
    timeoutRoutine_ = {};
    if (inFlight_ && inFlight_->error() == engine::RequestError::None && !inFlight_->isDone()) {
        engine::log::warning("[TGS] Register user has been timeout!");
        timedOut_ = true;
        // Null stands for the time-out, since there is no finished response to read an error from.
        onFailure(nullptr);
    }
}

// Goes back through RegisterUser, so the cache and network checks apply to a retry as well.
engine::Routine TesmarGameService::retryRoutine() {
    co_await engine::waitSeconds(kRetryDelaySeconds);
    retryRoutine_ = {};
    RegisterUser();
}

void TesmarGameService::onSuccess(const std::string& text) {
    engine::json::Json response;
    try {
        // An empty answer ends the attempt without a word, as a null one does.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos)
            return;
        response = engine::json::Json::parse(text);
        if (response.is_null())
            return;
        // A missing "success" counts as false and leads to the error branch. A member of the wrong
        // type, or one missing under at(), throws and ends in the catch below.
        if (response.value("success", false)) {
            const std::string id = response.at("result").at("tesmar_id").get<std::string>();
            engine::log::info(engine::str("[TGS] Success with tesmar id: ", id));
            currentRetryCount_ = 0;
            engine::Preferences& preferences = engine::Engine::current().preferences();
            // The time and the id are stored and saved together, before the event, because the
            // cached path in RegisterUser answers with this id while the time is recent. The cast
            // to a whole number keeps decimals out of the text.
            preferences.setString(kLastSuccessTimeKey,
                                  std::to_string(static_cast<long long>(nowSeconds())));
            preferences.setString(kUserIdKey, id);
            preferences.save();
            OnRegisterSuccessEvent.invoke("TGS", id);
        } else {
            const engine::json::Json& err = response.at("err");
            const int code = err.at("err_code").get<int>();
            const std::string message = err.at("message").get<std::string>();
            engine::log::info(engine::str("[TGS] Failed with error: ", message, "(", code, ")!"));
            std::string reported = std::to_string(code);
            reported.append("_").append(message);
            // The service's own code travels in the text: code 5 with the message "bad" is
            // reported as "5_bad". The ErrorCode is the same for each refusal.
            OnRegisterFailedEvent.invoke("TGS", ErrorCode::MissingSomeFields, reported);
        }
    } catch (const std::exception& e) {
        engine::log::warning(engine::str("[TGS] JSON exception: ", e.what()));
        if (!text.empty())
            engine::log::error("[TGS] TGS Parse Json Error: " + text);
        OnRegisterFailedEvent.invoke("TGS", ErrorCode::ParseJsonException, "ParseJsonException");
    }
}

// A reachable network means a retry; without one the failure is reported through the event. Null
// means that the request timed out.
void TesmarGameService::onFailure(const engine::WebRequest* response) {
    if (isReachable()) {
        // With MaxRetryCount at 3, the failures that find the count at 0, 1 and 2 each start a
        // retry, and the one that finds 3 stops. Only a successful answer sets the count back to
        // 0.
        if (currentRetryCount_ >= MaxRetryCount) {
            engine::log::warning("[TGS] No more chances to retry!");
            return;
        }
        ++currentRetryCount_;
        retryRoutine_ = _appService.StartRoutine(retryRoutine());
        return;
    }
    if (!response) {
        OnRegisterFailedEvent.invoke("TGS", ErrorCode::RequestTimeOut, "RequestTimeOut");
        return;
    }
    ErrorCode code = ErrorCode::UnknownError;
    std::string message;
    if (response->error() == engine::RequestError::Network ||
        response->error() == engine::RequestError::Http) {
        code = response->error() == engine::RequestError::Network ? ErrorCode::NetworkError
                                                                  : ErrorCode::HttpError;
        message = codeName(code);
    } else {
        // Other errors keep UnknownError and start the message with the status code, so the text
        // reads as the code, an underscore and the error text.
        message = std::to_string(response->statusCode());
    }
    message.append("_").append(response->errorText());
    OnRegisterFailedEvent.invoke("TGS", code, message);
}

}  // namespace huebook
