/*
 * Drives a ColorList through an engine stepped by hand, over a game session whose pictures are
 * built in memory. A typical palette test starts a level, may colour regions through GameManager,
 * and then calls Setup, which builds the row from the active level; the order matters. Colouring a
 * region does not tell the palette, so a test calls CheckCompleted itself when the palette should
 * react. Results come back through the swatches' nodes and three recordings: selection events,
 * blocker calls with their clock time, and tracking reports. The tests at the end set up a single
 * swatch with no level at all.
 */
#include "play/color_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "game/game_ports.h"
#include "model/level_data.h"
#include "model/load_manager.h"
#include "picture_image_fixture.h"
#include "screens/ui_theme.h"
#include "tests/support/silent_tracking.h"

namespace playtest {
namespace {

using engine::gfx::Rgba8;
using huebook::Color32;
using huebook::ColorList;
using huebook::ColorListItem;

// The play screen as the palette sees it: the blocker's calls, with their time.
class FakePlayScreen : public huebook::PlayScreenPort {
public:
    // One ShowWait call. The time is the engine's clock in seconds, so tests can measure the gap
    // between two calls.
    struct Wait {
        bool show;
        bool soiled;
        double at;
    };
    explicit FakePlayScreen(engine::Engine& engine) : engine_(engine) {}
    void activateRoot() override {}
    void ColorRegion(huebook::Region& region) override { region.IsColored = true; }
    void ShowWait(bool show, bool soiled) override {
        waits.push_back({show, soiled, engine_.clock().time()});
    }
    // Stays false even when a test finishes every colour, so the session is not told by this port
    // that the picture is done.
    bool isCurrentPictureComplete() override { return false; }
    void OnSaveThumbnailToDevice() override {}
    void ReleaseRenderTexture() override {}
    void hideBombButton() override {}
    void hidePaintButton() override {}
    void setBombHintNotification(bool) override {}
    void setPaintHintNotification(bool) override {}

    std::vector<Wait> waits;

private:
    engine::Engine& engine_;
};

// Tracking that only counts the palette's report.
class ChoiceTracking : public uitest::SilentTracking {
public:
    void LogEventFirstChoseNumber(const std::string& name) override { chosen.push_back(name); }

