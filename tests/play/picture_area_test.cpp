/*
 * Checks how a picture is fitted, zoomed, tapped and numbered inside a small view, with a real
 * engine, game manager and level behind it. The fixture builds the scene, starts a six-region
 * level and attaches the tap rule, so a tap travels from screen point to picture pixel to region
 * to model. Tables cover the pixel conversion, the search around a missed tap and the size of that
 * search window. The remaining tests follow zoom animations and the number threshold that depends
 * on the zoom. Since the game manager and the shared image sets are reached statically, set-up and
 * tear-down order matters.
 */
#include "play/picture_area.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/gfx/material.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "model/level_data.h"
#include "model/load_manager.h"
#include "picture_image_fixture.h"
#include "play/color_numbers.h"
#include "play/picture_scroll_area.h"
#include "play/picture_tap_rule.h"

namespace playtest {
namespace {

using engine::ui::Vec2;
using huebook::PictureArea;
using huebook::PictureScrollArea;
using huebook::Region;

// The fixture's picture (colour 0: A, B; 1: C; 2: D, E1, E2) played in a
// 64 x 64 view (screen 0..64, centre (32, 32)) over a 2048 x 2048 content with
// no padding, so the fit is its cap, 0.6, and the largest zoom 1 / 0.6 + 1.
class PictureAreaTest : public uitest::UiGlTest {
protected:
    // The base class has already built an engine. It is replaced by one with a private data
    // folder, and the scene is then made in dependency order: managers, view and area, level, and
    // finally the area's own set-up. A fatal failure in the base returns early, since the rest
    // needs what it made.
    void SetUp() override {
        UiGlTest::SetUp();
        if (HasFatalFailure())
            return;
        // A data folder of its own: the game manager saves progress there.
        folder_ = std::filesystem::temp_directory_path() /
                  ("huebook-picture-area-" + std::to_string(::getpid()));
        // The process id keeps test processes running side by side apart. Ids are reused, though,
        // so leftovers of an earlier run are cleared before the game manager can load them.
        std::filesystem::remove_all(folder_);
        // Resetting first destroys the old engine before the new one is constructed. A plain
        // assignment would build the second while the first was still alive.
        engine.reset();
        engine = std::make_unique<engine::Engine>(
            engine::EngineDesc{.dataFolder = folder_, .assetsFolder = HUEBOOK_TEST_ASSETS});
        // Screen and canvas reference have the same size, so one canvas unit is one screen pixel.
        // The tap coordinates in the tests depend on that.
        engine->setScreen({uitest::kSize, uitest::kSize});
        canvas = &engine->createNode("canvas").addComponent<engine::ui::Canvas>(
            engine::ui::CanvasDesc{.referenceSize = {uitest::kSize, uitest::kSize}});
        engine->createNode("router").addComponent<engine::ui::PointerRouter>();
        // The managers get their own build, ahead of the view and the area, because the fixture
        // and the picture code find the game manager through its static Instance.
        engine->buildDeferred(engine->sceneRoot(), [](engine::Node& root) {
            root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
            root.createChild("LoadManager").addComponent<huebook::LoadManager>();
            root.createChild("GameEventManager").addComponent<huebook::GameEventManager>();
            root.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>();
            root.createChild("GameManager").addComponent<huebook::GameManager>();
        });
        // The links between view, content, area and shaders are set inside the builder, so they
        // are in place before the first step runs.
        engine->buildDeferred(canvas->node(), [this](engine::Node& root) {
            engine::Node& view = root.createChild("view");
            view.addComponent<engine::ui::UiRect>().setSizeDelta({64, 64});
            view.addComponent<engine::ui::SpriteGraphic>();
            // The square test screen counts as wide; keep its whole-picture zoom at 1.
            scroll = &view.addComponent<PictureScrollArea>(
                huebook::PictureScrollAreaDesc{.wideFixedZoom = 1.0f});
            scroll->content = &view.createChild("content").addComponent<engine::ui::UiRect>();
            scroll->content->setSizeDelta({2048, 2048});
            area = &root.createChild("area").addComponent<PictureArea>(
                huebook::PictureAreaDesc{.edgePadding = 0});
            area->pictureScrollArea = scroll;
            area->pictureShaders = huebook::loadPictureShaders(engine->resources());
            area->ColorNumbersShader = huebook::loadColorNumbersMaskShader(engine->resources());
            rule = &root.createChild("rule").addComponent<huebook::PictureTapRule>();
        });
        // One step runs with the scene complete but no level started, so the components are up
        // before StartLevel is called.
        engine->step();

        huebook::PictureData picture = testPicture();
        // The numbers are placed while the picture is still a local, before it is moved into the
        // level. Each sits at the centre of its region's box, and the zoom tests expect to find it
        // there.
        for (Region* region : picture.AllRegions) {
            region->NumberPosition = region->Bounds.center();
            region->NumberSize = 20;
        }
        level = std::make_shared<huebook::LevelData>(huebook::LevelIdentityText{"t", "t\nt"});
        auto file = std::make_unique<huebook::LevelFileData>();
        file->PictureData = std::move(picture);
        level->setLevelFileData(std::move(file));
        game().StartLevel(level, false);
        ASSERT_EQ(game().ActiveLevelData(), level);

        // The rule is attached before Setup, so its tap handler is already in OnPixelClicked when
        // the picture opens. The 0 passed to Setup is the selected colour, which makes A and B the
        // regions a tap can fill at the start of a test.
        area->Initialize();
        rule->attach(*area);
        area->Setup(0);
        ASSERT_TRUE(area->pictureContainer()->node().isActiveInHierarchy());
    }
    // The shared sets are static and would outlast the test, so they are released while the engine
    // they were made with still exists. The folder goes last, after the base class has finished
    // with the game manager that saves into it.
    void TearDown() override {
        huebook::ColorNumbersManager::releaseSharedSet();
        huebook::PictureImage::releaseSharedSet();
        UiGlTest::TearDown();
        std::filesystem::remove_all(folder_);
    }

