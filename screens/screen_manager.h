#pragma once
// Switches between the two top-level screens ("main" and "game"), answers the
// back key, and leaves the game by reloading the scene. It is the session's
// ScreensPort while it lives.
//
// The main screen, the game screen and the exit popup live in layers above
// this one, so they are registered here rather than known:
//   registerHome(state, screen, initialize)   the main menu (bottom state, "main")
//   registerGame(state, screen, initialize)   the game screen (pushed for "game")
//   exitConfirmState                          finds the state the back key opens on the menu
//   homeBackHook                              asked first when the back key reaches the menu
//   showMenuWaitHook                          ScreensPort::showMenuWait
//   releaseMenusForPlayHook                   ScreensPort::releaseMenusForPlay
//   showPopup                                 opens through PopupManager's registry
// Unregistered parts are skipped with a "[ScreenManager]" log line where the
// player would miss them. Main thread only.

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "framework/callback.h"
#include "framework/singletons.h"
#include "game/game_ports.h"
#include "game/screen_ids.h"
#include "screens/screen.h"
#include "screens/state_machine.h"
#include "screens/ui_component.h"

namespace huebook {

class ScreenManager : public GameCore::SingletonComponent<ScreenManager>, public ScreensPort {
public:
    using PopupClosed = std::function<void(bool cancelled, std::vector<std::any>)>;

    std::string homeScreenId = screen_ids::kMain;
    engine::Ref<Screen> currentScreen;
    // (fromScreenId, toScreenId), whenever one screen replaces another.
    GameCore::Event<std::string, std::string> OnSwitchingScreens;

    // --- Registration (by the app's scene assembly) -------------------------
    void registerHome(IState& state, Screen& screen, std::function<void()> initialize);
    void registerGame(IState& state, Screen& screen, std::function<void()> initialize);
    // Finds the exit confirmation state (it is instantiated after the scene is built).
    std::function<IState*()> exitConfirmState;
    // Asked first when the back key reaches the home state; true when the home
    // screen used the key (it cancels an opening that waits on a download), so
    // the exit confirmation does not open.
    std::function<bool()> homeBackHook;
    std::function<void(bool show)> showMenuWaitHook;
    // Destroys what the menus need no more while a picture is played.
    std::function<void()> releaseMenusForPlayHook;

    // --- Screens ------------------------------------------------------------
    // Once per scene load: initializes both screens, shows the home screen at
    // once and pushes the home state (suspending nothing under it).
    void Initialize();
    // "game" pushes the game state and switches to the game screen; another id
    // switches to the home screen under that id unless it is already current.
    void Show(const std::string& screenId) override;
    // Hides the current screen (if any), raises OnSwitchingScreens, shows screen.
    void Show(Screen& screen, const std::string& screenId, bool back, bool immediate);
    // The current screen's id, or "" when none.
    std::string CurrentScreenId() const;
    const std::string& HomeScreenId() const { return homeScreenId; }

    // Leaves the game: wait overlay, thumbnail saved, picture memory freed,
    // every level unloaded and the scene reloaded; the overlay goes after 1 s.
    void Back() override;
    void CompleteLevelAndBack() { Back(); }
    // Back, and once the menu shows again after the reload it opens the
    // named picture as a tap in the gallery would (takePictureAfterBack).
    void BackToPicture(const std::string& pictureName);
    // The picture a BackToPicture asked for, handed out once; "" when none.
    // It is kept for the process, since this manager does not outlive the reload.
    static std::string takePictureAfterBack();
    static bool hasPictureAfterBack();
    // Handles a back key press as if it had come this frame.
    void handleBackKey();

    // --- ScreensPort ----------------------------------------------------------
    void initializeScreens() override { Initialize(); }
    void showMenuWait(bool show) override;
    void releaseMenusForPlay() override;
    void showPopup(const std::string& popupId, std::any data, PopupClosed onClosed) override;

protected:
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

private:
    struct Registered {
        engine::Ref<IState> state;
        engine::Ref<Screen> screen;
        std::function<void()> initialize;
    };
    Registered home_;
    Registered game_;
    bool leaving_ = false;
};

// The back button of the game screen: goes Back, and fades in when a switch
// leaves the home screen and out when one returns to it.
class ScreenBackButton : public UIComponent {
public:
    float fadeDuration = 0.5f;  // seconds

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void onSwitch(const std::string& from, const std::string& to);
    engine::Ref<ScreenManager> manager_;
    GameCore::Callback<std::string, std::string> subscription_;
};

}  // namespace huebook
