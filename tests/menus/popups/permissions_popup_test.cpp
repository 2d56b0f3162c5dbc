/*
 * Checks a popup that opens through its own Popup component without entering the state stack, so
 * the menu stays the current state throughout. Its Show takes either a permission name or a list
 * of loose values, and the name fills a slot in the message.
 */
#include "menus/popups/permissions_popup.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "engine/ui/text_graphic.h"
#include "menus/popups/popups_prefabs.h"
#include "popups_fixture.h"

namespace {
using namespace huebook;

class PermissionsPopupTest : public popupstest::PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        if (HasFatalFailure())
            return;
        engine->buildDeferred(engine->sceneRoot(), [](engine::Node& root) {
            buildPermissionsPopup(root.createChild("PermissionsPopup"));
        });
        // Instance is read only after a frame has run on the newly built popup.
        frames(1);
        popup = PermissionsPopup::Instance();
    }
    PermissionsPopup* popup = nullptr;
};

TEST_F(PermissionsPopupTest, ShowNamesThePermissionAndStaysOutOfTheStack) {
    popup->Show("Storage");
    EXPECT_EQ(popup->messageText->text(),
              "The required permission has not been granted to this application.\n\nPlease open "
              "your device settings and give this application the required Storage permission. "
              "Thank you!");
    EXPECT_EQ(popup->popup->state(), Popup::State::Showing);
    EXPECT_EQ(states->Count(), 1u);
    frames(5);
    tap("PermissionsPopup/Card/Buttons/OK");
    EXPECT_EQ(states->CurrentState(), menu) << "closing it pops nothing";
    frames(5);
    EXPECT_EQ(popup->popup->state(), Popup::State::Hidden);
}

TEST_F(PermissionsPopupTest, AnythingButANameShowsTheGeneralMessage) {
    engine::log::Capture log;
    // An int in place of a name: the slot marker must not stay in the text, the sentence must
    // close up without the name, and the mismatch is logged.
    popup->Show(std::vector<std::any>{42});
    EXPECT_EQ(popup->messageText->text().find("{0}"), std::string::npos);
    EXPECT_NE(popup->messageText->text().find("give this application the required permission."),
              std::string::npos);
    EXPECT_TRUE(log.contains("[PermissionsPopup]"));
}

}  // namespace
