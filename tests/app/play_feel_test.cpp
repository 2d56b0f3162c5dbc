// The play screen as a player feels it, on the real game: how deep the
// picture zooms against the smallest regions of every shipped picture, on a
// phone and on a tablet. With HUEBOOK_SCREENSHOTS set to a folder it also
// saves the deepest zoom on the picture with the smallest regions, reached
// with the mouse wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app_driver.h"
#include "engine/core/node.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/render_target.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/currency_manager.h"
#include "game/game_manager.h"
#include "game/tap_rule.h"
#include "model/gzip.h"
#include "model/level_data.h"
#include "model/level_file.h"
#include "model/picture_data.h"
#include "play/color_list.h"
#include "play/color_numbers.h"
#include "play/game_screen.h"
#include "play/picture_area.h"
#include "play/picture_scroll_area.h"

namespace {

namespace fs = std::filesystem;
using engine::ui::Vec2;
using huebook::GameScreen;
using huebook::PictureData;
using huebook::Region;

const fs::path kAssets = HUEBOOK_TEST_ASSETS;
// What a fingertip aims at without thinking, and a number that reads at arm's length.
constexpr float kSmallestTarget = 48.0f;
constexpr float kSmallestNumber = 32.0f;
// A shipped picture with many regions as small as the library makes them (the smallest number
// size every picture shares).
constexpr const char* kSmallestRegionsPicture = "bmw_z_from_top_aubanel";

// Every shipped picture by name, read from its level file.
struct ShippedPicture {
    std::string name;
    std::unique_ptr<PictureData> picture;
};

std::vector<ShippedPicture> shippedPictures() {
    std::vector<ShippedPicture> pictures;
    for (const auto& entry :
         fs::recursive_directory_iterator(kAssets / "ContentStore" / "Pictures")) {
        if (entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> packed{std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
        auto bytes = huebook::gunzip(packed, std::size_t{1} << 28);
        if (!bytes) {
            ADD_FAILURE() << entry.path() << " does not inflate";
            continue;
        }
        huebook::BinaryReader reader(*bytes);
        huebook::PictureReadResult read = PictureData::Deserialize(reader);
        if (!read.ok()) {
            ADD_FAILURE() << entry.path() << ": " << read.error;
            continue;
        }
        pictures.push_back({entry.path().stem().string(),
                            std::make_unique<PictureData>(std::move(*read.picture))});
    }
    std::sort(pictures.begin(), pictures.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return pictures;
}

// How the numbers overlay draws a number: its digits' glyphs from the overlay's
// own text, fitted with their padding into a square of the number's size.
struct NumberLook {
    struct Digit {
        float width = 0.0f, height = 0.0f;
    };
    Digit digits[10];
    float spacing = 0.0f, padding = 0.0f, minSize = 0.0f, maxSize = 0.0f;

    static NumberLook of(const huebook::ColorNumbersManager& numbers) {
        NumberLook look;
        for (huebook::ColorNumbersText* text : numbers.colorNumbersTexts) {
            auto* graphic = text->node().getComponent<engine::ui::TextGraphic>();
            graphic->mesh();  // laid out now, as its next draw would
            const auto& glyphs = graphic->glyphs();
            if (glyphs.empty())
                continue;
            look.spacing = text->LetterSpacing;
            look.padding = text->Padding;
            look.minSize = text->MinNumberSize;
            look.maxSize = text->MaxNumberSize;
            for (const auto& glyph : glyphs) {
                if (glyph.character >= U'0' && glyph.character <= U'9')
                    look.digits[glyph.character - U'0'] = {glyph.x1 - glyph.x0 + 1.0f,
                                                           glyph.y1 - glyph.y0 + 1.0f};
            }
            break;
        }
        return look;
    }
    // The drawn height of a region's number, in picture pixels.
    float height(const Region& region) const {
        float width = 0.0f, tallest = 0.0f;
        const auto number = huebook::ColorNumbersText::GetDigits(region.ColorIndex + 1);
        for (int d : number) {
            width += digits[d].width;
            tallest = std::max(tallest, digits[d].height);
        }
        width += spacing * static_cast<float>(number.size() - 1) + 2.0f * padding;
        const float extent = std::max(width, tallest + 2.0f * padding);
        const float size =
            std::min(maxSize, std::max(minSize, static_cast<float>(region.NumberSize) * 0.8f));
        return extent > 0.0f ? size * tallest / extent : 0.0f;
    }
};

class PlayFeelTest : public ::testing::TestWithParam<const char*> {
protected:
    void start(const char* picture) {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        const char* args[] = {"huebook", "--picture", picture};
        ASSERT_TRUE(app.start(GetParam(), args));
        ASSERT_TRUE(app.frameUntil([&] { return app.playing(); })) << "the picture never opened";
    }
    void play(const std::string& script) { ASSERT_EQ(app.play(script), ""); }
    std::string shot(const std::string& stage) {
        return apptest::AppDriver::shot(std::string("feel-") + GetParam() + "-" + stage);
    }

    GameScreen& screen() { return *GameScreen::Instance(); }
    huebook::PictureScrollArea& view() { return *screen().pictureArea->getPictureScrollArea(); }
    // Screen pixels per picture pixel at the current zoom.
    float pixelScale() {
        return (app.screenOf({1000.0f, 0.0f}).x - app.screenOf({0.0f, 0.0f}).x) / 1000.0f;
    }

    apptest::AppDriver app{std::string("play-feel-") + GetParam()};
};

TEST_P(PlayFeelTest, TheDeepestZoomMakesTheSmallestRegionOfEveryShippedPictureATargetWithANumber) {
    start("geranium_ganson");
    EXPECT_GE(view().MaxZoom(), 8.0f * view().FixedZoom()) << "the largest zoom of the fitted view";
    const float deepest = pixelScale() / view().CurrentZoom() * view().MaxZoom();
    const NumberLook look = NumberLook::of(*screen().pictureArea->colorNumbersManager());
    ASSERT_GT(look.digits[8].height, 0.0f) << "the numbers overlay has laid out no digits";

    std::ostringstream short_;
    std::string smallestName;
    int smallestSize = std::numeric_limits<int>::max();
    const auto pictures = shippedPictures();
    ASSERT_GE(pictures.size(), 50u);
    for (const ShippedPicture& shipped : pictures) {
        const Region* smallest = nullptr;
        float lowestNumber = std::numeric_limits<float>::max();
        for (const Region* region : shipped.picture->AllRegions) {
            if (!smallest || region->NumberSize < smallest->NumberSize)
                smallest = region;
            lowestNumber = std::min(lowestNumber, look.height(*region));
        }
        ASSERT_TRUE(smallest) << shipped.name;
        if (smallest->NumberSize < smallestSize) {
            smallestSize = smallest->NumberSize;
            smallestName = shipped.name;
        }
        const float across = static_cast<float>(smallest->NumberSize) * deepest;
        const float tall = lowestNumber * deepest;
        if (across < kSmallestTarget || tall < kSmallestNumber)
            short_ << shipped.name << ": smallest region " << across << " px across, lowest number "
                   << tall << " px tall\n";
    }
    EXPECT_EQ(short_.str(), "") << "at " << deepest << " screen pixels per picture pixel";
    std::cout << GetParam() << ": the deepest zoom shows " << deepest
              << " screen pixels per picture pixel, " << view().MaxZoom() / view().FixedZoom()
              << " times the fitted view; the smallest region is " << smallestSize << " pixels, in "
              << smallestName << "\n";
}

TEST_P(PlayFeelTest, FindZoomsInOnItsRegionWithAnAnimationEndingCentredWithTheNumberShown) {
    start("geranium_ganson");
    engine::ui::UiRect& viewRect = *view().RectT();
    const Vec2 centre = apptest::AppDriver::centreOf(viewRect);
    const float fitted = view().CurrentZoom();
    // The find's pick: the smallest uncoloured region of the selected colour.
    const std::int32_t colour = screen().colorList->SelectedColorIndex;
    huebook::LevelData& level = *huebook::GameManager::Instance()->ActiveLevelData();
    const std::int32_t index = level.GetSmallestUncoloredRegion(colour);
    ASSERT_GE(index, 0);
    const Region* found = &level.LevelFileData()
                               ->PictureData.ColorDatas[static_cast<std::size_t>(colour)]
                               .Regions[static_cast<std::size_t>(index)];
    ASSERT_TRUE(found);

    play(apptest::AppDriver::tap(apptest::AppDriver::centreOf(*screen().findButton)) +
         "wait-frames 6\n");
    const float midway = view().CurrentZoom();
    EXPECT_TRUE(view().isAnimating()) << "the zoom is animated";
    EXPECT_GT(midway, fitted);
    play("wait-frames 60\n" + shot("find"));
    EXPECT_FALSE(view().isAnimating());
    const float zoom = view().CurrentZoom();
    EXPECT_GT(zoom, midway);
    EXPECT_LE(zoom, view().MaxZoom());
    const Vec2 number = app.screenOf({found->NumberPosition.x, found->NumberPosition.y});
    EXPECT_NEAR(number.x, centre.x, 0.5f) << "centred across";
    EXPECT_NEAR(number.y, centre.y, 0.5f) << "centred up and down";
    // Large enough to aim at and its number drawn.
    EXPECT_GE(static_cast<float>(found->NumberSize) * pixelScale(), kSmallestTarget);
    const engine::gfx::Bitmap mask = huebook::ColorNumbersManager::maskTexture->readPixels();
    EXPECT_GT(mask.at(static_cast<int>(found->NumberPosition.x),
                      static_cast<int>(found->NumberPosition.y))
                  .a,
              127)
        << "its number is shown";
}

// The picture with the smallest regions of all, finished as a player would:
// numbers tapped on the whole picture where they are large enough, and the
// mouse wheel turned at a small one's number to zoom in on it first.
TEST_P(PlayFeelTest, APictureIsFinishedByTappingNumbersOnlyZoomingInWithTheWheelForSmallOnes) {
    start(kSmallestRegionsPicture);
    auto amount = [](const char* currency) {
        return huebook::CurrencyManager::Instance()->GetAmount(currency);
    };
    const int finds = amount("finds"), bombs = amount("bombs"), paints = amount("paints");
    huebook::LevelData& level = *huebook::GameManager::Instance()->ActiveLevelData();
    PictureData& picture = level.LevelFileData()->PictureData;
    const float fitted = pixelScale();
    int zoomedFor = 0;
    bool shotDeepest = false;
    for (std::size_t c = 0; c < picture.ColorDatas.size(); ++c) {
        const auto colour = static_cast<std::int32_t>(c);
        float left = 0.0f;
        if (level.IsColorComplete(colour, left))
            continue;
        screen().colorList->scrollIntoView(colour);
        app.engine().step(30);
        play(apptest::AppDriver::tap(apptest::AppDriver::centreOf(
                 *screen().colorList->item(colour)->node().getComponent<engine::ui::UiRect>())) +
             "wait-frames 20\n");
        ASSERT_EQ(screen().colorList->SelectedColorIndex, colour);
        for (Region& region : picture.ColorDatas[c].Regions) {
            if (region.IsColored)
                continue;
            const float across = static_cast<float>(region.NumberSize) * fitted;
            const std::string at = [&] {
                const Vec2 p = app.numberOf(region);
                return std::to_string(p.x) + " " + std::to_string(p.y);
            }();
            int notches = 0;
            if (across < kSmallestTarget) {
                // 15% a notch, a little past the fingertip size.
                notches = static_cast<int>(
                    std::ceil(std::log(kSmallestTarget * 1.25f / across) / std::log(1.15f)));
                play("wheel " + at + " " + std::to_string(notches) + "\nwait-frames 5\n");
                ++zoomedFor;
                EXPECT_GE(static_cast<float>(region.NumberSize) * pixelScale(), kSmallestTarget)
                    << "region " << region.GlobalIndex;
                if (!shotDeepest && region.NumberSize == 9) {
                    play("wheel " + at + " 30\nwait-frames 40\n" + shot("deepest-zoom-wheel"));
                    shotDeepest = true;
                }
            }
            play(apptest::AppDriver::tap(app.numberOf(region)) + "wait-frames 40\n");
            // A finished colour's swatch flies off behind a short input blocker.
            EXPECT_TRUE(app.frameUntil([&] { return !screen().Wait()->isActiveInHierarchy(); }));
            EXPECT_TRUE(region.IsColored)
                << "region " << region.GlobalIndex << " of colour " << colour;
            if (notches > 0 && !level.AllRegionsColored())
                play("wheel " + at + " -40\nwait-frames 5\n");
        }
    }
    EXPECT_TRUE(level.AllRegionsColored());
    EXPECT_TRUE(screen().IsLevelComplete());
    EXPECT_GT(zoomedFor, 0);
    EXPECT_EQ(amount("finds"), finds + 1) << "none spent, one awarded by the completion";
    EXPECT_EQ(amount("bombs"), bombs);
    EXPECT_EQ(amount("paints"), paints);
}

TEST_P(PlayFeelTest, AWrongColourIsCuedAndANearMissAtTheDeepestZoomColoursTheRegionBeside) {
    start(kSmallestRegionsPicture);
    huebook::LevelData& level = *huebook::GameManager::Instance()->ActiveLevelData();
    PictureData& picture = level.LevelFileData()->PictureData;
    const std::int32_t selected = screen().colorList->SelectedColorIndex;

    // A wrong colour on the whole picture: the middle of the roomiest region of
    // another colour, far from every region of the selected one.
    const Region* roomy = nullptr;
    for (const Region* region : picture.AllRegions) {
        if (region->ColorIndex != selected && (!roomy || region->NumberSize > roomy->NumberSize))
            roomy = region;
    }
    ASSERT_TRUE(roomy);
    ASSERT_GT(roomy->NumberSize, 2 * huebook::tapSearchAt(1.0f, view().MaxZoom()).c);
    huebook::ColorListItem* swatch = screen().colorList->item(roomy->ColorIndex);
    play(apptest::AppDriver::tap(app.numberOf(*roomy)) + "wait-frames 8\n" + shot("wrong-colour"));
    EXPECT_TRUE(swatch->isPulsing());
    EXPECT_GT(swatch->ColorDisplay()->scale().x, 1.05f);
    play("wait-frames 40\n");
    EXPECT_FALSE(roomy->IsColored);
    EXPECT_FLOAT_EQ(swatch->ColorDisplay()->scale().x, 1.0f);

    // At the deepest zoom the window round a tap is a fingertip on the screen.
    const huebook::TapSearch deep = huebook::tapSearchAt(view().MaxZoom(), view().MaxZoom());
    const float deepest = pixelScale() / view().CurrentZoom() * view().MaxZoom();
    const float reach = static_cast<float>(deep.c) * deepest;
    EXPECT_GE(reach, 16.0f);
    EXPECT_LE(reach, 40.0f);

    // The smallest region of the selected colour, zoomed in on to the deepest.
    const Region* small = nullptr;
    for (const Region& region : picture.ColorDatas[static_cast<std::size_t>(selected)].Regions) {
        if (!region.IsColored && (!small || region.NumberSize < small->NumberSize))
            small = &region;
    }
    ASSERT_TRUE(small);
    const Vec2 number = app.numberOf(*small);
    play("wheel " + std::to_string(number.x) + " " + std::to_string(number.y) +
         " 40\nwait-frames 5\n");
    ASSERT_FLOAT_EQ(view().CurrentZoom(), view().MaxZoom());
    // A pixel beside it, two pixels off its edge: on its outline or its neighbour.
    const auto x0 = static_cast<std::int32_t>(small->NumberPosition.x);
    const auto y0 = static_cast<std::int32_t>(small->NumberPosition.y);
    // Walking out from its number along each axis, the first pixel two off its
    // edge that belongs to no region of the selected colour.
    std::optional<Vec2> beside;
    for (const auto& [ax, ay] :
         {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        for (std::int32_t d = 2; d < 200 && !beside; ++d) {
            const std::int32_t x = x0 + ax * d, y = y0 + ay * d;
            if (picture.GetRegion(x - 2 * ax, y - 2 * ay) != small ||
                picture.GetRegion(x - ax, y - ay) == small || picture.GetRegion(x, y) == small)
                continue;
            const Region* there = picture.GetRegion(x, y);
            if (!there || there->ColorIndex != selected)
                beside = Vec2{float(x), float(y)};
            break;
        }
        if (beside)
            break;
    }
    ASSERT_TRUE(beside) << "no edge found beside region " << small->GlobalIndex;
    ASSERT_NE(picture.GetRegion(int(beside->x), int(beside->y)), small);
    play(apptest::AppDriver::tap(app.screenOf({beside->x + 0.5f, beside->y + 0.5f})) +
         "wait-frames 8\n" + shot("near-miss-deepest"));
    EXPECT_TRUE(small->IsColored) << "a tap two pixels beside it, " << 2.0f * deepest
                                  << " screen pixels";
}

INSTANTIATE_TEST_SUITE_P(Devices, PlayFeelTest, ::testing::Values("phone", "tablet"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
