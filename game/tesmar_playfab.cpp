/*
 * Signs the player in to the account service and fetches the title data after a device login.
 * StartPlayfab hands over the title id, then refreshes at once or logs in with the device; the
 * other logins go through accountLogin, which moves the status and reports to the caller. Every
 * service is wrapped so that its content addresses are checked. Callbacks hold an engine::Ref and
 * test it before touching members, since an answer may come after the object is gone. Choose a
 * server with useAccountServer before StartPlayfab, where the title id is set.
 */
#include "game/tesmar_playfab.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/platform/device_info.h"
#include "game/game_ports.h"
#include "game/popup_ids.h"
#include "game/remote_address.h"
#include "model/catalogue_refresh.h"
#include "services/http_account_service.h"
#include "services/local_account_service.h"

namespace huebook {

void TesmarPlayfab::onCreate() {
    SingletonFirst::onCreate();
    // Only the object that Instance() returns registers, so a duplicate does not become the
    // client.
    if (Instance() == this)
        registerClient(*this);
}

void TesmarPlayfab::onDestroy() {
    unregisterClient(*this);
    SingletonFirst::onDestroy();
}

void TesmarPlayfab::setService(std::unique_ptr<services::AccountService> service) {
    // This destroys the earlier service, so a reference from accountService() must not be kept
    // across the call.
    service_ = remote_address::checkingContentAddresses(std::move(service), engine());
}

services::AccountService& TesmarPlayfab::accountService() {
    // The first use without a service creates the local one, so another service has to be set
    // before that.
    if (!service_)
        service_ = remote_address::checkingContentAddresses(
            std::make_unique<services::LocalAccountService>(engine()), engine());
    return *service_;
}

std::string TesmarPlayfab::deviceUniqueIdentifier() {
    return engine::deviceUniqueId(engine::Engine::current().preferences());
}

void TesmarPlayfab::setStatus(LoginStatus status) {
    // Only one step of history is kept: a second LoggingIn in a row makes the previous status
    // LoggingIn as well. accountLogin saves its own copy for that reason.
    previousLoginStatus_ = currentLoginStatus_;
    currentLoginStatus_ = status;
}

void TesmarPlayfab::StartPlayfab() {
    // A service that already has a title id keeps it.
    if (accountService().titleId().empty())
        accountService().setTitleId(titleId);
    Initialize();
}

void TesmarPlayfab::Initialize() {
    if (accountService().IsClientLoggedIn()) {
        RefreshIAPItems();
    } else {
        LoginWithDevice();
    }
}

void TesmarPlayfab::LoginWithDevice() {
    setStatus(LoginStatus::LoggingIn);
    engine::Ref<TesmarPlayfab> self(this);
    accountService().LoginWithAndroidDeviceID(
        {.AndroidDeviceId = deviceUniqueIdentifier(), .CreateAccount = true},
        [self](const services::LoginResult& result) {
            if (!self)
                return;
            engine::log::info("PlayFab login with device ID successful: PlayFabId=" +
                              result.PlayFabId);
            self->setStatus(LoginStatus::LoggedInWithDevice);
            self->RefreshIAPItems();
        },
        [self](const services::AccountError& error) {
            if (!self)
                return;
            engine::log::error("PlayFab login with device ID failed: " +
                               error.GenerateErrorReport());
            // Set on failure too, after which RefreshIAPItems returns at once.
            self->isActive_ = true;
            // setStatus takes its argument by value, so it may be passed the member it overwrites.
            self->setStatus(self->previousLoginStatus_);
        });
}

void TesmarPlayfab::onAccountLogin(const char* provider, bool ok, const std::string& detail,
                                   LoginStatus before) {
    if (ok) {
        engine::log::info(
            engine::str("PlayFab login with ", provider, " successful: PlayFabId=", detail));
        setStatus(LoginStatus::LoggedInWithAccount);
    } else {
        engine::log::error(engine::str("PlayFab login with ", provider, " failed: ", detail));
        setStatus(before);
    }
}

void TesmarPlayfab::accountLogin(const char* provider, const LoginSender& send,
                                 SignInCallback done) {
    // Read before LoggingIn is set, so a failure restores the status this login started from,
    // whatever changed it meanwhile.
    LoginStatus before = currentLoginStatus_;
    setStatus(LoginStatus::LoggingIn);
    engine::Ref<TesmarPlayfab> self(this);
    // send runs before this method returns, so the senders may capture their strings by reference.
    // The two callbacks can run later and hold copies; provider is copied only as a pointer and
    // must outlive the request, as the string literals passed here do.
    send(
        [self, before, provider, done](const services::LoginResult& result) {
            if (self)
                self->onAccountLogin(provider, true, result.PlayFabId, before);
            // Does not depend on self: the caller gets its answer even when this object is gone.
            if (done)
                done(true, {});
        },
        [self, before, provider, done](const services::AccountError& error) {
            if (self)
                self->onAccountLogin(provider, false, error.GenerateErrorReport(), before);
            if (done)
                done(false, error);
        });
}

void TesmarPlayfab::useAccountServer(const std::string& baseUrl) {
    engine::log::info("[TesmarPlayfab] Account service at " +
                      (baseUrl.empty() ? std::string("the title's own address") : baseUrl));
    setService(std::make_unique<services::HttpAccountService>(
        engine(), services::HttpAccountServiceDesc{.baseUrl = baseUrl}));
}

void TesmarPlayfab::LoginWithEmail(const std::string& email, const std::string& password,
                                   SignInCallback done) {
    engine::Ref<TesmarPlayfab> self(this);
    accountLogin(
        "Email",
        [&](auto onSuccess, auto onError) {
            accountService().LoginWithEmailAddress({.Email = email, .Password = password},
                                                   onSuccess, onError);
        },
        [self, email, done](bool ok, const services::AccountError& error) {
            // Runs after onAccountLogin has set the status and before the caller's done, which
            // therefore finds both status and email up to date. email is captured by value because
            // the argument may be gone by then.
            if (ok && self)
                self->signedInEmail_ = email;
            if (done)
                done(ok, error);
        });
}

void TesmarPlayfab::RegisterWithEmail(const std::string& email, const std::string& password,
                                      SignInCallback done) {
    engine::Ref<TesmarPlayfab> self(this);
    accountLogin(
        "Email",
        [&](auto onSuccess, auto onError) {
            accountService().RegisterPlayFabUser({.Email = email, .Password = password}, onSuccess,
                                                 onError);
        },
        [self, email, done](bool ok, const services::AccountError& error) {
            if (ok && self)
                self->signedInEmail_ = email;
            if (done)
                done(ok, error);
        });
}

void TesmarPlayfab::SignOut() {
    engine::log::info("[TesmarPlayfab] Signed out of the account");
    signedInEmail_.clear();
    // Forgetting comes before the new login, so it cannot wipe the credentials that login brings.
    accountService().ForgetAllCredentials();
    LoginWithDevice();
}

void TesmarPlayfab::LoginPlayFabWithFacebook(const std::string& token) {
    // No callback is handed on, so the result shows only in the login status and the log.
    accountLogin("Facebook", [&](auto onSuccess, auto onError) {
        accountService().LoginWithFacebook({.AccessToken = token, .CreateAccount = true}, onSuccess,
                                           onError);
    });
}

void TesmarPlayfab::LoginPlayFabWithGoogle(const std::string& token) {
    accountLogin("Google", [&](auto onSuccess, auto onError) {
        accountService().LoginWithGoogleAccount({.ServerAuthCode = token, .CreateAccount = true},
                                                onSuccess, onError);
    });
}

void TesmarPlayfab::LoginPlayFabWithApple(const std::string& token) {
    accountLogin("Apple", [&](auto onSuccess, auto onError) {
        accountService().LoginWithApple({.IdentityToken = token, .CreateAccount = true}, onSuccess,
                                        onError);
    });
}

void TesmarPlayfab::RefreshIAPItems() {
    // Once a refresh has started, later calls do nothing: the device login after SignOut does not
    // fetch the title data again.
    if (isActive_ || refreshStarted_)
        return;
    refreshStarted_ = true;
    engine::Ref<TesmarPlayfab> self(this);
    accountService().GetTitleData(
        {},
        [self](const services::GetTitleDataResult& result) {
            if (!self)
                return;
            // An absent or refused address leaves lineBaseUrl_ as it was.
            TitleDataOutcome outcome = applyTitleData(result.Data);
            // Remote input: an address the game must not fetch is dropped here.
            if (outcome.lineBaseUrl && remote_address::isAcceptedLineBase(*outcome.lineBaseUrl))
                self->lineBaseUrl_ = outcome.lineBaseUrl;
            // Saved before isActive_ turns true, so code that waits for this answer through the
            // flag runs after the save.
            SaveLevels(outcome.levels);
            self->isActive_ = true;
        },
        [self](const services::AccountError& error) {
            if (!self)
                return;
            // The catalogue files of the last good refresh stay as they are.
            engine::log::error("[TesmarPlayfab] " + error.GenerateErrorReport());
            self->isActive_ = true;
        });
}

void TesmarPlayfab::showCloudLoadPrompt(int serverVersion) {
    // Without a screens port the prompt is dropped.
    if (ScreensPort* screens = PortSlot<ScreensPort>::get()) {
        screens->showPopup(popup_ids::kCloudLoadPrompt, serverVersion, {});
    }
}

}  // namespace huebook
