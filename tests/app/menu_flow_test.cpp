// The main menu end to end from a fresh data folder, driven by automation
// scripts on the real scene: the menu opens on the library with every shipped
// category and the day's gift; a picture opened from the library and one from
// the daily screen are each coloured a little; afterwards "my works" lists
// both as in progress with thumbnails of the player's colouring, and a second
// start on the same day brings no second gift. A premium picture opens only
// through its unlock. With HUEBOOK_SCREENSHOTS set to
// a folder it also saves the menu's screens there (the gift, the library, a
// category, the daily screen, both tabs of my works, the claim popup).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_config.h"
#include "app_driver.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "menus/main/daily_screen.h"
#include "menus/main/gallery_picture_item.h"
#include "menus/main/gallery_promotion_scroller.h"
#include "menus/main/gallery_scroller.h"
#include "menus/main/library_screen.h"
#include "menus/main/main_screen.h"
#include "menus/main/my_works_screen.h"
#include "menus/popups/confirm_exit_popup.h"
#include "menus/rewards/claim_reward_popup.h"
#include "menus/rewards/daily_reward_popup.h"
#include "model/catalogue.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "play/picture_area.h"
#include "play/select_level_popup.h"
#include "screens/screen_manager.h"
#include "screens/state_machine.h"
#include "tests/support/silent_server.h"

