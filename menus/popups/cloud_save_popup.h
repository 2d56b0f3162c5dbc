#pragma once
// The cloud menu, opened from my works' sync button, and the upload confirmation.
//
// CloudSavePopup: signed out, a small form (email, password) signs in to an email
// account of the account service or creates one, and says plainly why not (unknown
// email, wrong password, email taken, no account server). Signed in, it offers the
// upload (CloudSaveConfirmPopup), the download (CloudLoadConfirmPopup) and signing
// out. After a sign-in it runs the cloud version check, so a newer cloud save is
// offered at once. Typing goes to the focused field while the menu is on top: a tap
// focuses a field, tab moves on, backspace deletes, enter signs in.
//
// CloudSaveConfirmPopup: asks before the upload replaces the cloud's copy, runs it
// and tells the outcome; OK closes it.
//
// Main thread only.

#include <string>

#include "engine/core/object.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace engine {
class Node;
namespace ui {
class TextGraphic;
}
}  // namespace engine

namespace huebook {

namespace services {
struct AccountError;
}

class CloudSavePopup : public IStateOf<CloudSavePopup, PopupState> {
public:
    static constexpr const char* kSignedOut =
        "Sign in with your email to keep your progress in the cloud and on your other computers.";
    static constexpr const char* kSigningIn = "Signing in, please wait...";
    static constexpr std::size_t kMaxField = 100;

    engine::Ref<engine::ui::TextGraphic> messageText, emailText, passwordText;
    engine::Ref<engine::Node> emailField, passwordField;
    engine::Ref<engine::Node> signInButton, createButton, uploadButton, downloadButton,
        signOutButton;

    std::string email, password;
    int focusedField = 0;  // 0 the email, 1 the password

    void Show();
    void focus(int field);
    // Signs in (or, with create, makes the account first) with the form's email and password.
    void SignIn(bool create);
    // The sign-in's outcome: the matching group, and the version check after a success.
    void LoginCallback(bool ok, const services::AccountError& error);
    void SignOut();
    void Upload();
    void Download();

    // What the player is told for a failed sign-in.
    static std::string reasonFor(const services::AccountError& error);

protected:
    void onFrame() override;

private:
    void refresh();
    void showFields();
    bool busy_ = false;
};

class CloudSaveConfirmPopup : public IStateOf<CloudSaveConfirmPopup, PopupState> {
public:
    static constexpr const char* kAsk =
        "This will overwrite your existing progress on the Cloud. Are you sure?";
    static constexpr const char* kSaving = "Saving, please wait...";
    static constexpr const char* kSaved = "Progress saved successfully.";
    static constexpr const char* kFailed = "Progress failed to save. Please try again.";

    engine::Ref<engine::ui::TextGraphic> promptText;
    engine::Ref<engine::Node> yesButton, noButton, okButton;

    void Show();
    void Yes();
    void No() { Close(); }
    void Ok() { Close(); }
    void Result(bool saved);

private:
    void showButtons(bool yesNo, bool ok);
    bool saving_ = false;
};

}  // namespace huebook
