/*
 * Edits a feedback message in place and sends it with a star rating. Show writes all three texts
 * and pushes the popup, onFrame changes the message while the popup is on top, and Send checks it,
 * hands it to the app's feedback manager and empties the field. Message and rating are kept when
 * the popup closes, so an unfinished text is there at the next Show.
 */
#include "menus/popups/feedback_popup.h"

#include "engine/core/engine.h"
#include "engine/core/text.h"
#include "engine/platform/device_info.h"
#include "engine/ui/text_graphic.h"
#include "gameops/tesmar_app.h"

namespace huebook {

void FeedbackPopup::Show() {
    StateMachine* machine = StateMachine::Instance();
    if (!machine || machine->CurrentState() == this)
        return;
    if (statusText)
        statusText->setText(kAsk);
    // Passes the stored rating through Rate again just to write its text.
    Rate(rating);
    showMessage();
    machine->PushState(*this, false);
}

void FeedbackPopup::showMessage() {
    if (messageText)
        messageText->setText(message + "|");
}

void FeedbackPopup::Rate(int stars) {
    // Holds the rating within 1 to 5: 0 becomes 1 and 7 becomes 5.
    rating = stars < 1 ? 1 : stars > 5 ? 5 : stars;
    if (ratingText)
        ratingText->setText(engine::str("Your rating: ", rating, " of 5"));
}

void FeedbackPopup::onFrame() {
    IStateOf::onFrame();
    StateMachine* machine = StateMachine::Instance();
    if (!machine || machine->CurrentState() != this)
        return;
    const engine::Input& input = engine().input();
    bool changed = false;
    for (char c : input.typedText()) {
        // The unsigned cast lets the bytes of non-ASCII characters through, which would be
        // negative in a signed char; control characters such as a line break are left out.
        if (static_cast<unsigned char>(c) >= 0x20 && message.size() < kMaxMessage) {
            message.push_back(c);
            changed = true;
        }
    }
    if (input.wasPressed(engine::Key::Backspace) && !message.empty()) {
        // The whole last UTF-8 character.
        while (!message.empty()) {
            const auto byte = static_cast<unsigned char>(message.back());
            message.pop_back();
            if ((byte & 0xC0) != 0x80)
                break;
        }
        changed = true;
    }
    if (changed)
        showMessage();
}

void FeedbackPopup::Send() {
    if (message.empty()) {
        if (statusText)
            statusText->setText(kEmpty);
        return;
    }
    // Without an app or a feedback manager the message is kept, as the field is emptied only after
    // the hand-over.
    TesmarApp* app = TesmarApp::Instance();
    huebook::FeedbackManager* sender = app ? app->FeedbackManager() : nullptr;
    if (!sender) {
        if (statusText)
            statusText->setText(kNoSender);
        return;
    }
    sender->PostFeedback("", message, rating, std::string(engine::applicationVersion()), "");
    message.clear();
    showMessage();
    if (statusText)
        statusText->setText(kSent);
}

}  // namespace huebook
