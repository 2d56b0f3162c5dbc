/*
 * Checks the notice popups that tell the player something is unavailable. SetUp builds them from
 * the plainNotices table, and the tests open them by id through the PopupManager and watch the
 * state stack. Closing by button, by back key or by Close must return to the menu, and a caller
 * that passed a callback must be answered exactly once.
 */
#include "menus/popups/unavailable_popup.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/automation/ui_query.h"
#include "engine/core/input.h"
#include "engine/core/log_capture.h"
#include "game/popup_ids.h"
#include "menus/popups/popups_prefabs.h"
#include "popups_fixture.h"
#include "screens/popup_manager.h"

namespace {
using namespace huebook;

class UnavailablePopupTest : public popupstest::PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        if (HasFatalFailure())
            return;
        buildNoticePopups(engine->sceneRoot());
        frames(1);
    }
    void TearDown() override {
        // Walks the same table the tests use, so each notice's id is unregistered before the scene
        // goes away.
        for (const UnavailableNotice& notice : plainNotices())
            PopupManager::unregisterState(notice.popupId);
        PopupsTest::TearDown();
    }
    // Gives null when the top state is something else, such as the menu, which is why callers test
    // the result before using it.
    UnavailablePopup* shown() { return dynamic_cast<UnavailablePopup*>(states->CurrentState()); }
};

TEST_F(UnavailablePopupTest, EachNoticeOpensByItsIdSaysItsSentenceAndOkClosesIt) {
    // With an empty table the loop below would pass without checking anything.
    ASSERT_FALSE(plainNotices().empty());
    for (const UnavailableNotice& notice : plainNotices()) {
        SCOPED_TRACE(notice.popupId);
        // A new capture for each notice, so the later check for an empty log covers this notice
        // alone.
        engine::log::Capture log;
        PopupManager::Instance()->Show(notice.popupId);
        UnavailablePopup* popup = shown();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->popupId, notice.popupId);
        EXPECT_TRUE(menu->node().isActiveSelf()) << "the screen under it stays";
        frames(5);
        const std::string name = notice.nodeName;
        EXPECT_EQ(engine::automation::elementText(at(name + "/Card/Header/Title")), notice.title);
        const std::string message =
            engine::automation::elementText(at(name + "/Card/Body/Message")).value_or("");
        EXPECT_EQ(message, notice.message);
        // Needed beside the comparison above: a missing label is read as "", which would equal a
        // notice whose own message was empty.
        EXPECT_FALSE(message.empty()) << "it says so plainly";
        EXPECT_TRUE(log.lines().empty()) << "a notice is no error";
        tap(name + "/Card/Buttons/OK");
        EXPECT_EQ(states->CurrentState(), menu);
        // The stack changes at once while the popup is still animating out, so the frames below
        // let it finish before the next notice opens.
        EXPECT_EQ(popup->popup->state(), Popup::State::Hidding);
        frames(5);
    }
}

TEST_F(UnavailablePopupTest, TheBackKeyClosesItLikeAnyPopup) {
    PopupManager::Instance()->Show(popup_ids::kPictureUnavailable);
    ASSERT_NE(shown(), nullptr);
    // The menu state and the notice make two.
    EXPECT_EQ(states->Count(), 2u);
    states->PopState();
    EXPECT_EQ(states->CurrentState(), menu);
}

TEST_F(UnavailablePopupTest, ACallerWithACallbackHearsOnceThatNothingWasDone) {
    int answers = 0;
    bool cancelled = false;
    PopupManager::Instance()->showWithData(popup_ids::kPictureUnavailable, 12,
                                           [&](bool wasCancelled, std::vector<std::any>) {
                                               ++answers;
                                               cancelled = wasCancelled;
                                           });
    UnavailablePopup* popup = shown();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(answers, 0) << "not before it closes";
    int secondAnswers = 0;
    // Asking again while the popup is open must neither push a second state nor replace the first
    // callback: the count stays 2, the new caller is answered immediately, and answers is still 0
    // until Close.
    PopupManager::Instance()->showWithData(popup_ids::kPictureUnavailable, 13,
                                           [&](bool, std::vector<std::any>) { ++secondAnswers; });
    EXPECT_EQ(states->Count(), 2u) << "shown once";
    EXPECT_EQ(secondAnswers, 1) << "the second ask is answered at once";
    frames(5);
    popup->Close();
    // A repeated Close must not call the callback again or pop the menu state beneath.
    popup->Close();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(states->CurrentState(), menu);
}

}  // namespace
