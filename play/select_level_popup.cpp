// The level preview popup. Sections: showing, loading and the preview, the
// replay, closing, the builder.
#include "play/select_level_popup.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_layouts.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "game/level_choice_rule.h"
#include "model/level_data.h"
#include "model/load_manager.h"
#include "play/picture_area.h"
#include "screens/popup_layout.h"
#include "screens/ui_animation.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

namespace {

// Checks Exists() first, so callers get null instead of reaching for a manager that isn't there.
GameManager* gameManager() {
    return GameManager::Exists() ? GameManager::Instance() : nullptr;
}

void setNodeActive(engine::ui::PushButton* button, bool active) {
    if (button)
        button->node().setActive(active);
}

const char* titleOf(LevelChoiceOffer::State state) {
    switch (state) {
        case LevelChoiceOffer::State::Locked:
            return "Locked";
        case LevelChoiceOffer::State::Finished:
            return "Finished";
        case LevelChoiceOffer::State::InProgress:
            return "In progress";
        // A new picture has no title; it shares the empty string with values outside the enum.
        case LevelChoiceOffer::State::New:
            break;
    }
    return "";
}

}  // namespace

// --- Showing --------------------------------------------------------------------

void SelectLevelPopup::onCreate() {
    IStateOf<SelectLevelPopup, PopupState>::onCreate();
    // Registered once the base is set up, and onDestroy undoes the two in reverse order, so the
    // port isn't offering a popup whose base is already torn down.
    PortSlot<LevelPopupPort>::set(this);
}

void SelectLevelPopup::onDestroy() {
    // Starting a level frees the popup; its load must not outlive it.
    stopReplay();
    cancelLoad();
    // Dropped without being called: a popup destroyed while open gives no answer.
    callback_ = nullptr;
    open_ = false;
    PortSlot<LevelPopupPort>::clear(this);
    IStateOf<SelectLevelPopup, PopupState>::onDestroy();
}

// Wraps the typed arguments into the general Show and unwraps the answer again. A refusal by that
// Show is logged there but not passed on, so onAnswer then isn't called.
void SelectLevelPopup::Show(std::shared_ptr<LevelData> level, bool needsUnlock,
                            std::function<void(const std::string& answer)> onAnswer) {
    // A Ref and not a bare pointer, because the answer may come when the popup is gone.
    engine::Ref<SelectLevelPopup> self(this);
    Show({std::any(std::move(level)), std::any(needsUnlock)},
         [self, onAnswer = std::move(onAnswer)](bool cancelled, std::vector<std::any> outData) {
             SelectLevelPopup* popup = self.get();
             // Drops a cancelled close, an answer without an action and one given while the
             // picture is still loading. The loading test works because answer() cancels the load
             // after the callback, not before it.
             if (cancelled || !onAnswer || (popup && popup->IsLoading()) || outData.empty())
                 return;
             if (const auto* action = std::any_cast<std::string>(&outData.front()))
                 onAnswer(*action);
         });
}

// Takes the level at index 0 and the unlock flag at index 1. All checks come before the first
// change, so a false return leaves the popup as it was and the callback uncalled.
bool SelectLevelPopup::Show(std::vector<std::any> inData, Popup::PopupClosed callback) {
    if (open_) {
        engine::log::warning("[SelectLevelPopup] Already open; the second picture is ignored");
        return false;
    }
    // The size is tested before indexing, and the pointer form of any_cast gives null for a wrong
    // type instead of throwing. The types must match exactly: an int in place of the bool is
    // refused.
    const auto* level =
        inData.size() >= 2 ? std::any_cast<std::shared_ptr<LevelData>>(&inData[0]) : nullptr;
    const auto* needsUnlock = inData.size() >= 2 ? std::any_cast<bool>(&inData[1]) : nullptr;
    if (!level || !*level || !needsUnlock) {
        engine::log::error(
            "[SelectLevelPopup] Show needs [LevelData, needsUnlock]; nothing is shown");
        return false;
    }
    StateMachine* machine = StateMachine::Instance();
    if (!machine) {
        engine::log::error("[SelectLevelPopup] There is no StateMachine; nothing is shown");
        return false;
    }

    levelData_ = *level;
    open_ = true;
    // Numbers the shows, so that work begun in one, such as an ad or an answer, can tell that the
    // popup has since been opened again.
    ++showSerial_;
    machine->PushState(*this, false);
    showButtons(*needsUnlock);
    callback_ = std::move(callback);
    // Comes last, because it may build the preview at once and also sets whether the buttons just
    // chosen can be pressed.
    loadPicture();
    return true;
}