namespace {

using uitest::SilentServer;

using engine::ui::UiRect;
using engine::ui::Vec2;
using huebook::GameManager;
using huebook::GameScreen;
using huebook::MainScreen;

class MenuFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        start();
    }

    // The game starts on the data folder, on 23 December 2026 at noon.
    void start() {
        const char* args[] = {"huebook"};
        ASSERT_TRUE(app.start("phone", args, [](engine::Engine& engine) {
            using namespace std::chrono;
            engine.clock().setLocalOffset(seconds{0});
            engine.clock().setUtcNow(sys_days{year{2026} / December / 23} + hours{12});
        }));
    }

    void play(const std::string& script) { ASSERT_EQ(app.play(script), ""); }
    bool frameUntil(const std::function<bool()>& condition, int limit = 1200) {
        return app.frameUntil(condition, limit);
    }
    static std::string tap(Vec2 at) { return apptest::AppDriver::tap(at); }
    static Vec2 centreOf(const UiRect& rect) { return apptest::AppDriver::centreOf(rect); }
    static Vec2 centreOf(const engine::Node& node) {
        return centreOf(*node.getComponent<UiRect>());
    }
    static std::string shot(const std::string& stage) {
        return apptest::AppDriver::shot("menu-" + stage);
    }

    bool onMenu() {
        return app.engine().findComponent<MainScreen>() && huebook::ScreenManager::Exists() &&
               huebook::ScreenManager::Instance()->CurrentScreenId() == "main" &&
               huebook::LibraryScreen::Exists() &&
               !huebook::LibraryScreen::Instance()->tabs().empty();
    }
    bool giftShown() {
        auto* gift = huebook::DailyRewardPopup::Instance();
        return gift && gift->node().isActiveInHierarchy();
    }
    // Colours two regions of the selected colour (or its only one) by tapping their numbers;
    // returns the picture.
    std::string colourALittle() {
        EXPECT_TRUE(frameUntil([&] { return app.playing(); })) << "the picture never opened";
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
            taps += tap(app.screenOf({regions[i]->NumberPosition.x + 0.5f,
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

    apptest::AppDriver app{"menu-flow"};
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
    EXPECT_EQ(huebook::DailyRewardPopup::Instance()->_greeting->text(),
              huebook::DailyRewardPopup::kFirstGreeting)
        << "a first start is greeted as one";
    play("tap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n" + shot("library"));
    if (!shot("category").empty()) {
        // A category of its own, for the look of it.
        auto* library = huebook::LibraryScreen::Instance();
        library->onCategorySelected(2);
        play("wait-frames 40\n" + shot("category"));
        library->onCategorySelected(0);
        play("wait-frames 20\n");
    }
    EXPECT_FALSE(giftShown());

    // A picture from the library: the first of the gallery.
    auto* gallery = huebook::LibraryScreen::Instance()->galleryScroller;
    ASSERT_TRUE(gallery && !gallery->levelDatas().empty());
    const std::string first = gallery->levelDatas().front()->name;
    const UiRect* item = nullptr;
    for (auto* candidate : app.engine().findComponents<huebook::GalleryPictureItem>()) {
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
        EXPECT_TRUE(std::filesystem::exists(app.folder() / "thumbnails" / (name + ".png")))
            << "no thumbnail of the colouring of " << name;
    }
    int shown = 0;
    for (auto* view : app.engine().findComponents<huebook::GalleryPictureItem>()) {
        if (view->entry() && listed.contains(view->entry()->name) && view->PictureImg &&
            view->PictureImg->mainTexture())
            ++shown;
    }
    EXPECT_GE(shown, 2) << "my works shows the thumbnails";
    if (!shot("my-works").empty()) {
        play(shot("my-works-in-progress"));
        works->onSegmentTapped(false);
        play("wait-frames 40\n" + shot("my-works-completed"));
        auto* claim = huebook::ClaimRewardPopup::Instance();
        ASSERT_TRUE(claim);
        claim->Show(1, 2, 0, "You have received", {});
        play("wait-frames 40\n" + shot("claim"));
    }

    // A second start on the same day: no gift.
    app.stop();
    start();
    ASSERT_TRUE(frameUntil([&] { return onMenu(); }));
    play("wait-seconds 3\n");
    EXPECT_FALSE(giftShown());
}

// A premium picture from the library asks for its unlock in the preview popup
// and never opens freely; the unlock spends the coins and opens it.
TEST_F(MenuFlowTest, APremiumPictureFromTheLibraryOpensOnlyThroughItsUnlock) {
    ASSERT_TRUE(frameUntil([&] { return onMenu(); })) << "the menu never opened";
    play("wait-seconds 2\ntap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n");
    auto* gallery = huebook::LibraryScreen::Instance()->galleryScroller;
    ASSERT_TRUE(gallery);
    const UiRect* item = nullptr;
    std::string premium;
    // One whose middle is in the open part of the gallery, clear of the header and the
    // navigation row, as a player would tap it.
    const float width = static_cast<float>(app.engine().screen().width);
    const float height = static_cast<float>(app.engine().screen().height);
    for (int drag = 0; drag < 30 && !item; ++drag) {
        for (auto* candidate : app.engine().findComponents<huebook::GalleryPictureItem>()) {
            const UiRect* rect = candidate->node().getComponent<UiRect>();
            if (candidate->entry() && candidate->entry()->premium && rect &&
                candidate->node().isActiveInHierarchy() && centreOf(*rect).y > height * 0.2f &&
                centreOf(*rect).y < height * 0.65f) {
                item = rect;
                premium = candidate->entry()->name;
                break;
            }
        }
        if (!item) {
            std::ostringstream swipe;
            swipe << "drag " << width * 0.5f << " " << height * 0.3f << " " << width * 0.5f << " "
                  << height * 0.55f << " 20\nwait-frames 30\n";
            play(swipe.str());
        }
    }
    ASSERT_TRUE(item) << "no premium picture in the library";
    auto* coins = huebook::CurrencyManager::Instance();
    const int before = coins->GetAmount(huebook::currency::kCoins);

    play(tap(centreOf(*item)));
    auto* popup = huebook::SelectLevelPopup::Instance();
    ASSERT_TRUE(frameUntil([&] { return popup && popup->isOpen() && !popup->IsLoading(); }))
        << "the preview popup never asked about " << premium;
    play("wait-frames 20\n" + shot("premium-unlock"));
    EXPECT_FALSE(app.playing()) << "a premium picture opened freely";
    EXPECT_TRUE(popup->unlockButton->node().isActiveInHierarchy());
    EXPECT_FALSE(popup->continueButton->node().isActiveInHierarchy());
    EXPECT_EQ(popup->unlockAmountText->text(),
              std::to_string(huebook::config::kPremiumUnlockCoins));

    play("tap @MenuPopupSelectedLevel/Card/Buttons/Unlock\n");
    ASSERT_TRUE(frameUntil([&] { return app.playing(); })) << "the unlock opened nothing";
    EXPECT_EQ(GameManager::Instance()->ActiveLevelData()->Id(), premium);
    EXPECT_EQ(coins->GetAmount(huebook::currency::kCoins),
              before - huebook::config::kPremiumUnlockCoins);
}

TEST_F(MenuFlowTest, TheBackKeyGivesUpAPictureWhoseDownloadHangsInsteadOfOfferingToLeave) {
    SilentServer server;
    ASSERT_FALSE(server.url().empty());
    ASSERT_TRUE(frameUntil([&] { return onMenu(); })) << "the menu never opened";
    play("wait-seconds 2\ntap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n");
    // The line images come from a store that never answers.
    MainScreen::s_PublicCloudBaseUrl = server.url();
    auto* gallery = huebook::LibraryScreen::Instance()->galleryScroller;
    ASSERT_TRUE(gallery && !gallery->levelDatas().empty());
    const UiRect* item = nullptr;
    for (auto* candidate : app.engine().findComponents<huebook::GalleryPictureItem>()) {
        if (candidate->entry() && candidate->entry() == gallery->levelDatas().front())
            item = candidate->node().getComponent<UiRect>();
    }
    ASSERT_TRUE(item);
    MainScreen& menu = *MainScreen::Instance();
    play(tap(centreOf(*item)) + "wait-frames 5\n");
    ASSERT_TRUE(menu.isOpeningCancellable());
    EXPECT_FALSE(menu.waitCancel->isActiveInHierarchy());
    play("wait-seconds 4\nexpect-visible @MainScreen/MenuWait/Cancel\n" + shot("wait-cancel"));

    huebook::StateMachine& states = *huebook::StateMachine::Instance();
    const std::size_t before = states.Count();
    play("key back\nwait-frames 10\n");
    EXPECT_FALSE(menu.isWaitShown());
    EXPECT_EQ(states.Count(), before) << "no offer to leave the game";
    EXPECT_EQ(huebook::ScreenManager::Instance()->CurrentScreenId(), "main");
    // Back again now offers to leave, as on the menu.
    play("key back\nwait-frames 10\n");
    EXPECT_NE(dynamic_cast<huebook::ConfirmExitPopup*>(states.CurrentState()), nullptr);
}

TEST_F(MenuFlowTest, OnADayWithoutADailyPictureTheCarouselOffersTheLatestWithoutCallingItTodays) {
    // No daily picture ships for 27 December; the 26th's is the latest.
    app.stop();
    const char* args[] = {"huebook"};
    ASSERT_TRUE(app.start("phone", args, [](engine::Engine& engine) {
        using namespace std::chrono;
        engine.clock().setLocalOffset(seconds{0});
        engine.clock().setUtcNow(sys_days{year{2026} / December / 27} + hours{12});
    }));
    ASSERT_TRUE(frameUntil([&] { return onMenu(); })) << "the menu never opened";
    play("wait-seconds 2\ntap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n");
    auto* carousel = huebook::LibraryScreen::Instance()->galleryPromotionScroller;
    ASSERT_TRUE(carousel && carousel->list);
    const auto& promotions = carousel->promotionMgr()->Promotions();
    const auto daily = std::find(promotions.begin(), promotions.end(), huebook::PromotionID::Daily);
    ASSERT_NE(daily, promotions.end());
    carousel->list->scrollToIndex(static_cast<int>(daily - promotions.begin()),
                                  engine::ui::Motion::Instant);
    play("wait-frames 5\n" + shot("carousel-latest-daily"));
    auto* card = app.engine().findComponent<huebook::GalleryPromotionDaily>();
    ASSERT_TRUE(card && card->textCaption);
    EXPECT_EQ(card->textCaption->text(), huebook::GalleryPromotionDaily::kCaptionLatest);
    EXPECT_EQ(card->textDay->text(), "26");
    EXPECT_EQ(card->textMonth->text(), "December");
}

}  // namespace
