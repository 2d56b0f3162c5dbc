// The house ads end to end on the real game, from a fresh data folder: the
// banner sits at the bottom of the menu and of the play screen with both kept
// clear of it; opening free pictures one after another brings an
// interstitial that cannot be closed at first, closes after a few seconds
// and leaves the picture playing; a premium picture stays locked when its
// rewarded ad is closed early and opens once one is watched to the end, for
// no coins. On the phone and the notched phone; with HUEBOOK_SCREENSHOTS set
// to a folder it saves the banner, the interstitial and the rewarded ad there.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "app_driver.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "gameops/house_ad_network.h"
#include "gameops/tesmar_app.h"
#include "menus/main/gallery_picture_item.h"
#include "menus/main/library_screen.h"
#include "menus/main/main_screen.h"
#include "menus/popups/confirm_exit_popup.h"
#include "model/catalogue.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "play/select_level_popup.h"
#include "screens/screen_manager.h"
#include "screens/ui_component.h"

namespace {

using engine::ui::UiRect;
using huebook::GameManager;
namespace names = huebook::house_ad_names;

// The leading "@" is the form a script's tap takes; adNode and shown walk the same kind of path
// without it, so the two spellings are not interchangeable.
constexpr const char* kClosePath = "@Fullscreen/Safe/Close";
constexpr const char* kWatchAdPath = "@MenuPopupSelectedLevel/Card/Buttons/WatchAd";

// The parameter is the device name given to app.start. gtest builds a new fixture for each test
// and device, so SetUp runs anew each time and leaves the game on the menu with the daily gift
// claimed.
class AdsFlowTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        app.houseAds = true;
        const char* args[] = {"huebook"};
        ASSERT_TRUE(app.start(GetParam(), args, [](engine::Engine& engine) {
            using namespace std::chrono;
            // A zero local offset and a fixed noon keep the run clear of a day change, whatever
            // date and time zone the machine has.
            engine.clock().setLocalOffset(seconds{0});
            engine.clock().setUtcNow(sys_days{year{2026} / December / 23} + hours{12});
        }));
        ASSERT_TRUE(frameUntil([&] { return onMenu(); })) << "the menu never opened";
        // The gift has to be gone before a test looks for pictures to tap, so SetUp gives it time
        // to appear and claims it.
        play("wait-seconds 3\ntap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n");
    }

    // A script that ran through returns an empty string; otherwise the text returned is printed as
    // the failure. ASSERT leaves just this helper, so a test that called it carries on with its
    // next line.
    void play(const std::string& script) { ASSERT_EQ(app.play(script), ""); }
    bool frameUntil(const std::function<bool()>& condition, int limit = 1200) {
        return app.frameUntil(condition, limit);
    }
    std::string shot(const std::string& stage) {
        return apptest::AppDriver::shot(std::string("ads-") + GetParam() + "-" + stage);
    }
    // True once the library has tabs as well, because the tests pick gallery pictures straight
    // after. Exists() is asked before Instance() on both singletons, as the wait also runs while
    // the menu is still coming up.
    bool onMenu() {
        return app.engine().findComponent<huebook::MainScreen>() &&
               huebook::ScreenManager::Exists() &&
               huebook::ScreenManager::Instance()->CurrentScreenId() == "main" &&
               huebook::LibraryScreen::Exists() &&
               !huebook::LibraryScreen::Instance()->tabs().empty();
    }
    // Walks a slash-separated path down from the ad stage's node, one child per step:
    // "Fullscreen/Safe/Close" looks up "Fullscreen", then "Safe", then "Close". The result is null
    // when there is no stage or a step is missing; an empty path gives the stage itself.
    engine::Node* adNode(const char* path) {
        engine::Node* root = nullptr;
        for (auto* stage : app.engine().findComponents<huebook::HouseAdStage>())
            root = &stage->node();
        if (!root)
            return nullptr;
        engine::Node* node = root;
        std::string rest = path;
        while (node && !rest.empty()) {
            const auto slash = rest.find('/');
            // On the last step slash is npos, and substr then takes the whole remainder as the
            // child's name.
            node = node->findChild(rest.substr(0, slash));
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        return node;
    }
    // A node that does not exist counts as not shown, so a false answer does not tell a missing
    // node from a hidden one.
    bool shown(const char* path) {
        engine::Node* node = adNode(path);
        return node && node->isActiveInHierarchy();
    }
    bool adShowing() { return shown(names::kFullscreen); }
    // Empty when the node or its text is missing, which fails the comparisons in the tests instead
    // of crashing them.
    std::string countdown() {
        engine::Node* node = adNode("Fullscreen/Safe/Countdown");
        auto* text = node ? node->getComponent<engine::ui::TextGraphic>() : nullptr;
        return text ? text->text() : std::string();
    }
    // The banner's top edge in screen pixels from the bottom.
    float bannerTop() {
        engine::Node* banner = adNode("BannerLayer/Banner");
        if (!banner || !banner->isActiveInHierarchy())
            return -1.0f;
        auto* rect = banner->getComponent<UiRect>();
        // Local y is measured from the pivot, so the top edge lies at the height times (1 -
        // pivot.y): with a height of 100 and a pivot of 0.25 that is 75.
        return rect->localToScreen({0.0f, rect->size().y * (1.0f - rect->pivot().y)}).y;
    }
    // Every panel kept clear of the screen's edges ends above the banner.
    bool clearOfBanner() {
        const float band = huebook::SafeAreaAdjuster::bannerBand();
        // A band of zero fails at once; otherwise panels would pass with no banner there to keep
        // clear of.
        bool clear = band > 0.0f;
        for (auto* adjuster : app.engine().findComponents<huebook::SafeAreaAdjuster>()) {
            UiRect* rect = adjuster->rect();
            if (!rect || !adjuster->node().isActiveInHierarchy() || adjuster->_disableWithContain)
                continue;
            auto* canvas = rect->canvas();
            const float scale = canvas ? canvas->scaleFactor() : 1.0f;
            // offsetMin is in canvas units and the band in pixels, hence the scale. Half a pixel
            // is allowed for rounding: an offset of 60 at scale 2 ends at 120, which passes for a
            // band of 120.4 and fails for 121.
            if (rect->offsetMin().y * scale + 0.5f < band) {
                // ADD_FAILURE does not stop the loop, so one run names each panel that reaches
                // into the band.
                ADD_FAILURE() << adjuster->node().name() << " ends at "
                              << rect->offsetMin().y * scale;
                clear = false;
            }
        }
        return clear;
    }
    // Returns the match after `skip` earlier ones, or null if there are too few. The countdown
    // stands last in the condition so that just active pictures of the wanted kind use it up;
    // moved forward, it would count the others too.
    const UiRect* galleryItem(bool premium, int skip = 0) {
        for (auto* candidate : app.engine().findComponents<huebook::GalleryPictureItem>()) {
            if (candidate->entry() && candidate->entry()->premium == premium &&
                candidate->node().isActiveInHierarchy() && skip-- == 0)
                return candidate->node().getComponent<UiRect>();
        }
        return nullptr;
    }

    apptest::AppDriver app{std::string("ads-flow-") + GetParam()};
};

