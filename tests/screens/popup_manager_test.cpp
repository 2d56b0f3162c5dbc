#include "screens/popup_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/ui/ui_rect.h"
#include "screens/popup_state.h"

namespace {
using namespace huebook;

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
        machine_->PushState(*menu_, true);

        engine::Node& popupNode = engine_.createNode("MenuPopupSettings");
        popupNode.addComponent<engine::ui::UiRect>();
        popup_ = &popupNode.addComponent<Popup>();
        popup_->animType = Popup::AnimType::Fade;
        state_ = &popupNode.addComponent<SettingsLikePopup>();
        state_->popup = popup_;
        PopupManager::registerState("settings", [] { return SettingsLikePopup::Instance(); });
    }
    ~PopupManagerTest() override { PopupManager::unregisterState("settings"); }
    void frames(int n) { engine_.step(n, 0.1); }

    engine::Engine engine_;
    StateMachine* machine_ = nullptr;
    PopupManager* manager_ = nullptr;
    IState* menu_ = nullptr;
    Popup* popup_ = nullptr;
    SettingsLikePopup* state_ = nullptr;
};

TEST_F(PopupManagerTest, RegisteredIdPushesItsStateOverTheVisibleScreen) {
    manager_->Show("settings");
    EXPECT_EQ(machine_->CurrentState(), state_);
    EXPECT_TRUE(menu_->node().isActiveSelf()) << "the screen under a popup stays";
    EXPECT_EQ(popup_->state(), Popup::State::Showing);
    frames(5);
    state_->Close();
    EXPECT_EQ(machine_->CurrentState(), menu_);
    EXPECT_EQ(popup_->state(), Popup::State::Hidding);
}

TEST_F(PopupManagerTest, AnIdWithNothingBehindItLogsAndShowsNothing) {
    for (const char* id : {"store", "nothing"}) {
        engine::log::Capture log;
        manager_->Show(id);
        EXPECT_TRUE(
            log.contains(std::string("[PopupController] Popup with id ") + id + " does not exist"));
        EXPECT_EQ(machine_->CurrentState(), menu_);
        EXPECT_EQ(machine_->Count(), 1u);
    }
}

TEST_F(PopupManagerTest, ADirectShowStaysOutOfTheStackAndClosesItselfOnly) {
    bool closed = false;
    manager_->Show(popup_, "permissions", std::string("Photos"),
                   [&](bool, std::vector<std::any>) { closed = true; });
    EXPECT_EQ(popup_->state(), Popup::State::Showing);
    EXPECT_EQ(machine_->Count(), 1u);
    state_->Close();
    EXPECT_EQ(machine_->CurrentState(), menu_) << "the menu under it is not popped";
    EXPECT_EQ(popup_->state(), Popup::State::Hidding);
    EXPECT_TRUE(closed);
}

TEST_F(PopupManagerTest, AMissingPopupObjectLogsItsId) {
    engine::log::Capture log;
    manager_->Show(nullptr, "permissions", {});
    EXPECT_TRUE(log.contains("[PopupController] Popup with id permissions does not exist"));
}

}  // namespace
