// The game screen's flow. Sections: creation and initialisation, level
// loading and the panels, the tap rule and colouring, completion, the small
// controls, the PlayScreenPort calls.
#include "play/game_screen.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/platform/native_plugin.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/spark_emitter.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/sound_manager.h"
#include "game/booster_rules.h"
#include "game/coloring_rule.h"
#include "game/game_manager.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/hint_button.h"
#include "play/picture_area.h"
#include "play/picture_image.h"
#include "play/picture_scroll_area.h"
#include "play/picture_tap_rule.h"
#include "play/projectile.h"
#include "screens/play_settings.h"
#include "screens/screen.h"
#include "screens/screen_manager.h"
#include "screens/ui_animation.h"

namespace huebook {

using engine::ui::OpacityGroup;

// Static, so listeners can subscribe without holding a game screen.
GameCore::Event<std::shared_ptr<LevelData>> GameScreen::OnLevelCompleted;
GameCore::Event<BoosterType> GameScreen::OnBoosterUsed;
GameCore::Event<> GameScreen::OnPictureShared;

namespace {

constexpr const char* kTag = "GameScreen";

// Null when there is no manager. Callers have to check, as here nothing creates one.
GameManager* gameManager() {
    return GameManager::Exists() ? GameManager::Instance() : nullptr;
}

void setActive(engine::Node* node, bool active) {
    if (node)
        node->setActive(active);
}

}  // namespace

// --- Creation and initialisation ----------------------------------------------

void GameScreen::onCreate() {
    IStateOf<GameScreen>::onCreate();
    // From here until onDestroy clears the slot, other code reaches this screen through the port.
    PortSlot<PlayScreenPort>::set(this);
    if (screen && !guiMain)
        guiMain = &screen->node();
    // The screen manager sits below the play screen and cannot know it: tell it.
    if (auto* manager = engine().findComponent<ScreenManager>(); manager && screen) {
        // The callbacks in this file that may run later hold a Ref and check it, because the
        // screen may have been destroyed by then.
        engine::Ref<GameScreen> self(this);
        manager->registerGame(*this, *screen, [self] {
            if (GameScreen* game = self.get())
                game->Initialize();
        });
    }
}

void GameScreen::onEnable() {
    IStateOf<GameScreen>::onEnable();
    engine::Ref<GameScreen> self(this);
    // Kept in a member so that onDisable can remove the very callback that was added here.
    onProjectileLanded_ = GameCore::Callback<Region&>([self](Region& region) {
        if (GameScreen* game = self.get())
            game->OnProjectileLanded(region);
    });
    Projectile::OnLanded.add(onProjectileLanded_);
}

void GameScreen::onDisable() {
    Projectile::OnLanded.remove(onProjectileLanded_);
    // A lesson left unfinished does not stay over the next picture.
    cleanTutorial();
    IStateOf<GameScreen>::onDisable();
}

// Undoes onCreate and Initialize. The handlers were registered only if Initialize got through, and
// the event manager may already be gone at shutdown.
void GameScreen::onDestroy() {
    PortSlot<PlayScreenPort>::clear(this);
    if (initialized_ && GameEventManager::Exists()) {
        GameEventManager* events = GameEventManager::Instance();
        events->UnRegisterEventHandler(gameevents::kLevelLoading, onLevelLoading_);
        events->UnRegisterEventHandler(gameevents::kLevelLoadFinished, onLevelLoadFinished_);
    }
    IStateOf<GameScreen>::onDestroy();
}

// Wires the picture area, the palette and the level events together. It takes effect once; a call
// that fails on a missing part leaves initialized_ false, so it can be made again.
void GameScreen::Initialize() {
    if (initialized_)
        return;
    if (!screen || !pictureArea || !colorList || !gameplayUI || !levelCompleteUI) {
        engine::log::error(
            "[GameScreen] Initialize needs the screen, the picture area, the palette and both "
            "panels");
        return;
    }
    initialized_ = true;
    if (!guiMain)
        guiMain = &screen->node();
    screen->opacityGroup();
    screen->Initialize();
    screen->node().setActive(true);
    screen->Hide(false, true);

    engine::Ref<GameScreen> self(this);
    // Both handlers are members because onDestroy needs them to unregister.
    onLevelLoading_ =
        GameCore::EventHandler([self](const std::string& id, const GameCore::EventData& data) {
            if (GameScreen* game = self.get())
                game->OnLevelLoading(id, data);
        });
    onLevelLoadFinished_ =
        GameCore::EventHandler([self](const std::string& id, const GameCore::EventData& data) {
            if (GameScreen* game = self.get())
                game->OnLevelLoadFinished(id, data);
        });
    if (GameEventManager* events =
            GameEventManager::Exists() ? GameEventManager::Instance() : nullptr) {
        events->RegisterEventHandler(gameevents::kLevelLoading, onLevelLoading_);
        events->RegisterEventHandler(gameevents::kLevelLoadFinished, onLevelLoadFinished_);
    } else {
        // The rest is still set up; only the level events stay unheard.
        engine::log::error("[GameScreen] No game event manager: levels will not show");
    }

    pictureArea->Initialize();
    colorList->Initialize();
    // Taps flow from the picture area to the colouring, and palette choices flow back to the
    // picture through OnColorSelected.
    pictureArea->OnPixelClicked = [self](std::int32_t x, std::int32_t y) {
        if (GameScreen* game = self.get())
            game->OnPixelClicked(x, y);
    };
    colorList->OnColorSelected.add(GameCore::Callback<std::int32_t>([self](std::int32_t index) {
        if (GameScreen* game = self.get())
            game->OnColorSelected(index);
    }));

    gameplayUI->node().setActive(true);
    levelCompleteUI->node().setActive(true);
    _waitImage = wait ? wait->getComponent<engine::ui::SpriteGraphic>() : nullptr;
    // Read before any completion moves the card. LevelCompleted animates towards this value, so
    // reading it during a rise would shift the resting place.
    if (levelCompleteCard)
        cardRestY_ = levelCompleteCard->anchoredPosition().y;
    setActive(shareButtonsContainer, false);
    setActive(continueButtonsContainer, false);
    if (notificationContainer) {
        notificationContainer->setAlpha(0.0f);
        notificationContainer->setBlocksInput(false);
    }
    // Puts both panels, which were only made active above, into their state for playing.
    ResetUI();
}

// --- Level loading and the panels -------------------------------------------------

void GameScreen::OnLevelLoading(const std::string&, const GameCore::EventData&) {
    EnableLoadingIndicator(true);
    CleanAutoDrawProgress();
    stopVideo();
    // The painting routine is stopped before the effect layer is emptied, so it cannot launch
    // projectiles into the next picture.
    stopRoutine(paintRoutine_);
    paintRoutine_ = {};
    paintLaunching_ = false;
    // Projectiles of the last picture must not land on the next one.
    if (effectLayer) {
        for (std::size_t i = 0; i < effectLayer->node().childCount(); ++i)
            effectLayer->node().child(i).destroy();
    }
    // The projectiles counted here have just been destroyed.
    projectilesInFlight_ = 0;
    ShowWait(false, false);
    pictureArea->Clear();
    colorList->Clear();
    ResetUI();
    // The line image decodes while the level file loads, not after it.
    if (std::shared_ptr<LevelData> level = activeLevel())
        PictureImage::prefetchLineImage({}, level->Id());
}

// Shows the loaded level. After a failed load the picture and palette stay as cleared, and only
// the tutorial check and the indicator follow.
void GameScreen::OnLevelLoadFinished(const std::string&, const GameCore::EventData& data) {
    // The type is checked first because any_cast to the wrong type throws. Empty data or another
    // type counts as a failed load.
    const bool success =
        !data.empty() && data[0].type() == typeid(bool) && std::any_cast<bool>(data[0]);
    if (success) {
        CleanAutoDrawProgress();
        _isLevelComplete = false;
        pictureArea->Setup(0);
        colorList->Setup(0);
        // Loading may have taken a while; anything shown on the completion panel since
        // OnLevelLoading is reset again.
        ResetUI();
    }
    if (GameManager* game = gameManager())
        game->CheckTutorial();
    EnableLoadingIndicator(false);
}

// Brings the panels to the playing state: the gameplay panel is opaque and takes input, the
// completion panel is transparent and takes none.
void GameScreen::ResetUI() {
    if (!gameplayUI || !levelCompleteUI)
        return;
    // A fade still running would undo the reset on its next frame.
    UIAnimation::DestroyAllAnimations(gameplayUI->node());
    UIAnimation::DestroyAllAnimations(levelCompleteUI->node());
    gameplayUI->setInteractable(true);
    gameplayUI->setBlocksInput(true);
    gameplayUI->setAlpha(1.0f);
    // Transparency alone does not settle input, so both input flags are switched along with the
    // alpha.
    levelCompleteUI->setInteractable(false);
    levelCompleteUI->setBlocksInput(false);
    levelCompleteUI->setAlpha(0.0f);
    setActive(awardedHintTextContainer, false);
    setActive(awardedCoinsTextContainer, false);
    setActive(shareButtonsContainer, false);
    setActive(continueButtonsContainer, false);
    // It was found for the finished level; DisplayCompleteAction looks it up afresh.
    nextPicture_.reset();
    stopCelebration();
}

// --- The tap rule and colouring ---------------------------------------------------

void GameScreen::OnPixelClicked(std::int32_t x, std::int32_t y) {
    std::shared_ptr<LevelData> level = activeLevel();
    if (!initialized_ || !level || !level->LevelFileData())
        return;
    // An armed booster takes the tap, whatever it makes of it.
    if (playBoosterTap(x, y, level->LevelFileData()->PictureData.GetRegion(x, y)))
        return;

    engine::Ref<GameScreen> self(this);
    // Counted before it starts: a feedback with nothing to grow ends at once.
    ++runningFeedbacks_;
    const bool growing = playPlainTap(
        *pictureArea, level, x, y, selectedColorIndex(), kFeedbackDuration,
        {.grown =
             [self](std::int32_t px, std::int32_t py) {
                 if (GameScreen* game = self.get()) {
                     // Lowered before the colouring, so whatever the colouring sets off no longer
                     // counts this feedback as running.
                     --game->runningFeedbacks_;
                     game->FinishAnimation(px, py);
                 }
             },
         .colourNear = [this](Region& region) { ColorRegion(region, false, false, false); },
         .wrongColor = [this](Region& region) { OnWrongColorTapped(region); }});
    // No feedback is growing, so the count raised above is taken back here.
    if (!growing)
        --runningFeedbacks_;
}

void GameScreen::OnWrongColorTapped(const Region& region) {
    // A gentle pointer to the colour the player tapped, never a penalty.
    colorList->pulse(region.ColorIndex);
    play(kWrongColorSound);
}

void GameScreen::FinishAnimation(std::int32_t x, std::int32_t y) {
    BasicOnPixelClicked(x, y);
}

// Colours the region at a pixel with the selected colour, then updates palette, picture, sounds
// and tracking. A tap that colours nothing has no effect on them.
void GameScreen::BasicOnPixelClicked(std::int32_t x, std::int32_t y) {
    GameManager* game = gameManager();
    if (!initialized_ || !game || !game->ActiveLevelData())
        return;
    // Read when the feedback has ended, not at the tap. Held in a local because CheckCompleted may
    // move the selection to the next colour.
    const std::int32_t colour = selectedColorIndex();
    const ColorOutcome outcome = game->colorAtPixel(x, y, colour);
    if (!outcome.colored())
        return;
    colorList->CheckCompleted(colour, false, selectsNextColor(colour));
    pictureArea->NotifyRegionColored(0);
    afterColoring(outcome, CompletionSequence::Play);
    const std::string name = game->CurrentImage;
    track([&](TrackingPort& t) { t.LogEventFirstColored(name); });
}

// Colours a given region and reports whether that changed anything. A bomb uses the region's own
// colour; otherwise the selected colour is tried, and the game's rule decides if it fits.
bool GameScreen::ColorRegion(Region& region, bool forceRemoveColor, bool bombBooster,
                             bool isPaintAll) {
    GameManager* game = gameManager();
    if (!initialized_ || !game || !game->ActiveLevelData())
        return false;
    const std::int32_t colour = bombBooster ? region.ColorIndex : selectedColorIndex();
    const ColorOutcome outcome = game->colorRegion(&region, colour);
    if (!outcome.colored())
        return false;
    pictureArea->NotifyRegionColored(0);
    colorList->CheckCompleted(colour, forceRemoveColor, selectsNextColor(colour));
    // Painting everything skips the completion sequence, so a finished picture does not start the
    // replay and panels.
    afterColoring(outcome, isPaintAll ? CompletionSequence::Skip : CompletionSequence::Play);
    return true;
}

// Goes region by region, so each one gets its own palette check and sound cue. Null entries are
// skipped.
void GameScreen::ColorRegions(const std::vector<Region*>& regions, bool forceRemoveColor,
                              bool bombBooster, bool isPaintAll) {
    for (Region* region : regions) {
        if (region)
            ColorRegion(*region, forceRemoveColor, bombBooster, isPaintAll);
    }
}

// Turns an outcome into a single cue, so a region that finishes the picture gives the level's
// sound and not the colour's or region's too.
void GameScreen::afterColoring(const ColorOutcome& outcome, CompletionSequence completion) {
    switch (coloringCue(outcome, completion, quietColoring_ ? Quiet::Yes : Quiet::No)) {
        case ColoringCue::LevelCompleted:
            LevelCompleted(outcome.hintAwarded, outcome.coinsAwarded);
            play("level-completed");
            break;
        case ColoringCue::ColorCompleted:
            play("color-completed");
            break;
        case ColoringCue::RegionColored:
            play("region-colored");
            break;
        case ColoringCue::Silent:
            break;
    }
}

void GameScreen::OnColorSelected(std::int32_t colorIndex) {
    if (pictureArea)
        pictureArea->SetSelectedRegion(colorIndex);
}

// --- Completion ----------------------------------------------------------------------

void GameScreen::LevelCompleted(bool hintAwarded, bool coinsAwarded) {
    std::shared_ptr<LevelData> level = activeLevel();
    if (!initialized_ || !level)
        return;
    pictureArea->NotifyLevelCompleted();
    // The thumbnail is written now, from the finished picture: the game may be
    // closed at any moment of the replay, which starts from blank.
    if (PictureImage* image = pictureImage())
        image->UpdateColors();
    OnSaveThumbnailToDevice();
    celebrate();
    setActive(awardedHintTextContainer, hintAwarded);
    setActive(awardedCoinsTextContainer, coinsAwarded);
    if (awardedCoinsAmountText)
        awardedCoinsAmountText->setText(std::to_string(level->coinsToAward));

    fade(gameplayUI, 0.0f);
    fade(levelCompleteUI, 1.0f);
    // Input changes hands at once and does not wait for the fade, so the fading gameplay panel
    // cannot be tapped.
    gameplayUI->setInteractable(false);
    gameplayUI->setBlocksInput(false);
    levelCompleteUI->setInteractable(true);
    levelCompleteUI->setBlocksInput(true);
    if (levelCompleteCard) {
        // The card rises a little as it fades in.
        UIAnimation& rise = UIAnimation::PositionY(*levelCompleteCard, cardRestY_ - 120.0f,
                                                   cardRestY_, kFadeDuration);
        rise.style = UIAnimation::Style::EaseOut;
        rise.startOnFirstFrame = true;
        rise.Play();
    }

    engine::Ref<GameScreen> self(this);
    // The share and next buttons appear only when the replay calls back, after the last frame has
    // been held.
    LoopShowAutoDraw(
        level,
        [self] {
            if (GameScreen* game = self.get())
                game->DisplayCompleteAction();
        },
        kFinishHold);
    // Raised once the panels are switched and the replay is started; listeners run before
    // _isLevelComplete is set.
    OnLevelCompleted.invoke(kTag, level);
    _isLevelComplete = true;
}

void GameScreen::celebrate() {
    for (engine::ui::SparkEmitter* sparks : celebrationSparks) {
        if (!sparks)
            continue;
        // Cleared first, so sparks left from an earlier celebration do not mix with the new ones.
        sparks->clear();
        sparks->play();
    }
}

void GameScreen::stopCelebration() {
    for (engine::ui::SparkEmitter* sparks : celebrationSparks) {
        if (!sparks)
            continue;
        // Both are called: one ends the emission, the other removes sparks already in the air.
        sparks->stop();
        sparks->clear();
    }
}

// True while any emitter still has life in it; empty slots are ignored.
bool GameScreen::isCelebrating() const {
    return std::any_of(
        celebrationSparks.begin(), celebrationSparks.end(),
        [](const engine::ui::SparkEmitter* sparks) { return sparks && sparks->isAlive(); });
}

void GameScreen::fade(OpacityGroup* group, float to) const {
    if (!group)
        return;
    // Starts from the present alpha, so a fade that replaces a half-finished one does not jump.
    UIAnimation& tween = UIAnimation::Alpha(*group, group->alpha(), to, kFadeDuration);
    tween.style = UIAnimation::Style::EaseOut;
    tween.startOnFirstFrame = true;
    tween.Play();
}

// Shows what the player can do after the replay. With no following picture in the category the
// next button stays hidden.
void GameScreen::DisplayCompleteAction() {
    // The share buttons need the platform's share bridge.
    setActive(shareButtonsContainer, engine::NativePlugin::Exists());
    GameManager* game = gameManager();
    std::shared_ptr<LevelData> level = activeLevel();
    nextPicture_ = game && level ? game->NextPictureInCategory(level->Id()) : nullptr;
    setActive(nextPictureButton, nextPicture_ != nullptr);
    setActive(continueButtonsContainer, true);
}

void GameScreen::OnNextPictureClicked() {
    // Empty until the replay has ended, and again after ResetUI.
    if (!nextPicture_) {
        engine::log::warning("[GameScreen] There is no next picture to open");
        return;
    }
    ScreenManager* screens = ScreenManager::Exists() ? ScreenManager::Instance() : nullptr;
    if (!screens) {
        engine::log::error("[GameScreen] No screen manager to open the next picture");
        return;
    }
    // The menu opens it after the reload, as a tap in the gallery would: its
    // download and a premium picture's unlock live there.
    screens->BackToPicture(nextPicture_->name);
}

// Colours the regions paintAllTargets picks without their single sounds, then plays the replay.
void GameScreen::PainAllAnimated() {
    std::shared_ptr<LevelData> level = activeLevel();
    if (!level || !level->LevelFileData())
        return;
    quietColoring_ = true;
    ColorRegions(paintAllTargets(level->LevelFileData()->PictureData), true, false, false);
    // Reset straight after the batch, or later taps would be passed to the sound rule as quiet
    // too.
    quietColoring_ = false;
    engine::Ref<GameScreen> self(this);
    LoopShowAutoDraw(level, [self] {
        if (GameScreen* game = self.get())
            game->DisplayCompleteAction();
    });
}

// Colours the remaining targets, each in its own colour because the bomb flag is set. Normally the
// completion sequence is skipped; with isDebug it is asked for as after a tap.
void GameScreen::PaintAll(bool isDebug) {
    CleanAutoDrawProgress();
    std::shared_ptr<LevelData> level = activeLevel();
    if (!level || !level->LevelFileData())
        return;
    // One sound for the lot, not one per region.
    quietColoring_ = true;
    ColorRegions(paintAllTargets(level->LevelFileData()->PictureData), true, true, !isDebug);
    quietColoring_ = false;
}

// --- Small controls ----------------------------------------------------------------------

void GameScreen::ShowWait(bool status, bool isSoiled) {
    if (!_waitImage)
        return;
    engine::gfx::Rgba8 colour = _waitImage->color();
    colour.a = status && isSoiled ? 255 : 0;
    _waitImage->setColor(colour);
    // wait cannot be null here, since _waitImage is taken from it.
    wait->setActive(status);
}

void GameScreen::OnZoomFullScreenButtonClicked() {
    if (pictureArea)
        pictureArea->ZoomFullScreen();
}

void GameScreen::EnableLoadingIndicator(bool enabled) {
    setActive(levelLoadingIndicator, enabled);
}

// --- Shared helpers --------------------------------------------------------------------------

PictureImage* GameScreen::pictureImage() const {
    PictureCreator* creator = pictureArea ? pictureArea->pictureCreator() : nullptr;
    return creator ? creator->pictureImage : nullptr;
}

std::shared_ptr<LevelData> GameScreen::activeLevel() const {
    GameManager* game = gameManager();
    return game ? game->ActiveLevelData() : nullptr;
}

// Reports None when no tutorial is registered, so callers need no check of their own.
TutorialPort::Running GameScreen::runningTutorial() const {
    TutorialPort* tutorial = PortSlot<TutorialPort>::get();
    return tutorial ? tutorial->currentTutorial() : TutorialPort::Running::None;
}

// Without a palette this falls back to 0, which is also the first colour's index.
std::int32_t GameScreen::selectedColorIndex() const {
    return colorList ? colorList->SelectedColorIndex : 0;
}

bool GameScreen::selectsNextColor(std::int32_t finishedColor) const {
    // Only the player's own colour hands on the selection: a bomb finishing
    // another colour must not move it under the player's finger.
    return finishedColor == selectedColorIndex() &&
           play_settings::autoSelectNextColor(engine().preferences());
}

// Silent when there is no sound manager.
void GameScreen::play(const char* sound) const {
    if (GameCore::SoundManager::Exists())
        GameCore::SoundManager::Instance()->Play(sound);
}

// --- PlayScreenPort ------------------------------------------------------------------------

void GameScreen::activateRoot() {
    node().setActive(true);
    if (screen)
        screen->node().setActive(true);
}

// Draws only, unlike the overload with flags: no rule is run, no palette is checked and no sound
// is played.
void GameScreen::ColorRegion(Region& region) {
    // The colouring rule has marked it; only the drawing is left.
    if (PictureImage* image = pictureImage())
        image->ColorRegionPreview(region);
}

void GameScreen::ReleaseRenderTexture() {
    if (PictureImage* image = pictureImage())
        image->ReleaseRenderTexture();
}

void GameScreen::hideBombButton() {
    if (bombButton)
        bombButton->node().setActive(false);
}

void GameScreen::hidePaintButton() {
    if (paintButton)
        paintButton->node().setActive(false);
}

void GameScreen::setBombHintNotification(bool on) {
    if (hintBombButton)
        hintBombButton->ShowNotification(on);
}

// Does nothing until the picture area has its scroll area.
void GameScreen::ResetPanZoomPointers() {
    if (PictureScrollArea* area = pictureArea ? pictureArea->getPictureScrollArea() : nullptr)
        area->ResetAllPointer();
}

void GameScreen::setPaintHintNotification(bool on) {
    if (hintPaintButton)
        hintPaintButton->ShowNotification(on);
}

}  // namespace huebook