    std::vector<std::string> chosen;
};

// Also the screen width set in SetUp. The two must stay equal, or pointer positions and row
// positions could no longer be compared directly.
constexpr float kWidth = 1080.0f;

// A palette bar across the bottom of a 1080 x 1920 screen (one reference pixel
// per screen pixel), over a game session whose pictures the tests make.
class ColorListTest : public uitest::UiGlTest {
protected:
    void SetUp() override {
        UiGlTest::SetUp();
        if (HasFatalFailure())
            return;
        // The process id keeps test processes running side by side out of each other's saves. Ids
        // are reused, so a folder left by an earlier run is removed first.
        folder_ = std::filesystem::temp_directory_path() /
                  ("huebook-color-list-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        engine.reset();
        engine = std::make_unique<engine::Engine>(
            engine::EngineDesc{.dataFolder = folder_, .assetsFolder = HUEBOOK_TEST_ASSETS});
        engine->setScreen({1080, 1920});
        // Made only after the engine has been replaced, because it keeps a reference to the engine
        // it is given.
        play_ = std::make_unique<FakePlayScreen>(*engine);
        // Both ports are filled before the managers and the palette are created, so a lookup
        // during their start-up already finds the fakes.
        huebook::PortSlot<huebook::PlayScreenPort>::set(play_.get());
        huebook::PortSlot<huebook::TrackingPort>::set(&tracking_);
        engine->buildDeferred(engine->sceneRoot(), [](engine::Node& root) {
            root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
            root.createChild("LoadManager").addComponent<huebook::LoadManager>();
            root.createChild("GameEventManager").addComponent<huebook::GameEventManager>();
            root.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>();
            root.createChild("GameManager").addComponent<huebook::GameManager>();
        });
        engine::Node& ui = engine->createNode("ui");
        ui.addComponent<engine::ui::Canvas>(
            engine::ui::CanvasDesc{.referenceSize = {kWidth, 1920.0f}});
        engine->createNode("router").addComponent<engine::ui::PointerRouter>();
        engine::Node& bar = ui.createChild("PaletteBar");
        auto& rect = bar.addComponent<engine::ui::UiRect>();
        rect.setAnchors({0, 0}, {1, 0});
        rect.setPivot({0.5f, 0.0f});
        rect.setSizeDelta({0, huebook::theme::kPaletteHeight});
        list = &ColorList::create(bar);
        // Subscribed before any Setup, so that a selection made by Setup itself is recorded too.
        list->OnColorSelected.add([this](std::int32_t index) { selected.push_back(index); });
        list->Initialize();
        engine->step();
    }
    void TearDown() override {
        // The slots hold plain pointers to this fixture's members, so they are emptied before
        // those members are destroyed.
        huebook::PortSlot<huebook::PlayScreenPort>::clear(play_.get());
        huebook::PortSlot<huebook::TrackingPort>::clear(&tracking_);
        UiGlTest::TearDown();
        std::filesystem::remove_all(folder_);
    }

    // A picture with one colour per entry and that many regions of it, started.
    void startLevel(const std::vector<std::pair<Color32, int>>& colours) {
        // Regions are laid out left to right, 10 wide at a step of 12, so they never touch. With
        // two red regions and one green, red spans x 2 to 12 and 14 to 24, and green 26 to 36.
        huebook::PictureData picture;
        picture.Height = 64;
        int x = 2;
        for (const auto& [colour, regions] : colours) {
            huebook::ColorData made;
            made.Color = colour;
            for (int r = 0; r < regions; ++r, x += 12)
                made.Regions.push_back(rectangleRegion({x, 2, x + 10, 30}));
            picture.ColorDatas.push_back(std::move(made));
        }
        // The index is derived from the regions, so it is built once they are all in place and
        // before the picture is moved into the level.
        picture.indexRegions();
        level = std::make_shared<huebook::LevelData>(huebook::LevelIdentityText{"p", "p\np"});
        auto file = std::make_unique<huebook::LevelFileData>();
        file->PictureData = std::move(picture);
        level->setLevelFileData(std::move(file));
        game().StartLevel(level, false);
        // A failure here, as in finish, ends only the helper; the calling test carries on.
        ASSERT_EQ(game().ActiveLevelData(), level);
    }
    // Colours every region of a colour through the session's rule.
    void finish(int colorIndex) {
        // Goes through the level because startLevel moved the picture into it. An index with no
        // colour throws instead of reading past the end.
        auto& colour = level->LevelFileData()->PictureData.ColorDatas.at(std::size_t(colorIndex));
        for (huebook::Region& region : colour.Regions) {
            bool completed = false, hint = false, coins = false;
            ASSERT_TRUE(game().TryColorRegion(&region, colorIndex, completed, hint, coins));
        }
    }
    // The input frame is closed after the step, so the step still sees pointer events queued
    // before the call.
    void frames(int n, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            engine->step(1, seconds);
            engine->input().endFrame();
        }
    }
    // Press and release fall in separate frames, so the press is handled before the release
    // arrives.
    void tap(engine::ui::Vec2 at) {
        engine->input().pointerDown(1, at.x, at.y);
        frames(1);
        engine->input().pointerUp(1, at.x, at.y);
        frames(1);
    }
    // Read this just before use: the position changes when the row scrolls or the swatch flies.
    engine::ui::Vec2 screenOf(int colorIndex) {
        return list->item(colorIndex)->ColorDisplay()->screenPosition();
    }
    bool shown(int colorIndex) { return list->item(colorIndex)->node().isActiveSelf(); }
    // Needs both the selection mark and the progress ring, so a false result means that at least
    // one of them is off.
    bool isSelected(int colorIndex) {
        ColorListItem* item = list->item(colorIndex);
        return item->selectedObj->isActiveSelf() && item->progressObj->isActiveSelf();
    }
    huebook::GameManager& game() { return *huebook::GameManager::Instance(); }