    huebook::GameManager& game() { return *huebook::GameManager::Instance(); }
    huebook::PictureData& picture() { return level->LevelFileData()->PictureData; }
    Region& region(int globalIndex) {
        return *picture().AllRegions.at(static_cast<std::size_t>(globalIndex));
    }
    // The input frame is closed after the step, so a press or release made just before this call
    // is still visible to the components during that step.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->step();
            engine->input().endFrame();
        }
    }
    // Colours the region in the model with its own colour, going past the selection, the tap
    // search and the growth. The three results are required by the call and ignored here.
    void colour(int globalIndex) {
        bool completed = false, hint = false, coins = false;
        ASSERT_TRUE(game().TryColorRegion(&region(globalIndex), region(globalIndex).ColorIndex,
                                          completed, hint, coins));
    }
    // The flags follow AllRegions, which is A, B, C, D, E1, E2. The expected lists in the tests
    // use the same order.
    std::vector<bool> colored() {
        std::vector<bool> flags;
        for (Region* r : picture().AllRegions)
            flags.push_back(r->IsColored);
        return flags;
    }

    std::filesystem::path folder_;
    PictureScrollArea* scroll = nullptr;
    PictureArea* area = nullptr;
    huebook::PictureTapRule* rule = nullptr;
    std::shared_ptr<huebook::LevelData> level;
};

// These are positions in AllRegions, not colours: C is region 2 but has colour 1.
constexpr int kA = 0, kC = 2;
// About 2.667. Multiplied by the fit of 0.6 it gives 1.6 screen pixels for one picture pixel.
constexpr float kMaxZoom = 1.0f / 0.6f + 1.0f;

TEST_F(PictureAreaTest, SetupFitsTheContainerAndSetsTheZoomRange) {
    EXPECT_FLOAT_EQ(area->pictureContainer()->scale().x, 0.6f);
    EXPECT_EQ(area->pictureContainer()->size(), (Vec2{2048, 2048}));
    EXPECT_FLOAT_EQ(scroll->CurrentZoom(), 1.0f);
    EXPECT_FLOAT_EQ(scroll->MaxZoom(), kMaxZoom);
    const huebook::TapSearch fitted =
        huebook::tapSearchAt(scroll->CurrentZoom(), scroll->MaxZoom());
    EXPECT_EQ(fitted.c, 11);
    EXPECT_EQ(fitted.step, 2);
}