void SelectLevelPopup::showButtons(bool needsUnlock) {
    // The record can be null; the picture then counts as not completed.
    const LevelSaveDataRef& record = levelData_->LevelSaveData();
    GameManager* game = gameManager();
    // The rule decides what is offered and the lines below just apply it, so a change to the
    // choices belongs in levelChoiceOffer.
    const LevelChoiceOffer offer = levelChoiceOffer(needsUnlock, record && record->isCompleted,
                                                    game && game->IsLevelPlaying(levelData_->Id()));

    setNodeActive(continueButton, offer.continueOffered);
    setNodeActive(restartButton, offer.restartOffered);
    setNodeActive(deleteButton, offer.deleteOffered);
    // An empty row would still take its height in the column.
    if (actionsRow)
        actionsRow->setActive(offer.restartOffered || offer.deleteOffered);
    setNodeActive(unlockButton, offer.unlockOffered);
    // Remembered so that onFrame checks for an ad only while the offer is shown.
    rewardedOffered_ = offer.rewardedUnlockOffered;
    setNodeActive(watchAdButton, offer.rewardedUnlockOffered);
    refreshWatchAd();
    if (unlockAmountText)
        unlockAmountText->setText(std::to_string(levelData_->coinsToUnlock));
    if (titleText)
        titleText->setText(titleOf(offer.state));
}

// The ad button also depends on a loaded ad, so refreshWatchAd handles it from isLoading_. Callers
// must therefore update isLoading_ before coming here. The close button isn't in the list and
// stays usable during a load.
void SelectLevelPopup::setActionsInteractable(bool interactable) {
    for (engine::ui::PushButton* button :
         {continueButton, restartButton, deleteButton, unlockButton}) {
        if (button)
            button->setInteractable(interactable);
    }
    refreshWatchAd();
}

void SelectLevelPopup::onFrame() {
    // An ad may finish loading while the popup is open.
    if (open_ && rewardedOffered_)
        refreshWatchAd();
}

void SelectLevelPopup::refreshWatchAd() {
    if (!watchAdButton)
        return;
    // Fetched afresh at each refresh, so ads that become available or go away are noticed; without
    // a port the button is disabled and says there is no ad.
    RewardedAdsPort* ads = PortSlot<RewardedAdsPort>::get();
    const bool ready = ads && ads->IsRewardedAdsLoaded();
    watchAdButton->setInteractable(ready && !isLoading_);
    if (watchAdText)
        watchAdText->setText(ready ? kWatchAdLabel : kNoAdLabel);
}

void SelectLevelPopup::WatchAdToUnlock() {
    RewardedAdsPort* ads = PortSlot<RewardedAdsPort>::get();
    // Tested again at the tap, since the ad may have gone after the last refresh. The button is
    // then brought up to date instead of failing silently.
    if (!open_ || isLoading_ || !ads || !ads->IsRewardedAdsLoaded()) {
        refreshWatchAd();
        return;
    }
    engine::Ref<SelectLevelPopup> self(this);
    // If this is show 3 and the popup is closed and opened again for another picture, the serial
    // is 4 by the time the ad ends, and the reward doesn't unlock that other picture.
    const std::uint64_t serial = showSerial_;
    ads->ShowRewardedAds([self, serial](bool granted) {
        SelectLevelPopup* popup = self.get();
        // Granted for this show only; a popup closed meanwhile unlocks nothing.
        if (!granted || !popup || !popup->open_ || popup->showSerial_ != serial)
            return;
        popup->HideWithAction(level_choices::kUnlockByAd);
    });
}

