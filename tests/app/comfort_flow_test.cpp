// The library search and the comfort options end to end on the real game from
// a fresh data folder: the player types in the search field and sees the
// shipped pictures whose titles or tags match, and nothing (with a note) for a
// word that matches none; switches two options in the settings popup; and,
// after a restart, opens a picture and finds them in force. With
// HUEBOOK_SCREENSHOTS set to a folder it saves each stage there.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "app_driver.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_rect.h"
#include "game/accessibility_options.h"
#include "menus/main/gallery_scroller.h"
#include "menus/main/library_screen.h"
#include "menus/main/main_screen.h"
#include "menus/rewards/daily_reward_popup.h"
#include "model/catalogue.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "screens/screen_manager.h"

namespace {

using engine::ui::UiRect;
using engine::ui::Vec2;

class ComfortFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        start({"huebook"});
    }
    template <std::size_t N>
    void start(const char* const (&args)[N]) {
        ASSERT_TRUE(app.start("phone", args, [](engine::Engine& engine) {
            using namespace std::chrono;
            engine.clock().setLocalOffset(seconds{0});
            engine.clock().setUtcNow(sys_days{year{2026} / December / 23} + hours{12});
        }));
    }
    void play(const std::string& script) { ASSERT_EQ(app.play(script), ""); }
    static std::string shot(const std::string& stage) {
        return apptest::AppDriver::shot("comfort-" + stage);
    }
    bool onMenu() {
        return app.engine().findComponent<huebook::MainScreen>() &&
               huebook::ScreenManager::Exists() &&
               huebook::ScreenManager::Instance()->CurrentScreenId() == "main" &&
               huebook::LibraryScreen::Exists() &&
               !huebook::LibraryScreen::Instance()->tabs().empty();
    }
    std::set<std::string> shownNames() {
        std::set<std::string> names;
        for (const auto& entry : huebook::LibraryScreen::Instance()->galleryScroller->levelDatas())
            names.insert(entry->name);
        return names;
    }
    std::string tapField() {
        auto* field = huebook::LibraryScreen::Instance()->searchField;
        return apptest::AppDriver::tap(
            apptest::AppDriver::centreOf(*field->node().getComponent<UiRect>()));
    }

    apptest::AppDriver app{"comfort-flow"};
};

TEST_F(ComfortFlowTest, SearchFindsShippedPicturesAndTheOptionsHoldAfterARestart) {
    ASSERT_TRUE(app.frameUntil([&] { return onMenu(); })) << "the menu never opened";
    play("wait-seconds 2\ntap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n");

    // A word of two titles, typed with a slip; then one that names nothing.
    play(tapField() + "wait-frames 2\ntype tigre\nwait-frames 20\n" + shot("search-results"));
    EXPECT_EQ(shownNames(), (std::set<std::string>{"le_mie_tigri_preferite_a_01",
                                                   "tigre03_architetto_franc_01"}));
    play(
        "key backspace\nkey backspace\nkey backspace\nkey backspace\nkey backspace\n"
        "type dessert\nwait-frames 20\n");
    EXPECT_TRUE(shownNames().contains("gelato_all_39_italiana_a_01")) << "found by its tag";
    play("type ship\nwait-frames 20\n" + shot("search-none"));  // "dessertship"
    EXPECT_TRUE(shownNames().empty());
    EXPECT_TRUE(huebook::LibraryScreen::Instance()->emptyState->isActiveInHierarchy());

    // Two options switched in the settings popup.
    play(
        "key enter\ntap @MainScreen/Screen/Content/SubScreens/LibraryScreen/TopBar/Settings\n"
        "wait-frames 40\n"
        "tap \"@MenuPopupSettings/Card/Body/Colour-blind patterns/Toggle\"\n"
        "tap \"@MenuPopupSettings/Card/Body/Left-handed boosters/Toggle\"\nwait-frames 10\n" +
        shot("settings") + "tap @MenuPopupSettings/Card/Buttons/Done\nwait-frames 20\n");

    // The next start plays a picture with both in force.
    app.stop();
    start({"huebook", "--picture", "geranium_ganson"});
    ASSERT_TRUE(app.frameUntil([&] { return app.playing(); })) << "the picture never opened";
    play("wait-frames 10\n" + shot("play-after-restart"));
    const huebook::AccessibilityOptions options = huebook::accessibility::current();
    EXPECT_TRUE(options.colourBlindAid);
    EXPECT_TRUE(options.leftHanded);
    EXPECT_FALSE(options.largerNumbers || options.highContrast || options.reducedMotion);
    huebook::GameScreen* game = huebook::GameScreen::Instance();
    ASSERT_TRUE(game && game->findButton && game->paintButton);
    EXPECT_LT(apptest::AppDriver::centreOf(*game->paintButton).x, 540.0f)
        << "the boosters are at the left";
    ASSERT_FALSE(game->colorList->colorListItems.empty());
    EXPECT_TRUE(game->colorList->colorListItems.front()->patternImage->node().isActiveInHierarchy())
        << "the swatches carry their patterns";
}

}  // namespace
