// The main menu end to end from a fresh data folder, driven by automation
// scripts on the real scene: the menu opens on the library with every shipped
// category and the day's gift; a picture opened from the library and one from
// the daily screen are each coloured a little; afterwards "my works" lists
// both as in progress with thumbnails of the player's colouring, and a second
// start on the same day brings no second gift. With HUEBOOK_SCREENSHOTS set to
// a folder it also saves the menu's screens there (the gift, the library, a
// category, the daily screen, both tabs of my works, the claim popup).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "app/start_picture.h"
#include "engine/automation/automation_runner.h"
#include "engine/automation/script.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/gfx/gl_state.h"
#include "engine/net/web_client.h"
#include "engine/platform/device_info.h"
#include "engine/platform/device_profile.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/runner.h"
#include "game/game_manager.h"
#include "menus/core/screen_manager.h"
#include "menus/main/daily_screen.h"
#include "menus/main/gallery_picture_item.h"
#include "menus/main/gallery_scroller.h"
#include "menus/main/library_screen.h"
#include "menus/main/main_screen.h"
#include "menus/main/my_works_screen.h"
#include "menus/rewards/claim_reward_popup.h"
#include "menus/rewards/daily_reward_popup.h"
#include "model/catalogue.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/color_numbers.h"
#include "play/game_screen.h"
#include "play/picture_area.h"
#include "play/picture_image.h"

namespace {

using engine::ui::UiRect;
using engine::ui::Vec2;
using huebook::GameManager;
using huebook::GameScreen;
using huebook::MainScreen;

class MenuFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = engine::Window::open({.title = "menu flow", .width = 64, .height = 64}, whyNot_);
        ASSERT_TRUE(window_) << whyNot_;
        folder_ = std::filesystem::temp_directory_path() /
                  ("huebook-menu-flow-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        start();
    }

    void TearDown() override {
        stop();
        huebook::ColorNumbersManager::releaseSharedSet();
        huebook::PictureImage::releaseSharedSet();
        engine::ui::releaseRendererObjects();
        engine::gfx::releaseSharedObjects();
        window_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The game starts on the data folder, on 23 December 2026 at noon.
    void start() {
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineDesc{.dataFolder = folder_, .assetsFolder = HUEBOOK_TEST_ASSETS});
        web_ = std::make_unique<engine::WebClient>(*engine_);
        engine::applyDeviceProfile(*engine_, engine::deviceProfileNamed("phone"), "offscreen");
        using namespace std::chrono;
        engine_->clock().setLocalOffset(seconds{0});
        engine_->clock().setUtcNow(sys_days{year{2026} / December / 23} + hours{12});
        GameCore::Runner::InitRunner();
        huebook::registerScenes(*engine_);
        const char* args[] = {"huebook"};
        huebook::configureStartPicture(args);
        huebook::buildAppNode(*engine_);
        driver_ = &engine_->createNode("Driver");
        driver_->keepAcrossReloads();
        ASSERT_TRUE(engine_->loadSceneNow(huebook::kFirstScene));
    }
    void stop() {
        web_.reset();
        engine_.reset();
    }

