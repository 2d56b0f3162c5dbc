/*
 * Draws a small picture's region numbers through ColorNumbersManager and checks the digit meshes,
 * the weight image and the pixels that reach the screen. Tests that change labels do so through
 * pic() before they call showNumbers(), which sets up the renderer, then the four texts, then the
 * manager. Geometry is read from the meshes with quadsOf(), visibility from the drawn bitmap with
 * numberPixels(). The counters of mesh builds, mask draws and uploads show which work a step
 * repeats, so they are compared around that step or reset before it. The manager's shared set is
 * static and is released after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/log_capture.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_target.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/text_graphic.h"
#include "model/level_data.h"
#include "picture_image_fixture.h"
#include "play/color_numbers.h"

namespace playtest {
namespace {

using engine::gfx::Rgba8;
using huebook::ColorNumbersManager;
using huebook::ColorNumbersText;

// Full red and blue with no green, so numberPixels() can tell it from white, which has too much
// green, and from pure red, which has no blue.
constexpr Rgba8 kNumberColour{255, 0, 255, 255};

// One copied digit quad of a number mesh.
struct Quad {
    // Points into the mesh given to quadsOf(), so a Quad is valid only while that mesh lives and
    // is not rebuilt.
    const engine::ui::UiVertex* v;  // its six vertices
    float x0, y0, x1, y1;
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
};

// Takes the mesh as runs of six vertices, two triangles per digit, and finds each run's bounds by
// minimum and maximum, so the order of the corners does not matter. An empty mesh gives no quads.
std::vector<Quad> quadsOf(const engine::ui::UiMesh& mesh) {
    std::vector<Quad> quads;
    for (std::size_t i = 0; i + 6 <= mesh.size(); i += 6) {
        Quad q{&mesh[i], mesh[i].x, mesh[i].y, mesh[i].x, mesh[i].y};
        for (std::size_t k = i; k < i + 6; ++k) {
            q.x0 = std::min(q.x0, mesh[k].x), q.x1 = std::max(q.x1, mesh[k].x);
            q.y0 = std::min(q.y0, mesh[k].y), q.y1 = std::max(q.y1, mesh[k].y);
        }
        quads.push_back(q);
    }
    // Left to right, so that index i is the i-th digit as read, whatever order the mesh holds them
    // in.
    std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.x0 < b.x0; });
    return quads;
}

// Pixels of the numbers' colour inside box (screen = picture pixels).
int numberPixels(const engine::gfx::Bitmap& shown, Box box) {
    int count = 0;
    // The far edges are clipped because some regions reach past the 64 columns on screen. The near
    // edges are not, so a box must start at 0 or above.
    for (int y = box.y0; y < std::min(box.y1, shown.height); ++y)
        for (int x = box.x0; x < std::min(box.x1, shown.width); ++x) {
            const Rgba8 c = shown.at(x, y);
            // The margins admit lightly blended edge pixels: nine tenths of the colour over white
            // is about (255, 25, 255) and counts, seven tenths has a green of about 76 and does
            // not.
            count += c.r > 200 && c.g < 60 && c.b > 200 ? 1 : 0;
        }
    return count;
}

// The fixture's picture with labels, a manager spanning it at one unit per
// picture pixel (only columns 0..63 are on screen) and the renderer's layers
// hidden, so the screen shows the numbers alone.
class ColorNumbersTest : public PictureImageTest {
protected:
    void SetUp() override {
        PictureImageTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before image and canvas are used.
        if (HasFatalFailure())
            return;
        for (auto* layer : {image->colorImage, image->lineImage, image->smoothLineImage})
            layer->node().setActive(false);
        auto& regions = picture.AllRegions;
        // In the order of AllRegions: A, B, C and D on screen, then E1 and E2 far to the right. E1
        // lies exactly on x = 1024, where the left and right texts meet.
        const huebook::Vector2 positions[] = {{11, 16}, {31, 16},   {11, 47},
                                              {31, 47}, {1024, 16}, {1500, 47}};
        for (std::size_t i = 0; i < regions.size(); ++i) {
            regions[i]->NumberPosition = positions[i];
            // A label of 20 gives a number of size 16, as sizes are 0.8 of the label, held between
            // 3 and 100 by the bounds showNumbers() passes.
            regions[i]->NumberSize = 20;
        }
        level = std::make_unique<huebook::LevelData>(huebook::LevelIdentityText{"t", "t"});
        auto file = std::make_unique<huebook::LevelFileData>();
        // The level owns the picture from here on. The fixture's own member has been moved from,
        // so later code must go through pic().
        file->PictureData = std::move(picture);
        level->setLevelFileData(std::move(file));

        // As large as the picture, so one unit is one picture pixel and the numbers' positions can
        // be compared with mesh coordinates directly.
        engine::Node& node = element(canvas->node(), 0, 0, 2048, 64);
        manager = &node.addComponent<ColorNumbersManager>();
        node.addComponent<engine::ui::ClipMask>(engine::ui::MaskGraphic::Hide);
        shader = huebook::loadColorNumbersMaskShader(engine->resources());
        ASSERT_TRUE(shader);
    }
    // The shared set is static and would otherwise outlive the test, so it is released before the
    // base fixture takes down what it built.
    void TearDown() override {
        ColorNumbersManager::releaseSharedSet();
        PictureImageTest::TearDown();
    }

    huebook::PictureData& pic() { return level->LevelFileData()->PictureData; }

    // The play area's order: renderer, texts, numbers with the renderer's table.
    void showNumbers(float spacing = 0, float padding = 0) {
        // The renderer goes first because the material below takes its lookup table, which has to
        // exist and hold this picture by then.
        image->Setup(&pic(), false, "none");
        image->UpdateColors();
        // The texts are made once per test. A second call reuses them, as when the next picture
        // opens, and ignores its spacing and padding arguments.
        if (manager->colorNumbersTexts.empty())
            manager->CreateTexts(std::string(engine::ui::kRegularTypefacePath), kNumberColour, 3,
                                 100, spacing, padding);
        auto material = std::make_shared<engine::gfx::Material>(shader);
        material->setTexture("_LookupTex", huebook::PictureImage::LookupTexture());
        manager->Setup(level.get(), material);
        manager->SetEnabled(true);
        // Sizes are at least 3, so a threshold of 0 leaves every uncoloured region's number
        // visible.
        manager->SetMinSizeToShow(0);
    }

    engine::ui::TextGraphic& textOf(int i) {
        return *manager->colorNumbersTexts.at(static_cast<std::size_t>(i))
                    ->node()
                    .getComponent<engine::ui::TextGraphic>();
    }
    // A running total over all the texts that is not reset when a picture is set up, so tests
    // compare it with an earlier reading.
    int meshBuilds() {
        int builds = 0;
        for (ColorNumbersText* text : manager->colorNumbersTexts)
            builds += text->meshBuilds();
        return builds;
    }

    std::unique_ptr<huebook::LevelData> level;
    // Owned by its node; the pointer is only borrowed.
    ColorNumbersManager* manager = nullptr;
    std::shared_ptr<engine::gfx::Shader> shader;
};

struct GeometryCase {
    // Counted from 0, while the number drawn is one higher: index 11 shows "12".
    std::int32_t colorIndex;
    std::int32_t numberSize;
    // Both in the font's own units, before the number is scaled to its size.
    float spacing, padding;
    float size;  // side of the square the padded number fits
    std::string digits;
};
// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case, so it
// has to stay in the namespace of GeometryCase.
void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << "number \"" << c.digits << "\" label " << c.numberSize;
}

class ColorNumbersGeometryTest : public ColorNumbersTest,
                                 public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ColorNumbersGeometryTest, OneNumberCentredOnItsPositionSizedFromItsLabel) {
    const GeometryCase& c = GetParam();
    // One region of the case's colour, labelled at (100, 20).
    auto& colours = pic().ColorDatas;
    // Grows or shrinks the list so that back() is the case's colour. Index 122 needs 123 colours,
    // index 0 leaves one.
    colours.resize(static_cast<std::size_t>(c.colorIndex) + 1, colours.front());
    // The colours added above are copies of the first one, regions included, and would each draw
    // numbers of their own if they kept them.
    for (auto& colour : colours)
        colour.Regions.clear();
    colours.back().Regions.push_back(rectangleRegion({90, 2, 110, 40}));
    colours.back().Regions.back().NumberPosition = {100, 20};
    colours.back().Regions.back().NumberSize = c.numberSize;
    // Has to follow the edits, since clearing and refilling the vectors leaves earlier references
    // to their regions invalid.
    pic().indexRegions();
    showNumbers(c.spacing, c.padding);
    draw();

    // (100, 20) lies in the lower left quarter, so text 0 alone may hold digits.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(textOf(i).mesh().empty()) << "text " << i;
    engine::ui::TextGraphic& text = textOf(0);
    const std::vector<Quad> quads = quadsOf(text.mesh());
    ASSERT_EQ(quads.size(), c.digits.size());
    // The layout before the number is scaled and placed, used as the source that the copied
    // vertices are compared with.
    const engine::ui::UiMesh& laidOut = text.layout()->mesh;

    float k = 0;  // the number's scale, from the tallest digit
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const auto glyph = std::find_if(
            text.glyphs().begin(), text.glyphs().end(),
            [&](const auto& g) { return g.character == static_cast<char32_t>(c.digits[i]); });
        ASSERT_NE(glyph, text.glyphs().end());
        // The glyph's bounds are inclusive at both ends, hence the + 1: columns 3 to 9 are 7 wide.
        const float glyphWidth = glyph->x1 - glyph->x0 + 1, glyphHeight = glyph->y1 - glyph->y0 + 1;
        const Quad& q = quads[i];
        // Its glyph's shape, upright: each vertex keeps its texture coordinate
        // and its corner.
        EXPECT_NEAR((q.x1 - q.x0) / (q.y1 - q.y0), glyphWidth / glyphHeight, 1e-3) << i;
        const float gcx = (glyph->x0 + glyph->x1) / 2, gcy = (glyph->y0 + glyph->y1) / 2;
        // Comparing sides of the centre vertex by vertex catches a digit that is mirrored or
        // turned, which the width to height ratio alone would let through.
        for (int v = 0; v < 6; ++v) {
            const engine::ui::UiVertex& src =
                laidOut[static_cast<std::size_t>(glyph->firstVertex + v)];
            EXPECT_EQ(q.v[v].u, src.u);
            EXPECT_EQ(q.v[v].v, src.v);
            EXPECT_EQ(q.v[v].x > q.cx(), src.x > gcx) << i << " vertex " << v;
            EXPECT_EQ(q.v[v].y > q.cy(), src.y > gcy) << i << " vertex " << v;
            EXPECT_EQ(q.v[v].r, 255);
            EXPECT_EQ(q.v[v].g, 0);
        }
        // Checked for each digit, so digits of different heights share one middle line instead of
        // one baseline.
        EXPECT_NEAR(q.cy(), 20, 1e-3) << i;
        k = std::max(k, (q.y1 - q.y0) / glyphHeight);
        if (i > 0) {
            // Spacing is scaled along with the digits, so the gap on screen is the font's spacing
            // times k.
            EXPECT_NEAR(q.x0 - quads[i - 1].x1, c.spacing * k, 1e-3);
        }
    }
    // Measured from the outer edges of the first and last digit. In "12" the digits can differ in
    // width, so the middle need not fall between them.
    EXPECT_NEAR((quads.front().x0 + quads.back().x1) / 2, 100, 1e-3);
    const float width = quads.back().x1 - quads.front().x0 + 2 * c.padding * k;
    float height = 0;
    for (const Quad& q : quads)
        height = std::max(height, q.y1 - q.y0);
    // The longer side of the padded number fills the square exactly. Padding counts on both sides
    // and is scaled by k like the digits.
    EXPECT_NEAR(std::max(width, height + 2 * c.padding * k), c.size, 1e-3);
}

// The expected sizes are 0.8 of the label: 20 gives 16, 30 gives 24 and 40 gives 32. A label of
// 200 would give 160 and is held at 100, and one of 2 would give 1.6 and is raised to 3.
INSTANTIATE_TEST_SUITE_P(Numbers, ColorNumbersGeometryTest,
                         ::testing::Values(GeometryCase{0, 20, 0, 0, 16, "1"},
                                           GeometryCase{11, 30, 0, 0, 24, "12"},
                                           GeometryCase{122, 40, 20, 30, 32, "123"},
                                           GeometryCase{4, 200, 0, 0, 100, "5"},
                                           GeometryCase{4, 2, 0, 0, 3, "5"}));

TEST_F(ColorNumbersTest, EachNumberIsDrawnByTheTextOfItsQuarter) {
    showNumbers();
    draw();
    // Text 0 lower-left, 1 lower-right, 2 upper-left, 3 upper-right; E1 sits on
    // the middle line and so belongs to the right.
    const std::vector<std::vector<float>> centres = {{11, 31}, {1024}, {11, 31}, {1500}};
    const std::vector<float> rows = {16, 16, 47, 47};
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so text 3 has its cell at (1024, 32). The four
        // cells tile the 2048 x 64 picture without overlap.
        const huebook::Rect cell =
            manager->colorNumbersTexts[static_cast<std::size_t>(i)]->CullingRect;
        EXPECT_EQ(cell, (huebook::Rect{1024.0f * static_cast<float>(i % 2),
                                       32.0f * static_cast<float>(i / 2), 1024, 32}));
        // quadsOf() sorts by x, which is why the expected centres above are listed left to right.
        const std::vector<Quad> quads = quadsOf(textOf(i).mesh());
        ASSERT_EQ(quads.size(), centres[i].size()) << "text " << i;
        for (std::size_t q = 0; q < quads.size(); ++q) {
            EXPECT_NEAR(quads[q].cx(), centres[i][q], 1e-3) << "text " << i;
            EXPECT_NEAR(quads[q].cy(), rows[i], 1e-3) << "text " << i;
        }
    }
}

TEST_F(ColorNumbersTest, DigitsAreBuiltOncePerPictureNotPerFrame) {
    showNumbers();
    draw();
    const int built = meshBuilds();
    // One build for each of the four texts, all of which hold at least one number here.
    EXPECT_EQ(built, 4);
    // Each pass changes the threshold (0, 10, 20) and colours another region. Both alter which
    // numbers are visible, yet neither may touch the digits.
    for (int frame = 0; frame < 3; ++frame) {
        manager->SetMinSizeToShow(static_cast<float>(frame * 10));
        image->ColorRegion(*pic().AllRegions[static_cast<std::size_t>(frame)]);
        engine->step(1);
        draw();
    }
    EXPECT_EQ(meshBuilds(), built);
    // The same four texts are reused, so their counters carry on and one further build each adds
    // 4.
    showNumbers();  // the next picture
    draw();
    EXPECT_EQ(meshBuilds(), built + 4);
}

TEST_F(ColorNumbersTest, TheMaskIsRedrawnAfterAColouringOrAThresholdChangeAndNotOtherwise) {
    showNumbers();
    // Lets the mask draw left over from setup happen first, so the table below starts from a
    // settled state.
    engine->step(1);
    draw();
    struct Step {
        const char* what;
        std::function<void()> act;
        int draws;
    };
    const Step steps[] = {
        {"an idle frame", [] {}, 0},
        {"a pinch that keeps the threshold", [&] { manager->SetMinSizeToShow(0); }, 0},
        {"a threshold change", [&] { manager->SetMinSizeToShow(12); }, 1},
        {"a colouring", [&] { image->ColorRegion(*pic().AllRegions[0]); }, 1},
        {"a region already coloured", [&] { image->ColorRegion(*pic().AllRegions[0]); }, 0},
        {"another selected colour", [&] { image->SetSelectedColor(1); }, 1},
        {"idle again", [] {}, 0},
    };
    // The steps build on one another: the already coloured region is the one coloured just before,
    // and the second idle frame shows that the selection caused a single redraw.
    for (const Step& step : steps) {
        const int before = ColorNumbersManager::maskDraws();
        step.act();
        engine->step(1);
        draw();
        EXPECT_EQ(ColorNumbersManager::maskDraws() - before, step.draws) << step.what;
    }
}

TEST_F(ColorNumbersTest, OnlyTheTextsOfTheShownPartDrawAndShowingThemAgainBuildsNothing) {
    showNumbers();
    draw();
    const int built = meshBuilds();
    const auto* rect = manager->node().getComponent<engine::ui::UiRect>();
    ASSERT_NE(rect, nullptr);
    const engine::ui::Box box = rect->rect();
    // Turns picture coordinates into screen ones. The rectangle's local origin need not be its
    // corner, so box.x and box.y are added first.
    const auto screenOf = [&](float x, float y) {
        return rect->localToScreen({box.x + x, box.y + y});
    };
    // Reads whether the text graphic is enabled, not whether its node is active.
    const auto drawn = [&] {
        std::vector<bool> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(textOf(i).isEnabled());
        return shown;
    };
    // The texts split the 2048 x 64 picture at x = 1024 (and y = 32, within a number's reach).
    struct Case {
        const char* view;
        float x0, x1;
        std::vector<bool> shown;
    };
    // 500 and 1600 are both more than 100, the largest number size, away from x = 1024, so the
    // other column drops out. The view's top at y = 10 is only 22 below y = 32, so the upper texts
    // stay on in case their numbers reach down into it.
    for (const Case& c : {Case{"the left part", 0, 500, {true, false, true, false}},
                          Case{"the right part", 1600, 2048, {false, true, false, true}},
                          Case{"the whole picture", 0, 2048, {true, true, true, true}}}) {
        manager->CullToScreen(screenOf(c.x0, 0), screenOf(c.x1, 10));
        EXPECT_EQ(drawn(), c.shown) << c.view;
        draw();
    }
    // Culling switches texts off and on without discarding their digits, so scrolling costs no
    // rebuild.
    EXPECT_EQ(meshBuilds(), built);
}

struct ThresholdCase {
    float zoom;  // in 1 .. 5
    float threshold;
    bool size32Shown, size31Shown;
};
void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << "zoom " << c.zoom;
}

class ColorNumbersThresholdTest : public ColorNumbersTest,
                                  public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ColorNumbersThresholdTest, NumbersSmallerThanTheZoomsThresholdAreHidden) {
    const ThresholdCase& c = GetParam();
    // Labels are set before showNumbers(), which turns them into sizes: 0.8 x 40 is 32, and 0.8 x
    // 39 is 31.2, cut to 31.
    pic().AllRegions[0]->NumberSize = 40;  // A: size 32
    pic().AllRegions[1]->NumberSize = 39;  // B: size 31
    showNumbers();
    const float threshold = huebook::colorNumbersThreshold(c.zoom, 1, 5);
    EXPECT_FLOAT_EQ(threshold, c.threshold);
    manager->SetMinSizeToShow(threshold);
    const engine::gfx::Bitmap shown = draw();
    // Asks for more than 10 pixels, so a few stray ones do not pass for a visible number.
    EXPECT_EQ(numberPixels(shown, kA) > 10, c.size32Shown) << numberPixels(shown, kA);
    EXPECT_EQ(numberPixels(shown, kB) > 10, c.size31Shown) << numberPixels(shown, kB);
    // A hidden number must leave nothing at all, which is stricter than staying at 10 pixels or
    // fewer.
    if (!c.size32Shown) {
        EXPECT_EQ(numberPixels(shown, kA), 0);
    }
    if (!c.size31Shown) {
        EXPECT_EQ(numberPixels(shown, kB), 0);
    }
}

// Between the limits the threshold is 32 / zoom, so 2.5 gives 12.8. At the largest zoom it is 0,
// and below the smallest it is 33, which hides both numbers. At zoom 1 size 32 equals the
// threshold and stays, so the comparison keeps equal sizes.
INSTANTIATE_TEST_SUITE_P(Zooms, ColorNumbersThresholdTest,
                         ::testing::Values(ThresholdCase{1, 32, true, false},
                                           ThresholdCase{5, 0, true, true},
                                           ThresholdCase{1.125f, 32.0f / 1.125f, true, true},
                                           ThresholdCase{2.5f, 12.8f, true, true},
                                           ThresholdCase{0.875f, 33, false, false}));

TEST_F(ColorNumbersTest, ColouringARegionHidesItsNumberOnTheNextFrame) {
    showNumbers();
    image->SetSelectedColor(0);  // A and B highlighted: uncoloured still
    // The mask is redrawn on the engine's step, so a step comes between a change and the drawing
    // that should show it.
    engine->step(1);
    engine::gfx::Bitmap shown = draw();
    for (Box box : {kA, kB, kC, kD})
        EXPECT_GT(numberPixels(shown, box), 10);
    EXPECT_EQ(numberPixels(shown, {20, 0, 22, 64}), 0);  // outline between the columns
    const int built = meshBuilds();

    image->ColorRegion(*pic().AllRegions[0]);  // A
    // The picture looks the same after this, so the number can vanish only because the region is
    // marked as coloured, not because of the colour seen.
    image->ColorRegion(*pic().AllRegions[2]);  // C, a white palette colour
    engine->step(1);
    shown = draw();
    EXPECT_EQ(numberPixels(shown, kA), 0);
    EXPECT_EQ(numberPixels(shown, kC), 0);
    EXPECT_GT(numberPixels(shown, kB), 10);
    EXPECT_GT(numberPixels(shown, kD), 10);
    EXPECT_EQ(meshBuilds(), built);
}

TEST_F(ColorNumbersTest, WeightImageNamesEachPixelsRegionAndNumberSize) {
    // One label for each rule: 40 gives 32, 39 gives 31.2 cut to 31, 200 is held at 100, 2 is
    // raised to 3, and 20 and 21 both end at 16, the latter from 16.8.
    const std::int32_t sizes[] = {40, 39, 200, 2, 20, 21};
    for (std::size_t i = 0; i < 6; ++i)
        pic().AllRegions[i]->NumberSize = sizes[i];
    showNumbers();
    const engine::gfx::Bitmap weights = ColorNumbersManager::weightTexture->readPixels();
    ASSERT_EQ(weights.width, 2048);
    ASSERT_EQ(weights.height, 64);
    // The texture read back must match the copy kept in memory, so the upload neither flips nor
    // alters it.
    EXPECT_EQ(weights.pixels, ColorNumbersManager::weightColors);
    // Red colour + 1, green index within the colour, blue the clamped, truncated size.
    const std::vector<std::pair<Box, Rgba8>> expected = {
        {kA, {1, 0, 32, 255}}, {kB, {1, 1, 31, 255}},  {kC, {2, 0, 100, 255}},
        {kD, {3, 0, 3, 255}},  {kE1, {3, 1, 16, 255}}, {kE2, {3, 2, 16, 255}}};
    // Two opposite corners stand for the whole region. Boxes exclude their far edge, hence the -
    // 1.
    for (const auto& [box, pixel] : expected) {
        EXPECT_EQ(weights.at(box.x0, box.y0), pixel);
        EXPECT_EQ(weights.at(box.x1 - 1, box.y1 - 1), pixel);
    }
    // Red holds the colour plus one, so 0 there is free to mean no region, as on the outline and
    // at the picture's far corner.
    for (auto [x, y] : {std::pair{0, 0}, {21, 10}, {10, 31}, {2047, 63}})
        EXPECT_EQ(weights.at(x, y), (Rgba8{0, 0, 0, 0})) << x << ", " << y;
}

TEST_F(ColorNumbersTest,
       OpeningAPictureUploadsOneImageForTheLayersAndTheNumbersUnlessTheirSizesDiffer) {
    struct Case {
        const char* what;
        float minNumberSize;  // the numbers' bound when the renderer has filled the image
        // Every upload of the open: the index image, the table and its row colours (both
        // small), and a weight image of the numbers' own when their bounds differ.
        int uploads;
        std::uint8_t sizeOfD;  // region D's label is 2
    };
    for (const Case& c : {Case{"the bounds the texts were made with", 3, 3, 3},
                          Case{"a bound changed since", 5, 4, 5}}) {
        SCOPED_TRACE(c.what);
        pic().AllRegions[3]->NumberSize = 2;
        // Creates the texts with the bounds 3 and 100 before the measured open, so the bound set
        // next is a change made after the texts exist.
        showNumbers();
        manager->minNumberSize = c.minNumberSize;
        auto& counts = huebook::PictureImage::renderCounts();
        // Reset after the first open, through a reference to the live counters, so only the setup
        // below is counted.
        counts = {};
        image->Setup(&pic(), false, "none");
        auto material = std::make_shared<engine::gfx::Material>(shader);
        material->setTexture("_LookupTex", huebook::PictureImage::LookupTexture());
        manager->Setup(level.get(), material);
        EXPECT_EQ(counts.uploads, c.uploads);
        EXPECT_EQ(counts.lookupUploads, 1);
        const engine::gfx::Bitmap weights = ColorNumbersManager::weightTexture->readPixels();
        // D is the first region of colour 2, so red is 3 and green 0. Its label of 2 gives 1.6,
        // raised to the current lower bound of 3 or 5.
        EXPECT_EQ(weights.at(kD.x0, kD.y0), (Rgba8{3, 0, c.sizeOfD, 255}));
        // The manager stays in use for the next case, whose showNumbers() must start from the
        // original bound.
        manager->minNumberSize = 3;
    }
}

TEST_F(ColorNumbersTest, SetupWithoutAPictureLogsAndHidesTheNumbers) {
    // Numbers are shown first, so there is something for the two calls to hide.
    showNumbers();
    engine::log::Capture log;
    huebook::LevelData empty{huebook::LevelIdentityText{"t", "t"}};
    // Covers a null level and one that never had its file data set. The cast gives the list a
    // single element type.
    for (huebook::LevelData* bad : {static_cast<huebook::LevelData*>(nullptr), &empty})
        manager->Setup(bad, nullptr);
    EXPECT_TRUE(log.contains("[ColorNumbersManager]"));
    for (ColorNumbersText* text : manager->colorNumbersTexts)
        EXPECT_FALSE(text->node().isActiveSelf());
    EXPECT_EQ(numberPixels(draw(), {0, 0, 64, 64}), 0);
}

}  // namespace
}  // namespace playtest
