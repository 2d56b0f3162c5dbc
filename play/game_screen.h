#pragma once
// The screen state on which a picture is played. It owns the picture area,
// the palette, the booster buttons, the level-complete panel, a notification
// banner and an input blocker; it reacts to the game events of level loading,
// applies the tap rule with the boosters, runs the completion sequence with
// its replay of the player's drawing, and raises the class-wide events that
// achievements count. The game manager's active level is the level shown.
//
// What a caller can rely on:
//   - every tap goes through the plain rule of picture_tap_rule.h unless a
//     booster is armed; an armed bomb or paint fires on the next tap on an
//     uncoloured region (or on any region during its tutorial step), paid at
//     that tap, and a failed spend disarms it without any effect;
//   - at most one of bomb and paint is armed; the find disarms both;
//   - finishing the selected colour selects the next colour with regions
//     left, unless the player's setting (screens/play_settings.h) is off;
//   - the completion sequence runs only from the colouring that finishes the
//     picture, never from loading a finished one;
//   - the finished picture stays in full colour for kFinishHold seconds with
//     the celebration before the replay, and its thumbnail is written the
//     moment it completes;
//   - the replay shows the player's order from blank and leaves the regions'
//     coloured flags as the progress record says.
// It is the session's PlayScreenPort while it lives, and registers itself
// with the screen manager as the game screen when one is in the scene.
// The colouring and booster rules are game/coloring_rule.h and
// game/booster_rules.h; this screen plays their outcomes. Boosters live in
// game_screen_boosters.cpp, the replay, banner and
// thumbnail in game_screen_panels.cpp. Main thread only, with the GL context
// current. Bad input logs a "[GameScreen]" line and changes nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/ui_geometry.h"
#include "framework/callback.h"
#include "game/booster_rules.h"
#include "game/coloring_rule.h"
#include "game/game_event_manager.h"
#include "game/game_ports.h"
#include "model/catalogue.h"
#include "play/timelapse_writer.h"
#include "screens/state_machine.h"

namespace engine::gfx {
class Texture;
}

namespace engine::ui {
class OpacityGroup;
class SparkEmitter;
class SpriteGraphic;
class TextGraphic;
class UiRect;
}  // namespace engine::ui

namespace huebook {

class ColorList;
class HintButton;
class LevelData;
class PictureArea;
class PictureImage;
class Projectile;
class Screen;
struct Region;

// The boosters, as the store and achievements name them.
enum class BoosterType { None = 0, Paint = 1, Bomb = 2, Find = 3, Premium = 4 };

class GameScreen : public IStateOf<GameScreen>, public PlayScreenPort {
public:
    // Seconds of the growth feedback before a tapped region fills.
    static constexpr float kFeedbackDuration = 0.5f;
    // Half the side of the bomb's square, in picture pixels.
    static constexpr float kBombReach = huebook::kBombReach;
    static constexpr float kFadeDuration = 0.5f;
    static constexpr float kNotificationFade = 0.35f;
    static constexpr float kNotificationShown = 3.0f;
    // The replay: the pause before it, the regions per step and the step.
    static constexpr float kAutoDrawDelay = 1.0f;
    static constexpr int kAutoDrawBatch = 7;
    static constexpr float kAutoDrawStep = 0.1f;
    // The finish: seconds the completed picture shows in full colour, then
    // the blank moment before its replay starts.
    static constexpr float kFinishHold = 2.0f;
    static constexpr float kFinishBlank = 0.3f;
    // Seconds between two projectiles of the paint.
    static constexpr float kProjectileInterval = 0.1f;
    static constexpr float kArmedScale = 1.2f;

    // Raised when the player finishes a picture here, with that picture.
    static GameCore::Event<std::shared_ptr<LevelData>> OnLevelCompleted;
    // Raised after each booster is used.
    static GameCore::Event<BoosterType> OnBoosterUsed;
    // Raised when the finished picture was shared.
    static GameCore::Event<> OnPictureShared;