    bool frameUntil(const std::function<bool()>& condition, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            engine_->step();
        }
        return condition();
    }
    void play(const std::string& text) {
        engine::automation::Script script = engine::automation::parseScript(text);
        ASSERT_TRUE(script.errors.empty()) << text;
        if (auto* old = driver_->getComponent<engine::automation::AutomationRunner>())
            old->destroyNow();
        auto report =
            driver_->addComponent<engine::automation::AutomationRunner>(std::move(script)).report();
        ASSERT_TRUE(frameUntil(
            [&] { return report->state != engine::automation::ScriptState::Running; }, 20000));
        ASSERT_EQ(report->state, engine::automation::ScriptState::Finished)
            << (report->failure ? report->failure->message() : "");
    }
    // A screenshot line when screenshots are asked for, else nothing.
    static std::string shot(const std::string& stage) {
        const char* folder = std::getenv("HUEBOOK_SCREENSHOTS");
        if (!folder || !*folder)
            return {};
        return "screenshot \"" +
               (std::filesystem::path(folder) / ("menu-" + stage + ".png")).string() + "\"\n";
    }
    static std::string tap(Vec2 at) {
        std::ostringstream line;
        line << "tap " << at.x << " " << at.y << "\n";
        return line.str();
    }
    static Vec2 centreOf(const UiRect& rect) { return rect.localToScreen(rect.rect().center()); }
    static Vec2 centreOf(const engine::Node& node) {
        return centreOf(*node.getComponent<UiRect>());
    }

    bool onMenu() {
        return engine_->findComponent<MainScreen>() && huebook::ScreenManager::Exists() &&
               huebook::ScreenManager::Instance()->CurrentScreenId() == "main" &&
               huebook::LibraryScreen::Exists() &&
               !huebook::LibraryScreen::Instance()->tabs().empty();
    }
    bool giftShown() {
        auto* gift = huebook::DailyRewardPopup::Instance();
        return gift && gift->node().isActiveInHierarchy();
    }
    // The picture is on the play screen, still and ready for taps.
    bool playing() {
        GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
        GameScreen* screen = GameScreen::Instance();
        if (!game || !game->ActiveLevelData() || !game->ActiveLevelData()->LevelFileData() ||
            !screen || !screen->pictureArea || !screen->Wait() ||
            screen->Wait()->isActiveInHierarchy())
            return false;
        const Vec2 corner = screenOf({0.0f, 0.0f});
        const bool still = corner.x == lastCorner_.x && corner.y == lastCorner_.y;
        lastCorner_ = corner;
        return still;
    }
    Vec2 screenOf(Vec2 pixel) {
        UiRect& container = *GameScreen::Instance()->pictureArea->pictureContainer();
        const Vec2 size = container.size();
        return container.localToScreen({pixel.x - size.x * 0.5f, pixel.y - size.y * 0.5f});
    }
    // Colours two regions of the selected colour (or its only one) by tapping their numbers;
    // returns the picture.
    std::string colourALittle() {
        EXPECT_TRUE(frameUntil([&] { return playing(); })) << "the picture never opened";
        auto level = GameManager::Instance()->ActiveLevelData();
        if (!level)
            return {};
        huebook::PictureData& picture = level->LevelFileData()->PictureData;
        const auto colour =
            static_cast<std::size_t>(GameScreen::Instance()->colorList->SelectedColorIndex);
        // The two largest uncoloured regions: their numbers are the easiest to aim at.
        std::vector<const huebook::Region*> regions;
        for (const huebook::Region& region : picture.ColorDatas.at(colour).Regions) {
            if (!region.IsColored)
                regions.push_back(&region);
        }
        std::sort(regions.begin(), regions.end(),
                  [](const auto* a, const auto* b) { return a->NumberSize > b->NumberSize; });
        std::string taps;
        for (std::size_t i = 0; i < std::min<std::size_t>(2, regions.size()); ++i) {
            taps += tap(screenOf({regions[i]->NumberPosition.x + 0.5f,
                                  regions[i]->NumberPosition.y + 0.5f})) +
                    "wait-frames 45\n";
        }
        play(taps);
        int coloured = 0;
        for (const huebook::Region* region : picture.AllRegions)
            coloured += region->IsColored ? 1 : 0;
        EXPECT_EQ(coloured, static_cast<int>(std::min<std::size_t>(2, regions.size())))
            << level->Id();
        return level->Id();
    }

    std::unique_ptr<engine::Window> window_;
    std::string whyNot_;
    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::WebClient> web_;
    engine::Node* driver_ = nullptr;
    Vec2 lastCorner_{-1.0f, -1.0f};
};