// --- Loading and the preview ------------------------------------------------------

void SelectLevelPopup::loadPicture() {
    // Hides what an earlier show left, so the old picture isn't seen while the new one loads.
    if (pictureCreator)
        pictureCreator->node().setActive(false);
    LoadManager* loader = LoadManager::Exists() ? LoadManager::Instance() : nullptr;
    if (!loader) {
        engine::log::error("[SelectLevelPopup] There is no LoadManager; the preview stays empty");
        showLoading(false);
        return;
    }
    engine::Ref<SelectLevelPopup> self(this);
    loadId_ = loader->LoadLevel(levelData_,
                                [self](const std::shared_ptr<LevelData>& level, bool success) {
                                    if (SelectLevelPopup* popup = self.get())
                                        popup->OnLoadManagerFinished(level, success);
                                });
    // A nonzero id means a completion will follow; zero is taken as nothing to wait for, and the
    // preview is built at once. If no file is there after all, setupImages finds that out and logs
    // it.
    if (loadId_ != 0) {
        // Set before showLoading, which reads it on the way through refreshWatchAd.
        isLoading_ = true;
        showLoading(true);
        return;
    }
    showLoading(false);
    setupImages();
}

void SelectLevelPopup::OnLoadManagerFinished(const std::shared_ptr<LevelData>& level,
                                             bool success) {
    // A completion for a popup that closed, or for an earlier picture, builds nothing.
    if (!open_ || !isLoading_ || level != levelData_)
        return;
    // Cleared before showLoading, or the ad button would stay disabled until a later refresh.
    isLoading_ = false;
    loadId_ = 0;
    showLoading(false);
    // A failed load just leaves the backdrop: the buttons are enabled again and the popup can
    // still be answered.
    if (success)
        setupImages();
    else
        engine::log::warning("[SelectLevelPopup] " + levelData_->Id() +
                             " did not load; the preview stays empty");
}

// Ties the spinner to the buttons, so no choice can be pressed while the picture is on its way.
void SelectLevelPopup::showLoading(bool show) {
    if (loadingIndicator)
        loadingIndicator->setActive(show);
    setActionsInteractable(!show);
}

void SelectLevelPopup::setupImages() {
    // Both ways into this method, the immediate one and the completed load, rely on this check for
    // a missing file.
    if (!pictureCreator || !levelData_ || !levelData_->LevelFileData()) {
        engine::log::error("[SelectLevelPopup] Nothing to preview: no creator or no loaded file");
        return;
    }
    pictureCreator->node().setActive(true);
    pictureCreator->Setup(*levelData_, nullptr, nullptr, {}, true);
    fitPreview();

    // A copy, so the replay and the loop below work on the same list even if the save changes
    // meanwhile.
    const std::vector<std::int32_t> entries = levelData_->LevelSaveData()->coloredRegions;
    // Ends a replay still running from before, so two don't draw on the image together.
    stopReplay();
    autoDrawCoroutine_ = startRoutine(loopShowAutoDraw(entries));
    // The saved state goes in at once, so the very first frame shows it.
    std::size_t skipped = 0;
    for (std::int32_t entry : entries) {
        if (!showEntry(entry))
            ++skipped;
    }
    // Entries outside the picture are counted and reported in one warning, not one by one. The
    // replay ignores the same entries quietly.
    if (skipped > 0) {
        engine::log::warning(engine::str("[SelectLevelPopup] ", skipped, " saved regions of ",
                                         levelData_->Id(), " are not in the picture"));
    }
}