TEST_P(AdsFlowTest, FreePicturesBringAnInterstitialThatClosesOntoThePlayingPicture) {
    ASSERT_GT(bannerTop(), 0.0f) << "no banner on the menu";
    EXPECT_FLOAT_EQ(huebook::SafeAreaAdjuster::bannerBand(),
                    huebook::TesmarApp::Instance()->AdManager()->BannerPositionInPixels().y);
    EXPECT_TRUE(clearOfBanner()) << "the menu runs under the banner";
    play(shot("menu-banner"));

    bool interstitial = false;
    // The test does not fix which opening brings the ad, just that one of the first six does. Each
    // round looks the items up again and skips as many as were opened before, so round 2 takes the
    // third free picture.
    for (int opened = 0; opened < 6 && !interstitial; ++opened) {
        ASSERT_TRUE(frameUntil([&] { return onMenu(); }));
        play("wait-frames 30\n");
        const UiRect* item = galleryItem(false, opened);
        ASSERT_TRUE(item) << "no free picture left on the first screen";
        play(apptest::AppDriver::tap(apptest::AppDriver::centreOf(*item)));
        // Either outcome ends the wait. When the ad comes first, whether the picture plays is
        // checked after the ad is closed.
        ASSERT_TRUE(frameUntil([&] { return adShowing() || app.playing(); }))
            << "picture " << opened << " never opened";
        interstitial = adShowing();
        if (!interstitial) {
            EXPECT_TRUE(clearOfBanner()) << "the play screen runs under the banner";
            play("key back\nwait-seconds 3\n");
        }
    }
    ASSERT_TRUE(interstitial) << "six free pictures brought no interstitial";
    // Checked before more frames are played, since waiting first would use up the delay being
    // tested.
    EXPECT_FALSE(shown("Fullscreen/Safe/Close")) << "the close button waits a few seconds";
    play("wait-frames 10\n" + shot("interstitial"));
    // The back key is the ad's: it neither leaves the game nor asks to quit.
    const std::string under = huebook::ScreenManager::Instance()->CurrentScreenId();
    play("key back\nwait-frames 5\n");
    EXPECT_TRUE(adShowing()) << "the back key waits for the close button too";
    // The ad may have come up before or after the screen changed; the check applies when the play
    // screen was already underneath.
    if (under == "game") {
        EXPECT_EQ(huebook::ScreenManager::Instance()->CurrentScreenId(), "game");
    }
    for (auto* confirm : app.engine().findComponents<huebook::ConfirmExitPopup>())
        EXPECT_FALSE(confirm->node().isActiveInHierarchy()) << "the back key asked to quit";
    play("wait-seconds 3\n" + shot("interstitial-closable"));
    ASSERT_TRUE(shown("Fullscreen/Safe/Close"));
    play(std::string("tap ") + kClosePath + "\nwait-frames 10\n");
    EXPECT_FALSE(adShowing());
    ASSERT_TRUE(frameUntil([&] { return app.playing(); })) << "the picture does not play";
    EXPECT_TRUE(clearOfBanner()) << "the play screen runs under the banner";
    play("wait-frames 20\n" + shot("play-banner"));
}