// The game opens a picture inside a frame and selects its first colour right after: the line
// layer and the numbers mask are each drawn once, with the highlight already in.
TEST_F(PictureAreaTest, OpeningAPictureDrawsTheLineLayerAndTheNumbersMaskOnceWithTheHighlightIn) {
    frames(1);  // the picture shown before is up to date
    // The counts come back by reference and are set to zero here, whereas the mask counter can
    // just be read, so the test compares its value before and after.
    huebook::PictureImage::renderCounts() = {};
    const int masksBefore = huebook::ColorNumbersManager::maskDraws();
    area->Setup(0);
    // The line layer is read before another frame has run, so the grey of the highlight must be
    // there without one. Picture pixel 10 covers pixels 20 and 21 of the doubled layer.
    huebook::PictureImage& image = *area->pictureCreator()->pictureImage;
    // Picture pixel (10, 10), in region A, upscaled twice.
    const engine::gfx::Rgba8 a = image.lineImage->mainTexture()->readPixels().at(21, 21);
    EXPECT_TRUE(a.r == a.g && a.g == a.b && a.r > 150 && a.r < 240)
        << "region A of the selected colour shows " << +a.r << " " << +a.g << " " << +a.b;
    frames(1);
    // The index to the weights, the line layer and the numbers mask, then the colour layer.
    EXPECT_EQ(huebook::PictureImage::renderCounts().blits, 4);
    EXPECT_EQ(huebook::ColorNumbersManager::maskDraws() - masksBefore, 1);
}

// An empty pixel means that the screen point lies outside the picture.
struct TapCase {
    const char* what;
    float zoom;
    Vec2 contentPosition;
    Vec2 screen;
    std::optional<Vec2> pixel;
};
// GoogleTest finds this by argument type and prints the case's name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.what;
}

// Deriving from the fixture gives each case a fresh engine and level, so the zoom and pan of one
// case do not leak into the next.
class PictureAreaTapTest : public PictureAreaTest, public ::testing::WithParamInterface<TapCase> {};

// pixel = 1024 + (screen - view centre - content position) / (zoom x 0.6)
TEST_P(PictureAreaTapTest, ScreenPointBecomesPicturePixel) {
    const TapCase& c = GetParam();
    // The position is set after the zoom, so the offset given in the case is the one in force when
    // the point is converted.
    scroll->SetCurrentZoom(c.zoom);
    scroll->content->setLocalPosition(c.contentPosition);
    std::optional<Vec2> pixel = area->pixelAt(c.screen);
    // This stops the test when only one side has a pixel, so the comparisons below do not read an
    // empty optional.
    ASSERT_EQ(pixel.has_value(), c.pixel.has_value());
    if (c.pixel) {
        EXPECT_NEAR(pixel->x, c.pixel->x, 5e-3f);
        EXPECT_NEAR(pixel->y, c.pixel->y, 5e-3f);
    }
}

// At zoom 1, screen x 38 is 6 right of the centre, and 6 / 0.6 = 10 gives 1034. At zoom 2 the same
// point gives 6 / 1.2 = 5, so 1029. A pan of 614.4 puts the picture's left edge exactly at the
// view centre, and 31.4 is then one pixel outside. On the right, 32.3 gives 2048.5, half a pixel
// past the end.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureAreaTapTest,
    ::testing::Values(
        TapCase{"fitted, centre", 1, {0, 0}, {32, 32}, Vec2{1024, 1024}},
        TapCase{"fitted, off centre", 1, {0, 0}, {38, 29}, Vec2{1034, 1019}},
        TapCase{"fitted, panned to the lower-left pixel",
                1,
                {614.1f, 614.1f},
                {32, 32},
                Vec2{0.5f, 0.5f}},
        TapCase{"fitted, just left of the picture", 1, {614.4f, 0}, {31.4f, 32}, std::nullopt},
        TapCase{"fitted, just right of the picture", 1, {-614.4f, 0}, {32.3f, 32}, std::nullopt},
        TapCase{"zoomed in, off centre", 2, {0, 0}, {38, 20}, Vec2{1029, 1014}},
        TapCase{"zoomed in and panned", 2, {-120, 60}, {32, 32}, Vec2{1124, 974}},
        TapCase{"largest zoom, panned to pixel (10, 20)",
                kMaxZoom,
                {(1024 - 10) * 0.6f * kMaxZoom, (1024 - 20) * 0.6f * kMaxZoom},
                {32, 32},
                Vec2{10, 20}}));

