// The complete panel's share and save buttons, and the share image.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/files.h"
#include "engine/gfx/png_codec.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "game_screen_fixture.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "play/share_manager.h"
#include "screens/ui_theme.h"

namespace playtest {
namespace {

namespace fs = std::filesystem;
using huebook::GameScreen;
using huebook::ShareManager;

// The same values as colour 0 of the grid picture, which fills row 0.
constexpr engine::gfx::Rgba8 kRed{200, 40, 40, 255};
constexpr engine::gfx::Rgba8 kBlack{0, 0, 0, 255};

// Points the pictures folder and PATH into the test's scratch folder, counts the share events and
// puts the environment back afterwards. Each test first finishes the picture through
// completeAndReplay.
class GameScreenShareTest : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        for (const char* name : {"XDG_PICTURES_DIR", "PATH"}) {
            const char* value = std::getenv(name);
            // Read before the overrides below. The optional keeps a variable that was unset apart
            // from one set to an empty text, so TearDown can restore either.
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        // Only the path is chosen here; the folder isn't created, which lets a test put a plain
        // file in its place.
        pictures_ = folder_ / "Pictures";
        ::setenv("XDG_PICTURES_DIR", pictures_.c_str(), 1);
        // No viewer opens during the tests.
        ::setenv("PATH", (folder_ / "no-bin").c_str(), 1);
        // Kept as a member because TearDown hands the same callback to remove. It captures this,
        // so it must not stay registered after the fixture is gone.
        shared_ = GameCore::Callback<>([this] { ++shares_; });
        GameScreen::OnPictureShared.add(shared_);
    }
    void TearDown() override {
        GameScreen::OnPictureShared.remove(shared_);
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        GameScreenTest::TearDown();
    }
    // Finishes the picture with a tap on its last region, as a player does.
    void completeAndReplay() {
        // Region k 14 of row 1 has colour 3, hence the click on palette item 3 below; its middle
        // pixel is (464, 47).
        constexpr Cell kLast{14, 1};
        // Leaves 59 of the 60 regions coloured, so the next click is the one that completes the
        // level.
        colourAllBut({&regionAt(kLast)});
        game->getColorList()->OnColorListItemClicked(3, {});
        game->OnPixelClicked(kLast.x(), kLast.y());
        // At 1/60 s a frame this is about 4.3 seconds; a longer replay needs a larger count, or
        // the assertion below fails.
        frames(260);  // the growth, the finish's hold and the whole replay
        ASSERT_FALSE(game->isAutoDrawRunning());
    }
    std::string notification() const { return game->notificationText->text(); }

    fs::path pictures_;
    int shares_ = 0;
    GameCore::Callback<> shared_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(GameScreenShareTest, TheSharedImageIsTheWholePictureSquareTheRightWayUpWithItsOutlines) {
    completeAndReplay();
    game->OnShareOtherButtonClicked();
    std::optional<engine::gfx::Bitmap> image = engine::gfx::loadPng(ShareManager::shareImagePath());
    ASSERT_TRUE(image);
    EXPECT_EQ(ShareManager::shareImagePath(), folder_ / "images" / "share_image.png");
    EXPECT_EQ(image->width, 2048);
    // The picture is only 64 rows high, so a square image repeats each row 32 times (64 * 32 =
    // 2048).
    EXPECT_EQ(image->height, 2048);
    // Picture row 16 (the red row) sits where the thumbnail has it, 32 times taller.
    EXPECT_TRUE(uitest::near(image->at(16, 16 * 32), kRed, 12));
    // Picture row 47 lands at 1504 and belongs to colour 1, a green. An upside-down image would
    // swap the two rows and fail both checks.
    EXPECT_FALSE(uitest::near(image->at(16, 47 * 32), kRed, 12)) << "the other row is not red";
    // Columns 30 and 31 lie between two regions: the outline.
    EXPECT_TRUE(uitest::near(image->at(31, 16 * 32), kBlack, 40));
    // The copy in the pictures folder is the same file.
    EXPECT_EQ(engine::files::readBytes(pictures_ / "Huebook" / "huebook.png"),
              engine::files::readBytes(ShareManager::shareImagePath()));
}

TEST_F(GameScreenShareTest, EachShareKeepsTheEarlierCopiesAndCountsAsShared) {
    completeAndReplay();
    game->OnShareOtherButtonClicked();
    // Read before the second share, so the comparison below shows whether that share touched the
    // first copy.
    const auto first = engine::files::readBytes(pictures_ / "Huebook" / "huebook.png");
    game->OnShareOtherButtonClicked();
    EXPECT_EQ(shares_, 2);
    // The plain name is taken by the first share, so the second copy gets the suffix -2.
    EXPECT_EQ(notification(), "Shared as huebook-2.png");
    EXPECT_EQ(engine::files::readBytes(pictures_ / "Huebook" / "huebook.png"), first);
    EXPECT_TRUE(fs::exists(pictures_ / "Huebook" / "huebook-2.png"));
    // The data folder keeps one share image, written again each time.
    std::size_t images = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_ / "images"))
        ++images;
    EXPECT_EQ(images, 1u);
}

