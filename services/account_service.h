#pragma once
// The player-account service, as the game sees it: exactly the operations the
// game calls, with the request fields it sets and the results it relies on.
//
// Every operation answers through one of its two callbacks, always on the main
// thread and always on a later frame than the call, never from inside it, so a
// caller may change game state in a callback and may start the next call there.
// A callback left empty is simply not called. Failures carry an error whose
// report text callers append to their log lines; no caller inspects codes.
// Tokens given to the logins are secrets: implementations never log or store them.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace huebook::services {

// What went wrong, in words.
struct AccountError {
    std::string ErrorMessage;
    // The service's name for the failure ("AccountNotFound", "InvalidEmailOrPassword",
    // "EmailAddressNotAvailable", ...), so a form can tell the player plainly; empty
    // when no answer came.
    std::string Error;
    // One readable line for the log.
    std::string GenerateErrorReport() const;
};

// Success and failure callbacks; exactly one of them is called per call.
template <class Result>
using ResultCallback = std::function<void(const Result&)>;
using ErrorCallback = std::function<void(const AccountError&)>;

// The logins: the device's unique id, or a sign-in provider's token (a secret).
struct LoginWithAndroidDeviceIDRequest {
    std::string AndroidDeviceId;
    bool CreateAccount = true;
};
struct LoginWithFacebookRequest {
    std::string AccessToken;
    bool CreateAccount = true;
};
struct LoginWithGoogleAccountRequest {
    std::string ServerAuthCode;
    bool CreateAccount = true;
};
struct LoginWithAppleRequest {
    std::string IdentityToken;
    bool CreateAccount = true;
};
// An email-and-password account of the service itself: the sign-in that works on
// any machine. The password is a secret like the tokens above.
struct LoginWithEmailAddressRequest {
    std::string Email;
    std::string Password;
};
struct RegisterPlayFabUserRequest {
    std::string Email;
    std::string Password;
};
// The player the session now belongs to.
struct LoginResult {
    std::string PlayFabId;
};

// The title's data needs no request fields.
struct GetTitleDataRequest {};
struct GetTitleDataResult {
    // Key to value, in the service's order (later keys may depend on earlier ones).
    std::vector<std::pair<std::string, std::string>> Data;
};

struct GetUserDataRequest {
    // The records wanted; empty asks for all of them.
    std::vector<std::string> Keys;
};
// One of the player's records.
struct UserDataRecord {
    std::string Value;
};
struct GetUserDataResult {
    std::map<std::string, UserDataRecord> Data;
    // Grows by one with every update of the player's data; 0 before the first.
    std::uint32_t DataVersion = 0;
};

struct UpdateUserDataRequest {
    // Records to create or replace; the player's other records stay.
    std::map<std::string, std::string> Data;
};
struct UpdateUserDataResult {
    std::uint32_t DataVersion = 0;
};

struct GetContentDownloadUrlRequest {
    // A content path such as "Pictures/Animals/cat.txt".
    std::string Key;
    bool ThruCDN = true;
};
struct GetContentDownloadUrlResult {
    // Fetched with an ordinary GET; may stop working after a while.
    std::string URL;
};

class AccountService {
public:
    virtual ~AccountService() = default;

    // The title later calls address; the game sets its own when this is empty.
    virtual const std::string& titleId() const = 0;
    virtual void setTitleId(std::string titleId) = 0;

    // True while a session exists (after a login has answered with success).
    virtual bool IsClientLoggedIn() const = 0;

    // Each login answers the player's id; with CreateAccount the account is made on first use.
    virtual void LoginWithAndroidDeviceID(const LoginWithAndroidDeviceIDRequest& request,
                                          ResultCallback<LoginResult> onSuccess,
                                          ErrorCallback onError) = 0;
    virtual void LoginWithFacebook(const LoginWithFacebookRequest& request,
                                   ResultCallback<LoginResult> onSuccess,
                                   ErrorCallback onError) = 0;
    virtual void LoginWithGoogleAccount(const LoginWithGoogleAccountRequest& request,
                                        ResultCallback<LoginResult> onSuccess,
                                        ErrorCallback onError) = 0;
    virtual void LoginWithApple(const LoginWithAppleRequest& request,
                                ResultCallback<LoginResult> onSuccess, ErrorCallback onError) = 0;

    // Signs in with an existing email account: "AccountNotFound" for an email it does
    // not know, "InvalidEmailOrPassword" for a wrong password.
    virtual void LoginWithEmailAddress(const LoginWithEmailAddressRequest& request,
                                       ResultCallback<LoginResult> onSuccess,
                                       ErrorCallback onError) = 0;
    // Makes an email account and signs in with it ("EmailAddressNotAvailable" when taken).
    virtual void RegisterPlayFabUser(const RegisterPlayFabUserRequest& request,
                                     ResultCallback<LoginResult> onSuccess,
                                     ErrorCallback onError) = 0;
    // Ends the session: calls that need a player fail until the next login.
    virtual void ForgetAllCredentials() = 0;

    // The title's key-value data (the catalogue keys).
    virtual void GetTitleData(const GetTitleDataRequest& request,
                              ResultCallback<GetTitleDataResult> onSuccess,
                              ErrorCallback onError) = 0;
    // The logged-in player's records and their data version.
    virtual void GetUserData(const GetUserDataRequest& request,
                             ResultCallback<GetUserDataResult> onSuccess,
                             ErrorCallback onError) = 0;
    // Writes records of the logged-in player; answers the new data version.
    virtual void UpdateUserData(const UpdateUserDataRequest& request,
                                ResultCallback<UpdateUserDataResult> onSuccess,
                                ErrorCallback onError) = 0;
    // Where a content file can be downloaded from.
    virtual void GetContentDownloadUrl(const GetContentDownloadUrlRequest& request,
                                       ResultCallback<GetContentDownloadUrlResult> onSuccess,
                                       ErrorCallback onError) = 0;
};

}  // namespace huebook::services
