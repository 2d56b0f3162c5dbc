#pragma once
// The cloud save's two popups on the way down from the cloud:
//
//   CloudLoadPromptPopup   shown by the version check when the cloud's save is newer
//                          than this device's: use the cloud's (on to the download
//                          confirmation) or keep the local progress (which, confirmed,
//                          takes the cloud's version so the next save uploads it)
//   CloudLoadConfirmPopup  asks before the download replaces this device's progress,
//                          runs it, tells the outcome, and its OK ends the game so the
//                          next start reads the downloaded files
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

class CloudLoadConfirmPopup : public IStateOf<CloudLoadConfirmPopup, PopupState> {
public:
    static constexpr const char* kAsk =
        "This will overwrite your existing progress on this device. Are you sure?";
    static constexpr const char* kLoading = "Loading, please wait...";
    static constexpr const char* kLoaded =
        "Progress loaded successfully. The game will now restart to apply your progress.";
    static constexpr const char* kFailed = "Progress failed to load. Please try again.";

    engine::Ref<engine::ui::TextGraphic> promptText;
    engine::Ref<engine::Node> yesButton, noButton, okButton;

    void Show();
    // Starts the download; the text says it is under way until the answer.
    void Yes();
    void No() { Close(); }
    // Ends the game in both outcomes: after a download nothing rewrites its files.
    void Ok();
    void Result(bool loaded);

private:
    void showButtons(bool yesNo, bool ok);
    bool loading_ = false;
};

class CloudLoadPromptPopup : public IStateOf<CloudLoadPromptPopup, PopupState> {
public:
    static constexpr const char* kAsk =
        "You have existing progress on the Cloud. Do you want to "
        "use it or keep your local progress?";
    static constexpr const char* kKeepAsk =
        "This will overwrite your existing progress on the Cloud. Are you sure?";

    engine::Ref<engine::ui::TextGraphic> promptText;
    engine::Ref<engine::Node> loadButton, saveButton, yesButton, noButton;
    // The cloud's save version this prompt is about.
    int latestSaveDataVersion = -1;

    void Show(int version);
    // Use the cloud's: on to the download confirmation.
    void Load();
    // Keep the local progress: asks first.
    void Save();
    // Confirmed: this device takes the cloud's version, so its next save uploads.
    void Yes();
    // Not confirmed: back to the first question.
    void No() { showQuestion(); }

private:
    void showQuestion();
};

}  // namespace huebook