    std::filesystem::path folder_;
    std::unique_ptr<FakePlayScreen> play_;
    ChoiceTracking tracking_;
    ColorList* list = nullptr;
    std::shared_ptr<huebook::LevelData> level;
    std::vector<std::int32_t> selected;
};

constexpr Color32 kRed{200, 40, 40, 255}, kGreen{40, 160, 60, 255}, kPale{240, 240, 240, 255},
    kBlue{40, 60, 200, 255};

TEST_F(ColorListTest, ResumedLevelOpensWithFinishedColoursHiddenAndTheFirstUnfinishedSelected) {
    startLevel({{kRed, 1}, {kGreen, 2}, {kPale, 1}, {kBlue, 1}});
    finish(0);
    finish(1);
    list->Setup(0);

    ASSERT_EQ(list->colorListItems.size(), 4u);
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(2));
    EXPECT_TRUE(shown(3));
    EXPECT_EQ(list->SelectedColorIndex, 2);
    EXPECT_TRUE(isSelected(2));
    EXPECT_TRUE(list->item(2)->Hover()->isActiveSelf());
    EXPECT_FALSE(isSelected(3));
    // Setup moved the selection from 0 to 2 and raised the event once. When colour 0 is itself
    // unfinished, Setup selects it without an event, as the next test expects.
    EXPECT_EQ(selected, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(tracking_.chosen, (std::vector<std::string>{"p"}));
    // Names count from one and follow the colour's index, so hiding the first two swatches does
    // not renumber the third.
    EXPECT_EQ(list->item(2)->node().name(), "Item3");
    // The two left are side by side, one pitch apart, centred on the bar: no gap.
    const float left = *list->itemViewportX(2), right = *list->itemViewportX(3);
    EXPECT_FLOAT_EQ(right - left, huebook::theme::kSwatchPitch);
    EXPECT_FLOAT_EQ((left + right) * 0.5f, kWidth * 0.5f);
}

TEST_F(ColorListTest, TappingAnotherSwatchSelectsItAndTappingItAgainRaisesNothing) {
    startLevel({{kRed, 1}, {kGreen, 1}, {kBlue, 1}});
    list->Setup(0);
    frames(1);
    ASSERT_TRUE(selected.empty());
    EXPECT_TRUE(isSelected(0));

    tap(screenOf(1));
    EXPECT_EQ(selected, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(list->SelectedColorIndex, 1);
    EXPECT_TRUE(isSelected(1));
    EXPECT_FALSE(isSelected(0));
    EXPECT_TRUE(list->item(1)->Hover()->isActiveSelf());
    EXPECT_FALSE(list->item(0)->Hover()->isActiveSelf());

    tap(screenOf(1));
    EXPECT_EQ(selected, (std::vector<std::int32_t>{1}));
    // One report in total over Setup and both taps.
    EXPECT_EQ(tracking_.chosen.size(), 1u);
}

TEST_F(ColorListTest, TapOnAColourThatTurnsOutFinishedHidesItAndKeepsTheSelection) {
    startLevel({{kRed, 1}, {kGreen, 1}, {kBlue, 1}});
    list->Setup(0);
    finish(2);  // coloured without the palette hearing of it
    // Called directly instead of through a tap, so what is tested is the palette's own check for a
    // finished colour.
    list->OnColorListItemClicked(2, 2);
    EXPECT_FALSE(shown(2));
    EXPECT_EQ(list->SelectedColorIndex, 0);
    EXPECT_TRUE(selected.empty());
}

TEST_F(ColorListTest, TapOnAnIndexOutsideThePaletteIsIgnored) {
    startLevel({{kRed, 1}, {kGreen, 1}});
    list->Setup(0);
    // With two colours the valid indices are 0 and 1, so these calls miss the range on either
    // side.
    list->OnColorListItemClicked(-1, {});
    list->OnColorListItemClicked(7, {});
    EXPECT_EQ(list->SelectedColorIndex, 0);
    EXPECT_TRUE(selected.empty());
}

TEST_F(ColorListTest, FinishingByNormalColouringFliesTheSwatchAwayBehindATransparentBlocker) {
    startLevel({{kRed, 2}, {kGreen, 1}, {kBlue, 1}});
    list->Setup(0);
    finish(0);
    // Drops whatever was recorded so far, so the counts below cover the flight alone.
    play_->waits.clear();
    engine::ui::UiRect* display = list->item(0)->ColorDisplay();
    // Taken before the flight starts, since the flight moves this very rect. The swatch is hidden
    // afterwards and not destroyed, so the pointer stays usable to the end.
    const engine::ui::Vec2 rest = display->localPosition();

    list->CheckCompleted(0, false, false);
    // No frame has been stepped yet, so the blocker has to go up within CheckCompleted, before
    // another tap could get in.
    ASSERT_EQ(play_->waits.size(), 1u);
    EXPECT_TRUE(play_->waits[0].show);
    EXPECT_FALSE(play_->waits[0].soiled);
    EXPECT_FALSE(isSelected(0));
    EXPECT_TRUE(list->item(0)->completedObj->isActiveSelf());
    EXPECT_FALSE(list->item(0)->numberText->node().isActiveSelf());

    // Halfway through, the display is well on its way up and half its size.
    frames(10);
    EXPECT_TRUE(shown(0));
    EXPECT_GT(display->localPosition().y, rest.y + 100.0f);
    EXPECT_LT(display->scale().x, 0.7f);

    // Negative means not hidden yet, so only the first hidden frame is recorded. The loop ends
    // when the blocker's second call arrives, or after 60 frames if it does not.
    double vanished = -1.0;
    for (int i = 0; i < 60 && play_->waits.size() < 2; ++i) {
        frames(1);
        if (vanished < 0.0 && !shown(0))
            vanished = engine->clock().time();
    }
    ASSERT_GT(vanished, 0.0);
    // Times are seen only at frame ends, hence a tolerance of one and a half frames (0.025 s). The
    // flight takes 0.35 s and the blocker drops 0.1 s later, 0.45 s after the start.
    EXPECT_NEAR(vanished - play_->waits[0].at, 0.35, 1.5 / 60.0);
    ASSERT_EQ(play_->waits.size(), 2u);
    EXPECT_FALSE(play_->waits[1].show);
    EXPECT_NEAR(play_->waits[1].at - vanished, 0.1, 1.5 / 60.0);
    // Position and scale are back at their resting values while the swatch is hidden, so it can be
    // reused without a trace of the flight.
    EXPECT_EQ(display->localPosition(), rest);
    EXPECT_FLOAT_EQ(display->scale().x, 1.0f);
    // The selection stays on the finished colour until the player picks another.
    EXPECT_EQ(list->SelectedColorIndex, 0);
    EXPECT_TRUE(selected.empty());
}

TEST_F(ColorListTest, ForcedRemovalHidesTheSwatchAtOnceAndDropsTheBlocker) {
    startLevel({{kRed, 1}, {kGreen, 1}});
    list->Setup(0);
    finish(1);
    play_->waits.clear();
    // The second argument forces the removal. The single blocker call is a drop: with no flight to
    // protect, the blocker is not raised at all.
    list->CheckCompleted(1, true, false);
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(list->flightCount(), 0);
    ASSERT_EQ(play_->waits.size(), 1u);
    EXPECT_FALSE(play_->waits[0].show);
}

TEST_F(ColorListTest, ClearDuringAFlightEndsItAndDropsTheBlocker) {
    startLevel({{kRed, 1}, {kGreen, 1}});
    list->Setup(0);
    finish(0);
    list->CheckCompleted(0, false, false);
    // Five frames are about 0.08 s, well inside the 0.35 s flight, so Clear meets a swatch that is
    // moving and shrinking.
    frames(5);
    play_->waits.clear();
    list->Clear();
    EXPECT_EQ(list->flightCount(), 0);
    EXPECT_TRUE(list->colorListItems.empty());
    ASSERT_EQ(play_->waits.size(), 1u);
    EXPECT_FALSE(play_->waits[0].show);
    // The pooled swatches come back whole for the next picture.
    startLevel({{kRed, 1}, {kGreen, 1}});
    list->Setup(0);
    // Half a second is longer than the flight and the blocker's delay together (0.45 s), so
    // anything left running from the ended flight would have hidden or shrunk a swatch by now.
    frames(30);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(shown(i));
        EXPECT_FLOAT_EQ(list->item(i)->ColorDisplay()->scale().x, 1.0f);
    }
}

TEST_F(ColorListTest, ProgressRingSweepsToTheShareDoneInAQuarterSecond) {
    startLevel({{kRed, 4}, {kGreen, 1}});
    list->Setup(0);
    // A third of a second, longer than the ring's sweep, so the ring is at rest on 0 before the
    // measurement starts.
    frames(20);
    ColorListItem* item = list->item(0);
    ASSERT_FLOAT_EQ(item->progressFill(), 0.0f);
    auto& regions = level->LevelFileData()->PictureData.ColorDatas[0].Regions;
    for (int i = 0; i < 3; ++i) {
        bool completed = false, hint = false, coins = false;
        ASSERT_TRUE(game().TryColorRegion(&regions[std::size_t(i)], 0, completed, hint, coins));
    }
    list->CheckCompleted(0, false, false);
    frames(2, 0.05);
    // The target is 3 of 4 regions, 0.75. Two steps of 0.05 s are 0.4 of the 0.25 s sweep, and as
    // the sweep is linear the ring stands at 0.4 * 0.75 = 0.3.
    EXPECT_NEAR(item->progressFill(), 0.4f * 0.75f, 1e-4f);
    frames(4, 0.05);
    // Now 0.3 s in, past the end of the sweep: the ring stops on the target and does not
    // overshoot. One region is left, so the swatch stays.
    EXPECT_FLOAT_EQ(item->progressFill(), 0.75f);
    EXPECT_TRUE(shown(0));
}

TEST_F(ColorListTest, WithoutAnActiveLevelTheRowStaysEmptyAndEveryColourCountsAsPresent) {
    list->Setup(0);
    EXPECT_TRUE(list->colorListItems.empty());
    EXPECT_TRUE(list->CheckColorExist(0));
    list->CheckCompleted(0, false, false);
    // CheckCompleted does nothing without a level, so the blocker is neither raised nor dropped.
    EXPECT_TRUE(play_->waits.empty());
    EXPECT_TRUE(selected.empty());
}

TEST_F(ColorListTest, UnselectingLeavesNoSelectionMarkAndPointsAtTheLastColour) {
    startLevel({{kRed, 1}, {kGreen, 1}, {kBlue, 1}});
    list->Setup(0);
    list->UnselectColor();
    // The index is still that of a real colour, the last of three, so SelectedColorIndex alone
    // does not show that nothing is selected.
    EXPECT_EQ(list->SelectedColorIndex, 2);
    EXPECT_FALSE(isSelected(0));
    EXPECT_FALSE(list->item(0)->Hover()->isActiveSelf());
}

TEST_F(ColorListTest, LongRowScrollsUnderAFingerAndBringsTheSelectionIntoView) {
    std::vector<std::pair<Color32, int>> colours(12, {kBlue, 1});
    startLevel(colours);
    list->Setup(0);
    frames(1);
    const float max = list->maxScrollPosition();
    // If the row fitted on the bar there would be nothing to scroll, and the rest of the test
    // would prove nothing.
    ASSERT_GT(max, 0.0f);
    EXPECT_FLOAT_EQ(list->scrollPosition(), 0.0f);

    // A slow drag of 300 pixels to the left moves the row by as much; the tap it
    // began on selects nothing.
    const engine::ui::Vec2 from = screenOf(3);
    // Repeated pointerDown calls with the same id act as moves. The first pass presses at the
    // start point, and the ten that follow move 30 pixels each, 300 in all.
    for (int step = 0; step <= 10; ++step) {
        engine->input().pointerDown(1, from.x - 30.0f * float(step), from.y);
        frames(1);
    }
    EXPECT_NEAR(list->scrollPosition(), 300.0f, 0.5f);
    // Released where the drag ended, so the release adds no movement. The second of frames after
    // it leaves time for a late selection to show up.
    engine->input().pointerUp(1, from.x - 300.0f, from.y);
    frames(60);
    EXPECT_TRUE(selected.empty());

    list->OnColorListItemClicked(11, 11);
    frames(30);
    // The last swatch can only be brought into view by scrolling to the very end, so the position
    // must equal the maximum. Its centre plus half a pitch is its right edge, which must lie on
    // the bar.
    EXPECT_FLOAT_EQ(list->scrollPosition(), max);
    EXPECT_LE(*list->itemViewportX(11) + huebook::theme::kSwatchPitch * 0.5f, kWidth);
}

// --- The swatch's colours -----------------------------------------------------------

struct SwatchCase {
    Color32 colour;
    Rgba8 number;
    Rgba8 frame;
};
// The casts print the channels as numbers; 8-bit values would go to the stream as characters.
void PrintTo(const SwatchCase& c, std::ostream* os) {
    *os << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
}

class ColorListItemTest : public uitest::UiGlTest,
                          public ::testing::WithParamInterface<SwatchCase> {};

// Number dark or light, whichever contrasts more; frame -0.2 above brightness 0.5, else +0.35.
TEST_P(ColorListItemTest, SetupPicksTheNumberByContrastAndTheFrameByBrightness) {
    const SwatchCase& c = GetParam();
    engine::Node& node = canvas->node().createChild("item");
    huebook::buildColorListItem(node);
    ColorListItem& item = *node.getComponent<ColorListItem>();
    item.Setup(c.colour, 7);
    EXPECT_EQ(item.numberText->text(), "7");
    EXPECT_EQ(item.numberText->color(), c.number);
    EXPECT_EQ(item.selectedImage->color(), c.frame);
    EXPECT_EQ(item.colorImage->color(), (Rgba8{c.colour.r, c.colour.g, c.colour.b, 255}));
    EXPECT_EQ(item.progressImage->color(), (Rgba8{c.colour.r, c.colour.g, c.colour.b, 255}));
    EXPECT_FALSE(item.selectedObj->isActiveSelf());
    EXPECT_FALSE(item.completedObj->isActiveSelf());
    EXPECT_FALSE(item.Hover()->isActiveSelf());
}

constexpr Rgba8 kLightNumber{255, 255, 255, 255}, kDarkNumber{0, 0, 0, 255};
// The shifts are 51 and 89 in 8-bit steps, so 191 gives 140, and 200 + 89 stops at 255. Grey 128
// sits just above the threshold (0.502) and is darkened. In 200, 100, 50 the largest channel is
// 0.78, yet the frame is lightened, so brightness is not the largest channel; the same case pairs
// a dark number with a lighter frame, so the two choices are independent.
INSTANTIATE_TEST_SUITE_P(
    Table, ColorListItemTest,
    ::testing::Values(SwatchCase{{240, 240, 240, 255}, kDarkNumber, {189, 189, 189, 255}},
                      SwatchCase{{230, 200, 150, 255}, kDarkNumber, {179, 149, 99, 255}},
                      SwatchCase{{191, 191, 191, 255}, kDarkNumber, {140, 140, 140, 255}},
                      SwatchCase{{128, 128, 128, 255}, kDarkNumber, {77, 77, 77, 255}},
                      SwatchCase{{200, 100, 50, 255}, kDarkNumber, {255, 189, 139, 255}},
                      SwatchCase{{60, 90, 200, 255}, kLightNumber, {149, 179, 255, 255}},
                      SwatchCase{{30, 30, 30, 255}, kLightNumber, {119, 119, 119, 255}}));

using ColorListItemAloneTest = uitest::UiGlTest;

TEST_F(ColorListItemAloneTest, ProgressOfAHiddenSwatchIsShownAtOnce) {
    engine::Node& node = canvas->node().createChild("item");
    huebook::buildColorListItem(node);
    ColorListItem& item = *node.getComponent<ColorListItem>();
    item.Setup({10, 20, 30, 255}, 1);
    node.setActive(false);
    // The argument is the share still to do, so 0.25 fills the ring to 0.75. No frame is stepped
    // before the check, so the fill has to be set within the call and not by a sweep.
    item.ShowProgress(0.25f);
    EXPECT_FLOAT_EQ(item.progressFill(), 0.75f);
}

}  // namespace
}  // namespace playtest
