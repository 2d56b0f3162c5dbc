/*
 * Walks through the two cloud-load popups by tapping their buttons and checks the message, the
 * visible buttons, the stored save version and the current state. The prompt is opened with the
 * cloud's version as its data; keeping local progress stores that version, while loading leads to
 * the confirm popup. A failed download there leaves an OK button that asks the engine to quit.
 */
#include "menus/popups/cloud_load_popups.h"

#include <gtest/gtest.h>

#include "engine/automation/ui_query.h"
#include "engine/core/engine.h"
#include "framework/save_manager.h"
#include "game/popup_ids.h"
#include "menus/popups/popups_prefabs.h"
#include "popups_fixture.h"
#include "screens/popup_manager.h"

namespace {
using namespace huebook;

class CloudLoadPopupsTest : public popupstest::PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        if (HasFatalFailure())
            return;
        buildCloudLoadPopups(engine->sceneRoot());
        frames(1);
    }
    // The registry is reached through static calls, so the prompt's entry is taken out here and
    // not left to the fixture's scene.
    void TearDown() override {
        PopupManager::unregisterState(popup_ids::kCloudLoadPrompt);
        PopupsTest::TearDown();
    }
    std::string text(const std::string& popup) {
        return engine::automation::elementText(at(popup + "/Card/Body/Message")).value_or("");
    }
    // A path that finds no node counts as not shown, and so does a button whose parent is
    // inactive.
    bool shown(const std::string& path) {
        engine::Node* node = uitest::elementAt(*engine, path);
        return node && node->isActiveInHierarchy();
    }
    static constexpr const char* kPrompt = "MenuPopupCloudLoadPrompt";
    static constexpr const char* kConfirm = "MenuPopupCloudLoadConfirm";
};

TEST_F(CloudLoadPopupsTest, ThePromptAsksAndKeepingTheLocalProgressTakesTheCloudsVersion) {
    // Version 2 here and 7 in the cloud differ, so the stored number tells which side was taken: 2
    // after No, 7 after Yes. The -1 default in the reads would reveal a missing key.
    engine->preferences().setInt(GameCore::SaveManager::SaveDataVersionKey, 2);
    PopupManager::Instance()->showWithData(popup_ids::kCloudLoadPrompt, 7, {});
    frames(5);
    ASSERT_EQ(states->CurrentState(), CloudLoadPromptPopup::Instance());
    EXPECT_EQ(text(kPrompt), CloudLoadPromptPopup::kAsk);
    EXPECT_TRUE(shown("MenuPopupCloudLoadPrompt/Card/Buttons/Load"));
    EXPECT_FALSE(shown("MenuPopupCloudLoadPrompt/Card/Buttons/Yes"));

    // Keep local, then no: back to the question, nothing changed.
    tap("MenuPopupCloudLoadPrompt/Card/Buttons/Save");
    EXPECT_EQ(text(kPrompt), CloudLoadPromptPopup::kKeepAsk);
    tap("MenuPopupCloudLoadPrompt/Card/Buttons/No");
    EXPECT_EQ(text(kPrompt), CloudLoadPromptPopup::kAsk);
    EXPECT_EQ(engine->preferences().getInt(GameCore::SaveManager::SaveDataVersionKey, -1), 2);

    // Keep local, then yes: the cloud's version is this device's, so the next save uploads.
    tap("MenuPopupCloudLoadPrompt/Card/Buttons/Save");
    tap("MenuPopupCloudLoadPrompt/Card/Buttons/Yes");
    EXPECT_EQ(engine->preferences().getInt(GameCore::SaveManager::SaveDataVersionKey, -1), 7);
    EXPECT_EQ(states->CurrentState(), menu);
}

TEST_F(CloudLoadPopupsTest, UsingTheCloudAsksAgainAndNoChangesNothing) {
    PopupManager::Instance()->showWithData(popup_ids::kCloudLoadPrompt, 3, {});
    frames(5);
    tap("MenuPopupCloudLoadPrompt/Card/Buttons/Load");
    frames(5);
    ASSERT_EQ(states->CurrentState(), CloudLoadConfirmPopup::Instance());
    EXPECT_EQ(text(kConfirm), CloudLoadConfirmPopup::kAsk);
    EXPECT_FALSE(shown("MenuPopupCloudLoadConfirm/Card/Buttons/OK"));
    tap("MenuPopupCloudLoadConfirm/Card/Buttons/No");
    EXPECT_EQ(states->CurrentState(), menu);
    EXPECT_FALSE(engine->isQuitRequested());
}

TEST_F(CloudLoadPopupsTest, AFailedDownloadSaysSoPlainlyAndOkEndsTheGame) {
    // No account is signed in here, so the save manager's download fails.
    CloudLoadConfirmPopup::Instance()->Show();
    frames(5);
    tap("MenuPopupCloudLoadConfirm/Card/Buttons/Yes");
    // The failure has to reach the popup before its text is read. The quit then waits for the tap
    // on OK, so the player can read the message first.
    frames(2);
    EXPECT_EQ(text(kConfirm), CloudLoadConfirmPopup::kFailed);
    EXPECT_FALSE(shown("MenuPopupCloudLoadConfirm/Card/Buttons/Yes"));
    ASSERT_TRUE(shown("MenuPopupCloudLoadConfirm/Card/Buttons/OK"));
    EXPECT_FALSE(engine->isQuitRequested());
    tap("MenuPopupCloudLoadConfirm/Card/Buttons/OK");
    EXPECT_TRUE(engine->isQuitRequested());
}

}  // namespace
