// The game end to end, as a player goes through it, driven by automation
// scripts on the real scene: a shipped picture opens on the play screen, is
// coloured a little by tapping numbers, left with the back key, found again
// in the library and opened through the preview popup, played on with each
// booster once and coloured to the end; the finish, the complete panel and
// the replay show, the save files hold the finished picture and the spends,
// and the category's next picture opens from the panel. A game closed during
// the replay comes back with the coloured picture in the gallery and my works.
//
// Screen points are worked out from the live layout before each script, as
// a player aims at what they see. It runs on the default phone, a notched
// one and a tablet; with HUEBOOK_SCREENSHOTS set to a folder it also saves the
// screens a person looks at (start, a booster armed mid-way, the preview
// popup, the replay) there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "app_driver.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/png_codec.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pressable.h"
#include "engine/ui/ui_rect.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "menus/main/gallery_picture_item.h"
#include "menus/main/gallery_scroller.h"
#include "menus/main/main_screen.h"
#include "menus/main/my_works_screen.h"
#include "menus/rewards/daily_reward_popup.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "play/picture_area.h"
#include "play/select_level_popup.h"
#include "screens/screen_manager.h"
#include "screens/state_machine.h"

namespace {

using engine::ui::UiRect;
using engine::ui::Vec2;
using huebook::GameManager;
using huebook::GameScreen;
using huebook::Region;

constexpr const char* kPicture = "geranium_ganson";

class GameFlowTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        const char* args[] = {"huebook", "--picture", kPicture};
        ASSERT_TRUE(app.start(GetParam(), args));
    }

    void play(const std::string& script) { ASSERT_EQ(app.play(script), ""); }
    bool frameUntil(const std::function<bool()>& condition, int limit = 1200) {
        return app.frameUntil(condition, limit);
    }
    bool playing() { return app.playing(); }
    static std::string tap(Vec2 at) { return apptest::AppDriver::tap(at); }
    static Vec2 centreOf(const UiRect& rect) { return apptest::AppDriver::centreOf(rect); }
    static std::string shot(const std::string& stage) {
        return apptest::AppDriver::shot(std::string("play-") + GetParam() + "-" + stage);
    }
    Vec2 numberOf(const Region& region) { return app.numberOf(region); }

    GameScreen& screen() { return *GameScreen::Instance(); }
    GameManager& game() { return *GameManager::Instance(); }
    huebook::PictureData& picture() {
        return game().ActiveLevelData()->LevelFileData()->PictureData;
    }
    // Taps the palette item of a colour (scrolled into view first).
    std::string selectColour(std::int32_t colour) {
        screen().colorList->scrollIntoView(colour);
        app.engine().step(30);
        return tap(centreOf(*screen().colorList->item(colour)->node().getComponent<UiRect>())) +
               "wait-frames 20\n";
    }
    int coloured() {
        int count = 0;
        for (const Region* region : picture().AllRegions)
            count += region->IsColored ? 1 : 0;
        return count;
    }
    int amount(const char* currency) {
        return huebook::CurrencyManager::Instance()->GetAmount(currency);
    }
    // The library's item of a picture once it is on screen, dragging the gallery up to find it.
    const UiRect* galleryItemOf(const std::string& name) {
        const Vec2 screenSize{float(app.engine().screen().width),
                              float(app.engine().screen().height)};
        for (int drag = 0; drag < 40; ++drag) {
            for (auto* item : app.engine().findComponents<huebook::GalleryPictureItem>()) {
                const UiRect* rect = item->node().getComponent<UiRect>();
                if (!item->entry() || item->entry()->name != name || !rect ||
                    !item->node().isActiveInHierarchy())
                    continue;
                const Vec2 at = centreOf(*rect);
                if (at.y > screenSize.y * 0.25f && at.y < screenSize.y * 0.7f)
                    return rect;
            }
            std::ostringstream swipe;
            swipe << "drag " << screenSize.x * 0.5f << " " << screenSize.y * 0.3f << " "
                  << screenSize.x * 0.5f << " " << screenSize.y * 0.6f << " 20\nwait-frames 30\n";
            play(swipe.str());
        }
        return nullptr;
    }

    nlohmann::json saved(const std::string& file) {
        std::ifstream in(app.folder() / file);
        return nlohmann::json::parse(in, nullptr, false);
    }

    apptest::AppDriver app{"game-flow"};
};

