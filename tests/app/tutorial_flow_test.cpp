// The play screen's lessons as a new player meets them: one per picture
// started, across real restarts of the game, with the bomb and the paint free
// the first time.
#include <gtest/gtest.h>

#include <string>

#include "app_driver.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/ui_rect.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "play/tutorial_manager.h"

namespace {

using engine::ui::UiRect;
using huebook::GameScreen;
using huebook::Region;
using huebook::TutorialManager;
using Running = huebook::TutorialPort::Running;

constexpr const char* kPicture = "geranium_ganson";

class TutorialFlowTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        app.lessonsSeen = false;
        startOnPicture();
    }
    void startOnPicture() {
        const char* args[] = {"huebook", "--picture", kPicture};
        ASSERT_TRUE(app.start(GetParam(), args));
        ASSERT_TRUE(app.frameUntil([&] { return app.playing(); })) << "the picture never opened";
        play("wait-frames 40\n");
    }
    void restart() {
        app.stop();
        startOnPicture();
    }
    void play(const std::string& script) { ASSERT_EQ(app.play(script), ""); }
    std::string shot(const std::string& stage) {
        return apptest::AppDriver::shot(std::string("tutorial-") + GetParam() + "-" + stage);
    }
    GameScreen& screen() { return *GameScreen::Instance(); }
    TutorialManager& lessons() { return *TutorialManager::Instance(); }
    int amount(const char* currency) {
        return huebook::CurrencyManager::Instance()->GetAmount(currency);
    }
    const Region& uncolouredRegion() {
        for (const Region* region : huebook::GameManager::Instance()
                                        ->ActiveLevelData()
                                        ->LevelFileData()
                                        ->PictureData.AllRegions)
            if (!region->IsColored && region->NumberSize >= 6)
                return *region;
        return *huebook::GameManager::Instance()
                    ->ActiveLevelData()
                    ->LevelFileData()
                    ->PictureData.AllRegions.front();
    }
    static std::string tap(const UiRect& rect) {
        return apptest::AppDriver::tap(apptest::AppDriver::centreOf(rect));
    }

    apptest::AppDriver app{"tutorial-flow"};
};

TEST_P(TutorialFlowTest, EachPictureStartedTeachesTheNextAidAndTheBoostersAreFreeOnce) {
    // The first picture: no colour selected, a tap on any colour ends the lesson.
    ASSERT_EQ(lessons().currentTutorial(), Running::Find);
    ASSERT_NE(screen().node().findChild("TutorialMask"), nullptr);
    play(shot("pick-a-colour"));
    screen().colorList->scrollIntoView(1);
    app.engine().step(30);
    play(tap(*screen().colorList->item(1)->node().getComponent<UiRect>()) + "wait-frames 20\n");
    EXPECT_EQ(lessons().currentTutorial(), Running::None);
    EXPECT_EQ(screen().node().findChild("TutorialMask"), nullptr);

    // The next start: the bomb arms without owning any and without the store;
    // pressed again it disarms, so the picture stays unbegun for the next start.
    restart();
    ASSERT_EQ(lessons().currentTutorial(), Running::Bomb);
    huebook::CurrencyManager::Instance()->Give("bombs", -amount("bombs"));
    play(shot("bomb") + tap(*screen().bombButton) + "wait-frames 10\n" + shot("bomb-armed"));
    ASSERT_TRUE(screen().HaveBoosterBomb());
    EXPECT_EQ(screen().node().findChild("TutorialMask"), nullptr);
    play(tap(*screen().bombButton) + "wait-frames 10\n");
    EXPECT_FALSE(screen().HaveBoosterBomb());
    EXPECT_EQ(amount("bombs"), 0);

    // The third: the paint, armed and fired without owning any; then no lesson is left.
    restart();
    ASSERT_EQ(lessons().currentTutorial(), Running::Paint);
    huebook::CurrencyManager::Instance()->Give("paints", -amount("paints"));
    play(shot("paint") + tap(*screen().paintButton) + "wait-frames 10\n" + shot("paint-armed"));
    ASSERT_TRUE(screen().HaveBoosterPaint());
    play(apptest::AppDriver::tap(app.numberOf(uncolouredRegion())) + "wait-seconds 4\n");
    EXPECT_EQ(amount("paints"), 0);
    EXPECT_EQ(lessons().currentTutorial(), Running::None);

    app.stop();
    ASSERT_TRUE(app.start(GetParam(), std::span<const char* const>{}));
    EXPECT_FALSE(lessons().CheckTutorial());
    EXPECT_EQ(lessons().tutorialStates, (std::array<std::int32_t, 3>{1, 1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Devices, TutorialFlowTest, ::testing::Values("phone"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
