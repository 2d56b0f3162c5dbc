// A player's own image end to end on the real game: an image dropped onto the window opens the
// preview; "Colour it" keeps it in My pictures and opens it; it is coloured to the end by
// tapping its numbers; after a restart on the same data folder it is still in My pictures and
// listed as completed in my works. With HUEBOOK_SCREENSHOTS set to a folder it saves the
// preview and the picture being played there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app_driver.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "menus/main/import_popup.h"
#include "model/image_io.h"
#include "model/level_data.h"
#include "model/my_pictures.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "screens/popup_layout.h"

namespace {

using engine::ui::UiRect;
using engine::ui::Vec2;
using huebook::GameManager;
using huebook::GameScreen;

// Three large shapes in two colours, outlined in black: easy to aim at on a phone.
huebook::authoring::Image drawing() {
    constexpr int kSide = 900;
    huebook::authoring::Image image(kSide, kSide, 3, 255);
    // Paints the half-open block from x0, y0 up to but not including x1, y1, over whatever is
    // there, so the order of the calls below matters.
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* p = image.at(x, y);
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
    };
    // The black square goes down first and the shapes cover it except for 8 pixels round its edge
    // (100 to 108) and 8 between neighbours (446 to 454). The left shape is 338 by 684, the two on
    // the right 338 by 338.
    fill(100, 100, 800, 800, 0, 0, 0);
    fill(108, 108, 446, 792, 240, 120, 60);
    fill(454, 108, 792, 446, 60, 140, 230);
    // The same colour as the left shape, so one colour has two regions, kept apart by the black
    // gap.
    fill(454, 454, 792, 792, 240, 120, 60);
    return image;
}

class ImportFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        start();
    }
    // Kept apart from SetUp so that a test can stop the game and start it again in the window
    // already open.
    void start() {
        const char* args[] = {"huebook"};
        ASSERT_TRUE(app.start("phone", args, [](engine::Engine& engine) {
            using namespace std::chrono;
            engine.clock().setLocalOffset(seconds{0});
            // Both starts of a test get the same day and hour, whatever the machine's own date.
            engine.clock().setUtcNow(sys_days{year{2026} / December / 23} + hours{12});
        }));
    }
    // A failed script ends only this helper; the test body goes on to its next statement.
    void play(const std::string& script) { ASSERT_EQ(app.play(script), ""); }
    static std::string tap(Vec2 at) { return apptest::AppDriver::tap(at); }
    static Vec2 centreOf(const engine::Node& node) {
        return apptest::AppDriver::centreOf(*node.getComponent<UiRect>());
    }
    // Gives script text to join onto other steps, not a picture; it can be empty.
    static std::string shot(const std::string& stage) {
        return apptest::AppDriver::shot("import-" + stage);
    }
    // Looked up afresh on each call, hidden or not, so no pointer outlives a restart and a closed
    // popup can still be asked whether it is active.
    huebook::ImportPopup* popup() {
        return app.engine().findComponent<huebook::ImportPopup>(engine::Inactive::Include);
    }

    apptest::AppDriver app{"import-flow"};
};

TEST_F(ImportFlowTest, ADroppedImageIsPreviewedKeptPlayedToTheEndAndStillThereAfterARestart) {
    const std::filesystem::path image = app.folder().parent_path() / "import-flow-shapes.png";
    ASSERT_EQ(huebook::authoring::writePng(image, drawing()), "");
    // The day's gift comes first on a fresh folder.
    play("wait-seconds 4\ntap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-seconds 1\n");

    // The drop is handled in a frame, so one step has to pass before the popup is checked.
    app.engine().input().dropFile(image.string());
    app.engine().step();
    ASSERT_TRUE(popup() && popup()->node().isActiveInHierarchy());
    // The picture is made on a worker thread, in real time while frames go by.
    ASSERT_TRUE(app.frameUntil(
        [&] {
            // Frames alone could run out before the worker is done; 3000 tries of 5 ms leave it at
            // least 15 seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return popup()->colourItButton->isActiveInHierarchy();
        },
        3000));
    play("wait-frames 20\n" + shot("preview"));
    // The button's place is read while the script is being built, so the popup must have settled
    // by then, hence the 20 frames before.
    play(tap(centreOf(*popup()->colourItButton)) + "wait-frames 5\n");
    ASSERT_TRUE(app.frameUntil([&] { return app.playing(); }));
    GameManager& game = *GameManager::Instance();
    // A copy, because it is compared again after the game has been stopped and restarted.
    const std::string name = game.ActiveLevelData()->Id();
    // The id comes from the file name: import-flow-shapes gains my_ in front and its hyphens
    // become underscores.
    EXPECT_EQ(name, "my_import_flow_shapes");

    huebook::PictureData& picture = game.ActiveLevelData()->LevelFileData()->PictureData;
    GameScreen& screen = *GameScreen::Instance();
    // One index serves both the picture's colours and the items of the colour list.
    for (std::size_t c = 0; c < picture.ColorDatas.size(); ++c) {
        // The item's centre is read as soon as the script is put together, so the list is scrolled
        // and given 30 frames to come to rest first.
        screen.colorList->scrollIntoView(static_cast<std::int32_t>(c));
        app.engine().step(30);
        std::string taps =
            tap(centreOf(screen.colorList->item(static_cast<std::int32_t>(c))->node())) +
            "wait-frames 20\n";
        // Every number's place is worked out before the first tap is played, which holds only
        // while the picture neither moves nor zooms between taps.
        for (const huebook::Region& region : picture.ColorDatas[c].Regions)
            taps += tap(app.numberOf(region)) + "wait-frames 32\n";
        play(taps + (c == 0 ? shot("playing") : std::string()));
    }
    EXPECT_TRUE(game.ActiveLevelData()->AllRegionsColored());
    EXPECT_TRUE(screen.IsLevelComplete());
    play("wait-seconds 6\n");
    // The game sees a pause and one more frame before it stops, as when a phone puts it in the
    // background.
    app.engine().notifyPause(true);
    app.engine().step();
    app.stop();

    start();
    // The manager may not exist in the first frames, so that is asked before its categories are.
    ASSERT_TRUE(app.frameUntil([] {
        return GameManager::Exists() && !GameManager::Instance()->JsonCategories().empty();
    }));
    // Fetched again, since the earlier reference belongs to the run that was stopped.
    GameManager& again = *GameManager::Instance();
    const auto& categories = again.JsonCategories();
    auto mine = std::find_if(categories.begin(), categories.end(), [](const auto& category) {
        return category.displayName == huebook::kMyPicturesCategory;
    });
    ASSERT_NE(mine, categories.end());
    // Exactly one: the picture was kept once, and playing it added no second entry.
    ASSERT_EQ(mine->levels.size(), 1u);
    EXPECT_EQ(mine->levels[0]->name, name);
    std::vector<huebook::JsonLevelDataRef> completed;
    // Passing false asks for finished pictures rather than those in progress.
    again.GetMyWorksJsonLevelDatas(false, completed);
    EXPECT_TRUE(std::any_of(completed.begin(), completed.end(),
                            [&](const auto& record) { return record->name == name; }));
}