TEST_P(GameFlowTest, APictureIsPlayedLeftResumedWithEveryBoosterAndFinished) {
    // The first start opens the picture on the play screen.
    ASSERT_TRUE(frameUntil([&] { return playing(); })) << "the picture never opened";
    if (const std::string start = shot("start"); !start.empty())
        play("wait-frames 30\n" + start);
    int coins = amount("coins"), finds = amount("finds"), bombs = amount("bombs"),
        paints = amount("paints");

    // Colour three regions of one colour by tapping their numbers.
    const std::string script = app.colourRegionsScript(3);
    ASSERT_FALSE(script.empty()) << "no colour has three regions to aim at";
    play(script);
    EXPECT_EQ(coloured(), 3);

    // Leave; the menu comes back after the scene reload, with the day's gift.
    // The menu's start waits on work of other threads (the account's login among it), so on a
    // busy machine the gift may come later than three seconds of frames: wait for it in real
    // time too.
    play("key back\nwait-seconds 3\n");
    ASSERT_TRUE(frameUntil(
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            auto* shown = huebook::DailyRewardPopup::Instance();
            return shown && shown->node().isActiveInHierarchy();
        },
        3000))
        << "the day's gift did not open";
    play("wait-frames 20\n");
    play("tap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n");

    // Find it in the library and open it again: the preview popup offers to continue.
    const UiRect* item = galleryItemOf(kPicture);
    ASSERT_TRUE(item) << "the picture is not in the library";
    coins = amount("coins"), finds = amount("finds"), bombs = amount("bombs"),
    paints = amount("paints");
    play(shot("library") + tap(centreOf(*item)) + "wait-frames 60\n");
    auto* popup = huebook::SelectLevelPopup::Instance();
    ASSERT_TRUE(popup && popup->continueButton);
    ASSERT_TRUE(frameUntil([&] { return !popup->IsLoading(); })) << "the preview never loaded";
    ASSERT_TRUE(popup->continueButton->node().isActiveInHierarchy());
    play("wait-frames 30\n" + shot("preview") +
         tap(centreOf(*popup->continueButton->node().getComponent<UiRect>())) + "wait-frames 90\n");
    ASSERT_TRUE(frameUntil([&] { return playing(); }));
    EXPECT_EQ(coloured(), 3) << "the saved progress came back";

    // The find zooms to the smallest uncoloured region of the selected colour.
    play(tap(centreOf(*screen().findButton)) + "wait-frames 60\n");
    EXPECT_EQ(amount("finds"), finds - 1);
    play("tap @GameScreenCanvas/GameScreen/Screen/Content/TopBar/ZoomButton\nwait-frames 60\n");

    // The bomb, armed and fired on a region's number.
    const Region& target = *picture().AllRegions.at(picture().AllRegions.size() / 2);
    play(tap(centreOf(*screen().bombButton)) + "wait-frames 10\n" + shot("bomb-armed") +
         tap(numberOf(target)) + "wait-frames 90\n");
    EXPECT_EQ(amount("bombs"), bombs - 1);
    const int afterBomb = coloured();
    EXPECT_GT(afterBomb, 3);

    // The paint, armed and fired on an uncoloured region: its whole colour fills.
    const Region* paintTarget = nullptr;
    for (const Region* region : picture().AllRegions) {
        if (!region->IsColored && region->NumberSize >= 6) {
            paintTarget = region;
            break;
        }
    }
    ASSERT_TRUE(paintTarget);
    const std::int32_t paintColour = paintTarget->ColorIndex;
    play(tap(centreOf(*screen().paintButton)) + "wait-frames 10\n" + tap(numberOf(*paintTarget)) +
         "wait-seconds 6\n");
    EXPECT_EQ(amount("paints"), paints - 1);
    float left = 0.0f;
    EXPECT_TRUE(game().ActiveLevelData()->IsColorComplete(paintColour, left));

    // The rest, colour by colour, by tapping numbers; a number the whole-picture view leaves
    // out at its edge (wide screens show it a little zoomed in) is panned into view first.
    for (std::size_t c = 0; c < picture().ColorDatas.size(); ++c) {
        const auto colour = static_cast<std::int32_t>(c);
        if (game().ActiveLevelData()->IsColorComplete(colour, left))
            continue;
        play(selectColour(colour));
        for (const Region& region : picture().ColorDatas[c].Regions) {
            if (region.IsColored)
                continue;
            if (const std::string pan = app.panIntoView(numberOf(region)); !pan.empty())
                play(pan);
            play(tap(numberOf(region)) + "wait-frames 32\n");
        }
        play("wait-frames 30\n");
    }
    EXPECT_TRUE(game().ActiveLevelData()->AllRegionsColored()) << coloured() << " coloured";

    // The finish, the complete panel and the replay.
    EXPECT_TRUE(screen().IsLevelComplete());
    play("wait-seconds 0.4\n" + shot("finish"));
    EXPECT_FALSE(screen().continueButtonsContainer->isActiveInHierarchy())
        << "the panel came before the finish and the replay";
    play("wait-seconds 2.0\n" + shot("replay"));
    ASSERT_TRUE(frameUntil([&] {
        return screen().continueButtonsContainer->isActiveInHierarchy();
    })) << "the replay never ended";
    play("wait-frames 30\n" + shot("complete-panel"));

    // The save: the finished picture, its award, and the spends.
    // The player puts the game away: everything is saved.
    app.engine().notifyPause(true);
    app.engine().step();
    const nlohmann::json progress = saved("SaveFiles/game_manager.json");
    ASSERT_FALSE(progress.is_discarded());
    EXPECT_NE(progress.value("awarded", std::string()).find(kPicture), std::string::npos);
    const std::string levels = progress["levels"].dump();
    EXPECT_NE(levels.find(kPicture), std::string::npos) << levels.substr(0, 300);
    EXPECT_NE(levels.find("\"is_completed\":true"), std::string::npos) << levels.substr(0, 300);
    const nlohmann::json balances = saved("SaveFiles/currency_manager.json")["amounts"];
    EXPECT_EQ(balances.value("bombs", -1), bombs - 1);
    EXPECT_EQ(balances.value("paints", -1), paints - 1);
    // One find spent, one awarded by the first completion.
    EXPECT_EQ(balances.value("finds", -1), finds);
    EXPECT_EQ(balances.value("coins", -1), coins);

    // The next picture of the category, beside continue, opens from the menu.
    ASSERT_TRUE(screen().nextPicture()) << "the category has more pictures";
    const std::string next = screen().nextPicture()->name;
    EXPECT_NE(next, kPicture);
    EXPECT_TRUE(screen().nextPictureButton->isActiveInHierarchy());
    play(tap(centreOf(*screen().nextPictureButton->getComponent<UiRect>())));
    ASSERT_TRUE(frameUntil(
        [&] {
            auto* popup = huebook::SelectLevelPopup::Instance();
            return (playing() && game().ActiveLevelData()->Id() == next) ||
                   (popup && popup->isOpen() && popup->levelData() &&
                    popup->levelData()->Id() == next);
        },
        2400))
        << "the next picture " << next << " never opened";
}

