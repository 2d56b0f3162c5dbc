/*
 * Turns account calls into JSON POSTs and turns each answer back into a typed result or an error
 * text. The public operations build a body and pass send() a handler; send() checks the session,
 * picks the web client, and unwraps the answer before that handler sees it. The sign-in operations
 * share login(), whose handler stores the session ticket that later calls need, so a login must
 * have been answered before they are made. Failures found before sending wait in a queue that the
 * frame hook empties. A shared flag keeps late completions from touching a destroyed service.
 */
#include "services/http_account_service.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/web_client.h"

namespace huebook::services {
namespace {

using engine::json::Json;
using engine::json::OrderedJson;
constexpr const char* kTag = "[HttpAccountService] ";

// A caller may pass no error callback, so that is checked here once for every path. The second
// text is the service's own error name and stays empty when the failure was found on this side.
void fail(const ErrorCallback& onError, std::string message, std::string error = {}) {
    if (onError)
        onError(AccountError{std::move(message), std::move(error)});
}

// A field that is missing or holds something other than text reads as empty, because
// get<std::string>() would throw on a number or null.
std::string stringOf(const Json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// The answer's "data" object, kept in the service's key order.
struct HttpAccountService::Reply {
    // The order matters to GetTitleData, which copies the entries into its result one after the
    // other.
    OrderedJson data;
};

// The engine must outlive the service: the hook is added here and removed through the same
// reference in the destructor.
HttpAccountService::HttpAccountService(engine::Engine& engine, HttpAccountServiceDesc desc)
    : engine_(engine), desc_(std::move(desc)) {
    // send() adds its own "/Client/", so a base ending in "//" loses both slashes first. A base
    // made only of slashes ends up empty and then counts as not configured.
    while (!desc_.baseUrl.empty() && desc_.baseUrl.back() == '/')
        desc_.baseUrl.pop_back();
    // The hook captures this, so it must be removed before the members go.
    frameHook_ = engine_.addFrameHook([this] {
        // The queue is taken over before it runs. An answer's callback may start another call that
        // fails early and adds to pending_, which would invalidate the loop's iterators; such an
        // entry waits for the next frame instead.
        auto answers = std::move(pending_);
        pending_.clear();
        for (auto& answer : answers)
            answer();
    });
}

// The order matters: the flag is cleared before the requests are cancelled, so a completion that
// runs during cancel() already sees it and returns without calling anyone.
HttpAccountService::~HttpAccountService() {
    engine_.removeFrameHook(frameHook_);
    *alive_ = false;
    // Requests of a web client that is gone were cancelled with it.
    if (!engine::WebClient::currentOrNull())
        return;
    // Only weak pointers are kept, so a request that has finished and been released gives null
    // here and is passed over.
    for (auto& weak : underway_)
        if (auto request = weak.lock())
            request->cancel();
}

// Worked out anew for each request, so a title id set later applies from the next call on. The
// title id becomes the first part of the host name, with "huebook" standing in while it is empty.
std::string HttpAccountService::baseUrl() const {
    if (!desc_.baseUrl.empty())
        return desc_.baseUrl;
    return "https://" + (titleId_.empty() ? std::string("huebook") : titleId_) + ".playfabapi.com";
}

// Has three ways out: no ticket and no client both queue a failure, otherwise the request goes to
// the web client. The operation is kept as a bare pointer in the callbacks, so it must be a string
// literal or something else that outlives the request.
void HttpAccountService::send(const char* operation, std::string body, bool needsSession,
                              std::function<std::string(const Reply&)> handle,
                              ErrorCallback onError) {
    std::vector<engine::HttpHeader> headers{{"Content-Type", "application/json"},
                                            {"X-PlayFabSDK", "HuebookSDK-1.0"}};
    if (needsSession) {
        // The ticket is checked when the call is made, not when it would be sent or answered. A
        // call made while the first login is still under way therefore fails with
        // "NotAuthenticated".
        if (sessionTicket_.empty()) {
            // Answered on a later frame like every other failure.
            pending_.push_back([onError, operation] {
                fail(onError, std::string(operation) + " needs a signed-in player",
                     "NotAuthenticated");
            });
            return;
        }
        headers.push_back({"X-Authorization", sessionTicket_});
    }
    // The process's client at the time of the call: the one of the start may be gone
    // already (a save on the way out runs after the web client has shut down).
    engine::WebClient* client = engine::WebClient::currentOrNull();
    if (!client) {
        // The entry belongs to this service's queue, so it is dropped unanswered if the service is
        // destroyed before the next frame.
        pending_.push_back([onError, operation] {
            engine::log::warning(engine::str(kTag, operation, ": there is no network client"));
            fail(onError, "the account service cannot be reached");
        });
        return;
    }
    std::string url = baseUrl() + "/Client/" + operation;
    // The completion holds the flag weakly, because the web client may keep it longer than the
    // service lives, and login()'s handler uses this.
    std::weak_ptr<bool> alive = alive_;
    auto request = client->send({
        .url = url,
        .method = engine::HttpMethod::Post,
        .body = std::move(body),
        .headers = std::move(headers),
        .timeoutSeconds = desc_.timeoutSeconds,
        .onComplete =
            [alive, operation, handle = std::move(handle),
             onError = std::move(onError)](engine::WebRequest& done) {
                // Two cases are covered: lock() gives null once the service is gone, and a false
                // flag means its destructor is running.
                auto flag = alive.lock();
                if (!flag || !*flag)
                    return;
                const std::string what = std::string(operation) + ": ";
                // The false turns parse exceptions off, so broken text gives a discarded value. It
                // is parsed before the outcome is looked at because a failed request can also
                // carry a JSON body with the reason.
                auto answer = OrderedJson::parse(done.text(), nullptr, false);
                const bool isObject = !answer.is_discarded() && answer.is_object();
                if (!done.succeeded()) {
                    // The API's own error when the answer carries one; otherwise why none came.
                    if (isObject && answer.contains("errorMessage")) {
                        // Parsed a second time because stringOf() takes the plain Json type, not
                        // the ordered one.
                        Json plain = Json::parse(done.text(), nullptr, false);
                        std::string message = stringOf(plain, "errorMessage");
                        std::string error = stringOf(plain, "error");
                        engine::log::warning(engine::str(kTag, what, message, " (", error, ")"));
                        return fail(onError, message, error);
                    }
                    // Reached when a failed request brought no error object. A 503 with an HTML
                    // page, for example, becomes "the account service answered HTTP 503"; the
                    // client's own error text goes to the log only.
                    std::string why = done.error() == engine::RequestError::Timeout
                                          ? "the account service did not answer in time"
                                      : done.error() == engine::RequestError::Http
                                          ? "the account service answered HTTP " +
                                                std::to_string(done.statusCode())
                                          : "the account service cannot be reached";
                    engine::log::warning(engine::str(kTag, what, why, ": ", done.errorText()));
                    return fail(onError, why);
                }
                // The tests must stay in this order: on a non-const object, answer["data"] would
                // insert a null entry if the key were missing.
                if (!isObject || !answer.contains("data") || !answer["data"].is_object()) {
                    // Only the size is logged, since the body of a login answer can hold a session
                    // ticket.
                    engine::log::warning(engine::str(kTag, what,
                                                     "the answer is not the account service's (",
                                                     done.bytes().size(), " bytes)"));
                    return fail(onError, "the account service's answer could not be read");
                }
                Reply reply{std::move(answer["data"])};
                std::string problem;
                // The handler also runs the caller's onSuccess, so exceptions from either end here
                // as a problem text and do not pass into the web client.
                try {
                    problem = handle(reply);
                } catch (const std::exception& e) {
                    problem = e.what();
                }
                // An empty text means the handler took the answer. Otherwise the log gets the
                // detail, such as "GetUserData: a data version that is not a number", and the
                // caller a general sentence.
                if (!problem.empty()) {
                    engine::log::warning(engine::str(kTag, what, problem));
                    fail(onError, "the account service's answer could not be read");
                }
            },
    });
    // Finished requests are swept out at each send, which keeps the list from growing over a long
    // session.
    underway_.erase(std::remove_if(underway_.begin(), underway_.end(),
                                   [](const auto& weak) { return weak.expired(); }),
                    underway_.end());
    underway_.push_back(request);
}

// Shared by the sign-in operations and registration. Both fields are checked before anything is
// stored, so a malformed answer leaves an earlier session as it was.
void HttpAccountService::login(const char* operation, std::string body,
                               ResultCallback<LoginResult> onSuccess, ErrorCallback onError) {
    send(
        operation, std::move(body), false,
        [this, onSuccess = std::move(onSuccess)](const Reply& reply) -> std::string {
            auto id = reply.data.find("PlayFabId");
            auto ticket = reply.data.find("SessionTicket");
            // is_string() comes before get<std::string>(), which would throw on another type.
            if (id == reply.data.end() || !id->is_string() || id->get<std::string>().empty() ||
                ticket == reply.data.end() || !ticket->is_string() ||
                ticket->get<std::string>().empty())
                return "a login answer without a player id or session";
            // Stored before onSuccess runs, so the callback can make calls that need a session
            // straight away. With two logins under way, the one answered last decides the ticket.
            sessionTicket_ = ticket->get<std::string>();
            if (onSuccess)
                onSuccess(LoginResult{id->get<std::string>()});
            return {};
        },
        std::move(onError));
}

namespace {
// The fields that the device and provider logins have in common; each caller then adds its one
// credential.
OrderedJson loginBody(const std::string& titleId, bool createAccount) {
    return OrderedJson{{"TitleId", titleId}, {"CreateAccount", createAccount}};
}
}  // namespace

void HttpAccountService::LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request,
                                                  ResultCallback<LoginResult> onSuccess,
                                                  ErrorCallback onError) {
    auto body = loginBody(titleId_, request.CreateAccount);
    body["AndroidDeviceId"] = request.AndroidDeviceId;
    login("LoginWithAndroidDeviceID", body.dump(), std::move(onSuccess), std::move(onError));
}

void HttpAccountService::LoginWithFacebook(const LoginWithFacebookRequest& request,
                                           ResultCallback<LoginResult> onSuccess,
                                           ErrorCallback onError) {
    auto body = loginBody(titleId_, request.CreateAccount);
    body["AccessToken"] = request.AccessToken;
    login("LoginWithFacebook", body.dump(), std::move(onSuccess), std::move(onError));
}

void HttpAccountService::LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                                ResultCallback<LoginResult> onSuccess,
                                                ErrorCallback onError) {
    auto body = loginBody(titleId_, request.CreateAccount);
    body["ServerAuthCode"] = request.ServerAuthCode;
    login("LoginWithGoogleAccount", body.dump(), std::move(onSuccess), std::move(onError));
}

void HttpAccountService::LoginWithApple(const LoginWithAppleRequest& request,
                                        ResultCallback<LoginResult> onSuccess,
                                        ErrorCallback onError) {
    auto body = loginBody(titleId_, request.CreateAccount);
    body["IdentityToken"] = request.IdentityToken;
    login("LoginWithApple", body.dump(), std::move(onSuccess), std::move(onError));
}

void HttpAccountService::LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                                               ResultCallback<LoginResult> onSuccess,
                                               ErrorCallback onError) {
    // CreateAccount is not sent here, as new email accounts go through RegisterPlayFabUser.
    OrderedJson body{
        {"TitleId", titleId_}, {"Email", request.Email}, {"Password", request.Password}};
    login("LoginWithEmailAddress", body.dump(), std::move(onSuccess), std::move(onError));
}

