/*
 * Drives the move between menu and game: which screen shows, which state is pushed, and what the
 * back key does. Initialize shows the home screen and pushes its state; Show by id then picks the
 * registered screen, while the overload taking a Screen does the hide, notify, show sequence. Back
 * starts a routine on a node of its own, because the scene reload ends this manager; a picture
 * name to open afterwards waits in a process-wide string. ScreenBackButton follows the switch
 * event to fade in and out. Registration has to come before Initialize, which reads the registered
 * parts.
 */
#include "screens/screen_manager.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/text.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/pressable.h"
#include "game/game_manager.h"
#include "game/screen_ids.h"
#include "model/load_manager.h"
#include "screens/popup_manager.h"
#include "screens/ui_animation.h"

namespace huebook {

namespace {

// Runs on a node kept across the reload it asks for, so that the wait
// overlay is still taken down once the new scene is up.
std::string& pictureAfterBack() {
    // Built on first use and kept until the process ends, so the manager of the reloaded scene can
    // read what the previous one stored.
    static std::string name;
    return name;
}

// Takes the engine and the keeper node but no ScreenManager, since the routine goes on after the
// reload.
engine::Routine leaveGame(engine::Engine& engine, engine::Ref<engine::Node> keeper) {
    // An exception while saving or unloading is logged and goes no further, so the reload below
    // still runs and the player is not left under the wait overlay.
    try {
        // Saving the thumbnail comes first, before the render texture is released and the levels
        // are unloaded.
        if (PlayScreenPort* play = PortSlot<PlayScreenPort>::get()) {
            play->OnSaveThumbnailToDevice();
            play->ReleaseRenderTexture();
        }
        if (LoadManager::Exists())
            LoadManager::Instance()->UnloadAllLevel();
    } catch (const std::exception& e) {
        engine::log::error(std::string("[ScreenManager] Leaving the game: ") + e.what());
    }
    engine.reloadScene();
    co_await engine::waitSeconds(1.0);
    // Looked up after the wait rather than held across it, since the reload may have replaced the
    // manager.
    if (GameManager::Exists())
        GameManager::Instance()->ShowWait(false, false);
    // The keeper survives reloads, so it has to be destroyed explicitly or each exit would leave
    // one more node behind. It goes last because this routine runs on it.
    if (engine::Node* node = keeper.get())
        node->destroy();
}

}  // namespace

// --- Life-cycle ----------------------------------------------------------------

void ScreenManager::onCreate() {
    // The base runs first so that Instance() can be compared with this manager below.
    SingletonComponent::onCreate();
    // A second manager in the scene stays out of the slot, as it is out of the singleton's.
    if (Instance() == this)
        PortSlot<ScreensPort>::set(this);
}

void ScreenManager::onDestroy() {
    PortSlot<ScreensPort>::clear(this);
    SingletonComponent::onDestroy();
}

void ScreenManager::onFrame() {
    if (!engine().input().wasPressed(engine::Key::Back))
        return;
    // A full-screen ad takes the back key for itself.
    if (FullscreenAdPort* ad = PortSlot<FullscreenAdPort>::get(); ad && ad->ownsBackKey())
        return;
    handleBackKey();
}

// --- Registration ----------------------------------------------------------------

void ScreenManager::registerHome(IState& state, Screen& screen, std::function<void()> initialize) {
    home_ = {&state, &screen, std::move(initialize)};
}

void ScreenManager::registerGame(IState& state, Screen& screen, std::function<void()> initialize) {
    game_ = {&state, &screen, std::move(initialize)};
}

// --- Screens ---------------------------------------------------------------------

void ScreenManager::Initialize() {
    // Both initializers run before either screen is shown, and the game's runs even if no home
    // screen is registered.
    if (home_.initialize)
        home_.initialize();
    if (game_.initialize)
        game_.initialize();
    Screen* home = home_.screen.get();
    if (!home) {
        engine::log::error("[ScreenManager] No home screen registered; nothing to show");
        return;
    }
    Show(*home, homeScreenId, false, true);
    IState* state = home_.state.get();
    StateMachine* machine = StateMachine::Instance();
    if (state && machine)
        machine->PushState(*state, true);
}

void ScreenManager::Show(const std::string& screenId) {
    if (screenId == screen_ids::kGame) {
        IState* state = game_.state.get();
        Screen* screen = game_.screen.get();
        StateMachine* machine = StateMachine::Instance();
        // All three parts are checked before anything changes, so a missing one leaves both the
        // state stack and the current screen as they were.
        if (!state || !screen || !machine) {
            engine::log::error("[ScreenManager] No game screen registered; staying on " +
                               CurrentScreenId());
            return;
        }
        machine->PushState(*state, true);
        Show(*screen, screenId, false, false);
        return;
    }
    // Asking for the current id again does nothing. Any other id reuses the home screen under that
    // name and leaves the state stack alone.
    if (currentScreen && currentScreen->id == screenId)
        return;
    Screen* home = home_.screen.get();
    if (!home) {
        engine::log::error("[ScreenManager] No home screen registered to show " + screenId);
        return;
    }
    Show(*home, screenId, false, false);
}

// Listeners run after the old screen has begun to hide and before the new one shows, while
// currentScreen is still the old one. The first show has nothing to replace, so it raises no
// event.
void ScreenManager::Show(Screen& screen, const std::string& screenId, bool back, bool immediate) {
    if (Screen* current = currentScreen.get()) {
        current->Hide(back, immediate);
        // The home screen can replace itself under another id, so the old id is copied before
        // screen.id is overwritten.
        const std::string from = current->id;
        OnSwitchingScreens.invoke("ScreenManager", from, screenId);
        if (GameManager::Exists())
            GameManager::Instance()->OnSwitchingScreens(from, screenId);
    }
    screen.id = screenId;
    screen.Show(back, immediate);
    currentScreen = &screen;
}

std::string ScreenManager::CurrentScreenId() const {
    const Screen* current = currentScreen.get();
    return current ? current->id : std::string();
}

// --- Back ------------------------------------------------------------------------

void ScreenManager::handleBackKey() {
    StateMachine* machine = StateMachine::Instance();
    if (leaving_ || !machine)
        return;
    // A field typing into only gives up the keyboard; the next back goes on as usual.
    if (engine().keyboard().takeBack())
        return;
    IState* current = machine->CurrentState();
    // The null test matters: with an empty stack and no registered game state, two null pointers
    // would compare equal and start an exit.
    if (current && current == game_.state.get()) {
        Back();
        return;
    }
    if (current && current == home_.state.get()) {
        if (homeBackHook && homeBackHook())
            return;
        IState* confirm = exitConfirmState ? exitConfirmState() : nullptr;
        if (!confirm) {
            engine::log::warning("[ScreenManager] No exit confirmation to open");
            return;
        }
        // Pushed without suspending, so the menu's state gets no onSuspend and its GUI stays
        // active beneath the confirmation.
        machine->PushState(*confirm, false);
        return;
    }
    // Any other state on top, such as a popup, is closed, and the one below it resumes.
    machine->PopState();
}

void ScreenManager::Back() {
    // One way out per scene: a second request before the reload would save
    // and unload twice.
    if (leaving_)
        return;
    // Nothing here resets the flag; the reload brings a new manager that starts with false.
    leaving_ = true;
    if (GameManager::Exists())
        GameManager::Instance()->ShowWait(true, true);
    engine::Engine& running = engine();
    // The routine needs an owner that outlives the scene, so it gets a fresh node marked to be
    // kept before the routine starts.
    engine::Node& keeper = running.createNode("LeavingGame");
    keeper.keepAcrossReloads();
    running.routines().start(keeper, leaveGame(running, engine::Ref<engine::Node>(&keeper)));
}

void ScreenManager::BackToPicture(const std::string& pictureName) {
    // A request made while already leaving must not alter the exit under way: after a plain Back,
    // BackToPicture("cat") stores nothing and the menu opens without a picture.
    if (!leaving_)
        pictureAfterBack() = pictureName;
    Back();
}

std::string ScreenManager::takePictureAfterBack() {
    // Reads and clears in one step, so a second call gets "". An empty name therefore counts as no
    // request.
    return std::exchange(pictureAfterBack(), std::string());
}

bool ScreenManager::hasPictureAfterBack() {
    return !pictureAfterBack().empty();
}

// --- ScreensPort -------------------------------------------------------------------

void ScreenManager::showMenuWait(bool show) {
    if (showMenuWaitHook)
        showMenuWaitHook(show);
}

void ScreenManager::releaseMenusForPlay() {
    if (releaseMenusForPlayHook)
        releaseMenusForPlayHook();
}

void ScreenManager::showPopup(const std::string& popupId, std::any data, PopupClosed onClosed) {
    // Without a popup manager nothing opens and onClosed is not called.
    PopupManager* popups = PopupManager::Exists() ? PopupManager::Instance() : nullptr;
    if (!popups) {
        engine::log::error("[ScreenManager] No popup manager to open " + popupId);
        return;
    }
    popups->showWithData(popupId, std::move(data), std::move(onClosed));
}

// --- ScreenBackButton -----------------------------------------------------------------

void ScreenBackButton::onCreate() {
    UIComponent::onCreate();
    if (auto* button = node().getComponent<engine::ui::PushButton>()) {
        // Captures nothing and finds the manager at the time of the click, so the handler holds no
        // pointer that could go stale.
        button->onClick.add([] {
            if (ScreenManager* manager = ScreenManager::Instance())
                manager->Back();
        });
    } else {
        engine::log::warning("[ScreenBackButton] " + node().name() + " has no button to wire");
    }
    opacityGroup().setAlpha(0.0f);
    manager_ = ScreenManager::Instance();
    if (ScreenManager* manager = manager_.get()) {
        // The callback captures this, so it is kept in a member for onDestroy to remove. If no
        // manager exists yet, the button is never subscribed and stays transparent.
        subscription_ = [this](std::string from, std::string to) { onSwitch(from, to); };
        manager->OnSwitchingScreens.add(subscription_);
    }
}

void ScreenBackButton::onDestroy() {
    if (ScreenManager* manager = manager_.get())
        manager->OnSwitchingScreens.remove(subscription_);
    UIComponent::onDestroy();
}

void ScreenBackButton::onSwitch(const std::string& from, const std::string& to) {
    ScreenManager* manager = manager_.get();
    if (!manager)
        return;
    float start = 0.0f;
    float end = 0.0f;
    // Going from "main" to "game" fades 0 to 1, and returning fades 1 to 0. A switch that does not
    // involve the home id leaves the button as it is.
    if (to == manager->homeScreenId) {
        start = 1.0f;
    } else if (from == manager->homeScreenId) {
        end = 1.0f;
    } else {
        return;
    }
    UIAnimation& fade = UIAnimation::Alpha(opacityGroup(), start, end, fadeDuration);
    fade.style = UIAnimation::Style::EaseOut;
    fade.startOnFirstFrame = true;
    // The tween may be a reused one, so a callback from earlier use is cleared.
    fade.OnAnimationFinished = nullptr;
    fade.Play();
}

}  // namespace huebook
