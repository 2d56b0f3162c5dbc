/*
 * Plays the game screen from a tap to its aftermath and checks what the player sees against what
 * the level model holds. The tests share a fixture whose helper colours everything except one
 * region, then finishes the picture by a real tap, so completion runs through the screen itself.
 * From there the tests advance time in frames, 60 to the second, and sample fades, the hold, the
 * replay, the awards and the thumbnail file. Shown colours and the model's IsColored flags are
 * checked separately, because the replay makes them differ.
 */
#include "play/game_screen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/gfx/png_codec.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/content_store.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "game_screen_fixture.h"
#include "play/color_list.h"
#include "play/picture_area.h"
#include "play/picture_scroll_area.h"
#include "screens/play_settings.h"
#include "screens/ui_theme.h"

namespace playtest {
namespace {

using huebook::GameScreen;
using huebook::Region;

// The last uncoloured region, of colour 3, and its tap.
constexpr Cell kLast{14, 1};

class GameScreenFlowTest : public GameScreenTest {
protected:
    // Leaves only the last region, selects its colour and taps it; returns
    // once the growth has filled it.
    void completeByTap() {
        // The other regions are coloured beforehand, so the tap below is the one that completes
        // the picture. The colour is selected after that, which leaves 3 as the selection at the
        // moment of the tap.
        colourAllBut({&regionAt(kLast)});
        game->getColorList()->OnColorListItemClicked(3, {});
        ASSERT_EQ(game->getColorList()->SelectedColorIndex, 3);
        game->OnPixelClicked(kLast.x(), kLast.y());
        // Growth takes frames, so wait until no feedback is running. The cap of 40 frames keeps a
        // growth that does not end from hanging the test. The assertion after it returns from this
        // helper but not from the test that called it.
        for (int i = 0; i < 40 && game->runningFeedbacks() > 0; ++i)
            frames(1);
        ASSERT_TRUE(regionAt(kLast).IsColored);
    }
    // Gives -1 when the node or its group is missing. That lies outside the 0 to 1 alpha range, so
    // a comparison for equality with 0 or 1 fails instead of passing by accident.
    float alphaOf(const std::string& path) {
        engine::Node* node = find(path);
        auto* group = node ? node->getComponent<engine::ui::OpacityGroup>() : nullptr;
        return group ? group->alpha() : -1.0f;
    }
};

TEST_F(GameScreenFlowTest,
       CompletingByTapFadesThePanelInHoldsTheFinishedPictureWithConfettiThenReplaysFromBlank) {
    std::vector<std::shared_ptr<huebook::LevelData>> completed;
    // The event belongs to the class and outlasts this test, while the listener writes to a local
    // vector by reference. It must therefore be removed before the test ends, and it is taken off
    // right after the tap.
    GameCore::Callback<std::shared_ptr<huebook::LevelData>> listen(
        [&](std::shared_ptr<huebook::LevelData> done) { completed.push_back(done); });
    GameScreen::OnLevelCompleted.add(listen);
    completeByTap();
    GameScreen::OnLevelCompleted.remove(listen);

    EXPECT_TRUE(played("level-completed"));
    EXPECT_TRUE(game->IsLevelComplete());
    // Comparing with a one-element list checks two things at once: the event fired exactly once,
    // and it carried the same level object, not a copy.
    EXPECT_EQ(completed, (std::vector<std::shared_ptr<huebook::LevelData>>{level}));
    EXPECT_TRUE(game->getPictureArea()->getPictureScrollArea()->DisableTouch());
    frames(6);  // a tenth of the half-second fade
    const float panel = alphaOf("Screen/Content/LevelCompleteUI");
    EXPECT_GT(panel, 0.2f);
    EXPECT_LT(panel, 1.0f);
    EXPECT_LT(alphaOf("Screen/Content/GameplayUI"), 0.8f);
    // Input switches over while both groups are still part way through their fades, so a tap
    // during the fade cannot reach the gameplay controls.
    EXPECT_FALSE(game->gameplayUI->isInteractable());
    EXPECT_TRUE(game->levelCompleteUI->isInteractable());

    // The finished picture in full colour, with the confetti, for two seconds.
    EXPECT_EQ(shownColouredCount(), 60);
    EXPECT_TRUE(game->isCelebrating());
    frames(108);  // 1.9 s
    EXPECT_EQ(shownColouredCount(), 60);
    // Then blank for a moment, with every region still coloured in the model.
    frames(9);  // 2.05 s
    // The replay blanks the picture that is drawn, not the progress: the count of shown regions
    // falls to 0 while AllRegionsColored stays true.
    EXPECT_EQ(shownColouredCount(), 0);
    EXPECT_TRUE(level->AllRegionsColored());
    frames(12);  // 2.25 s
    EXPECT_EQ(shownColouredCount(), 0);
    frames(6);  // 2.35 s: the first seven, in the order the player coloured them
    EXPECT_EQ(shownColouredCount(), 7);
    // The saved list holds indexes into AllRegions in colouring order. The replay follows that
    // list, so its first seven entries name the regions that must be showing now.
    const auto& order = level->LevelSaveData()->coloredRegions;
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(shownColoured(*picture().AllRegions[static_cast<std::size_t>(order[i])]));
    frames(6);
    EXPECT_EQ(shownColouredCount(), 14);
    EXPECT_FALSE(find("Screen/Content/LevelCompleteUI/Card/ContinueButtons")->isActiveSelf());

    // The two samples above rise by seven in six frames. Eight steps of seven give 56 regions and
    // the ninth adds the last 4.
    frames(60);  // 60 regions: nine steps, done before 3.4 seconds
    EXPECT_EQ(shownColouredCount(), 60);
    EXPECT_FALSE(game->isAutoDrawRunning());
    EXPECT_FALSE(game->isCelebrating());
    EXPECT_TRUE(find("Screen/Content/LevelCompleteUI/Card/ContinueButtons")->isActiveSelf());
    EXPECT_TRUE(find("Screen/Content/LevelCompleteUI/Card/ShareButtons")->isActiveSelf());
}

TEST_F(GameScreenFlowTest, TheFinishedPicturesThumbnailIsWrittenTheMomentItCompletes) {
    const std::filesystem::path path =
        huebook::ContentStore::dataPath(huebook::ContentKind::Thumbnail, "grid");
    // Without this check a file left from an earlier run could pass for the one written on
    // completion.
    ASSERT_FALSE(std::filesystem::exists(path));
    completeByTap();
    // No frame of the replay has run, nobody left: the file is there, in colour.
    std::optional<engine::gfx::Bitmap> thumbnail = engine::gfx::loadPng(path);
    ASSERT_TRUE(thumbnail);
    EXPECT_TRUE(uitest::near(thumbnail->at(4, 128), {200, 40, 40, 255}, 12));
    // Region k 14 of row 1, the last one coloured (pixel (464, 47)).
    EXPECT_FALSE(uitest::near(thumbnail->at(116, 376), {255, 255, 255, 255}, 12))
        << "the last region is in the thumbnail";
}

// Finishing colour 3 with colour 0 still open: the selection moves on unless
// the player turned that off.
TEST_F(GameScreenFlowTest, FinishingAColourSelectsTheNextColourWithRegionsLeftUnlessTurnedOff) {
    for (const bool autoSelect : {true, false}) {
        SCOPED_TRACE(autoSelect ? "setting on" : "setting off");
        // The first pass leaves both regions coloured, so the saved progress is deleted before the
        // level starts again. Starting first would bring the old colouring back into the second
        // pass.
        gameManager().DeleteLevelSaveData(level);
        gameManager().StartLevel(level, false);
        frames(2);
        huebook::play_settings::setAutoSelectNextColor(engine->preferences(), autoSelect);
        // Two regions stay open, one of colour 3 and one of colour 0. Finishing colour 3 then
        // leaves the picture incomplete, which completeByTap could not do.
        colourAllBut({&regionAt(kLast), &regionAt({0, 0})});
        game->getColorList()->OnColorListItemClicked(3, {});
        ASSERT_EQ(game->getColorList()->SelectedColorIndex, 3);
        game->OnPixelClicked(kLast.x(), kLast.y());
        for (int i = 0; i < 40 && game->runningFeedbacks() > 0; ++i)
            frames(1);
        ASSERT_TRUE(regionAt(kLast).IsColored);
        EXPECT_EQ(game->getColorList()->SelectedColorIndex, autoSelect ? 0 : 3);
        // With the next colour selected the next tap colours.
        const Cell open{0, 0};
        game->OnPixelClicked(open.x(), open.y());
        for (int i = 0; i < 40 && game->runningFeedbacks() > 0; ++i)
            frames(1);
        // With the setting on, colour 0 is selected and the tap fills its region. With it off,
        // colour 3 is still selected, so the same tap on a colour 0 region changes nothing.
        EXPECT_EQ(regionAt(open).IsColored, autoSelect);
    }
}

TEST_F(GameScreenFlowTest, OpeningAPictureFinishedBeforeDoesNotCompleteItAgain) {
    // Everything is coloured ahead of the start and no tap is made, so the level opens already
    // finished.
    colourAllBut({});
    int completions = 0;
    GameCore::Callback<std::shared_ptr<huebook::LevelData>> listen(
        [&](std::shared_ptr<huebook::LevelData>) { ++completions; });
    GameScreen::OnLevelCompleted.add(listen);
    gameManager().StartLevel(level, false);
    // Forty frames are longer than the half-second fade of 30, so a completion panel that had
    // begun to appear would be fully visible by now.
    frames(40);
    GameScreen::OnLevelCompleted.remove(listen);

    EXPECT_EQ(completions, 0);
    // IsLevelComplete on the screen means completed during this opening. It stays false although
    // all the regions are coloured in the model.
    EXPECT_FALSE(game->IsLevelComplete());
    EXPECT_FALSE(game->isAutoDrawRunning());
    EXPECT_FLOAT_EQ(alphaOf("Screen/Content/LevelCompleteUI"), 0.0f);
    EXPECT_FLOAT_EQ(alphaOf("Screen/Content/GameplayUI"), 1.0f);
}

TEST_F(GameScreenFlowTest, AwardLinesShowOnlyForTheAwardsOfThatColouring) {
    engine::Node* hint = find("Screen/Content/LevelCompleteUI/Card/Awards/HintLine");
    engine::Node* coins = find("Screen/Content/LevelCompleteUI/Card/Awards/CoinsLine");
    ASSERT_TRUE(hint && coins);
    completeByTap();
    EXPECT_TRUE(hint->isActiveSelf());
    EXPECT_TRUE(coins->isActiveSelf());
    EXPECT_EQ(game->awardedCoinsAmountText->text(), "25");
    EXPECT_EQ(currencies().GetAmount("coins"), 25);
    EXPECT_EQ(currencies().GetAmount("finds"), 1);

    // The same picture finished again after a restart earns nothing.
    gameManager().DeleteLevelSaveData(level);
    gameManager().StartLevel(level, false);
    frames(1);
    completeByTap();
    EXPECT_TRUE(game->IsLevelComplete());
    EXPECT_FALSE(hint->isActiveSelf());
    EXPECT_FALSE(coins->isActiveSelf());
    EXPECT_EQ(currencies().GetAmount("coins"), 25);
}

TEST_F(GameScreenFlowTest, ASecondNotificationReplacesTheTextAndTheFirstCallsTimerHidesTheBanner) {
    game->ShowNotification("Twitter is not installed");
    frames(60);
    EXPECT_FLOAT_EQ(game->notificationContainer->alpha(), 1.0f);
    game->ShowNotification("Picture saved to device!");
    EXPECT_EQ(game->notificationText->text(), "Picture saved to device!");
    // 60 + 114 = 174 frames, or 2.9 s after the first call but 1.9 s after the second.
    frames(114);  // 2.9 s after the first call
    EXPECT_FLOAT_EQ(game->notificationContainer->alpha(), 1.0f);
    // At 204 frames the second message is 2.4 s old. Had its call restarted the timer, the banner
    // would still be opaque here.
    frames(30);  // 3.4 s: the first call's fade-out has run
    EXPECT_FLOAT_EQ(game->notificationContainer->alpha(), 0.0f);
}

TEST_F(GameScreenFlowTest, LeavingWritesTheColouringAsThumbnailEvenDuringTheReplay) {
    completeByTap();
    // 130 frames are about 2.17 s, between the end of the two-second hold and the first replay
    // step, which shows by 2.35 s.
    frames(130);  // past the finish's hold: the replay shows a blank picture now
    ASSERT_EQ(shownColouredCount(), 0);
    game->OnSaveThumbnailToDevice();
    const std::filesystem::path path =
        huebook::ContentStore::dataPath(huebook::ContentKind::Thumbnail, "grid");
    EXPECT_EQ(path, folder_ / "thumbnails" / "grid.png");
    std::optional<engine::gfx::Bitmap> thumbnail = engine::gfx::loadPng(path);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width, 512);
    EXPECT_EQ(thumbnail->height, 512);
    // Saving also brings the drawn picture back to the model's colouring, so the 60 regions show
    // again in the middle of the replay.
    EXPECT_EQ(shownColouredCount(), 60);
    // Pixel (16, 16) of the picture, in red region k 0 of row 0, scaled to 512 x 512.
    EXPECT_TRUE(uitest::near(thumbnail->at(4, 128), {200, 40, 40, 255}, 12));
}

TEST_F(GameScreenFlowTest, ThumbnailOfANameThatIsNoPlainFileNameIsNotWritten) {
    // The part before the line break is the name. Joined to the thumbnails folder it would resolve
    // to escaped.png one level up, which is the path checked below.
    auto other =
        std::make_shared<huebook::LevelData>(huebook::LevelIdentityText{"x", "../escaped\nData/x"});
    auto file = std::make_unique<huebook::LevelFileData>();
    file->PictureData.Height = 64;
    other->setLevelFileData(std::move(file));
    gameManager().StartLevel(other, false);
    frames(1);
    engine::log::Capture log;
    game->OnSaveThumbnailToDevice();
    EXPECT_TRUE(log.contains("[GameScreen] No thumbnail file for the picture \"../escaped\""));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "escaped.png"));
    // The missing folder shows that the name is refused before anything is created on disk.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "thumbnails"));
}