TEST_F(ImportFlowTest, TheBrowserListsFoldersThenImagesAndOpensWhatIsTapped) {
    namespace fs = std::filesystem;
    const fs::path root = app.folder().parent_path() / "import-flow-browse";
    // Clears what an earlier run may have left, as a fatal failure returns before the clean-up at
    // the end.
    fs::remove_all(root);
    fs::create_directories(root / "holiday");
    fs::create_directories(root / ".hidden");
    // The only real image here; the files below hold a single letter, so they can be listed by
    // name alone.
    ASSERT_EQ(huebook::authoring::writePng(root / "holiday" / "beach.png", drawing()), "");
    for (const char* name : {"b.svg", "a.JPG", "notes.txt", "c.png"})
        std::ofstream(root / name) << "x";
    play("wait-seconds 4\ntap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-seconds 1\n");

    play(
        "tap @MainScreen/Screen/Content/SubScreens/LibraryScreen/TopBar/AddPicture\n"
        "wait-frames 20\n");
    ASSERT_TRUE(popup() && popup()->browsePage->isActiveInHierarchy());
    // Goes straight to the test's folder, whatever folder the browser opened on.
    popup()->ShowBrowser(root);
    std::vector<std::string> listed;
    for (const fs::path& entry : popup()->entries())
        listed.push_back(entry.filename().string());
    // The hidden folder and notes.txt are left out, and the capital JPG still counts as an image.
    EXPECT_EQ(listed, (std::vector<std::string>{"holiday", "a.JPG", "b.svg", "c.png"}));
    play("wait-frames 2\n");
    // One page: Previous and Next cannot be used and say so; Up can.
    const auto labelAlpha = [](engine::ui::PushButton* button) {
        return button->node()
            .findChild("Label")
            ->getComponent<engine::ui::TextGraphic>()
            ->color()
            .a;
    };
    EXPECT_EQ(labelAlpha(popup()->previousButton.get()), huebook::kDisabledLabelAlpha);
    EXPECT_EQ(labelAlpha(popup()->nextButton.get()), huebook::kDisabledLabelAlpha);
    EXPECT_EQ(labelAlpha(popup()->upButton.get()), 255);
    play("wait-frames 10\n" + shot("browser") +
         "tap @ImportPopup/Card/Body/Browse/Entries/Entry0\nwait-frames 10\n");
    EXPECT_EQ(popup()->folder(), root / "holiday");
    // Inside holiday the entries are numbered afresh, so Entry0 is now beach.png.
    play("tap @ImportPopup/Card/Body/Browse/Entries/Entry0\nwait-frames 10\n");
    EXPECT_TRUE(popup()->previewPage->isActiveInHierarchy());
    ASSERT_TRUE(app.frameUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return !popup()->working();
        },
        3000));
    play("wait-frames 5\ntap @ImportPopup/Card/Buttons/Back\nwait-frames 10\n");
    EXPECT_EQ(popup()->folder(), root / "holiday");
    // Up returns to the root, where holiday is Entry0, a.JPG Entry1 and b.svg Entry2.
    play(
        "tap @ImportPopup/Card/Body/Browse/Paging/Up\nwait-frames 10\n"
        "tap @ImportPopup/Card/Body/Browse/Entries/Entry2\nwait-frames 10\n");
    // b.svg holds no drawing: the player is told, and nothing is kept.
    ASSERT_TRUE(app.frameUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Waits for the work to end rather than for the button, which stays hidden when an
            // image fails.
            return !popup()->working();
        },
        3000));
    play("wait-frames 5\n");
    EXPECT_NE(popup()->statusText->text().find("cannot become a picture"), std::string::npos)
        << popup()->statusText->text();
    EXPECT_FALSE(popup()->colourItButton->isActiveInHierarchy());
    play(
        "tap @ImportPopup/Card/Buttons/Back\nwait-frames 10\n"
        "tap @ImportPopup/Card/Buttons/Cancel\nwait-frames 30\n");
    EXPECT_FALSE(popup()->node().isActiveInHierarchy());
    // This covers beach.png too: it was previewed, but Back was tapped instead of the button that
    // keeps it.
    EXPECT_TRUE(huebook::loadMyPictures(app.folder()).empty());
    fs::remove_all(root);
}

}  // namespace
