#pragma once
// The game's client of the player-account service. At launch it signs the
// player in with the device's id, then rebuilds the catalogue files from the
// service's title data, and then reports itself active; the game manager waits
// for that before it reads the catalogue. A provider login (Facebook, Google,
// Apple) makes the cloud save available to the save manager.
//
// It lives on the operations object that survives scene reloads, so the
// launch runs once per process. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/cloud_save_client.h"
#include "framework/singletons.h"
#include "services/account_service.h"

namespace huebook {

enum class LoginStatus {
    NotLoggedIn = 0,
    LoggingIn = 1,
    LoggedInWithDevice = 2,
    LoggedInWithAccount = 3
};

class TesmarPlayfab : public GameCore::SingletonFirst<TesmarPlayfab>,
                      public GameCore::CloudSaveClient {
public:
    // The title this game uses when the client has none (configuration).
    std::string titleId = "huebook";

    // Uses this service instead of the embedded one; call before StartPlayfab.
    // Either way the content addresses it answers are checked
    // (game/remote_address.h) before anyone fetches them.
    void setService(std::unique_ptr<services::AccountService> service);
    // Uses the account service at this address (huebook-server, or the real one when
    // empty: its address for the title) over the process's web client.
    void useAccountServer(const std::string& baseUrl);
    services::AccountService& accountService() override;

    // The launch: set the title, then refresh (already logged in) or log in with the device.
    void StartPlayfab();
    void Initialize();
    void LoginWithDevice();
    void LoginPlayFabWithFacebook(const std::string& token);
    void LoginPlayFabWithGoogle(const std::string& token);
    void LoginPlayFabWithApple(const std::string& token);
    void RestoreLoginStatus() { setStatus(previousLoginStatus_); }
    // The desktop's sign-in: an email account of the service. `done` hears the outcome
    // (the error names why: unknown email, wrong password, email taken, no server).
    using SignInCallback = std::function<void(bool ok, const services::AccountError& error)>;
    void LoginWithEmail(const std::string& email, const std::string& password,
                        SignInCallback done = {});
    void RegisterWithEmail(const std::string& email, const std::string& password,
                           SignInCallback done = {});
    // Leaves the account: the session ends and the device login takes over again.
    void SignOut();
    // The email of the account signed in with this run; empty otherwise.
    const std::string& signedInEmail() const { return signedInEmail_; }
    // Rebuilds the catalogue files from the title data, once per process.
    void RefreshIAPItems();

    // The launch has finished (catalogue refreshed, refresh failed, or device login failed).
    bool IsActive() const { return isActive_; }
    LoginStatus CurrentLoginStatus() const { return currentLoginStatus_; }
    bool IsCloudSaveAvailable() const override {
        return currentLoginStatus_ == LoginStatus::LoggedInWithAccount;
    }
    void showCloudLoadPrompt(int serverVersion) override;
    // The base address of line-image downloads, when the title data names an
    // accepted one (http, https or assets).
    const std::optional<std::string>& lineBaseUrl() const { return lineBaseUrl_; }

    // The device's stable id (the platform's, kept in the stored preferences).
    static std::string deviceUniqueIdentifier();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    using LoginSender = std::function<void(services::ResultCallback<services::LoginResult>,
                                           services::ErrorCallback)>;
    void setStatus(LoginStatus status);
    // A provider login: LoggingIn now, then the account status or the one before.
    void accountLogin(const char* provider, const LoginSender& send, SignInCallback done = {});
    void onAccountLogin(const char* provider, bool ok, const std::string& detail,
                        LoginStatus before);

    std::unique_ptr<services::AccountService> service_;
    bool isActive_ = false;
    bool refreshStarted_ = false;
    LoginStatus currentLoginStatus_ = LoginStatus::NotLoggedIn;
    LoginStatus previousLoginStatus_ = LoginStatus::NotLoggedIn;
    std::optional<std::string> lineBaseUrl_;
    std::string signedInEmail_;
};

}  // namespace huebook