TEST_F(GameScreenFlowTest, EveryControlIsNamedAndAtLeastTheSmallestTouchTall) {
    for (const char* path :
         {"Screen/Content/TopBar/BackButton", "Screen/Content/TopBar/ZoomButton",
          "Screen/Content/TopBar/Coins", "Screen/Content/GameplayUI/Boosters/FindButton",
          "Screen/Content/GameplayUI/Boosters/BombButton",
          "Screen/Content/GameplayUI/Boosters/PaintButton",
          "Screen/Content/LevelCompleteUI/Card/ContinueButtons/ContinueButton"}) {
        engine::Node* node = find(path);
        ASSERT_NE(node, nullptr) << path;
        const auto size = node->getComponent<engine::ui::UiRect>()->size();
        EXPECT_GE(size.y, huebook::theme::kMinTouch) << path;
        EXPECT_GE(size.x, huebook::theme::kMinTouch) << path;
    }
    // The palette's swatches are named for automation too.
    EXPECT_NE(find("Screen/Content/GameplayUI/Palette/ColorList")
                  ->findComponentBelow<huebook::ColorListItem>(),
              nullptr);
}

TEST_F(GameScreenFlowTest, TheCoinPillFollowsTheBalance) {
    auto* amount =
        find("Screen/Content/TopBar/Coins/Amount")->getComponent<engine::ui::TextGraphic>();
    EXPECT_EQ(amount->text(), "0");
    // No frame runs between the gift and the read, so the text has to change within the Give call.
    currencies().Give("coins", 120);
    EXPECT_EQ(amount->text(), "120");
}

}  // namespace
}  // namespace playtest
