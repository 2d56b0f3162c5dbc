#pragma once
// The feedback form, opened from the settings: a message typed into one field
// (backspace deletes), a rating of 1 to 5 and Send, which hands it to the
// operations' feedback sender (kept for the next start when it cannot go now).
// Main thread only.

#include <string>

#include "engine/core/object.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace engine::ui {
class TextGraphic;
}

namespace huebook {

class FeedbackPopup : public IStateOf<FeedbackPopup, PopupState> {
public:
    static constexpr const char* kAsk = "Tell us what you like and what you miss.";
    static constexpr const char* kEmpty = "Write a few words first.";
    static constexpr const char* kSent = "Thank you! Your feedback is on its way.";
    static constexpr const char* kNoSender = "Feedback cannot be sent from this game.";
    static constexpr std::size_t kMaxMessage = 500;

    engine::Ref<engine::ui::TextGraphic> statusText, messageText, ratingText;
    std::string message;
    int rating = 5;

    void Show();
    void Rate(int stars);
    void Send();

protected:
    void onFrame() override;

private:
    void showMessage();
};

}  // namespace huebook
