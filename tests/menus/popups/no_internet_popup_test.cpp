/*
 * Drives the offline popup through its own Show and Close, which push it on and pop it off the
 * shared state stack. The cases cover its message text, the limit of one pop per Show, and the OK
 * button.
 */
#include "menus/popups/no_internet_popup.h"

#include <gtest/gtest.h>

#include "engine/ui/text_graphic.h"
#include "popups_fixture.h"

namespace {
using namespace huebook;

class NoInternetPopupTest : public popupstest::PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        if (HasFatalFailure())
            return;
        instantiate("Menu/MenuPopupNoInternet");
        popup = NoInternetPopup::Instance();
    }
    NoInternetPopup* popup = nullptr;
};

TEST_F(NoInternetPopupTest, ShowPutsTheStandardMessageOverTheCurrentState) {
    // A different text goes in first, so the check below proves that Show puts the standard one
    // back.
    popup->ShowMessage("Something else");
    popup->Show();
    EXPECT_EQ(states->CurrentState(), popup);
    EXPECT_TRUE(menu->node().isActiveSelf());
    EXPECT_EQ(popup->textMessage->text(), "No Internet Connection");
    popup->ShowMessage("The picture needs a connection to download.");
    EXPECT_EQ(popup->textMessage->text(), "The picture needs a connection to download.");
}

TEST_F(NoInternetPopupTest, OnlyTheFirstCloseAfterAShowPopsAndItHidesAtOnce) {
    popup->Show();
    frames(5);
    popup->Close();
    EXPECT_EQ(states->CurrentState(), menu);
    EXPECT_FALSE(popup->node().isActiveSelf()) << "its exit hides it without a fade";
    // Back on top without a Show: its one close is used up.
    states->PushState(*popup, false);
    popup->Close();
    EXPECT_EQ(states->CurrentState(), popup);
    // Show pushes the popup again although it is already on top. The stack goes from two entries
    // to three, and the one close brings it back to 2.
    popup->Show();
    popup->Close();
    EXPECT_EQ(states->CurrentState(), popup) << "the new show's close popped the second push";
    EXPECT_EQ(states->Count(), 2u);
}

TEST_F(NoInternetPopupTest, OkButtonCloses) {
    popup->Show();
    frames(5);
    tap("MenuPopupNoInternet/Card/Buttons/OK");
    EXPECT_EQ(states->CurrentState(), menu);
}

}  // namespace