TEST_F(PictureAreaTest, TapOnTheViewReportsItsTruncatedPixel) {
    std::vector<std::pair<int, int>> reported;
    // This replaces the rule's handler, so the tap is recorded but colours nothing.
    area->OnPixelClicked = [&](std::int32_t x, std::int32_t y) { reported.emplace_back(x, y); };
    // Pixel (1035.67, 1017.33): the fractions are dropped.
    engine->input().pointerDown(1, 39, 28);
    // A frame runs between press and release, so the two arrive in separate steps.
    frames(1);
    engine->input().pointerUp(1, 39, 28);
    frames(1);
    EXPECT_EQ(reported, (std::vector<std::pair<int, int>>{{1035, 1017}}));
    // The click point is kept in screen coordinates, unlike the picture pixel handed to the
    // callback.
    EXPECT_FLOAT_EQ(game().CurrentClickPoint.x, 39.0f);
}

TEST_F(PictureAreaTest, AFingerLiftedAfterAPauseOrLostFocusColoursNothing) {
    std::vector<std::pair<int, int>> reported;
    const auto rulesTap = area->OnPixelClicked;
    // Here the rule's handler is wrapped, not replaced: a reported tap is recorded and still goes
    // on to the rule, so both the report and the colouring can be checked.
    area->OnPixelClicked = [&](std::int32_t x, std::int32_t y) {
        reported.emplace_back(x, y);
        rulesTap(x, y);
    };
    // Over A, the selected colour: a tap here would colour it.
    const Vec2 overA = area->pictureContainer()->localToScreen({10 - 1024, 10 - 1024});
    for (bool pause : {true, false}) {
        engine->input().pointerDown(1, overA.x, overA.y);
        frames(1);
        if (pause)
            engine->notifyPause(true);
        else
            engine->notifyFocus(false);
        engine->input().pointerUp(1, overA.x, overA.y);
        frames(40);
        EXPECT_TRUE(reported.empty()) << (pause ? "pause" : "focus lost");
        EXPECT_FALSE(region(kA).IsColored) << (pause ? "pause" : "focus lost");
    }
}

TEST_F(PictureAreaTest, TapOnTheSelectedColourFillsAfterTheHalfSecondGrowth) {
    auto* sub = area->pictureCreator()->subImage;
    // The rule is called with a picture pixel directly, which leaves the pointer and the
    // conversion out of this test.
    rule->OnPixelClicked(10, 10);
    EXPECT_FALSE(region(kA).IsColored);
    EXPECT_TRUE(area->pictureCreator()->animationPicture->node().isActiveInHierarchy());
    // Positions inside the container count from its centre, so picture pixel 10 lies at 10 - 1024.
    // The growth starts from the tapped pixel, not from the middle of the region.
    EXPECT_EQ(sub->localPosition(), (Vec2{10 - 1024, 10 - 1024}));
    frames(15);  // a quarter of a second: half grown
    // 15 of the 30 frames give a scale of 0.5. One frame is worth about 0.033, so the tolerance
    // accepts a difference of one frame in when the growth starts.
    EXPECT_NEAR(sub->scale().x, 0.5f, 0.05f);
    EXPECT_FALSE(region(kA).IsColored);
    frames(20);
    // The model changes when the growth ends, not when the tap is made. After 35 frames the half
    // second is over, the animation picture is hidden and no feedback is left.
    EXPECT_TRUE(region(kA).IsColored);
    EXPECT_EQ(colored(), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_FALSE(area->pictureCreator()->animationPicture->node().isActiveInHierarchy());
    EXPECT_EQ(rule->runningFeedbacks(), 0);
}

// The regions in colouredFirst are filled through the model before the tap, so the tap can land on
// a region that is already done.
struct SearchCase {
    const char* what;
    int selected;
    std::vector<int> colouredFirst;
    int x, y;
    std::vector<bool> expected;  // A B C D E1 E2 afterwards, with no frame run
};
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.what;
}

class PictureAreaSearchTest : public PictureAreaTest,
                              public ::testing::WithParamInterface<SearchCase> {};