TEST_F(MenuFlowTest, TwoPicturesFromTheLibraryAndTheDailyScreenEndUpInMyWorks) {
    // The menu opens on the library, with a tab for every shipped category.
    ASSERT_TRUE(frameUntil([&] { return onMenu(); })) << "the menu never opened";
    EXPECT_EQ(MainScreen::Instance()->CurrentSubScreenName(), "LibraryScreen");
    std::set<std::string> tabs, categories;
    for (const auto& tab : huebook::LibraryScreen::Instance()->tabs())
        tabs.insert(tab.name);
    for (const auto& category : GameManager::Instance()->JsonCategories())
        categories.insert(category.displayName);
    EXPECT_TRUE(tabs.contains("All"));
    for (const std::string& name : categories)
        EXPECT_TRUE(tabs.contains(name) || name == "Daily") << "no tab for " << name;

    // The day's gift comes once, a moment after the menu opens.
    play("wait-seconds 2\n" + shot("daily-gift"));
    ASSERT_TRUE(giftShown());
    play("tap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n" + shot("library"));
    if (!shot("category").empty()) {
        // A category of its own, for the look of it.
        auto* library = huebook::LibraryScreen::Instance();
        library->OnCategorySelected(2);
        play("wait-frames 40\n" + shot("category"));
        library->OnCategorySelected(0);
        play("wait-frames 20\n");
    }
    EXPECT_FALSE(giftShown());

    // A picture from the library: the first of the gallery.
    auto* gallery = huebook::LibraryScreen::Instance()->galleryScroller;
    ASSERT_TRUE(gallery && !gallery->levelDatas().empty());
    const std::string first = gallery->levelDatas().front()->name;
    const UiRect* item = nullptr;
    for (auto* candidate : engine_->findComponents<huebook::GalleryPictureItem>()) {
        if (candidate->entry() && candidate->entry()->name == first)
            item = candidate->node().getComponent<UiRect>();
    }
    ASSERT_TRUE(item) << "no item shows " << first;
    play(tap(centreOf(*item)) + "wait-frames 30\n");
    const std::string fromLibrary = colourALittle();
    EXPECT_EQ(fromLibrary, first);

    // Back to the menu: the same day brings no second gift.
    play("key back\nwait-seconds 3\n");
    ASSERT_TRUE(frameUntil([&] { return onMenu(); }));
    EXPECT_FALSE(giftShown());

    // Today's picture from the daily screen (it is fetched from the content store first).
    play(tap(centreOf(MainScreen::Instance()->subScreens.at(1).navButton->node())) +
         "wait-frames 40\n");
    EXPECT_EQ(MainScreen::Instance()->CurrentSubScreenName(), "DailyScreen");
    play(shot("daily"));
    auto* daily = huebook::DailyScreen::Instance();
    ASSERT_TRUE(daily && daily->todayData());
    const std::string today = daily->todayData()->name;
    play(tap(centreOf(*daily->pictureDaily->node().getComponent<UiRect>())) + "wait-frames 30\n");
    EXPECT_EQ(colourALittle(), today);

    // Back again: the daily screen reopens; my works lists both, with the player's colouring.
    play("key back\nwait-seconds 2\n");
    ASSERT_TRUE(frameUntil([&] { return onMenu(); }));
    EXPECT_EQ(MainScreen::Instance()->CurrentSubScreenName(), "DailyScreen");
    play(tap(centreOf(MainScreen::Instance()->subScreens.at(2).navButton->node())) +
         "wait-frames 40\n");
    auto* works = huebook::MyWorksScreen::Instance();
    ASSERT_TRUE(works && works->showInProgress() && works->galleryScroller);
    std::set<std::string> listed;
    for (const auto& entry : works->galleryScroller->levelDatas())
        listed.insert(entry->name);
    EXPECT_EQ(listed, (std::set<std::string>{fromLibrary, today}));
    for (const std::string& name : {fromLibrary, today}) {
        EXPECT_TRUE(std::filesystem::exists(folder_ / "thumbnails" / (name + ".png")))
            << "no thumbnail of the colouring of " << name;
    }
    int shown = 0;
    for (auto* view : engine_->findComponents<huebook::GalleryPictureItem>()) {
        if (view->entry() && listed.contains(view->entry()->name) && view->PictureImg &&
            view->PictureImg->mainTexture())
            ++shown;
    }
    EXPECT_GE(shown, 2) << "my works shows the thumbnails";
    if (!shot("my-works").empty()) {
        play(shot("my-works-in-progress"));
        works->OnSegmentTapped(false);
        play("wait-frames 40\n" + shot("my-works-completed"));
        auto* claim = huebook::ClaimRewardPopup::Instance();
        ASSERT_TRUE(claim);
        claim->Show(1, 2, 0, "You have received", {});
        play("wait-frames 40\n" + shot("claim"));
    }

    // A second start on the same day: no gift.
    stop();
    start();
    ASSERT_TRUE(frameUntil([&] { return onMenu(); }));
    play("wait-seconds 3\n");
    EXPECT_FALSE(giftShown());
}

}  // namespace