void SelectLevelPopup::fitPreview() {
    engine::ui::UiRect* creator = pictureCreator ? pictureCreator->RectT() : nullptr;
    const LevelFileData* file = levelData_ ? levelData_->LevelFileData() : nullptr;
    if (!creator || !previewFrame || !file)
        return;
    // One unit per picture pixel, scaled so the longer side fills the frame.
    const float width = static_cast<float>(std::max(file->PictureData.Width, 1));
    // At least 1, so an empty picture can't lead to a division by zero in the scale.
    const float height = static_cast<float>(std::max(file->PictureData.Height, 1));
    const engine::ui::Vec2 frame = previewFrame->size();
    // Anchors and pivot all sit in the middle, so the scaling below keeps the picture centred in
    // the frame.
    creator->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    creator->setPivot({0.5f, 0.5f});
    creator->setAnchoredPosition({0.0f, 0.0f});
    creator->setSizeDelta({width, height});
    // Uses the frame's shorter side and the picture's longer one, so the whole picture fits. A
    // 1000 x 500 picture in a 900 x 900 frame gets scale 0.9 and shows as 900 x 450.
    creator->setScale(std::min(frame.x, frame.y) / std::max(width, height));
}

// --- The replay ------------------------------------------------------------------------

bool SelectLevelPopup::showEntry(std::int32_t globalIndex) {
    PictureImage* image = pictureCreator ? pictureCreator->getPictureImage() : nullptr;
    LevelFileData* file = levelData_ ? levelData_->LevelFileData() : nullptr;
    // The image draws from the file it was set up with; an unloaded file is gone.
    if (!image || !file || image->pictureData() != &file->PictureData)
        return false;
    const auto& regions = file->PictureData.AllRegions;
    // Valid entries run from 0 to the region count minus 1. The negative test comes first because
    // the cast would turn -1 into a huge number.
    if (globalIndex < 0 || static_cast<std::size_t>(globalIndex) >= regions.size())
        return false;
    image->ColorRegionPreview(*regions[static_cast<std::size_t>(globalIndex)]);
    return true;
}

// The list is taken by value, so the routine owns it across its waits; a reference would point at
// setupImages' local after that method returned.
engine::Routine SelectLevelPopup::loopShowAutoDraw(std::vector<std::int32_t> entries) {
    const std::size_t n = entries.size();
    std::size_t i = 0;
    // An empty list ends here, before n - 1 could wrap around.
    while (i < n) {
        // The last index of this step, cut at the end of the list: with 10 entries and 4 to a
        // step, the groups would be 0 to 3, 4 to 7 and 8 to 9.
        const std::size_t last = std::min(i + kReplayEntriesPerStep - 1, n - 1);
        // showEntry checks the file again for each entry, so one unloaded during a wait leads to
        // skipped entries, not to drawing from freed data.
        for (std::size_t j = i; j <= last; ++j)
            showEntry(entries[j]);
        i = last + 1;
        co_await engine::waitSeconds(kReplayStepSeconds);
    }
}

void SelectLevelPopup::stopReplay() {
    if (autoDrawCoroutine_)
        stopRoutine(autoDrawCoroutine_);
    // Emptied so that a second stop does nothing; closing a popup and then destroying it calls
    // this twice.
    autoDrawCoroutine_ = {};
}

// --- Closing ---------------------------------------------------------------------------

void SelectLevelPopup::HideWithAction(const std::string& action) {
    // The action goes in as a std::string, the exact type the typed Show looks for when it unpacks
    // the answer.
    finish(false, {std::any(action)});
}

// Carries no action, so even Hide(false) doesn't reach the onAnswer of the typed Show.
void SelectLevelPopup::Hide(bool cancelled) {
    finish(cancelled, {});
}

