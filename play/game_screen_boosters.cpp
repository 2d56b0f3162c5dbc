// The game screen's boosters: arming the bomb and the paint, firing them at
// the tapped pixel, the paint's projectiles, and the find. The rules live in
// game/booster_rules.h; this file plays their outcomes.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/ui_rect.h"
#include "game/booster_rules.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "game/popup_ids.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "play/picture_area.h"
#include "play/picture_scroll_area.h"
#include "play/projectile.h"
#include "screens/popup_manager.h"

namespace huebook {

using engine::ui::Vec2;

namespace {

// Sender name passed to every OnBoosterUsed raised in this file.
constexpr const char* kTag = "GameScreen";

// Null when no manager exists, so each caller has to test the result before using it.
GameManager* gameManager() {
    return GameManager::Exists() ? GameManager::Instance() : nullptr;
}

CurrencyManager* currencyManager() {
    return CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr;
}

// Without a currency manager the amount reads as 0, so the arming rule sees an empty stock.
std::int32_t amountOf(const char* currency) {
    CurrencyManager* currencies = currencyManager();
    return currencies ? currencies->GetAmount(currency) : 0;
}

// The picture's name for the tracking events; an empty string when there is no game manager.
std::string currentPicture() {
    GameManager* game = gameManager();
    return game ? game->CurrentImage : std::string();
}

// How far below the effect layer a projectile starts, in reference pixels.
constexpr float kLaunchDepth = 160.0f;

}  // namespace

void GameScreen::openStore() const {
    if (PopupManager* popups = PopupManager::Exists() ? PopupManager::Instance() : nullptr)
        popups->Show(popup_ids::kStore);
    else
        engine::log::warning("[GameScreen] No popup manager to open the store");
}

// --- Arming ------------------------------------------------------------------------------

ArmedBooster GameScreen::armedBooster() const {
    // The bomb is tested first and would win if both flags were set; setArmedBooster never leaves
    // them that way.
    return _haveBoosterBomb    ? ArmedBooster::Bomb
           : _haveBoosterPaint ? ArmedBooster::Paint
                               : ArmedBooster::None;
}

// Writes both flags from one value, so arming one booster disarms the other and None disarms both.
// Paint, for example, gives SetBoosterBomb(false), then SetBoosterPaint(true).
void GameScreen::setArmedBooster(ArmedBooster armed) {
    SetBoosterBomb(armed == ArmedBooster::Bomb);
    SetBoosterPaint(armed == ArmedBooster::Paint);
}

void GameScreen::pressBooster(ArmedBooster pressed, const char* currency) {
    // The rule is given the booster armed before this press and the amount as a plain number, so
    // nothing is spent here; payment belongs to the tap that fires.
    const ArmOutcome outcome =
        armOutcome(pressed, armedBooster(), runningTutorial(), amountOf(currency));
    setArmedBooster(outcome.armed);
    if (outcome.openStore)
        openStore();
}

void GameScreen::OnBombBoosterClicked() {
    pressBooster(ArmedBooster::Bomb, currency::kBombs);
    // The lesson hears of the press after the arming rule has been applied, also when the press
    // led to the store.
    if (TutorialPort* tutorial = PortSlot<TutorialPort>::get())
        tutorial->TutorialTapBomb();
}

void GameScreen::OnPaintBoosterClicked() {
    pressBooster(ArmedBooster::Paint, currency::kPaints);
    if (TutorialPort* tutorial = PortSlot<TutorialPort>::get())
        tutorial->TutorialTapPaint();
}

void GameScreen::cleanTutorial() {
    if (TutorialPort* tutorial = PortSlot<TutorialPort>::get())
        tutorial->CleanTutorial();
}

void GameScreen::SetBoosterBomb(bool state) {
    _haveBoosterBomb = state;
    if (bombButton)
        bombButton->setScale(state ? kArmedScale : 1.0f);
}

void GameScreen::SetBoosterPaint(bool state) {
    _haveBoosterPaint = state;
    if (paintButton)
        paintButton->setScale(state ? kArmedScale : 1.0f);
}

// True means the tap is used up and the plain colouring rule must not run for it; only PlainTap
// returns false.
bool GameScreen::playBoosterTap(std::int32_t x, std::int32_t y, Region* tapped) {
    const BoosterTapOutcome outcome =
        boosterTapOutcome(armedBooster(), tapped, runningTutorial(), currencyManager());
    using Kind = BoosterTapOutcome::Kind;
    switch (outcome.kind) {
        case Kind::PlainTap:
            return false;
        // The tap is swallowed and the flags stay as they are, so the booster remains armed for a
        // later tap.
        case Kind::Wait:
            return true;
        case Kind::SpendFailed:
            setArmedBooster(ArmedBooster::None);
            return true;
        case Kind::FireBomb:
            // Disarmed before firing, so whatever the colouring or OnBoosterUsed calls back into
            // finds no booster armed.
            setArmedBooster(ArmedBooster::None);
            UseBombBooster(x, y);
            return true;
        case Kind::FirePaint:
            setArmedBooster(ArmedBooster::None);
            // A colour the palette has already let go of has nothing left to paint.
            if (colorList->CheckColorExist(outcome.region->ColorIndex)) {
                // Has to come before UsePaintBooster, which takes its colour from the palette's
                // selection and not from the tapped region. With colour 2 selected and a region of
                // colour 5 tapped, the palette moves to 5 and the paint covers 5.
                colorList->OnColorListItemClicked(outcome.region->ColorIndex, {});
                UsePaintBooster();
            }
            return true;
    }
    return true;
}

// --- The bomb --------------------------------------------------------------------------------

void GameScreen::UseBombBooster(std::int32_t x, std::int32_t y) {
    // The local shared pointer keeps the level, and the regions the targets point to, alive while
    // the colouring runs.
    std::shared_ptr<LevelData> level = activeLevel();
    if (initialized_ && level && level->LevelFileData()) {
        play("bomb-used");
        quietColoring_ = true;
        // The second true tests each region against its own colour, so one burst can fill regions
        // of several colours. The quiet flag must be cleared straight after, or later single
        // colourings would stay silent too.
        ColorRegions(bombTargets(level->LevelFileData()->PictureData, x, y), true, true, false);
        quietColoring_ = false;
        GameManager* game = gameManager();
        if (effectLayer && boosterBombProjectile && game) {
            // The tap was kept as a screen point: the UI has no world camera.
            const Vector2 tap = game->CurrentClickPoint;
            // When the screen point has no place on the layer, only the burst is left out; the
            // regions are already coloured.
            if (std::optional<Vec2> at = effectLayer->screenToLocal({tap.x, tap.y}))
                boosterBombProjectile(effectLayer->node(), *at);
        }
    }
    // Uses within the bomb's own lesson are not tracked. The question has to be asked before
    // cleanTutorial, which ends that lesson.
    if (runningTutorial() != TutorialPort::Running::Bomb) {
        const std::string name = currentPicture();
        track([&](TrackingPort& t) {
            t.LogEventFirstBombUsed(name);
            t.LogEventBombBoosterUsed(name);
        });
    }
    cleanTutorial();
    OnBoosterUsed.invoke(kTag, BoosterType::Bomb);
}

// --- The paint -------------------------------------------------------------------------------

void GameScreen::UsePaintBooster() {
    std::shared_ptr<LevelData> level = activeLevel();
    const std::int32_t colour = selectedColorIndex();
    if (initialized_ && level && level->LevelFileData()) {
        auto& colours = level->LevelFileData()->PictureData.ColorDatas;
        // The sign is tested before the cast, because -1 would become a huge unsigned number. With
        // 5 colours, 0 to 4 pass.
        if (colour >= 0 && static_cast<std::size_t>(colour) < colours.size()) {
            std::vector<Region*> regions =
                paintTargets(level->LevelFileData()->PictureData, colour);
            // Only one routine launches at a time. Projectiles of a stopped one may still be
            // flying, so paintLaunching_ is set before the new start to keep their landing from
            // lifting the blocker early.
            stopRoutine(paintRoutine_);
            paintLaunching_ = true;
            paintRoutine_ = startRoutine(loopEffectExplosion(std::move(regions), level));
        }
    }
    // Tracking, the end of the lesson and the event all happen at launch, while the regions are
    // still being coloured over later frames.
    if (runningTutorial() != TutorialPort::Running::Paint) {
        const std::string name = currentPicture();
        track([&](TrackingPort& t) {
            t.LogEventFirstPaintUsed(name);
            t.LogEventPaintBoosterUsed(name);
        });
    }
    cleanTutorial();
    OnBoosterUsed.invoke(kTag, BoosterType::Paint);
}

Vec2 GameScreen::effectPointOfPixel(Vec2 pixel) const {
    engine::ui::UiRect* container = pictureArea ? pictureArea->pictureContainer() : nullptr;
    if (!container || !effectLayer)
        return pixel;
    // Picture pixels count from a corner, the container's space from its centre, hence the half
    // size: pixel 0 becomes minus half, the middle pixel 0. Going through screen space takes in
    // the container's current zoom and pan.
    const Vec2 screen = container->localToScreen(
        {pixel.x - kPictureContainerSize * 0.5f, pixel.y - kPictureContainerSize * 0.5f});
    return effectLayer->screenToLocal(screen).value_or(pixel);
}

// The parameters are taken by value because the routine outlives its caller: its frame owns the
// list and shares the level, which keeps the region pointers valid across the waits.
engine::Routine GameScreen::loopEffectExplosion(std::vector<Region*> regions,
                                                std::shared_ptr<LevelData> level) {
    ShowWait(true, false);
    pictureArea->ZoomFullScreen();
    // The targets are where the regions rest once the whole picture shows.
    // The condition captures only a pointer to the frame's Ref: GCC 12 destroys
    // non-trivial captures of a co_await operand twice.
    const engine::Ref<PictureScrollArea> view(pictureArea->getPictureScrollArea());
    const engine::Ref<PictureScrollArea>* watched = &view;
    // The null test comes first, so a view that is gone ends the wait instead of being asked for
    // its animation.
    co_await engine::waitUntil([watched] { return !*watched || !(*watched)->isAnimating(); });
    co_await engine::waitSeconds(kProjectileInterval);
    for (Region* region : regions) {
        // Checked again after every wait: if another level became active, the remaining regions
        // are dropped, but the code after the loop still runs and can lift the blocker.
        if (activeLevel() != level)
            break;
        const Color32 colour =
            level->LevelFileData()
                ->PictureData.ColorDatas[static_cast<std::size_t>(region->ColorIndex)]
                .Color;
        if (missileColor && effectLayer) {
            const engine::ui::Box layer = effectLayer->rect();
            // Centred under the layer's lower edge: with layer.y at -500 the start lies at -660.
            const Vec2 start{layer.center().x, layer.y - kLaunchDepth};
            const Vec2 target =
                effectPointOfPixel({region->Bounds.center().x, region->Bounds.center().y});
            Projectile& projectile = missileColor(effectLayer->node(), start);
            // Counted before Initialize, so a landing can never be reported for a projectile not
            // yet in the count.
            ++projectilesInFlight_;
            projectile.Initialize(*region, target, colour);
        } else {
            ColorRegion(*region, true, false, false);
        }
        // Ten regions launch at about 0.0 to 0.9 seconds, and the loop ends near 1.0.
        co_await engine::waitSeconds(kProjectileInterval);
    }
    // Cleared before the count is tested. Whichever comes last, the end of launching or the last
    // landing, finds both conditions met and lifts the blocker.
    paintLaunching_ = false;
    paintRoutine_ = {};
    if (projectilesInFlight_ == 0)
        ShowWait(false, false);
}

void GameScreen::OnProjectileLanded(Region& region) {
    // Held at 0 so that an unexpected landing cannot make the count negative, which would keep the
    // tests for 0 from matching.
    projectilesInFlight_ = std::max(0, projectilesInFlight_ - 1);
    ColorRegion(region, true, false, false);
    // The palette hides the blocker when the colour goes; this covers a last
    // region that was coloured some other way meanwhile.
    if (projectilesInFlight_ == 0 && !paintLaunching_)
        ShowWait(false, false);
}

// --- The find ----------------------------------------------------------------------------------

void GameScreen::OnHintButtonClicked() {
    std::shared_ptr<LevelData> level = activeLevel();
    if (initialized_ && level && level->LevelFileData()) {
        // The rule decides everything up front, and its three results are then played
        // independently: the zoom, the store and the tracking of a use.
        const FindOutcome outcome =
            findOutcome(*level, selectedColorIndex(), runningTutorial(),
                        PortSlot<TutorialPort>::get() != nullptr, currencyManager());
        const std::string name = currentPicture();
        if (outcome.zoomTo) {
            pictureArea->ZoomInOnRegion(*outcome.zoomTo);
            play("hint-used");
        }
        if (outcome.openStore) {
            openStore();
            track([&](TrackingPort& t) { t.LogEventFreeFindColorTapped(name); });
        }
        if (outcome.reportUse) {
            track([&](TrackingPort& t) {
                t.LogEventFirstFindColorUsed(name);
                t.LogEventFindColorUsed(name);
            });
        }
    }
    // From here on the steps run whatever the find's outcome was, even with no level: the lesson
    // ends, armed boosters are dropped and the scroll area forgets its pointers before the event
    // is raised.
    cleanTutorial();
    if (_haveBoosterBomb)
        SetBoosterBomb(false);
    if (_haveBoosterPaint)
        SetBoosterPaint(false);
    if (PictureScrollArea* view = pictureArea ? pictureArea->getPictureScrollArea() : nullptr)
        view->ResetAllPointer();
    OnBoosterUsed.invoke(kTag, BoosterType::Find);
}

}  // namespace huebook