void HttpAccountService::RegisterPlayFabUser(const RegisterPlayFabUserRequest& request,
                                             ResultCallback<LoginResult> onSuccess,
                                             ErrorCallback onError) {
    // No user name is sent, so the demand for both a name and an address is switched off.
    OrderedJson body{{"TitleId", titleId_},
                     {"Email", request.Email},
                     {"Password", request.Password},
                     {"RequireBothUsernameAndEmail", false}};
    // Going through login() means that a successful registration also signs the player in.
    login("RegisterPlayFabUser", body.dump(), std::move(onSuccess), std::move(onError));
}

void HttpAccountService::GetTitleData(const GetTitleDataRequest&,
                                      ResultCallback<GetTitleDataResult> onSuccess,
                                      ErrorCallback onError) {
    send(
        "GetTitleData", "{}", true,
        [onSuccess = std::move(onSuccess)](const Reply& reply) -> std::string {
            GetTitleDataResult result;
            auto data = reply.data.find("Data");
            // An answer without "Data" counts as an empty set, not as an error.
            if (data != reply.data.end()) {
                if (!data->is_object())
                    return "title data that is not an object";
                for (auto& [key, value] : data->items()) {
                    // One value that is not text fails the whole answer, so the caller never gets
                    // a partial set.
                    if (!value.is_string())
                        return "a title data value that is not text: " + key;
                    result.Data.emplace_back(key, value.get<std::string>());
                }
            }
            if (onSuccess)
                onSuccess(result);
            return {};
        },
        std::move(onError));
}