// How much of a picture is in clear colour, not line art on white.
float colouredShare(const engine::gfx::Bitmap& bitmap) {
    int coloured = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const engine::gfx::Rgba8 p = bitmap.at(x, y);
            const int high = std::max({p.r, p.g, p.b});
            const int low = std::min({p.r, p.g, p.b});
            coloured += high - low > 60 ? 1 : 0;
        }
    }
    return bitmap.width * bitmap.height > 0
               ? static_cast<float>(coloured) / static_cast<float>(bitmap.width * bitmap.height)
               : 0.0f;
}

TEST_P(GameFlowTest, AGameClosedDuringTheFinishShowsTheColouredPictureInTheGalleryAndMyWorks) {
    ASSERT_TRUE(frameUntil([&] { return playing(); })) << "the picture never opened";
    // Everything but the region with the largest number, through the colouring rule.
    Region* last = nullptr;
    for (Region* region : picture().AllRegions) {
        if (!last || region->NumberSize > last->NumberSize)
            last = region;
    }
    ASSERT_TRUE(last);
    for (Region* region : picture().AllRegions) {
        if (region != last)
            game().colorRegion(region, region->ColorIndex);
    }
    play("wait-frames 30\n" + selectColour(last->ColorIndex) + tap(numberOf(*last)) +
         "wait-frames 40\n");
    ASSERT_TRUE(screen().IsLevelComplete());
    // Into the replay, which shows the picture from blank.
    play("wait-seconds 2.5\n");
    ASSERT_TRUE(screen().isAutoDrawRunning());

    // Nothing more is written from here on, as when the game is killed: the
    // files on disk already hold the finished picture.
    const std::filesystem::path thumbnail =
        app.folder() / "thumbnails" / (std::string(kPicture) + ".png");
    std::optional<engine::gfx::Bitmap> written = engine::gfx::loadPng(thumbnail);
    ASSERT_TRUE(written) << "no thumbnail at completion";
    EXPECT_GT(colouredShare(*written), 0.2f) << "the thumbnail is not the coloured picture";
    const std::string levels = saved("SaveFiles/game_manager.json")["levels"].dump();
    EXPECT_NE(levels.find("\"is_completed\":true"), std::string::npos) << levels.substr(0, 300);
    std::filesystem::copy_file(thumbnail, app.folder() / "kept.png");
    const std::filesystem::path save = app.folder() / "SaveFiles" / "game_manager.json";
    std::filesystem::copy_file(save, app.folder() / "kept.json");
    app.stop();
    // Put back what the shutdown wrote, so the restart reads the files of the moment.
    std::filesystem::copy_file(app.folder() / "kept.png", thumbnail,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(app.folder() / "kept.json", save,
                               std::filesystem::copy_options::overwrite_existing);

    // Restarted on the same data folder, on the menu this time.
    const char* args[] = {"huebook"};
    ASSERT_TRUE(app.start(GetParam(), args));
    ASSERT_TRUE(frameUntil([&] {
        return huebook::ScreenManager::Exists() &&
               huebook::ScreenManager::Instance()->CurrentScreenId() == "main" &&
               huebook::MainScreen::Instance();
    }));
    play("wait-seconds 2\n");
    if (auto* gift = huebook::DailyRewardPopup::Instance();
        gift && gift->node().isActiveInHierarchy())
        play("tap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n");
    const UiRect* item = galleryItemOf(kPicture);
    ASSERT_TRUE(item) << "the picture is not in the library";
    auto* card = item->node().getComponent<huebook::GalleryPictureItem>();
    ASSERT_TRUE(card && card->picture());
    EXPECT_GT(colouredShare(card->picture()->readPixels()), 0.2f) << "the gallery shows it blank";
    EXPECT_EQ(card->progressMark(), huebook::PictureProgressMark::Completed);
    play(shot("gallery-after-restart"));

    // My works lists it among the completed pictures, with the coloured thumbnail.
    auto* main = huebook::MainScreen::Instance();
    play(tap(centreOf(*main->subScreens.at(2).navButton->node().getComponent<UiRect>())) +
         "wait-frames 40\n");
    auto* works = huebook::MyWorksScreen::Instance();
    ASSERT_TRUE(works && works->galleryScroller);
    works->onSegmentTapped(false);
    play("wait-frames 40\n" + shot("my-works-after-restart"));
    const huebook::GalleryPictureItem* listed = nullptr;
    for (auto* view : app.engine().findComponents<huebook::GalleryPictureItem>()) {
        if (view->entry() && view->entry()->name == kPicture &&
            view->node().isActiveInHierarchy() &&
            works->galleryScroller->node().isActiveInHierarchy())
            listed = view;
    }
    ASSERT_TRUE(listed) << "my works does not list the finished picture";
    ASSERT_TRUE(listed->picture());
    EXPECT_GT(colouredShare(listed->picture()->readPixels()), 0.2f) << "my works shows it blank";
}

INSTANTIATE_TEST_SUITE_P(Devices, GameFlowTest, ::testing::Values("phone", "notch", "tablet"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