TEST_F(GameScreenShareTest, SavingPutsThePictureInThePicturesFolderUnderItsName) {
    completeAndReplay();
    game->OnSaveToDevice();
    EXPECT_EQ(notification(), "Picture saved to device!");
    // The "grid" part comes from the level's identity set in the fixture, whereas shares use the
    // bare name huebook.png.
    EXPECT_TRUE(fs::exists(pictures_ / "Huebook" / "huebook-grid.png"));
    EXPECT_EQ(shares_, 0) << "a save is no share";
}

TEST_F(GameScreenShareTest, APicturesFolderThatCannotBeWrittenIsToldAndNothingCountsAsShared) {
    // With a plain file at this path, no Huebook folder can be made beneath it. This fails for
    // every user, unlike removed write permissions, which root ignores.
    engine::files::writeTextAtomically(pictures_, "a file, not a folder");
    completeAndReplay();
    const std::string told = "Cannot write in " + (pictures_ / "Huebook").string();
    game->OnShareOtherButtonClicked();
    // Searching backwards from position 0 can only match at the start, so this is a "starts with"
    // test that leaves the rest of the message free.
    EXPECT_EQ(notification().rfind(told, 0), 0u) << notification();
    EXPECT_EQ(shares_, 0);
    game->OnSaveToDevice();
    EXPECT_EQ(notification().rfind(told, 0), 0u) << notification();
}

TEST_F(GameScreenShareTest, TheCompletePanelShowsShareAndSaveAfterTheReplayAndTheyWork) {
    const std::string row = "Screen/Content/LevelCompleteUI/Card/ShareButtons";
    // Looks at the row's own flag; after the replay the check is on the whole hierarchy, so its
    // parents must be active too.
    EXPECT_FALSE(find(row)->isActiveSelf()) << "hidden while the picture is being coloured";
    completeAndReplay();
    ASSERT_TRUE(find(row)->isActiveInHierarchy());
    const engine::ui::Vec2 share = centreOf(row + "/ShareButton");
    const engine::ui::Vec2 cont = centreOf("Screen/Content/LevelCompleteUI/Card/ContinueButtons");
    // Screen y grows upwards here, so the higher row has the larger y, by more than one button
    // height.
    EXPECT_GT(share.y, cont.y + huebook::theme::kButtonHeight)
        << "the share row sits over the continue row";
    // Emits the button's signal directly, which checks the wiring to the share action without
    // depending on where a pointer would land.
    find(row + "/ShareButton")->getComponent<engine::ui::PushButton>()->onClick.emit();
    EXPECT_EQ(shares_, 1) << notification();
    find(row + "/SaveButton")->getComponent<engine::ui::PushButton>()->onClick.emit();
    EXPECT_TRUE(fs::exists(pictures_ / "Huebook" / "huebook-grid.png"));
}

