/*
 * Shows one of two groups of controls, a sign-in form or the cloud actions, depending on whether
 * the client says the cloud save is available. Typed characters collect in email and password,
 * SignIn hands them to the client, and LoginCallback ends the wait, redraws through refresh and
 * reports a failure or starts the version check. While busy_ is set, typing and further sign-ins
 * are ignored. Upload and download each go through a confirmation pushed over the menu, and the
 * upload's follows its own path from question to waiting to outcome.
 */
#include "menus/popups/cloud_save_popup.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"
#include "framework/save_manager.h"
#include "game/tesmar_playfab.h"
#include "menus/popups/cloud_load_popups.h"
#include "services/account_service.h"

namespace huebook {

namespace {

void setShown(engine::Ref<engine::Node>& node, bool shown) {
    if (engine::Node* target = node.get())
        target->setActive(shown);
}

void setText(engine::Ref<engine::ui::TextGraphic>& text, const std::string& value) {
    if (engine::ui::TextGraphic* shown = text.get())
        shown->setText(value);
}

// Drops the last UTF-8 character.
void dropLast(std::string& text) {
    // Bytes of the form 10xxxxxx continue a character, so they are removed until a byte of another
    // form has gone too. For the bytes 61 C3 A9, A9 masks to 0x80 and the loop goes on, C3 masks
    // to 0xC0 and ends it, and 61 is left.
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80)
            break;
    }
}

}  // namespace

// --- The cloud menu -----------------------------------------------------------

std::string CloudSavePopup::reasonFor(const services::AccountError& error) {
    // The service's error names are matched exactly, and a name that is not listed falls through
    // to the general sentence at the end.
    if (error.Error == "AccountNotFound")
        return "There is no account with this email yet. Create one?";
    if (error.Error == "InvalidEmailOrPassword")
        return "That password is wrong for this email.";
    if (error.Error == "EmailAddressNotAvailable")
        return "There is an account with this email already. Sign in instead.";
    if (error.Error == "InvalidEmailAddress")
        return "That is not an email address.";
    if (error.Error == "InvalidPassword")
        return "Choose a password of 6 to 100 characters.";
    if (error.Error == "ServiceUnavailable")
        return "Email accounts need an account server: start the game with --account-server.";
    // With no message from the service this reads "Could not sign in: no answer."
    return "Could not sign in: " +
           (error.ErrorMessage.empty() ? std::string("no answer") : error.ErrorMessage) + ".";
}

void CloudSavePopup::Show() {
    StateMachine* machine = StateMachine::Instance();
    if (!machine || machine->CurrentState() == this)
        return;
    // Each opening starts without a pending sign-in and reads the account state afresh; the typed
    // email and the focused field are kept from the last time.
    busy_ = false;
    refresh();
    machine->PushState(*this, false);
}

void CloudSavePopup::showFields() {
    // The focused field shows a caret; an empty one its name.
    const std::string stars(password.size(), '*');
    // With the email focused, "a@b" is drawn as "a@b|" and an empty email as "|"; without the
    // focus an empty one is drawn as "Email". The password follows the same rule with its stars.
    setText(emailText, focusedField == 0 ? email + "|" : email.empty() ? "Email" : email);
    setText(passwordText, focusedField == 1 ? stars + "|" : password.empty() ? "Password" : stars);
}

void CloudSavePopup::refresh() {
    TesmarPlayfab* client = TesmarPlayfab::Instance();
    // No client counts as signed out, so the form is shown in that case too.
    const bool signedIn = client && client->IsCloudSaveAvailable();
    setShown(emailField, !signedIn);
    setShown(passwordField, !signedIn);
    setShown(signInButton, !signedIn);
    setShown(createButton, !signedIn);
    setShown(uploadButton, signedIn);
    setShown(downloadButton, signedIn);
    setShown(signOutButton, signedIn);
    // Both branches write the message text, so a caller that wants another message there has to
    // set it after refresh.
    if (signedIn) {
        const std::string& who = client->signedInEmail();
        setText(messageText, who.empty() ? std::string("You are signed in.")
                                         : "You are signed in as " + who + ".");
    } else {
        setText(messageText, kSignedOut);
        showFields();
    }
}

void CloudSavePopup::focus(int field) {
    focusedField = field;
    showFields();
}

