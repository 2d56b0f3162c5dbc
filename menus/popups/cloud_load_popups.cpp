/*
 * Runs two questions about a cloud save, each one text plus buttons that are switched on and off
 * to fit the current step. The prompt's Load leaves it for the download confirmation, while its
 * Save puts up a second question whose Yes stores the cloud's version number in the preferences.
 * The confirmation goes from question to waiting to outcome: loading_ marks the wait, and Result
 * ends it, also when there was no save manager to ask.
 */
#include "menus/popups/cloud_load_popups.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/ui/text_graphic.h"
#include "framework/save_manager.h"

namespace huebook {

namespace {

void setText(engine::Ref<engine::ui::TextGraphic>& text, const char* value) {
    if (engine::ui::TextGraphic* shown = text.get())
        shown->setText(value);
}

void setShown(engine::Ref<engine::Node>& node, bool shown) {
    if (engine::Node* target = node.get())
        target->setActive(shown);
}

}  // namespace

// --- Download confirmation ----------------------------------------------------

void CloudLoadConfirmPopup::showButtons(bool yesNo, bool ok) {
    setShown(yesButton, yesNo);
    setShown(noButton, yesNo);
    setShown(okButton, ok);
}

void CloudLoadConfirmPopup::Show() {
    StateMachine* machine = StateMachine::Instance();
    // Already on top, the popup is left as it is, so a second Show during a download does not
    // bring the question and its buttons back.
    if (!machine || machine->CurrentState() == this)
        return;
    loading_ = false;
    setText(promptText, kAsk);
    showButtons(true, false);
    machine->PushState(*this, false);
}

void CloudLoadConfirmPopup::Yes() {
    if (loading_)
        return;
    GameCore::SaveManager* saves =
        GameCore::SaveManager::Exists() ? GameCore::SaveManager::Instance() : nullptr;
    if (!saves) {
        engine::log::error("[CloudLoadConfirmPopup] No save manager to load the cloud save with");
        return Result(false);
    }
    // The flag and the waiting text are set before the request. If the answer came within the
    // call, setting them afterwards would undo what Result has just shown.
    loading_ = true;
    setText(promptText, kLoading);
    showButtons(false, false);
    // The answer can come after this popup is gone; the Ref then gives null and the answer is
    // dropped.
    engine::Ref<CloudLoadConfirmPopup> self(this);
    saves->LoadFromServer([self](bool loaded) {
        if (CloudLoadConfirmPopup* popup = self.get())
            popup->Result(loaded);
    });
}

void CloudLoadConfirmPopup::Result(bool loaded) {
    loading_ = false;
    setText(promptText, loaded ? kLoaded : kFailed);
    showButtons(false, true);
}

void CloudLoadConfirmPopup::Ok() {
    engine::log::info("[CloudLoadConfirmPopup] Ending the game so the next start reads its save");
    engine().requestQuit();
}

// --- Newer-save prompt --------------------------------------------------------

void CloudLoadPromptPopup::showQuestion() {
    setText(promptText, kAsk);
    setShown(loadButton, true);
    setShown(saveButton, true);
    setShown(yesButton, false);
    setShown(noButton, false);
}

void CloudLoadPromptPopup::Show(int version) {
    StateMachine* machine = StateMachine::Instance();
    latestSaveDataVersion = version;
    showQuestion();
    // A repeated Show only swaps the version and returns to the first question; the push is
    // skipped so that the prompt does not stack on itself.
    if (machine && machine->CurrentState() != this)
        machine->PushState(*this, false);
}

void CloudLoadPromptPopup::Load() {
    // The prompt is closed before the confirmation is pushed, so the two do not lie on the stack
    // together.
    Close();
    if (CloudLoadConfirmPopup* confirm = CloudLoadConfirmPopup::Instance())
        confirm->Show();
}

void CloudLoadPromptPopup::Save() {
    setText(promptText, kKeepAsk);
    setShown(loadButton, false);
    setShown(saveButton, false);
    setShown(yesButton, true);
    setShown(noButton, true);
}

void CloudLoadPromptPopup::Yes() {
    // A negative version means none was given, as with the default of -1; nothing is stored then
    // and the popup just closes.
    if (latestSaveDataVersion >= 0) {
        engine().preferences().setInt(GameCore::SaveManager::SaveDataVersionKey,
                                      latestSaveDataVersion);
        engine().preferences().save();
        engine::log::info(
            engine::str("[CloudLoadPromptPopup] Keeping the local progress; it "
                        "goes up with the next save over version ",
                        latestSaveDataVersion));
    }
    Close();
}

}  // namespace huebook