// At the fitted zoom c = 11 and step = 2: columns x - 11 .. x + 9, rows likewise.
TEST_P(PictureAreaSearchTest, MissedTapColoursTheNearestUncolouredRegionOfTheSelectedColourAtOnce) {
    const SearchCase& c = GetParam();
    for (int index : c.colouredFirst)
        colour(index);
    // The argument is a colour in spite of the method's name: 2 selects D, E1 and E2 together.
    area->SetSelectedRegion(c.selected);
    rule->OnPixelClicked(c.x, c.y);
    // Unlike a direct hit, a region found by the search fills within the call. No growth is
    // started, so the flags can be read without running a frame.
    EXPECT_EQ(rule->runningFeedbacks(), 0);
    EXPECT_EQ(colored(), c.expected);
}

// A tap at (15, 10) samples columns 4, 6 and so on up to 24 and meets B at 22. A tap at (10, 25)
// samples rows 14 to 34 and so reaches C at 32, which counts only when white is selected. From (1,
// 1) the columns start at -10, so the search must cope with a window that hangs over the picture's
// edge.
INSTANTIATE_TEST_SUITE_P(
    Table, PictureAreaSearchTest,
    ::testing::Values(
        // From A's right half the window reaches B (columns 22..).
        SearchCase{"coloured A, red B beside it",
                   0,
                   {kA},
                   15,
                   10,
                   {true, true, false, false, false, false}},
        // Nothing red within reach of (10, 25): white C (rows 32..) is no help.
        SearchCase{"coloured A, only white C in reach",
                   0,
                   {kA},
                   10,
                   25,
                   {true, false, false, false, false, false}},
        SearchCase{"coloured C, blue D beside it",
                   2,
                   {kC},
                   18,
                   50,
                   {false, false, true, true, false, false}},
        // On red A with white selected, white C lies within reach below.
        SearchCase{"uncoloured red A, white C in reach",
                   1,
                   {},
                   10,
                   25,
                   {false, false, true, false, false, false}},
        SearchCase{"wrong colour, nothing white in reach",
                   1,
                   {},
                   30,
                   10,
                   {false, false, false, false, false, false}},
        // From (39, 28) on coloured B, blue E1 (3 columns right) is nearer than
        // blue D (4 rows up), which a column-by-column scan would meet first.
        SearchCase{"the nearest of two blue regions",
                   2,
                   {1},
                   39,
                   28,
                   {false, true, false, false, true, false}},
        // In the margin beside A, as on its outline: A fills.
        SearchCase{"outside every region, A within reach",
                   0,
                   {},
                   1,
                   1,
                   {true, false, false, false, false, false}},
        SearchCase{"outside every region, nothing red in reach",
                   1,
                   {},
                   1,
                   1,
                   {false, false, false, false, false, false}}));

struct WindowCase {
    float zoom, maxZoom;
    int c, step;
};

// The rows fit c = 4 x maxZoom / zoom, rounded: 10.5 goes to 10 and 11.5 to 12, where rounding
// halves up would give 11 for the first. The step fits c / 4 without its fraction but at least 1:
// 11 gives 2, 12 gives 3, and 2 gives 1, since a step of 0 would not advance the scan.
TEST(TapSearchWindow, FollowsTheZoomRoundingHalfToEven) {
    for (const WindowCase w : {WindowCase{kMaxZoom, kMaxZoom, 4, 1},  // largest zoom
                               WindowCase{1, kMaxZoom, 11, 2},        // fitted: 10.67
                               WindowCase{1, 2.625f, 10, 2},          // 10.5 to even
                               WindowCase{1, 2.875f, 12, 3},          // 11.5 to even
                               WindowCase{1, 0.5f, 2, 1}}) {
        const huebook::TapSearch search = huebook::tapSearchAt(w.zoom, w.maxZoom);
        EXPECT_EQ(search.c, w.c) << w.zoom << " of " << w.maxZoom;
        EXPECT_EQ(search.step, w.step) << w.zoom << " of " << w.maxZoom;
    }
}