TEST_F(GameScreenShareTest, SaveVideoShowsItsProgressAndPutsTheTimelapseInThePicturesFolder) {
    completeAndReplay();
    const std::string button = "Screen/Content/LevelCompleteUI/Card/ShareButtons/SaveVideoButton";
    find(button)->getComponent<engine::ui::PushButton>()->onClick.emit();
    ASSERT_TRUE(game->isSavingVideo()) << notification();
    frames(3);
    EXPECT_NE(game->saveVideoLabel->text().find('%'), std::string::npos)
        << game->saveVideoLabel->text();
    // A second click during the recording must only give the message and leave the running one
    // alone.
    game->OnSaveVideoClicked();
    EXPECT_EQ(notification(), "The video is still being saved");
    // The worker encodes in real time while the frames step: give it time.
    for (int i = 0; i < 6000 && game->isSavingVideo(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(game->isSavingVideo());
    EXPECT_EQ(game->saveVideoLabel->text(), "Save video");
    const fs::path video = pictures_ / "Huebook" / "huebook-grid-timelapse.mp4";
    EXPECT_EQ(notification(), "Video saved as " + video.filename().string());
    // The blank page, a frame for each of the 60 regions, a second's hold at 30 a second.
    FILE* pipe = ::popen(
        ("PATH=/usr/bin:/bin ffprobe -v error -select_streams v:0 -count_frames -show_entries "
         "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
         video.string() + "'")
            .c_str(),
        "r");
    // A pipe only means that the shell started. The command sets its own PATH because SetUp
    // pointed the process's PATH at an empty place.
    ASSERT_NE(pipe, nullptr);
    // Zero-filled so that it is a valid empty text if ffprobe prints nothing, in which case the
    // comparison below fails.
    char line[128] = {};
    std::fgets(line, sizeof line, pipe);
    ::pclose(pipe);
    // The fields are codec, width, height and frames read: 1 + 60 + 30 = 91.
    EXPECT_EQ(std::string(line), "h264,1024,1024,91\n")
        << level->LevelSaveData()->coloredRegions.size();
    EXPECT_TRUE(game->IsLevelComplete());
    EXPECT_EQ(shownColouredCount(), 60) << "the picture shows finished again";
}

TEST_F(GameScreenShareTest, LeavingWhileTheVideoIsRecordedStopsItAndKeepsTheWholeThumbnail) {
    completeAndReplay();
    game->OnSaveVideoClicked();
    frames(3);  // a few regions into the recording's replay
    ASSERT_TRUE(game->isSavingVideo());
    // The recording replays on the displayed picture, so fewer regions show as coloured while it
    // runs.
    ASSERT_LT(shownColouredCount(), 60);
    // Must stop the recording and bring the full picture back before the thumbnail is drawn;
    // otherwise it would be saved half coloured.
    game->OnSaveThumbnailToDevice();
    EXPECT_FALSE(game->isSavingVideo());
    EXPECT_EQ(shownColouredCount(), 60);
    std::optional<engine::gfx::Bitmap> thumbnail =
        engine::gfx::loadPng(folder_ / "thumbnails" / "grid.png");
    ASSERT_TRUE(thumbnail);
    // Region k 14 of row 1, the last one coloured (pixel (464, 47)).
    EXPECT_FALSE(uitest::near(thumbnail->at(116, 376), {255, 255, 255, 255}, 12));
    // An abandoned recording must leave no video file behind in the data folder.
    EXPECT_FALSE(fs::exists(folder_ / "images" / "timelapse.mp4"));
}

TEST_F(GameScreenShareTest, TheDesktopHasNoTwitterNorInstagramAndSaysSo) {
    completeAndReplay();
    game->OnTwitterButtonClicked();
    EXPECT_EQ(notification(), "Twitter is not installed");
    game->OnInstagramButtonClicked();
    EXPECT_EQ(notification(), "Instagram is not installed");
    // Checked after both buttons, so neither refusal may count as a share.
    EXPECT_EQ(shares_, 0);
}

}  // namespace
}  // namespace playtest