    // --- Elements, set by the layout (game_screen_layout.h) before Initialize.
    Screen* screen = nullptr;
    PictureArea* pictureArea = nullptr;
    ColorList* colorList = nullptr;
    engine::Node* levelLoadingIndicator = nullptr;
    engine::ui::OpacityGroup* gameplayUI = nullptr;
    engine::ui::OpacityGroup* levelCompleteUI = nullptr;
    // The card of the complete panel, which slides up as the panel fades in; may stay null.
    engine::ui::UiRect* levelCompleteCard = nullptr;
    engine::Node* awardedHintTextContainer = nullptr;
    engine::Node* awardedCoinsTextContainer = nullptr;
    engine::ui::TextGraphic* awardedCoinsAmountText = nullptr;
    engine::Node* shareButtonsContainer = nullptr;
    engine::Node* continueButtonsContainer = nullptr;
    // Beside continue: opens the next picture of the same category; hidden
    // when there is none.
    engine::Node* nextPictureButton = nullptr;
    // The finish's celebration: sparks played once as the picture completes.
    std::vector<engine::ui::SparkEmitter*> celebrationSparks;
    engine::ui::OpacityGroup* notificationContainer = nullptr;
    engine::ui::TextGraphic* notificationText = nullptr;
    engine::Node* wait = nullptr;
    HintButton* hintBombButton = nullptr;
    HintButton* hintFindButton = nullptr;
    HintButton* hintPaintButton = nullptr;
    engine::ui::UiRect* bombButton = nullptr;
    engine::ui::UiRect* findButton = nullptr;
    engine::ui::UiRect* paintButton = nullptr;
    // Where the paint's projectiles fly and the bomb bursts: a rectangle over
    // the picture that catches no pointer.
    engine::ui::UiRect* effectLayer = nullptr;
    // The effect templates: a projectile made on the layer at a start point,
    // and the bomb's burst at a point of the layer. Unset, the paint colours
    // its regions at once and the bomb bursts unseen.
    std::function<Projectile&(engine::Node& layer, engine::ui::Vec2 start)> missileColor;
    std::function<void(engine::Node& layer, engine::ui::Vec2 at)> boosterBombProjectile;

    // Once, before the first level (the screen manager calls it at start-up):
    // hides the screen, listens to level loading, wires the area and the palette.
    void Initialize();
    bool isInitialized() const { return initialized_; }

    // --- Level loading and the panels.
    void OnLevelLoading(const std::string& eventId, const GameCore::EventData& data);
    void OnLevelLoadFinished(const std::string& eventId, const GameCore::EventData& data);
    // Play controls shown and usable, complete panel hidden and inert.
    void ResetUI();

    // --- The tap rule and colouring.
    void OnPixelClicked(std::int32_t x, std::int32_t y);
    // The end of a normal tap: colours the region of the selected colour under the pixel.
    void BasicOnPixelClicked(std::int32_t x, std::int32_t y);
    void FinishAnimation(std::int32_t x, std::int32_t y);
    // A tap on an uncoloured region of another colour, nothing of the selected
    // colour near: that colour's swatch pulses and a soft sound plays.
    void OnWrongColorTapped(const Region& region);
    static constexpr const char* kWrongColorSound = "wrong-color";
    // Colours the region when it has the colour to test (its own with
    // bombBooster, else the selected one); false when it may not be coloured.
    bool ColorRegion(Region& region, bool forceRemoveColor, bool bombBooster, bool isPaintAll);
    void ColorRegions(const std::vector<Region*>& regions, bool forceRemoveColor, bool bombBooster,
                      bool isPaintAll);
    // The palette's selection handler.
    void OnColorSelected(std::int32_t colorIndex);

    // --- Completion and the replay.
    // The completion sequence; the caller plays "level-completed" after it.
    void LevelCompleted(bool hintAwarded, bool coinsAwarded);
    // Starts the replay of the level's recorded order, stopping a running one;
    // callback runs when it has drawn the last region. With a hold the
    // picture first stays as it is for that many seconds.
    void LoopShowAutoDraw(std::shared_ptr<LevelData> level, std::function<void()> callback,
                          float holdSeconds = 0.0f);
    void CleanAutoDrawProgress();
    bool isAutoDrawRunning() const { return autoDrawRunning_; }
    // The end of the replay: shows the continue buttons (and sharing where it
    // exists), with the next picture of the category when there is one.
    void DisplayCompleteAction();
    // The next picture's button: back to the menu, which opens that picture.
    void OnNextPictureClicked();
    // The picture the next picture's button opens; null while it is hidden.
    const JsonLevelDataRef& nextPicture() const { return nextPicture_; }
    // Sparks of the celebration still flying.
    bool isCelebrating() const;

    // --- Banner, blocker and small controls.
    // Shows the message, and hides the banner 3 seconds after this call.
    void ShowNotification(const std::string& message);
    void HideNotification();
    // Shows the blocker, opaque when soiled, else invisible; false hides it.
    void ShowWait(bool status, bool isSoiled) override;
    void OnZoomFullScreenButtonClicked();
    void EnableLoadingIndicator(bool enabled);
    // Colours every region that has the selected colour, then plays the replay.
    void PainAllAnimated();
    // Colours every region with its own colour; isDebug runs the completion sequence.
    void PaintAll(bool isDebug);

    // --- Sharing the finished picture (game_screen_panels.cpp). Each does
    // nothing while there is no picture to export.
    void OnTwitterButtonClicked();
    void OnInstagramButtonClicked();
    // Hands the 2048 x 2048 picture to the share sheet (on a desktop: a copy in
    // the pictures folder, opened with the default viewer).
    void OnShareOtherButtonClicked();
    // Saves the 2048 x 2048 picture to the device's gallery.
    void OnSaveToDevice();
    void OnSaveToPhotosResponse(bool saved, const std::string& problem);
    // Saves the colouring's timelapse (H.264, kVideoSide square) to the pictures
    // folder: the picture replays on screen while its frames are encoded on a
    // worker thread, the button's caption showing the progress.
    void OnSaveVideoClicked();
    bool isSavingVideo() const { return videoEncoding_ != nullptr; }
    static constexpr int kVideoSide = 1024;
    // The save video button's caption, for its progress.
    engine::ui::TextGraphic* saveVideoLabel = nullptr;