void HttpAccountService::GetUserData(const GetUserDataRequest& request,
                                     ResultCallback<GetUserDataResult> onSuccess,
                                     ErrorCallback onError) {
    OrderedJson body{{"Keys", request.Keys}};
    send(
        "GetUserData", body.dump(), true,
        [onSuccess = std::move(onSuccess)](const Reply& reply) -> std::string {
            GetUserDataResult result;
            auto version = reply.data.find("DataVersion");
            // The version may be absent here, and the result then keeps its default; one that is
            // present but unreadable fails the answer.
            if (version != reply.data.end()) {
                auto read = engine::json::read<std::uint32_t>(*version);
                if (!read)
                    return "a data version that is not a number";
                result.DataVersion = *read;
            }
            auto data = reply.data.find("Data");
            if (data != reply.data.end()) {
                if (!data->is_object())
                    return "user data that is not an object";
                for (auto& [key, record] : data->items()) {
                    auto value = record.is_object() ? record.find("Value") : record.end();
                    // Each key must hold an object like {"Value":"text"}; its other fields are
                    // ignored. A bad record fails the answer, because leaving it out would look to
                    // the caller as if the key had never been stored.
                    if (!record.is_object() || value == record.end() || !value->is_string())
                        return "a user data record without a text value: " + key;
                    result.Data[key] = UserDataRecord{value->get<std::string>()};
                }
            }
            if (onSuccess)
                onSuccess(result);
            return {};
        },
        std::move(onError));
}

