/*
 * Opens the feedback form from the settings popup and checks typing, the star rating, closing and
 * the messages Send gives. Typed text is kept in message and drawn in messageText with a bar
 * behind it. Send reports an empty message first, and a missing sender once there is text.
 */
#include "menus/popups/feedback_popup.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"
#include "menus/popups/popups_prefabs.h"
#include "menus/popups/settings_popup.h"
#include "popups_fixture.h"

namespace {
using namespace huebook;

// The form without the operations object: it cannot send, and says so.
class FeedbackPopupTest : public popupstest::PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        if (HasFatalFailure())
            return;
        // In the scene's order: the form first, the settings later from their prefab.
        buildFeedbackPopup(engine->sceneRoot().createChild("MenuPopupFeedback"));
        // SettingsPopup::Instance() is dereferenced on the next line, so its prefab has to be
        // instantiated before that.
        instantiate("Menu/MenuPopupSettings");
        states->PushState(*SettingsPopup::Instance(), false);
        frames(5);
        tap("MenuPopupSettings/Card/Buttons/Feedback");
        // These frames let the form open before a test types into it.
        frames(5);
        popup = FeedbackPopup::Instance();
    }
    FeedbackPopup* popup = nullptr;
};

TEST_F(FeedbackPopupTest, TheSettingsOpenTheFormWhichTakesTypingAndARating) {
    ASSERT_EQ(states->CurrentState(), popup);
    engine->input().typeText("Lovely tigers!");
    frames(1);
    engine->input().pressKey(engine::Key::Backspace);
    frames(1);
    EXPECT_EQ(popup->message, "Lovely tigers");
    EXPECT_EQ(popup->messageText->text(), "Lovely tigers|");
    tap("MenuPopupFeedback/Card/Body/Stars/3");
    EXPECT_EQ(popup->rating, 3);
    EXPECT_EQ(popup->ratingText->text(), "Your rating: 3 of 5");
    tap("MenuPopupFeedback/Card/Header/Close");
    EXPECT_EQ(states->CurrentState(), SettingsPopup::Instance());
}

TEST_F(FeedbackPopupTest, SendSaysWhatIsMissingInsteadOfDoingNothing) {
    tap("MenuPopupFeedback/Card/Buttons/Send");
    EXPECT_EQ(popup->statusText->text(), FeedbackPopup::kEmpty);
    engine->input().typeText("Hello");
    frames(1);
    tap("MenuPopupFeedback/Card/Buttons/Send");
    // With text present the other reason is given, and the message stays in the form for another
    // try.
    EXPECT_EQ(popup->statusText->text(), FeedbackPopup::kNoSender);
    EXPECT_EQ(popup->message, "Hello") << "nothing typed is lost";
}

}  // namespace