void SelectLevelPopup::finish(bool cancelled, std::vector<std::any> outData) {
    // A second tap or a late close ends here, so one show isn't answered twice.
    if (!open_)
        return;
    // Must come before PopState: the pop leads to onExit, which answers a popup that is still open
    // as cancelled, and the chosen action would be lost.
    open_ = false;
    // Off the stack before answering: the answer may push the game screen,
    // which a later pop would take instead of this popup.
    StateMachine* machine = StateMachine::Instance();
    // Pops only when this popup is on top, so another state that has come above it isn't removed
    // by mistake.
    if (machine && machine->CurrentState() == this)
        machine->PopState();
    // The panel gets no data and no callback, because the answer goes out through answer() below
    // without waiting for the animation.
    if (Popup* shown = popup.get())
        shown->HideAnimation(cancelled, {}, nullptr);
    answer(cancelled, std::move(outData));
}

void SelectLevelPopup::answer(bool cancelled, std::vector<std::any> outData) {
    // Taken out before the call, so it can't run twice, and a callback that opens the popup again
    // can store a new one without having it wiped.
    Popup::PopupClosed callback = std::exchange(callback_, nullptr);
    // Compared after the callback to learn whether it opened the popup again.
    const std::uint64_t serial = showSerial_;
    // Tells after the callback whether the popup still exists, since starting a level may free it.
    engine::Ref<SelectLevelPopup> self(this);
    // The menu's wait goes first: an answer that starts the level shows its own.
    stopReplay();
    hideMenuWait();
    if (callback) {
        // The load is cancelled only afterwards, so IsLoading still tells the
        // receiver whether the picture was in.
        try {
            callback(cancelled, std::move(outData));
        } catch (const std::exception& e) {
            // Logged and not passed on, so the cleanup below still runs when the receiver throws a
            // standard exception.
            engine::log::error(std::string("[SelectLevelPopup] The answer failed: ") + e.what());
        }
    }
    // The answer may have opened the popup again; that show keeps its load.
    if (self && showSerial_ == serial) {
        // Before showLoading, which needs isLoading_ to be false already.
        cancelLoad();
        showLoading(false);
    }
}

void SelectLevelPopup::hideMenuWait() {
    // Without a registered screens port there is no wait to hide, and the close goes on.
    if (ScreensPort* screens = PortSlot<ScreensPort>::get())
        screens->showMenuWait(false);
}

void SelectLevelPopup::cancelLoad() {
    // Skipped when no load is pending or the manager is already gone, as can happen at shutdown.
    // The fields below are reset either way, so a repeated call is harmless.
    if (isLoading_ && levelData_ && LoadManager::Exists())
        LoadManager::Instance()->Cancel(levelData_->Id(), loadId_);
    isLoading_ = false;
    loadId_ = 0;
}

void SelectLevelPopup::onExit() {
    IStateOf<SelectLevelPopup, PopupState>::onExit();
    // Popped from outside (the back key): a cancelled close.
    if (open_) {
        // finish() clears this before it pops, so its own pop doesn't come through here and answer
        // again.
        open_ = false;
        answer(true, {});
    }
}

// --- The builder ------------------------------------------------------------------------