TEST_P(AdsFlowTest, APremiumPictureUnlocksOnlyByARewardedAdWatchedToTheEnd) {
    // The first premium picture whose middle is in the open part of the gallery, scrolling
    // down to one as a player would.
    const float width = static_cast<float>(app.engine().screen().width);
    const float height = static_cast<float>(app.engine().screen().height);
    const UiRect* item = nullptr;
    // On a screen 2000 high the accepted middles lie between 500 and 1300, and a drag runs from
    // 600 to 1100. The drag is shorter than that window, so a row following the finger does not
    // jump across it.
    for (int drag = 0; drag < 30 && !item; ++drag) {
        for (auto* candidate : app.engine().findComponents<huebook::GalleryPictureItem>()) {
            const UiRect* rect = candidate->node().getComponent<UiRect>();
            // An item without a rect gets 0, which falls outside the window, so `item` is never
            // set to null by a match.
            const float y = rect ? apptest::AppDriver::centreOf(*rect).y : 0.0f;
            if (candidate->entry() && candidate->entry()->premium &&
                candidate->node().isActiveInHierarchy() && y > height * 0.25f &&
                y < height * 0.65f) {
                item = rect;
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
    const int coins = huebook::CurrencyManager::Instance()->GetAmount(huebook::currency::kCoins);
    play(apptest::AppDriver::tap(apptest::AppDriver::centreOf(*item)));
    auto* popup = huebook::SelectLevelPopup::Instance();
    ASSERT_TRUE(frameUntil([&] { return popup && popup->isOpen() && !popup->IsLoading(); }));
    const std::string premium = popup->levelData()->Id();
    ASSERT_TRUE(popup->watchAdButton->node().isActiveInHierarchy());
    // The button can be visible before it can be pressed. The later rounds wait in the same way
    // before tapping it again.
    ASSERT_TRUE(frameUntil([&] { return popup->watchAdButton->isInteractable(); }))
        << "the rewarded ad never loaded";
    EXPECT_EQ(popup->watchAdText->text(), huebook::SelectLevelPopup::kWatchAdLabel);
    play("wait-frames 20\n" + shot("premium-popup"));

    // Closed early with the back key: no reward, the popup still asks.
    play(std::string("tap ") + kWatchAdPath + "\nwait-seconds 2\n" + shot("rewarded"));
    ASSERT_TRUE(adShowing());
    EXPECT_TRUE(shown("Fullscreen/Safe/Close")) << "a rewarded ad can be closed at any time";
    // rfind with position 0 tests for a prefix: "Reward in 9" gives 0, while an empty text gives
    // npos and fails.
    EXPECT_EQ(countdown().rfind("Reward in ", 0), 0u) << countdown();
    play("key back\nwait-frames 10\n");
    EXPECT_FALSE(adShowing());
    EXPECT_TRUE(popup->isOpen()) << "the back key closed the popup under the ad as well";
    EXPECT_FALSE(app.playing());
    EXPECT_FALSE(popup->levelData()->LevelSaveData()->isUnlocked);

    // Closed early with its close button: the same.
    ASSERT_TRUE(frameUntil([&] { return popup->watchAdButton->isInteractable(); }));
    play(std::string("tap ") + kWatchAdPath + "\nwait-seconds 5\n");
    ASSERT_TRUE(adShowing());
    play(std::string("tap ") + kClosePath + "\nwait-frames 10\n");
    EXPECT_TRUE(popup->isOpen());
    EXPECT_FALSE(popup->levelData()->LevelSaveData()->isUnlocked);

    // Watched to the end: the picture opens, for no coins.
    ASSERT_TRUE(frameUntil([&] { return popup->watchAdButton->isInteractable(); }));
    // The wait outlasts the ad, which stays up with its earned text until the close button is
    // tapped.
    play(std::string("tap ") + kWatchAdPath + "\nwait-seconds 16\n" + shot("rewarded-earned"));
    EXPECT_EQ(countdown(), "Reward earned!");
    play(std::string("tap ") + kClosePath + "\nwait-frames 10\n");
    ASSERT_TRUE(frameUntil([&] { return app.playing(); })) << "the reward opened nothing";
    EXPECT_EQ(GameManager::Instance()->ActiveLevelData()->Id(), premium);
    EXPECT_EQ(huebook::CurrencyManager::Instance()->GetAmount(huebook::currency::kCoins), coins);
}

// The generator makes the device the end of each test's name. gtest needs these names to be unique
// and made of letters, digits and underscores, which a new device name must respect.
INSTANTIATE_TEST_SUITE_P(Devices, AdsFlowTest, ::testing::Values("phone", "notch"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
