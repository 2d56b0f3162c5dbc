#pragma once
// The account service over the network: its Client REST API for the operations the
// game uses, each a POST of JSON to {base}/Client/{Operation} answered by
// {"code","status","data"} or by an error {"error","errorCode","errorMessage"}.
// Calls that need a player send the session ticket of the last login in
// "X-Authorization". The base is the configured address (huebook-server, see the
// README) or, when empty, the service's own address for the title.
//
// Every failure answers onError: no answer within the time-out, no connection, an
// HTTP error, or a body that is not the API's (truncated, garbage). The session
// ticket and passwords are secrets: they are never logged and never kept on disk.
// Answers come on the main thread from the web client's frame hook, always on a
// later frame than the call. Destroying the service cancels what is under way: no
// callback runs after that. Calls go through the process's web client of the
// moment; while there is none they fail as unreachable. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/account_service.h"

namespace engine {
class Engine;
class WebClient;
class WebRequest;
}  // namespace engine

namespace huebook::services {

struct HttpAccountServiceDesc {
    // "http://127.0.0.1:8080"; empty uses "https://{titleId}.playfabapi.com".
    std::string baseUrl;
    double timeoutSeconds = 30.0;
};

class HttpAccountService final : public AccountService {
public:
    HttpAccountService(engine::Engine& engine, HttpAccountServiceDesc desc);
    ~HttpAccountService() override;
    HttpAccountService(const HttpAccountService&) = delete;
    HttpAccountService& operator=(const HttpAccountService&) = delete;

    const std::string& titleId() const override { return titleId_; }
    void setTitleId(std::string titleId) override { titleId_ = std::move(titleId); }
    bool IsClientLoggedIn() const override { return !sessionTicket_.empty(); }
    // The address calls go to.
    std::string baseUrl() const;

    void LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request,
                                  ResultCallback<LoginResult> onSuccess,
                                  ErrorCallback onError) override;
    void LoginWithFacebook(const LoginWithFacebookRequest& request,
                           ResultCallback<LoginResult> onSuccess, ErrorCallback onError) override;
    void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                ResultCallback<LoginResult> onSuccess,
                                ErrorCallback onError) override;
    void LoginWithApple(const LoginWithAppleRequest& request, ResultCallback<LoginResult> onSuccess,
                        ErrorCallback onError) override;
    void LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                               ResultCallback<LoginResult> onSuccess,
                               ErrorCallback onError) override;
    void RegisterPlayFabUser(const RegisterPlayFabUserRequest& request,
                             ResultCallback<LoginResult> onSuccess, ErrorCallback onError) override;
    void ForgetAllCredentials() override { sessionTicket_.clear(); }
    void GetTitleData(const GetTitleDataRequest& request,
                      ResultCallback<GetTitleDataResult> onSuccess, ErrorCallback onError) override;
    void GetUserData(const GetUserDataRequest& request, ResultCallback<GetUserDataResult> onSuccess,
                     ErrorCallback onError) override;
    void UpdateUserData(const UpdateUserDataRequest& request,
                        ResultCallback<UpdateUserDataResult> onSuccess,
                        ErrorCallback onError) override;
    void GetContentDownloadUrl(const GetContentDownloadUrlRequest& request,
                               ResultCallback<GetContentDownloadUrlResult> onSuccess,
                               ErrorCallback onError) override;

private:
    struct Reply;
    // Posts the body to the operation; `handle` reads the answer's "data" object
    // (and returns an error text when it is not what the API promises).
    void send(const char* operation, std::string body, bool needsSession,
              std::function<std::string(const Reply&)> handle, ErrorCallback onError);
    void login(const char* operation, std::string body, ResultCallback<LoginResult> onSuccess,
               ErrorCallback onError);

    engine::Engine& engine_;
    int frameHook_ = 0;
    // Failures found before sending, answered at the next frame.
    std::vector<std::function<void()>> pending_;
    HttpAccountServiceDesc desc_;
    std::string titleId_;
    std::string sessionTicket_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<std::weak_ptr<engine::WebRequest>> underway_;
};

}  // namespace huebook::services