namespace {

using engine::Node;
using engine::ui::UiRect;

// The preview's side inside the card, and the frame line around it.
constexpr float kPreviewSide = theme::kPopupWidth - 2.0f * theme::kMargin;
// Buttons and preview share the side above; this line is how far the backdrop is inset on each
// edge, leaving the border card visible around it.
constexpr float kFrameLine = 3.0f;
constexpr float kSpinnerSide = theme::kIconButton;
constexpr float kCoinSide = 60.0f;

// For an inset, the minimum offset is positive and the maximum negative; the defaults cover the
// parent exactly.
UiRect& stretched(Node& node, engine::ui::Vec2 offsetMin = {}, engine::ui::Vec2 offsetMax = {}) {
    auto& rect = node.addComponent<UiRect>();
    rect.stretchOverParent();
    rect.setOffsets(offsetMin, offsetMax);
    return rect;
}

// Raycasts are off, so decoration such as the coin on the unlock button doesn't catch the press
// meant for the button.
engine::ui::SpriteGraphic& artOn(Node& node, engine::ui::SpriteFrame frame,
                                 engine::gfx::Rgba8 colour,
                                 engine::ui::SpriteDraw draw = engine::ui::SpriteDraw::Simple) {
    auto& graphic = node.addComponent<engine::ui::SpriteGraphic>(
        std::move(frame), engine::ui::SpriteStyle{.draw = draw});
    graphic.setColor(colour);
    graphic.setRaycastTarget(false);
    return graphic;
}

// A rounded frame with the picture's backdrop, clipping the picture to its
// corners; the spinner sits in its middle while the file loads.
void buildPreview(Node& body, SelectLevelPopup& popup) {
    Node& preview = body.createChild("Preview");
    preview.addComponent<UiRect>().setSizeDelta({kPreviewSide, kPreviewSide});
    artOn(preview, art::card(), theme::kPictureBorder, engine::ui::SpriteDraw::Sliced);

    Node& frame = preview.createChild("Frame");
    popup.previewFrame = &stretched(frame, {kFrameLine, kFrameLine}, {-kFrameLine, -kFrameLine});
    artOn(frame, art::card(), theme::kPictureBackdrop, engine::ui::SpriteDraw::Sliced);
    // The mask's own card stays drawn, so it serves as the backdrop as well as the clipping shape.
    frame.addComponent<engine::ui::ClipMask>(engine::ui::MaskGraphic::Show);

    // Created before the spinner, which therefore lies on top of it.
    Node& picture = frame.createChild("Picture");
    picture.addComponent<UiRect>();
    popup.pictureCreator = &picture.addComponent<PictureCreator>();
    popup.pictureCreator->shaders = loadPictureShaders(picture.engine().resources());
    // Nothing shows until a picture is set up; the backdrop stands in meanwhile.
    picture.setActive(false);

    Node& loading = frame.createChild("Loading");
    loading.addComponent<UiRect>().setSizeDelta({kSpinnerSide, kSpinnerSide});
    auto& ring =
        artOn(loading, art::progressRing(), theme::kAccent, engine::ui::SpriteDraw::Filled);
    // Draws 0.3 of the ring, an arc of 108 degrees, so that its turning can be seen; a full ring
    // would look still.
    ring.setStyle({.draw = engine::ui::SpriteDraw::Filled,
                   .fillMethod = engine::ui::FillMethod::Radial360,
                   .fillOrigin = engine::ui::FillOrigin::Top,
                   .fillAmount = 0.3f});
    // A full turn ends in the position it began with, so the repeat shows no jump.
    UIAnimation& spin =
        UIAnimation::RotationZ(*loading.getComponent<UiRect>(), 0.0f, -360.0f, 1.0f);
    spin.loopType = UIAnimation::LoopType::Repeat;
    spin.playOnStart = true;
    // Hidden until showLoading turns it on for a load.
    loading.setActive(false);
    popup.loadingIndicator = &loading;
}

// "Unlock" with a coin and the price, centred together on a primary button.
engine::ui::PushButton& buildUnlockButton(Node& buttons, SelectLevelPopup& popup) {
    engine::ui::PushButton& unlock =
        addPopupButton(buttons, "Unlock", PopupButtonStyle::Primary, "Unlock");
    Node& node = unlock.node();
    // Lays out the coin and price in a row by their own widths, so a longer price moves the group
    // and keeps it centred.
    node.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = engine::ui::Axis::Horizontal,
                              .spacing = theme::kGap,
                              .childAlign = engine::ui::Align::MiddleCenter,
                              .controlWidth = true,
                              .controlHeight = true});

    Node& coin = node.createChild("Coin");
    coin.addComponent<UiRect>().setSizeDelta({kCoinSide, kCoinSide});
    artOn(coin, art::disc(), theme::kGold);
    Node& rim = coin.createChild("Rim");
    rim.addComponent<UiRect>().setSizeDelta({kCoinSide * 0.7f, kCoinSide * 0.7f});
    artOn(rim, art::ring(), theme::kOnAccent);

    Node& price = node.createChild("Price");
    price.addComponent<UiRect>();
    // The zero stands until showButtons writes the picture's price, which it does on each show.
    auto& amount = price.addComponent<engine::ui::TextGraphic>(
        "0", engine::ui::TextStyle{.typeface = std::string(engine::ui::kBoldTypefacePath),
                                   .size = theme::kTextButton,
                                   .align = engine::ui::TextAlign::MiddleLeft});
    amount.setColor(theme::kOnAccent);
    amount.setRaycastTarget(false);
    popup.unlockAmountText = &amount;
    return unlock;
}

}  // namespace