void CloudSavePopup::onFrame() {
    IStateOf::onFrame();
    StateMachine* machine = StateMachine::Instance();
    // The email field is hidden while signed in, so its visibility also tells whether there is a
    // form to type into. A popup pushed over the menu stops the typing as well.
    if (busy_ || !machine || machine->CurrentState() != this || !emailField ||
        !emailField->isActiveInHierarchy())
        return;
    const engine::Input& input = engine().input();
    // The field is picked before Tab is looked at, so what was typed in the same frame still goes
    // to the field that had the focus.
    std::string& field = focusedField == 0 ? email : password;
    bool changed = false;
    for (char c : input.typedText()) {
        // The cast keeps the bytes of non-ASCII characters: where char is signed they are negative
        // and would fail the test against 0x20. Control characters are skipped, and a full field
        // ignores further input.
        if (static_cast<unsigned char>(c) >= 0x20 && field.size() < kMaxField) {
            field.push_back(c);
            changed = true;
        }
    }
    if (input.wasPressed(engine::Key::Backspace) && !field.empty()) {
        dropLast(field);
        changed = true;
    }
    if (input.wasPressed(engine::Key::Tab)) {
        // Swaps 0 and 1, the only two fields there are.
        focusedField = 1 - focusedField;
        changed = true;
    }
    if (changed)
        showFields();
    // Enter is handled last, so characters typed in the same frame are already part of the
    // sign-in.
    if (input.wasPressed(engine::Key::Enter))
        SignIn(false);
}

void CloudSavePopup::SignIn(bool create) {
    TesmarPlayfab* client = TesmarPlayfab::Instance();
    if (busy_ || !client)
        return;
    // Only a rough check that saves a pointless request; whether the address and password are
    // acceptable is left to the service, whose refusal comes back through reasonFor.
    if (email.find('@') == std::string::npos || password.empty()) {
        setText(messageText, "Type your email and password first.");
        return;
    }
    // Set before the request, since LoginCallback clears it and could otherwise be overtaken if it
    // ran within the call.
    busy_ = true;
    setText(messageText, kSigningIn);
    // Both ways to start are hidden for the wait; the refresh in LoginCallback brings them back if
    // the sign-in fails.
    setShown(signInButton, false);
    setShown(createButton, false);
    engine::Ref<CloudSavePopup> self(this);
    auto done = [self](bool ok, const services::AccountError& error) {
        if (CloudSavePopup* popup = self.get())
            popup->LoginCallback(ok, error);
    };
    if (create)
        client->RegisterWithEmail(email, password, done);
    else
        client->LoginWithEmail(email, password, done);
}

void CloudSavePopup::LoginCallback(bool ok, const services::AccountError& error) {
    busy_ = false;
    if (ok)
        password.clear();  // kept no longer than the sign-in needs it
    // Comes before the failure text because it writes the signed-out message to the same place and
    // would wipe the reason.
    refresh();
    if (!ok) {
        setText(messageText, reasonFor(error));
        return;
    }
    if (GameCore::SaveManager::Exists())
        GameCore::SaveManager::Instance()->CheckCloudSaveVersion();
}

void CloudSavePopup::SignOut() {
    if (TesmarPlayfab* client = TesmarPlayfab::Instance())
        client->SignOut();
    // Runs after the client has signed out, because the group to show is read from the client.
    refresh();
}

void CloudSavePopup::Upload() {
    // The menu stays on the stack under the confirmation, so the player is back on it once that
    // closes.
    if (CloudSaveConfirmPopup* confirm = CloudSaveConfirmPopup::Instance())
        confirm->Show();
}

void CloudSavePopup::Download() {
    if (CloudLoadConfirmPopup* confirm = CloudLoadConfirmPopup::Instance())
        confirm->Show();
}

// --- Upload confirmation ------------------------------------------------------

void CloudSaveConfirmPopup::showButtons(bool yesNo, bool ok) {
    setShown(yesButton, yesNo);
    setShown(noButton, yesNo);
    setShown(okButton, ok);
}

void CloudSaveConfirmPopup::Show() {
    StateMachine* machine = StateMachine::Instance();
    if (!machine || machine->CurrentState() == this)
        return;
    saving_ = false;
    setText(promptText, kAsk);
    showButtons(true, false);
    machine->PushState(*this, false);
}

void CloudSaveConfirmPopup::Yes() {
    if (saving_)
        return;
    // Without a save manager the popup goes straight to the failure text and its OK button, with
    // no waiting step.
    if (!GameCore::SaveManager::Exists())
        return Result(false);
    // Flag and text come before the request, so an answer given within the call is not overwritten
    // by the waiting state.
    saving_ = true;
    setText(promptText, kSaving);
    showButtons(false, false);
    engine::Ref<CloudSaveConfirmPopup> self(this);
    GameCore::SaveManager::Instance()->SaveToServer([self](bool saved) {
        if (CloudSaveConfirmPopup* popup = self.get())
            popup->Result(saved);
    });
}

void CloudSaveConfirmPopup::Result(bool saved) {
    saving_ = false;
    setText(promptText, saved ? kSaved : kFailed);
    // Yes is gone after either outcome. Trying again means closing the popup and opening it anew,
    // where Show restores the question.
    showButtons(false, true);
}

}  // namespace huebook
