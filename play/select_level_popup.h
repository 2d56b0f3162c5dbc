#pragma once
// The level preview popup: the picture the player picked, drawn with the
// saved colouring, and the actions that fit its state (continue, restart,
// delete, or unlock for a coin price or by watching a rewarded ad to the end).
// It answers the game manager through
// LevelPopupPort and is registered there while alive.
//
// The file loads through the LoadManager; while it loads a spinner covers
// the preview and the action buttons wait, since an action taken before the
// picture is in memory could not be carried out. A failed load leaves the
// preview empty and the buttons usable. However the popup closes (a button,
// the close cross, the back key), the replay stops, the main screen's wait
// indicator goes and a pending load is cancelled, so a late completion builds
// nothing. The answer is given at most once per show. Main thread only, with
// the GL context current.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "game/game_ports.h"
#include "screens/popup.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace engine {
class Node;
namespace ui {
class PushButton;
class TextGraphic;
class UiRect;
}  // namespace ui
}  // namespace engine

namespace huebook {

class LevelData;
class PictureCreator;

// Builds the popup under root (named "MenuPopupSelectedLevel"): the card
// with the preview frame, the spinner, the action buttons and the close cross.
void buildSelectLevelPopup(engine::Node& root);

class SelectLevelPopup : public IStateOf<SelectLevelPopup, PopupState>, public LevelPopupPort {
public:
    // Set by the builder: the preview's creator and frame, the spinner, the
    // buttons, the price text and the title.
    PictureCreator* pictureCreator = nullptr;
    engine::ui::UiRect* previewFrame = nullptr;
    engine::Node* loadingIndicator = nullptr;
    engine::ui::PushButton* continueButton = nullptr;
    engine::ui::PushButton* deleteButton = nullptr;
    engine::ui::PushButton* restartButton = nullptr;
    engine::ui::PushButton* unlockButton = nullptr;
    // Unlocks by a rewarded ad; says so plainly while no ad is ready.
    engine::ui::PushButton* watchAdButton = nullptr;
    engine::ui::TextGraphic* watchAdText = nullptr;
    // The row holding restart and delete.
    engine::Node* actionsRow = nullptr;
    engine::ui::TextGraphic* unlockAmountText = nullptr;
    engine::ui::TextGraphic* titleText = nullptr;

    // Seconds between replay steps, and entries queued per step.
    static constexpr double kReplayStepSeconds = 0.2;
    static constexpr std::size_t kReplayEntriesPerStep = 6;

    // Opens the popup with inData = [std::shared_ptr<LevelData>, bool needsUnlock];
    // callback gets (cancelled, [action]) when it closes. False (logged) for
    // bad data or while the popup is already open.
    bool Show(std::vector<std::any> inData, Popup::PopupClosed callback);
    // LevelPopupPort: the same, answering with the action; a cancelled close,
    // or one while the picture still loads, answers nothing.
    void Show(std::shared_ptr<LevelData> level, bool needsUnlock,
              std::function<void(const std::string& answer)> onAnswer) override;

    // Closes with the answer [action], one of level_choices (game/level_choice_rule.h).
    void HideWithAction(const std::string& action);
    // Closes without an answer when cancelled, else with an empty answer list.
    // Every close (these, HideWithAction, the back key) stops the replay,
    // hides the main screen's wait indicator and cancels a pending load.
    void Hide(bool cancelled) override;
    void Close() override { Hide(true); }

    bool IsLoading() const { return isLoading_; }
    bool isOpen() const { return open_; }
    // Shows the rewarded ad; watched to the end, the popup answers unlock_ad.
    void WatchAdToUnlock();
    // The watch-ad button's words for whether an ad is ready now.
    static constexpr const char* kWatchAdLabel = "Watch an ad to unlock";
    static constexpr const char* kNoAdLabel = "No ad available yet";
    const std::shared_ptr<LevelData>& levelData() const { return levelData_; }

    // The state stack popped this state (the back key): a cancelled close.
    void onExit() override;

protected:
    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;

private:
    void showButtons(bool needsUnlock);
    void refreshWatchAd();
    void setActionsInteractable(bool interactable);
    void loadPicture();
    void OnLoadManagerFinished(const std::shared_ptr<LevelData>& level, bool success);
    void setupImages();
    void fitPreview();
    void showLoading(bool show);
    void stopReplay();
    void cancelLoad();
    void hideMenuWait();
    // Queues the region of one progress entry; false when it cannot be shown.
    bool showEntry(std::int32_t globalIndex);
    engine::Routine loopShowAutoDraw(std::vector<std::int32_t> entries);
    void finish(bool cancelled, std::vector<std::any> outData);
    void answer(bool cancelled, std::vector<std::any> outData);

    std::shared_ptr<LevelData> levelData_;
    std::int32_t loadId_ = 0;
    bool isLoading_ = false;
    bool open_ = false;
    bool rewardedOffered_ = false;
    std::uint64_t showSerial_ = 0;
    Popup::PopupClosed callback_;
    engine::RoutineHandle autoDrawCoroutine_;
};

}  // namespace huebook