void buildSelectLevelPopup(Node& root) {
    root.setName("MenuPopupSelectedLevel");
    root.addComponent<UiRect>().stretchOverParent();
    // Added before the popup panel, which deactivates the root as it is created.
    auto& popup = root.addComponent<SelectLevelPopup>();
    // The title starts empty because showButtons sets it from the picture's state on each show.
    PopupLayout layout = buildPopupLayout(
        root, {.title = "", .closeButton = true, .buttonsAxis = engine::ui::Axis::Vertical});
    popup.popup = layout.popup;
    popup.titleText = layout.title;

    buildPreview(*layout.body, popup);

    // The order of creation is the order in the column: continue, the restart and delete row,
    // unlock, then the ad.
    Node& buttons = *layout.buttons;
    popup.continueButton = &addPopupButton(buttons, "Continue", PopupButtonStyle::Primary);
    Node& actions = buttons.createChild("Actions");
    popup.actionsRow = &actions;
    actions.addComponent<UiRect>().setSizeDelta({kPreviewSide, theme::kButtonHeight});
    // The two buttons share the row's width; when one is hidden, the other can take the space.
    actions.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = engine::ui::Axis::Horizontal,
                              .spacing = theme::kPadding,
                              .controlWidth = true,
                              .expandWidth = true});
    popup.restartButton = &addPopupButton(actions, "Restart", PopupButtonStyle::Secondary);
    popup.deleteButton = &addPopupButton(actions, "Delete", PopupButtonStyle::Destructive);
    popup.unlockButton = &buildUnlockButton(buttons, popup);
    popup.watchAdButton = &addPopupButton(buttons, SelectLevelPopup::kWatchAdLabel,
                                          PopupButtonStyle::Secondary, "WatchAd");
    // The label is found by name and may be null, in which case refreshWatchAd still enables the
    // button but leaves its text alone.
    popup.watchAdText = popup.watchAdButton->node().findChild("Label")
                            ? popup.watchAdButton->node()
                                  .findChild("Label")
                                  ->getComponent<engine::ui::TextGraphic>()
                            : nullptr;

    // The click handlers hold this Ref, so a press that arrives after the popup is gone does
    // nothing.
    engine::Ref<SelectLevelPopup> self(&popup);
    // Keeps just the pointer to the action's text, so pass constants that outlive the buttons, as
    // the level_choices ones do.
    auto answer = [self](const char* action) {
        return [self, action] {
            if (SelectLevelPopup* shown = self.get())
                shown->HideWithAction(action);
        };
    };
    popup.continueButton->onClick.add(answer(level_choices::kContinue));
    popup.restartButton->onClick.add(answer(level_choices::kRestart));
    popup.deleteButton->onClick.add(answer(level_choices::kDelete));
    popup.unlockButton->onClick.add(answer(level_choices::kUnlock));
    // Doesn't answer right away like the others: the popup stays open during the ad and closes
    // with its action once the reward is granted.
    popup.watchAdButton->onClick.add([self] {
        if (SelectLevelPopup* shown = self.get())
            shown->WatchAdToUnlock();
    });
    // Closing counts as cancelled, so the typed Show's receiver hears nothing.
    if (layout.close) {
        layout.close->onClick.add([self] {
            if (SelectLevelPopup* shown = self.get())
                shown->Hide(true);
        });
    }
}

}  // namespace huebook