    // --- Boosters (game_screen_boosters.cpp).
    void OnBombBoosterClicked();
    void OnPaintBoosterClicked();
    void SetBoosterBomb(bool state);
    void SetBoosterPaint(bool state);
    bool HaveBoosterBomb() const { return _haveBoosterBomb; }
    bool HaveBoosterPaint() const { return _haveBoosterPaint; }
    // Colours every region whose bounds overlap the square of kBombReach round (x, y).
    void UseBombBooster(std::int32_t x, std::int32_t y);
    // Launches one projectile per uncoloured region of the selected colour.
    void UsePaintBooster();
    void OnProjectileLanded(Region& region);
    // The find: zooms to the smallest uncoloured region of the selected colour.
    void OnHintButtonClicked();

    // --- PlayScreenPort.
    void activateRoot() override;
    void ColorRegion(Region& region) override;
    bool isCurrentPictureComplete() override { return _isLevelComplete; }
    // Writes the current colouring as the picture's 512 x 512 thumbnail.
    void OnSaveThumbnailToDevice() override;
    void ReleaseRenderTexture() override;
    void hideBombButton() override;
    void hidePaintButton() override;
    void setBombHintNotification(bool on) override;
    void setPaintHintNotification(bool on) override;
    void ResetPanZoomPointers() override;

    // --- Read access.
    ColorList* getColorList() const { return colorList; }
    PictureArea* getPictureArea() const { return pictureArea; }
    engine::Node* Wait() const { return wait; }
    bool IsLevelComplete() const { return _isLevelComplete; }
    // Growth feedbacks started and not finished, projectiles in flight.
    int runningFeedbacks() const { return runningFeedbacks_; }
    int projectilesInFlight() const { return projectilesInFlight_; }

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    PictureImage* pictureImage() const;
    // The picture as a 2048 x 2048 image to share; null without a picture.
    std::shared_ptr<engine::gfx::Texture> exportPicture();
    engine::Routine recordTimelapse();
    void finishVideo(const std::string& error);
    void stopVideo();
    std::shared_ptr<LevelData> activeLevel() const;
    TutorialPort::Running runningTutorial() const;
    // Ends the running lesson, if any.
    void cleanTutorial();
    std::int32_t selectedColorIndex() const;
    // Whether finishing this colour selects the next one with regions left
    // (the player's setting, for the selected colour only).
    bool selectsNextColor(std::int32_t finishedColor) const;
    ArmedBooster armedBooster() const;
    void setArmedBooster(ArmedBooster armed);
    // A press on the bomb's or the paint's button, by the arming rule.
    void pressBooster(ArmedBooster pressed, const char* currency);
    // Plays the booster rule for a tap on the region (or none); false when no
    // booster was armed and the plain rule is to play.
    bool playBoosterTap(std::int32_t x, std::int32_t y, Region* tapped);
    // Plays a colouring's cue (game/coloring_rule.h).
    void afterColoring(const ColorOutcome& outcome, CompletionSequence completion);
    void play(const char* sound) const;
    void openStore() const;
    void fade(engine::ui::OpacityGroup* group, float to) const;
    engine::Routine loopShowAutoDraw(std::shared_ptr<LevelData> level,
                                     std::function<void()> callback, float holdSeconds);
    void celebrate();
    void stopCelebration();
    engine::Routine loopEffectExplosion(std::vector<Region*> regions,
                                        std::shared_ptr<LevelData> level);
    engine::Routine hideNotificationLater();
    // Where a picture pixel of the container shows, in the effect layer's space.
    engine::ui::Vec2 effectPointOfPixel(engine::ui::Vec2 pixel) const;

    bool _haveBoosterBomb = false;
    bool _haveBoosterPaint = false;
    bool _isLevelComplete = false;
    std::shared_ptr<LevelData> _currentLevelData;
    JsonLevelDataRef nextPicture_;
    engine::ui::SpriteGraphic* _waitImage = nullptr;
    bool initialized_ = false;
    // Set while the bomb colours its square: one burst sound instead of one per region.
    bool quietColoring_ = false;
    int runningFeedbacks_ = 0;
    int projectilesInFlight_ = 0;
    // The paint's routine is still launching projectiles.
    bool paintLaunching_ = false;
    bool autoDrawRunning_ = false;
    float cardRestY_ = 0.0f;
    engine::RoutineHandle _loopShowAutoDraw;
    engine::RoutineHandle paintRoutine_;
    // The timelapse being saved: frames drawn here, encoded on its worker.
    std::unique_ptr<TimelapseEncoding> videoEncoding_;
    engine::RoutineHandle videoRoutine_;
    GameCore::EventHandler onLevelLoading_, onLevelLoadFinished_;
    GameCore::Callback<Region&> onProjectileLanded_;
};

}  // namespace huebook
