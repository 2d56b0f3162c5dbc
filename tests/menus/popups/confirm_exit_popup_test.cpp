/*
 * Opens the exit popup over the menu state and checks that No returns to the menu without a quit
 * request, while Yes raises one on the engine.
 */
#include "menus/popups/confirm_exit_popup.h"

#include <gtest/gtest.h>

#include "popups_fixture.h"

namespace {
using namespace huebook;

class ConfirmExitPopupTest : public popupstest::PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        if (HasFatalFailure())
            return;
        instantiate("Menu/MenuPopupConfirmExit");
        states->PushState(*ConfirmExitPopup::Instance(), false);
        // Half a second of frames passes before a test taps a button.
        frames(5);
    }
};

TEST_F(ConfirmExitPopupTest, NoClosesThePopupAndKeepsTheGameRunning) {
    tap("MenuPopupConfirmExit/Card/Buttons/No");
    EXPECT_EQ(states->CurrentState(), menu);
    EXPECT_FALSE(engine->isQuitRequested());
}

TEST_F(ConfirmExitPopupTest, YesQuitsTheApplication) {
    tap("MenuPopupConfirmExit/Card/Buttons/Yes");
    EXPECT_TRUE(engine->isQuitRequested());
}

}  // namespace