TEST_F(PictureAreaTest, ZoomInOnRegionCentresItsNumberAtAZoomThatShowsItWholeWithItsNumber) {
    struct Case {
        const char* name;
        int index;
        float zoom;
    };
    // A (18 x 28) in half the 64-pixel view: 32 / (28 x 0.6). E2 (2004 x 30) cannot fit:
    // the zoom where its size 16 number passes the threshold, (M - 1) / 2 + 1. A region
    // of 4 pixels: the largest zoom.
    region(3).Bounds = {24, 40, 4, 4};
    region(3).NumberSize = 4;
    for (const Case& c :
         {Case{"A", kA, 32.0f / (28.0f * 0.6f)}, Case{"E2", 5, (kMaxZoom - 1.0f) / 2.0f + 1.0f},
          Case{"a tiny D", 3, kMaxZoom}}) {
        Region& target = region(c.index);
        area->ZoomInOnRegion(target);
        // The zoom is animated, so its end values are read after 40 frames, and the assertion
        // below makes sure that it has come to rest.
        frames(40);
        ASSERT_FALSE(scroll->isAnimating()) << c.name;
        EXPECT_NEAR(scroll->CurrentZoom(), c.zoom, 2e-3f) << c.name;
        // What has to land on the view's centre (32, 32) is the number, not the middle of the box.
        // The subtraction turns a picture pixel into an offset from the container's centre.
        const Vec2 local{target.NumberPosition.x - 1024, target.NumberPosition.y - 1024};
        const Vec2 onScreen = area->pictureContainer()->localToScreen(local);
        EXPECT_NEAR(onScreen.x, 32.0f, 0.01f) << c.name;
        EXPECT_NEAR(onScreen.y, 32.0f, 0.01f) << c.name;
    }

    // Completion undoes the last close-up: the view returns to the whole picture, centred, and
    // touch is switched off.
    area->NotifyLevelCompleted();
    frames(40);
    EXPECT_FLOAT_EQ(scroll->CurrentZoom(), scroll->FixedZoom());
    EXPECT_EQ(scroll->content->localPosition(), (Vec2{0, 0}));
    EXPECT_TRUE(scroll->DisableTouch());
}

TEST_F(PictureAreaTest, NumbersThresholdFollowsEveryPinchStep) {
    // The shader reads the threshold as a fraction of the size channel's 255.
    auto threshold = [&] {
        // If the material has no such value, the fallback gives -255, which matches none of the
        // expected thresholds.
        return area->colorNumbersManager()->maskMaterial->getFloat("_MinSizeToShow").value_or(-1) *
               255.0f;
    };
    EXPECT_NEAR(threshold(), 32.0f, 1e-3f);  // after Setup, at the smallest zoom
    // The threshold falls in a straight line as the zoom grows, 32 x (max - zoom) / (max - 1): 32
    // at the fitted zoom, 16 half way and 0 at the largest, where numbers of any size pass.
    for (const auto& [zoom, expected] :
         {std::pair{kMaxZoom, 0.0f}, std::pair{(1 + kMaxZoom) / 2, 16.0f},
          std::pair{1.0f, 32.0f}}) {
        scroll->SetCurrentZoom(zoom);
        // The zoom is set directly and not by a gesture, so the test raises the event itself to
        // let the area update the threshold.
        scroll->OnZoom.invoke("test", {zoom, zoom});
        EXPECT_NEAR(threshold(), expected, 1e-3f) << "zoom " << zoom;
    }
}

TEST_F(PictureAreaTest, AnAnimatedZoomRefreshesTheNumbersThresholdWhenItEnds) {
    // E2's number (size 16) is hidden at the fitted zoom's threshold of 32.
    Region& target = region(5);
    // Reads the mask back and looks at the pixel where the number is centred. An alpha above 127
    // counts as drawn.
    auto numberShown = [&] {
        const engine::gfx::Bitmap mask = huebook::ColorNumbersManager::maskTexture->readPixels();
        return mask.at(static_cast<int>(target.NumberPosition.x),
                       static_cast<int>(target.NumberPosition.y))
                   .a > 127;
    };
    frames(1);
    // The number must start hidden, otherwise the first step could pass without the mask being
    // drawn again.
    ASSERT_FALSE(numberShown());
    struct Step {
        const char* what;
        std::function<void()> zoom;
        bool shown;
    };
    // The steps build on each other. Zooming in brings the threshold down to 16, which a number of
    // size 16 passes, and going back raises it to 32 and hides the number again. A mask that was
    // not redrawn at the end of an animation would fail one of them.
    for (const Step& step :
         {Step{"zoomed in on the region", [&] { area->ZoomInOnRegion(target); }, true},
          Step{"back to the whole picture", [&] { area->ZoomFullScreen(); }, false}}) {
        step.zoom();
        frames(40);
        ASSERT_FALSE(scroll->isAnimating()) << step.what;
        EXPECT_EQ(numberShown(), step.shown) << step.what;
    }
}

}  // namespace
}  // namespace playtest
