#pragma once
// The account service without a network: what the game uses offline and what
// tests drive.
//
//   logins        a stable player id per device id or provider token (a hash,
//                 the same on every run); tokens are never logged or kept
//   title data    the JSON object in the resource `titleDataResource`
//   player data   one file per player, {data folder}/{playerFolder}/{id}.json,
//                 written atomically, with a DataVersion that grows by one on
//                 every UpdateUserData; a file that cannot be parsed is set
//                 aside as "{id}.json.corrupt" and the player starts afresh
//   content       file:// URLs into the content store shipped in the assets
//   email logins  refused as not available: email accounts need a server
//
// Calls that need a player fail until a login has answered. Answers are queued
// and delivered by an engine frame hook at the start of the next frame. Tests
// can switch any operation to fail and read which operations were called.
// Main thread only; destroy it before its engine.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/account_service.h"

namespace engine {
class Engine;
}

namespace huebook::services {

struct LocalAccountServiceDesc {
    // Resource path of the title data (an object of string keys to string values).
    std::string titleDataResource = "Service/TitleData";
    // Folder of the content store inside the assets folder.
    std::string contentStoreFolder = "ContentStore";
    // Folder of the player files inside the data folder.
    std::string playerFolder = "account";
};

class LocalAccountService final : public AccountService {
public:
    enum class Operation {
        LoginWithAndroidDeviceID,
        LoginWithFacebook,
        LoginWithGoogleAccount,
        LoginWithApple,
        GetTitleData,
        GetUserData,
        UpdateUserData,
        GetContentDownloadUrl,
        LoginWithEmailAddress,
        RegisterPlayFabUser,
    };
    // What the email logins answer here: they need an account server.
    static constexpr const char* kEmailNeedsServer =
        "Email accounts need an account server; this game runs on its own";
    static constexpr const char* kServiceUnavailable = "ServiceUnavailable";
    // One call as it was made; `keys` are the record keys or content key it named.
    struct Call {
        Operation operation;
        std::vector<std::string> keys;
    };

    explicit LocalAccountService(engine::Engine& engine, LocalAccountServiceDesc desc = {});
    ~LocalAccountService() override;
    LocalAccountService(const LocalAccountService&) = delete;
    LocalAccountService& operator=(const LocalAccountService&) = delete;

    const std::string& titleId() const override { return titleId_; }
    void setTitleId(std::string titleId) override { titleId_ = std::move(titleId); }
    bool IsClientLoggedIn() const override { return !playerId_.empty(); }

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
    void ForgetAllCredentials() override;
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

    // --- For tests ------------------------------------------------------------
    // Makes every later call of the operation fail (until switched back).
    void setFailing(Operation operation, bool failing = true);
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The logged-in player's id; empty while signed out.
    const std::string& playerId() const { return playerId_; }

    // The id a login with this secret gets: the same for the same input, on every run.
    static std::string derivePlayerId(std::string_view provider, std::string_view secret);
    // Whether an id can name a player file: letters, digits, '-' and '_' only.
    static bool isSafePlayerId(std::string_view playerId);

private:
    void record(Operation operation, std::vector<std::string> keys = {});
    bool isFailing(Operation operation) const;
    // Queues work for the next frame; it calls exactly one of the callbacks.
    void answerLater(std::function<void()> answer);
    void deliver();
    void login(Operation operation, std::string_view provider, const std::string& secret,
               bool createAccount, ResultCallback<LoginResult> onSuccess, ErrorCallback onError);

    engine::Engine& engine_;
    LocalAccountServiceDesc desc_;
    int frameHook_ = 0;
    std::string titleId_;
    std::string playerId_;
    std::vector<Operation> failing_;
    std::vector<Call> calls_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace huebook::services
