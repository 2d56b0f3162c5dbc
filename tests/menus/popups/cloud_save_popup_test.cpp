/*
 * Types, presses keys and taps through the cloud-save form and its confirm popup, with an account
 * service that cannot sign anyone in. Input is handed to the engine and a frame is run so that the
 * popup takes it into the focused field; Tab moves from email to password. Sign-in errors become
 * messages through reasonFor, and the upload is confirmed in a second popup that returns to the
 * form.
 */
#include "menus/popups/cloud_save_popup.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"
#include "game/popup_ids.h"
#include "game/tesmar_playfab.h"
#include "menus/popups/popups_prefabs.h"
#include "popups_fixture.h"
#include "screens/popup_manager.h"
#include "services/account_service.h"
#include "services/local_account_service.h"

namespace {
using namespace huebook;

// The cloud menu over the embedded account service, which has no email accounts.
class CloudSavePopupTest : public popupstest::PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The operations component is added before the popups are built and the first frame runs,
        // so it is there when they start.
        engine->sceneRoot().createChild("Operations").addComponent<TesmarPlayfab>();
        buildCloudPopups(engine->sceneRoot());
        frames(1);
        PopupManager::Instance()->Show(popup_ids::kCloudSave);
        frames(5);
        popup = CloudSavePopup::Instance();
    }
    void TearDown() override {
        PopupManager::unregisterState(popup_ids::kCloudSave);
        PopupManager::unregisterState(popup_ids::kCloudLoadPrompt);
        PopupsTest::TearDown();
    }
    void type(const std::string& text) {
        engine->input().typeText(text);
        frames(1);
    }
    void press(engine::Key key) {
        engine->input().pressKey(key);
        frames(1);
    }
    CloudSavePopup* popup = nullptr;
};

TEST_F(CloudSavePopupTest, TheFormTakesTypingWithTabAndBackspaceAndHidesThePassword) {
    ASSERT_EQ(states->CurrentState(), popup);
    type("ada@example.orgg");
    press(engine::Key::Backspace);
    EXPECT_EQ(popup->email, "ada@example.org");
    // The bar marks the focused field and belongs to the drawn text alone: email itself has none.
    // An empty field without focus shows its label.
    EXPECT_EQ(popup->emailText->text(), "ada@example.org|");
    EXPECT_EQ(popup->passwordText->text(), "Password");
    press(engine::Key::Tab);
    type("s3cret");
    EXPECT_EQ(popup->password, "s3cret");
    // Six characters give six stars, so the text gives away the length but not the content.
    EXPECT_EQ(popup->passwordText->text(), "******|");
    EXPECT_EQ(popup->emailText->text(), "ada@example.org");
    tap("MenuPopupCloudSave/Card/Body/Email");
    EXPECT_EQ(popup->focusedField, 0);
}

TEST_F(CloudSavePopupTest, SigningInWithoutAnAccountServerSaysSoPlainly) {
    tap("MenuPopupCloudSave/Card/Buttons/SignIn");
    EXPECT_EQ(popup->messageText->text(), "Type your email and password first.");
    type("ada@example.org");
    press(engine::Key::Tab);
    type("s3cret");
    press(engine::Key::Enter);
    frames(3);
    EXPECT_EQ(popup->messageText->text(),
              CloudSavePopup::reasonFor({"", services::LocalAccountService::kServiceUnavailable}));
    EXPECT_NE(popup->messageText->text().find("--account-server"), std::string::npos);
    EXPECT_TRUE(popup->signInButton->isActiveSelf()) << "the form stays for another try";
    EXPECT_FALSE(popup->uploadButton->isActiveSelf());
}

TEST(CloudSavePopupReasons, EverySignInFailureIsToldInItsOwnWords) {
    // A set keeps equal strings once: if two of the seven errors shared their wording, its size
    // would be 6.
    std::set<std::string> said;
    for (const char* error :
         {"AccountNotFound", "InvalidEmailOrPassword", "EmailAddressNotAvailable",
          "InvalidEmailAddress", "InvalidPassword", "ServiceUnavailable", ""}) {
        std::string reason = CloudSavePopup::reasonFor({"no answer from the server", error});
        EXPECT_FALSE(reason.empty()) << error;
        said.insert(reason);
    }
    EXPECT_EQ(said.size(), 7u);
}

TEST_F(CloudSavePopupTest, AnUploadThatCannotRunSaysItFailedAndOkCloses) {
    // Called directly, as the upload button does not show while no one is signed in.
    popup->Upload();
    frames(5);
    ASSERT_EQ(states->CurrentState(), CloudSaveConfirmPopup::Instance());
    tap("MenuPopupCloudSaveConfirm/Card/Buttons/Yes");
    EXPECT_EQ(CloudSaveConfirmPopup::Instance()->promptText->text(),
              CloudSaveConfirmPopup::kFailed);
    tap("MenuPopupCloudSaveConfirm/Card/Buttons/OK");
    EXPECT_EQ(states->CurrentState(), popup);
}

}  // namespace