void HttpAccountService::UpdateUserData(const UpdateUserDataRequest& request,
                                        ResultCallback<UpdateUserDataResult> onSuccess,
                                        ErrorCallback onError) {
    OrderedJson body{{"Data", request.Data}};
    send(
        "UpdateUserData", body.dump(), true,
        [onSuccess = std::move(onSuccess)](const Reply& reply) -> std::string {
            auto version = reply.data.find("DataVersion");
            auto read = version == reply.data.end() ? std::nullopt
                                                    : engine::json::read<std::uint32_t>(*version);
            // Required here, unlike in GetUserData, because the version is all this result
            // carries.
            if (!read)
                return "an update answer without its data version";
            if (onSuccess)
                onSuccess(UpdateUserDataResult{*read});
            return {};
        },
        std::move(onError));
}

void HttpAccountService::GetContentDownloadUrl(
    const GetContentDownloadUrlRequest& request,
    ResultCallback<GetContentDownloadUrlResult> onSuccess, ErrorCallback onError) {
    OrderedJson body{{"Key", request.Key}, {"ThruCDN", request.ThruCDN}};
    send(
        "GetContentDownloadUrl", body.dump(), true,
        [onSuccess = std::move(onSuccess)](const Reply& reply) -> std::string {
            auto url = reply.data.find("URL");
            // An empty address is refused too, so onSuccess can rely on having some text to fetch
            // from.
            if (url == reply.data.end() || !url->is_string() || url->get<std::string>().empty())
                return "a content answer without an address";
            if (onSuccess)
                onSuccess(GetContentDownloadUrlResult{url->get<std::string>()});
            return {};
        },
        std::move(onError));
}

}  // namespace huebook::services
