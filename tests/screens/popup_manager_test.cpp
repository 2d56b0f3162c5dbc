/*
 * Checks how a request for a popup turns into something on the screen. An id with a registered
 * state pushes that state on the state machine's stack, an id registered with a handler passes on
 * the data and the close callback, and a popup given directly is shown without touching the stack.
 * The fixture puts a menu at the bottom of the stack and registers one popup state above it. The
 * registry is static and outlasts a test, so whatever a test registers has to be unregistered
 * again.
 */
#include "screens/popup_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/ui/ui_rect.h"
#include "game/popup_ids.h"
#include "screens/popup_state.h"

namespace {
using namespace huebook;

// Passes its own type to the base, so that Instance() is the one of this class; the fixture
// registers it under the settings id.
class SettingsLikePopup : public IStateOf<SettingsLikePopup, PopupState> {};

// A menu state at the bottom of the stack and a popup state over nothing yet.
class PopupManagerTest : public ::testing::Test {
protected:
    PopupManagerTest() : engine_({}) {
        engine::Node& managers = engine_.createNode("Managers");
        machine_ = &managers.addComponent<StateMachine>();
        manager_ = &managers.addComponent<PopupManager>();
        engine::Node& menu = engine_.createNode("Menu");
        menu_ = &menu.addComponent<IState>();
        menu_->guiMain = &menu;
        // The menu is already on the stack, so a count of 1 in the tests means that no popup was
        // pushed.
        machine_->PushState(*menu_, true);

        engine::Node& popupNode = engine_.createNode("MenuPopupSettings");
        popupNode.addComponent<engine::ui::UiRect>();
        popup_ = &popupNode.addComponent<Popup>();
        popup_->animType = Popup::AnimType::Fade;
        state_ = &popupNode.addComponent<SettingsLikePopup>();
        state_->popup = popup_;
        // The state is looked up at each Show, not at registration.
        PopupManager::registerState(popup_ids::kSettings,
                                    [] { return SettingsLikePopup::Instance(); });
    }
    // Runs before engine_ is destroyed, so the registry never offers a state whose engine is gone.
    ~PopupManagerTest() override { PopupManager::unregisterState(popup_ids::kSettings); }
    void frames(int n) { engine_.step(n, 0.1); }

    engine::Engine engine_;
    StateMachine* machine_ = nullptr;
    PopupManager* manager_ = nullptr;
    IState* menu_ = nullptr;
    Popup* popup_ = nullptr;
    SettingsLikePopup* state_ = nullptr;
};

TEST_F(PopupManagerTest, RegisteredIdPushesItsStateOverTheVisibleScreen) {
    manager_->Show(popup_ids::kSettings);
    EXPECT_EQ(machine_->CurrentState(), state_);
    EXPECT_TRUE(menu_->node().isActiveSelf()) << "the screen under a popup stays";
    EXPECT_EQ(popup_->state(), Popup::State::Showing);
    frames(5);
    state_->Close();
    EXPECT_EQ(machine_->CurrentState(), menu_);
    // The stack is back at the menu at once, while the popup is still playing its hide animation.
    EXPECT_EQ(popup_->state(), Popup::State::Hidding);
}

TEST_F(PopupManagerTest, AnIdNothingRegisteredIsABugThatLogsOneLineAndShowsNothing) {
    for (const char* id : {popup_ids::kStore, "nothing"}) {
        engine::log::Capture log;
        // In a debug build the call runs in a child process that has to die with this text, so its
        // log lines never reach this process. With NDEBUG it runs in place, and only then can the
        // lines below be counted.
        EXPECT_DEBUG_DEATH(manager_->Show(id), "nothing registered");
#ifdef NDEBUG
        EXPECT_EQ(
            log.count(std::string("[PopupController] Popup with id ") + id + " does not exist"), 1);
        EXPECT_EQ(log.lines().size(), 1u) << "one line, nothing else";
#endif
        EXPECT_EQ(machine_->CurrentState(), menu_);
        EXPECT_EQ(machine_->Count(), 1u);
        EXPECT_EQ(popup_->state(), Popup::State::Hidden);
    }
}

TEST_F(PopupManagerTest, APopupWithDataGetsItsDataAndItsCloseCallback) {
    std::any received;
    Popup::PopupClosed handed;
    PopupManager::registerPopup(popup_ids::kCloudLoadPrompt,
                                [&](std::any data, Popup::PopupClosed closed) {
                                    received = std::move(data);
                                    handed = std::move(closed);
                                });
    bool cancelled = false;
    manager_->showWithData(
        popup_ids::kCloudLoadPrompt, 7,
        [&](bool wasCancelled, std::vector<std::any>) { cancelled = wasCancelled; });
    EXPECT_TRUE(PopupManager::isRegistered(popup_ids::kCloudLoadPrompt));
    // Unregistered before the ASSERTs, which may leave the test early: the handler refers to
    // locals of this function.
    PopupManager::unregisterState(popup_ids::kCloudLoadPrompt);
    EXPECT_FALSE(PopupManager::isRegistered(popup_ids::kCloudLoadPrompt));
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(std::any_cast<int>(received), 7);
    ASSERT_TRUE(handed);
    // Plays the part of the popup closing; the true must arrive as wasCancelled in the callback
    // given to showWithData.
    handed(true, {});
    EXPECT_TRUE(cancelled);
}

TEST_F(PopupManagerTest, ADirectShowStaysOutOfTheStackAndClosesItselfOnly) {
    bool closed = false;
    manager_->Show(popup_, popup_ids::kPermissions, std::string("Photos"),
                   [&](bool, std::vector<std::any>) { closed = true; });
    EXPECT_EQ(popup_->state(), Popup::State::Showing);
    EXPECT_EQ(machine_->Count(), 1u);
    // The state was never pushed, so closing it may only hide its popup. Popping the stack here
    // would take the menu away.
    state_->Close();
    EXPECT_EQ(machine_->CurrentState(), menu_) << "the menu under it is not popped";
    EXPECT_EQ(popup_->state(), Popup::State::Hidding);
    EXPECT_TRUE(closed);
}

// Without an object the id is of use only for the log line.
TEST_F(PopupManagerTest, AMissingPopupObjectLogsItsId) {
    engine::log::Capture log;
    manager_->Show(nullptr, popup_ids::kPermissions, {});
    EXPECT_TRUE(log.contains("[PopupController] Popup with id permissions does not exist"));
}

}  // namespace
