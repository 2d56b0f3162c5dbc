/*
 * Runs the screen manager in a whole small scene, with real state, popup and game managers, and
 * checks what the back key, the screen switches and the popups do to the state stack. The fixture
 * registers a scene builder that runs again at each load, so counters and lists kept in the
 * fixture outlive a reload and can prove that one happened. Requests to the play screen go through
 * a port to a recorder. Tests act through the input, the manager's own calls or a button's signal,
 * then step frames and read the stack, the current screen id and the recorded calls.
 */
#include "screens/screen_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "game/popup_ids.h"
#include "model/load_manager.h"
#include "screens/popup_manager.h"
#include "screens/popup_state.h"

namespace {
using namespace huebook;

// Each state names itself as the template argument, so Instance() answers for that class alone.
// ExitState also gets its popup pointer from its bases, and the prefab below fills it in.
class MenuState : public IStateOf<MenuState> {};
class PlayState : public IStateOf<PlayState> {};
class ExitState : public IStateOf<ExitState, PopupState> {};

// Records what the session asks of the play screen.
class PlayScreenRecorder : public PlayScreenPort {
public:
    // Waits, the thumbnail and the release share one list, so a test can check their order against
    // each other. The empty overrides leave no trace.
    std::vector<std::string> calls;
    void activateRoot() override {}
    void ColorRegion(Region&) override {}
    void ShowWait(bool show, bool soiled) override {
        calls.push_back(std::string(show ? "wait" : "no wait") + (soiled ? " soiled" : ""));
    }
    bool isCurrentPictureComplete() override { return false; }
    void OnSaveThumbnailToDevice() override { calls.push_back("thumbnail"); }
    void ReleaseRenderTexture() override { calls.push_back("release"); }
    void hideBombButton() override {}
    void hidePaintButton() override {}
    void setBombHintNotification(bool) override {}
    void setPaintHintNotification(bool) override {}
};

engine::Node& panel(engine::Node& parent, const char* name) {
    engine::Node& node = parent.createChild(name);
    node.addComponent<engine::ui::UiRect>().setSizeDelta({1080.0f, 1920.0f});
    return node;
}

// The scene as the app assembles it: the session's managers, the two
// screens registered with the screen manager, and an exit popup prefab that
// the game manager instantiates at start-up. Frames of 0.1 s.
class ScreenManagerTest : public ::testing::Test {
protected:
    ScreenManagerTest() {
        // The process id keeps test processes that run side by side out of each other's save data.
        // The folder is emptied first as well, because ids are reused and an aborted run leaves
        // its files behind.
        folder_ = std::filesystem::temp_directory_path() /
                  ("huebook-screen-manager-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        engine_ = std::make_unique<engine::Engine>(engine::EngineDesc{.dataFolder = folder_});
        // The port and the prefab are both in place before the scene loads, because the managers
        // created by the load may ask for them in their first frame.
        PortSlot<PlayScreenPort>::set(&play_);
        engine_->resources().registerPrefab("Menu/MenuPopupConfirmExit", [](engine::Node& root) {
            root.addComponent<engine::ui::UiRect>();
            auto& state = root.addComponent<ExitState>();
            state.popup = &root.addComponent<Popup>();
        });
        // The builder is kept and called again when the scene is loaded again, so it must not rely
        // on anything left from the load before.
        engine_->registerScene("menu", [this](engine::Node& root) { build(root); });
        engine_->loadSceneNow("menu");
        // Start-up work is finished by this frame, so each test begins with the home screen shown
        // and the menu state on the stack.
        frames(1);
    }
    ~ScreenManagerTest() override {
        // The engine goes first, while the play port is still set and the data folder still
        // exists, so nothing torn down with the scene finds them gone.
        engine_.reset();
        PortSlot<PlayScreenPort>::clear(&play_);
        std::filesystem::remove_all(folder_);
    }

    void build(engine::Node& root) {
        // Counts loads: 1 after the constructor, and 2 once leaving the game has loaded the scene
        // again.
        ++builds_;
        root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
        root.createChild("LoadManager").addComponent<LoadManager>();
        root.createChild("GameEventManager").addComponent<GameEventManager>();
        root.createChild("CurrencyManager").addComponent<CurrencyManager>();
        root.createChild("GameManager").addComponent<GameManager>();
        engine::Node& managers = root.createChild("Managers");
        managers.addComponent<StateMachine>();
        managers.addComponent<PopupManager>();
        auto& screens = managers.addComponent<ScreenManager>();

        engine::Node& main = panel(root, "Main");
        auto& menu = main.addComponent<MenuState>();
        menu.guiMain = &main;
        // The init callbacks only count, which lets the start-up test see that each screen was set
        // up exactly once.
        screens.registerHome(menu, main.addComponent<Screen>(), [this] { ++homeInits_; });
        engine::Node& game = panel(root, "Game");
        auto& play = game.addComponent<PlayState>();
        play.guiMain = &game;
        screens.registerGame(play, game.addComponent<Screen>(), [this] { ++gameInits_; });
        engine::Node& back = panel(game, "Back");
        back.addComponent<engine::ui::PushButton>();
        // Three frames of 0.1 s are enough to finish this fade, and the back button test relies on
        // that.
        back.addComponent<ScreenBackButton>().fadeDuration = 0.2f;

        // Looked up when it is called and not while building, since the exit state comes from a
        // prefab that is instantiated after this point.
        screens.exitConfirmState = [] { return ExitState::Instance(); };
        screens.showMenuWaitHook = [this](bool show) { menuWaits_.push_back(show); };
        screens.OnSwitchingScreens.add(
            [this](std::string from, std::string to) { switches_.push_back(from + ">" + to); });
    }

    void frames(int n) { engine_->step(n, 0.1); }
    void pressBack() {
        // The key is handled in the frame that follows, so results can be checked as soon as this
        // returns.
        engine_->input().pressKey(engine::Key::Back);
        frames(1);
    }
    // Asked for again at each use, because a reload replaces the manager and a stored pointer
    // would refer to the destroyed one.
    ScreenManager& screens() { return *ScreenManager::Instance(); }
    StateMachine& states() { return *StateMachine::Instance(); }
    // The builder adds no opacity group to this node itself, so the lookup depends on one of the
    // button's components having brought it.
    engine::ui::OpacityGroup& backButton() {
        return *engine_->sceneRoot()
                    .findChild("Game")
                    ->findChild("Back")
                    ->getComponent<engine::ui::OpacityGroup>();
    }

    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    PlayScreenRecorder play_;
    int builds_ = 0;
    int homeInits_ = 0;
    int gameInits_ = 0;
    std::vector<bool> menuWaits_;
    std::vector<std::string> switches_;
};

TEST_F(ScreenManagerTest, StartUpShowsTheHomeScreenAtOnceAndPushesTheMenuState) {
    EXPECT_EQ(PortSlot<ScreensPort>::get(), &screens());
    EXPECT_EQ(homeInits_, 1);
    EXPECT_EQ(gameInits_, 1);
    EXPECT_EQ(screens().CurrentScreenId(), "main");
    EXPECT_EQ(states().CurrentState(), MenuState::Instance());
    EXPECT_EQ(states().Count(), 1u);
    // The menu's wait overlay has come and gone by the end of the first frame.
    EXPECT_EQ(menuWaits_, (std::vector<bool>{true, false}));
    EXPECT_TRUE(switches_.empty()) << "nothing was shown before";
}

TEST_F(ScreenManagerTest, BackKeyOnTheMenuOpensTheExitPopupAndASecondPressClosesIt) {
    pressBack();
    EXPECT_EQ(states().CurrentState(), ExitState::Instance());
    EXPECT_EQ(ExitState::Instance()->popup->state(), Popup::State::Showing);
    // The popup is still animating in at this point; the stack changes at once all the same and
    // does not wait for the animation.
    pressBack();
    EXPECT_EQ(states().CurrentState(), MenuState::Instance());
    EXPECT_EQ(states().Count(), 1u);
    EXPECT_EQ(builds_, 1);
}

TEST_F(ScreenManagerTest, BackKeyWhileAFieldHasTheKeyboardOnlyTakesItBackThenAsksToLeave) {
    auto& field = engine_->sceneRoot().createChild("Search").addComponent<engine::ui::TextField>();
    field.setText("sun");
    field.focus();
    pressBack();
    EXPECT_FALSE(field.isFocused());
    EXPECT_FALSE(engine_->keyboard().isTaken());
    EXPECT_EQ(field.text(), "sun") << "the back key clears nothing";
    EXPECT_EQ(states().CurrentState(), MenuState::Instance()) << "no offer to leave yet";
    pressBack();
    EXPECT_EQ(states().CurrentState(), ExitState::Instance());
}

TEST_F(ScreenManagerTest, BackKeyOnTheMenuGoesToTheHomeScreenFirstWhenItWantsIt) {
    int asked = 0;
    bool used = true;  // as the main screen's cancel of an opening that waits
    screens().homeBackHook = [&] {
        ++asked;
        return used;
    };
    // A hook that returns true uses up the key, so nothing is pushed. It is asked again on the
    // next press, and only its false lets the exit popup open.
    pressBack();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(states().CurrentState(), MenuState::Instance()) << "no offer to leave the game";
    used = false;
    pressBack();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(states().CurrentState(), ExitState::Instance());
}

TEST_F(ScreenManagerTest, BackKeyOverTheGameClosesThePopupThenLeavesTheGameByReloading) {
    screens().Show("game");
    // Pushed without suspending, so the game stays active under the popup and the first press has
    // something to return to.
    states().PushState(*ExitState::Instance(), false);
    pressBack();
    EXPECT_EQ(states().CurrentState(), PlayState::Instance());
    EXPECT_EQ(builds_, 1);

    // Drops what the switch to the game recorded, so the list below holds only what leaving it
    // asks for.
    play_.calls.clear();
    pressBack();
    EXPECT_EQ(play_.calls, (std::vector<std::string>{"wait soiled", "thumbnail", "release"}))
        << "all in the frame of the key";
    EXPECT_EQ(builds_, 2) << "the scene was loaded again";
    EXPECT_EQ(PortSlot<ScreensPort>::get(), ScreenManager::Instance());

    // Eleven frames make 1.1 s, just past the second that the wait overlay stays up.
    frames(11);
    EXPECT_EQ(screens().CurrentScreenId(), "main") << "the new scene starts on the menu";
    EXPECT_EQ(play_.calls.back(), "no wait") << "the wait overlay goes a second later";
    EXPECT_EQ(engine_->keptRoot().childCount(), 0u);
}

TEST_F(ScreenManagerTest, ShowWithTheCurrentIdDoesNothingButGameAlwaysSwitches) {
    screens().Show("main");
    EXPECT_TRUE(switches_.empty());
    screens().Show("game");
    screens().Show("game");
    EXPECT_EQ(switches_, (std::vector<std::string>{"main>game", "game>game"}));
    // The menu state is at the bottom with the play state on it twice, one entry for each
    // Show("game"), since going to the current game screen pushes again.
    EXPECT_EQ(states().Count(), 3u);
    EXPECT_EQ(screens().CurrentScreenId(), "game");
}

TEST_F(ScreenManagerTest, APopupShownOutsideTheStackIsNotClosedByTheBackKey) {
    Popup* direct = ExitState::Instance()->popup.get();
    // Shows the exit state's own popup without pushing that state, so the stack still holds only
    // the menu. The back key therefore pushes the exit state, which makes two.
    PopupManager::Instance()->Show(direct, "permissions", {});
    pressBack();
    EXPECT_EQ(states().Count(), 2u) << "the key acted on the menu under it";
    frames(5);
    // Takes the exit state off again, so that the second half starts with the menu alone, this
    // time with the popup shown by its bare animation.
    states().PopState();
    frames(5);
    EXPECT_EQ(states().Count(), 1u);
    direct->ShowAnimation();
    pressBack();
    EXPECT_EQ(direct->state(), Popup::State::Showing) << "the back key pushed, it did not hide";
}

TEST_F(ScreenManagerTest, ShowPopupOpensThroughThePopupRegistryOrLogsOnce) {
    std::string received;
    // Stands in for a real store popup and closes at once, so the caller's callback has run by the
    // time showPopup returns.
    PopupManager::registerPopup(popup_ids::kStore, [&](std::any data, Popup::PopupClosed closed) {
        received = std::any_cast<std::string>(data);
        closed(false, {});
    });
    bool closed = false;
    screens().showPopup(popup_ids::kStore, std::string("coins"),
                        [&](bool, std::vector<std::any>) { closed = true; });
    // The registry is reached through static calls and not through this scene, and the entry
    // refers to locals of this test, so it has to go before they do.
    PopupManager::unregisterState(popup_ids::kStore);
    EXPECT_EQ(received, "coins");
    EXPECT_TRUE(closed);
    engine::log::Capture log;
    // A debug build must die here with this message, in a child process whose log is not seen by
    // the capture. With NDEBUG the statement simply runs in this process, and so only then are the
    // log lines checked.
    EXPECT_DEBUG_DEATH(screens().showPopup("daily", {}, nullptr), "nothing registered");
#ifdef NDEBUG
    EXPECT_EQ(log.count("[PopupController] Popup with id daily does not exist"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
#endif
}

TEST_F(ScreenManagerTest, BackButtonFadesInLeavingHomeOutReturningAndLeavesTheGame) {
    EXPECT_EQ(backButton().alpha(), 0.0f);
    screens().Show("game");
    frames(3);
    EXPECT_EQ(backButton().alpha(), 1.0f);
    // Goes back to the menu screen without loading the scene, unlike the back key in the game, so
    // the same button can be watched while it fades out.
    screens().Show(*MenuState::Instance()->node().getComponent<Screen>(), "main", true, false);
    EXPECT_EQ(backButton().alpha(), 1.0f) << "the fade out starts from full";
    frames(3);
    EXPECT_EQ(backButton().alpha(), 0.0f);

    // Emitting the signal goes round pointer input, so it does not matter that the button is
    // invisible by now. The load count goes from 1 to 2 even though the menu is the current
    // screen.
    engine_->sceneRoot()
        .findChild("Game")
        ->findChild("Back")
        ->getComponent<engine::ui::PushButton>()
        ->onClick.emit();
    frames(1);
    EXPECT_EQ(builds_, 2);
}

}  // namespace
