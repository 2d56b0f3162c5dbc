/*
 * Tests the gallery's scrolling grid on several screen shapes: how pictures are divided into rows,
 * where the cards sit, what they show and what a tap does. Entries go into
 * GalleryScroller::Show(), which sets up a cell list, and the list makes row views that hold the
 * picture cards. Tests reach a card through its row's view, so a row must be on screen, or
 * scrolled to, before it is read. Geometry is compared in screen coordinates.
 */
#include "menus/main/gallery_scroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/gfx/texture.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/game_event_manager.h"
#include "library_fixture.h"
#include "menus/main/gallery_picture_item.h"
#include "menus/main/library_screen.h"
#include "menus/main/main_screen.h"
#include "model/level_data.h"
#include "model/level_save_data.h"

namespace librarytest {
namespace {

using namespace huebook;

// Names follow the index, so the card with dataIndex() 4 shows pic4.
std::vector<JsonLevelDataRef> entries(int n) {
    std::vector<JsonLevelDataRef> out;
    for (int i = 0; i < n; ++i)
        out.push_back(entry("pic" + std::to_string(i), "Human"));
    return out;
}

// Returns null when the list has no view for the row, as for one scrolled far away. Callers that
// do not check this rely on the row being visible.
GalleryPictureRow* row(GalleryScroller& gallery, int index) {
    engine::Node* view = gallery.list->viewOf(index);
    return view ? view->getComponent<GalleryPictureRow>() : nullptr;
}

// What a row shows: the entries' data indices, -1 for an empty item.
std::pair<int, int> rowContent(GalleryScroller& gallery, int index) {
    GalleryPictureRow* shown = row(gallery, index);
    // A missing view gives -9, which cannot be mistaken for the -1 of an empty card.
    if (!shown)
        return {-9, -9};
    auto of = [](GalleryPictureItem* item) { return item->isEmpty() ? -1 : item->dataIndex(); };
    return {of(shown->Item1), of(shown->Item2)};
}

// Transforms two opposite corners of the rectangle, which gives the true box as long as the node
// is not rotated. Y grows upwards, so a lower row has the smaller y.
engine::ui::Box screenBox(engine::Node& node) {
    const auto placed = node.getComponent<engine::ui::UiRect>()->placement();
    const auto low = placed.toScreen.apply(placed.rect.min());
    const auto high = placed.toScreen.apply(placed.rect.max());
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

class GalleryTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Skipped after a fatal failure in the base SetUp(), since build() depends on what that
        // prepares.
        if (!HasFatalFailure())
            build({.categories = {category("Human", 1, "human")}});
    }
    void show(std::vector<JsonLevelDataRef> levels) {
        gallery->Show(std::move(levels), CategoryID::All, 0, 0.0f);
        frames(2);
    }
};

TEST_F(GalleryTest, ShortListsArePaddedWithEmptyRowsByTheScreensShape) {
    struct Case {
        int pictures;
        int width, height;
        int rows;
        bool padded;
        std::pair<int, int> lastRow;
    };
    // Two pictures go in a row, and short lists are filled up to three rows at 9:16 and four on
    // the taller screen, where 1080 / 2400 = 0.45. Three pictures need two rows, so one empty row
    // is added. Five need three rows, and the half-filled last one, {4, -1}, does not count as
    // padding. Ten need five, beyond the minimum.
    const Case cases[] = {
        {3, 1080, 1920, 3, true, {-1, -1}},  // 9:16
        {4, 1080, 1920, 3, true, {-1, -1}}, {5, 1080, 1920, 3, false, {4, -1}},
        {6, 1080, 2400, 4, true, {-1, -1}},  // narrower than 1:2
        {7, 1080, 2400, 4, false, {6, -1}}, {10, 1080, 1920, 5, false, {8, 9}},
    };
    for (const Case& c : cases) {
        engine->setScreen({c.width, c.height});
        show(entries(c.pictures));
        SCOPED_TRACE(testing::Message() << c.pictures << " on " << c.width << "x" << c.height);
        EXPECT_EQ(gallery->numberOfCell(), c.rows);
        EXPECT_EQ(gallery->notEnoughSpace(), c.padded);
        EXPECT_EQ(gallery->list->cellCount(), c.rows);
        // Scrolls to the end so that the last row has a view to read. In the case with five rows
        // it may not have one at the top.
        gallery->list->setScrollPosition(gallery->list->maxScrollPosition());
        frames(1);
        EXPECT_EQ(rowContent(*gallery, c.rows - 1), c.lastRow);
    }
    engine->setScreen({1080, 1920});
    show(entries(3));
    EXPECT_EQ(rowContent(*gallery, 0), (std::pair{0, 1}));
    EXPECT_EQ(rowContent(*gallery, 1), (std::pair{2, -1})) << "entry 2 and an empty item";
}

TEST_F(GalleryTest, RowsAreTwoCardsWithTheReferenceSpacing) {
    show(entries(6));
    // The sizes fit together on a width of 1080: (1080 - 108) / 2 = 486 for a card, and the gap of
    // 32.4 is 0.3 x 108, which leaves 0.35 x 108 = 37.8 for each side margin before rounding.
    EXPECT_FLOAT_EQ(gallery->cellSize(), 486.0f);
    EXPECT_FLOAT_EQ(gallery->totalSpacing(), 108.0f);
    EXPECT_FLOAT_EQ(gallery->list->desc().spacing, 32.4f);
    GalleryPictureRow* first = row(*gallery, 0);
    GalleryPictureRow* second = row(*gallery, 1);
    ASSERT_TRUE(first && second);
    const engine::ui::Box rowBox = screenBox(first->node());
    const engine::ui::Box left = screenBox(first->Item1->node());
    const engine::ui::Box right = screenBox(first->Item2->node());
    EXPECT_NEAR(rowBox.height, 486.0f, 0.01f);
    EXPECT_NEAR(left.x - rowBox.x, 38.0f, 0.01f) << "0.35 x 108 rounded half to even";
    EXPECT_NEAR(rowBox.xMax() - right.xMax(), 38.0f, 0.01f);
    EXPECT_NEAR(right.x - left.xMax(), 32.4f, 0.01f);
    EXPECT_NEAR(left.width, right.width, 0.01f);
    // The second row lies below the first, so the gap runs from its top edge up to the bottom edge
    // of the first.
    EXPECT_NEAR(rowBox.y - screenBox(second->node()).yMax(), 32.4f, 0.01f);
}

TEST_F(GalleryTest, ATabletShowsThreeEqualSquareColumnsAndWiderScreensFour) {
    struct Case {
        const char* what;
        int width, height;
        int columns;
    };
    // Width divided by height decides: about 0.46 and 0.56 give two columns, 0.75 gives three, and
    // 1 or more gives four.
    const Case cases[] = {
        {"phone", 1080, 1920, 2},  {"notched phone", 1125, 2436, 2}, {"tablet", 1536, 2048, 3},
        {"square", 1440, 1440, 4}, {"landscape", 1920, 1080, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->setScreen({c.width, c.height});
        frames(1);
        show(entries(9));
        EXPECT_EQ(GalleryScroller::columnsFor({c.width, c.height}), c.columns);
        EXPECT_EQ(gallery->columns(), c.columns);
        // Division rounded up: nine pictures take 5 rows in two columns and 3 rows in three or
        // four columns.
        EXPECT_EQ(gallery->numberOfCell(), (9 + c.columns - 1) / c.columns);
        GalleryPictureRow* first = row(*gallery, 0);
        ASSERT_TRUE(first);
        const engine::ui::Box rowBox = screenBox(first->node());
        // Gaps are reference units; the canvas fits 1080 x 1920 in the screen.
        const float scale = std::min(c.width / 1080.0f, c.height / 1920.0f);
        // Holds the right edge of the previous card. Starting at the row's left edge makes the
        // first gap the side margin.
        float right = rowBox.x;
        for (int i = 0; i < GalleryPictureRow::kMaxColumns; ++i) {
            GalleryPictureItem* item = first->items[static_cast<std::size_t>(i)];
            // A row owns kMaxColumns cards on any screen, and those beyond the current column
            // count must be switched off.
            ASSERT_EQ(item->node().isActiveSelf(), i < c.columns) << "card " << i;
            if (i >= c.columns)
                continue;
            EXPECT_EQ(item->dataIndex(), i);
            const engine::ui::Box card = screenBox(item->node());
            // The tolerance leaves room for the rounded margins: on the 1080 wide phone, 1080 - 2
            // x 38 - 32.4 leaves 485.8 for each card, against a row height of 486.
            EXPECT_NEAR(card.width, rowBox.height, 0.5f) << "square card " << i;
            EXPECT_NEAR((card.x - right) / scale, i == 0 ? 38.0f : 32.4f, 0.5f) << "card " << i;
            right = card.xMax();
        }
        EXPECT_NEAR((rowBox.xMax() - right) / scale, 38.0f, 0.5f);
    }
}

TEST_F(GalleryTest, CardsShowTheBadgesAndProgressOfTheirPicture) {
    auto plain = entry("plain", "Human");
    auto premium = entry("gold", "Human", "20200101", true);
    auto started = entry("started", "Human");
    auto finished = entry("finished", "Human");
    // Progress is set before show(), so the cards read it when they are first filled.
    LevelData::attach(started)->LevelSaveData()->coloredRegions = {3, 7};
    auto done = LevelData::attach(finished)->LevelSaveData();
    // The finished picture has coloured regions as well, so this also checks that Completed takes
    // precedence over InProgress.
    done->coloredRegions = {1};
    done->isCompleted = true;
    show({plain, premium, started, finished});

    struct Expect {
        int row;
        bool second;
        bool premium;
        PictureProgressMark mark;
    };
    // Two cards to a row: plain and gold are in row 0, started and finished in row 1.
    for (const Expect e : {Expect{0, false, false, PictureProgressMark::None},
                           Expect{0, true, true, PictureProgressMark::None},
                           Expect{1, false, false, PictureProgressMark::InProgress},
                           Expect{1, true, false, PictureProgressMark::Completed}}) {
        GalleryPictureItem* item =
            e.second ? row(*gallery, e.row)->Item2 : row(*gallery, e.row)->Item1;
        SCOPED_TRACE(item->entry()->name);
        EXPECT_EQ(item->showsPremium(), e.premium);
        EXPECT_EQ(item->progressMark(), e.mark);
        EXPECT_EQ(item->iconInProgress->isActiveSelf(), e.mark == PictureProgressMark::InProgress);
        EXPECT_EQ(item->iconCompleted->isActiveSelf(), e.mark == PictureProgressMark::Completed);
        EXPECT_EQ(item->dailyText(), "");
        EXPECT_TRUE(item->entry()->levelData) << "a LevelData is attached on first show";
    }

    // Four pictures fill two rows and the list is padded to three, so row 2 holds empty cards.
    GalleryPictureItem* empty = row(*gallery, 2)->Item1;
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(empty->BackgroundImg->isActiveSelf());
    EXPECT_FALSE(empty->IconPremium->isActiveSelf());

    // A daily card: the day as two digits.
    JsonDailyData fifth{
        .month = 3, .year = 2024, .day = 5, .name = "plain", .jsonLevelData = plain};
    GalleryPictureItem* card = row(*gallery, 0)->Item1;
    card->SetData(&fifth, plain, 0);
    EXPECT_EQ(card->dailyText(), "05");
    // The same card is filled again without a daily record, which shows that the day from the
    // previous use does not stay behind.
    card->SetData(nullptr, plain, 0);
    EXPECT_EQ(card->dailyText(), "") << "no daily record, no daily badge";
}

TEST_F(GalleryTest, AProgressEventRefreshesTheMarksOnScreen) {
    auto picture = entry("fresh", "Human");
    show({picture});
    GalleryPictureItem* card = row(*gallery, 0)->Item1;
    ASSERT_EQ(card->progressMark(), PictureProgressMark::None);
    // levelData is set because show() attached it. Changing the regions alone tells the card
    // nothing, so the event that follows has to trigger the refresh.
    picture->levelData->LevelSaveData()->coloredRegions = {2};
    GameEventManager::Instance()->SendEvent(gameevents::kLevelPlayed,
                                            {std::shared_ptr<LevelData>(picture->levelData)});
    // Fetches the card again instead of using the earlier pointer, so the test holds even if the
    // refresh replaces the row's view.
    EXPECT_EQ(row(*gallery, 0)->Item1->progressMark(), PictureProgressMark::InProgress);
}

TEST_F(GalleryTest, AThumbnailKeepsItsAspectAndGetsMipLevels) {
    show(entries(2));
    GalleryPictureItem* card = row(*gallery, 0)->Item1;
    // Twice as wide as high, so in the square frame it should fill the width, take half the height
    // and leave equal space above and below.
    auto wide = engine::gfx::Texture::fromBitmap(engine::gfx::Bitmap::filled(200, 100));
    card->setPicture(wide);
    frames(1);
    const engine::ui::Box frame = screenBox(*card->MaskImg);
    const engine::ui::Box picture = screenBox(card->PictureImg->node());
    EXPECT_NEAR(picture.width, frame.width, 0.5f);
    EXPECT_NEAR(picture.height, frame.width / 2.0f, 0.5f);
    EXPECT_NEAR(picture.y + picture.height / 2, frame.y + frame.height / 2, 0.5f) << "centred";
    // Asks the card for the texture it really shows, which need not be the object passed in. The
    // one passed in was made without asking for mip levels.
    auto* shown = dynamic_cast<engine::gfx::Texture*>(card->picture().get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->desc().mipmaps, engine::gfx::Mipmaps::Yes);
}

TEST_F(GalleryTest, TappingACardOpensItsPictureThroughTheMainScreen) {
    engine::Node& mainNode = engine->createNode("Main");
    auto& main = mainNode.addComponent<MainScreen>();
    // Fixes the network answer to offline, so the result does not depend on the machine running
    // the test.
    main.hasNetworkConnection = [] { return false; };
    frames(1);
    auto picture = entry("someone_elses", "Human");
    show({picture, entry("other", "Human")});
    tap(row(*gallery, 0)->Item1->node());
    EXPECT_EQ(main._currentJsonLevelData, picture);

    // Cleared first, so that the picture from the first tap cannot hide what the second one does.
    // With two pictures, row 1 is pure padding.
    main._currentJsonLevelData.reset();
    tap(row(*gallery, 1)->Item1->node());
    EXPECT_EQ(main._currentJsonLevelData, nullptr) << "an empty slot opens nothing";
}

TEST_F(GalleryTest, ScrollingHundredsOfPicturesKeepsOnlyTheViewsOnScreen) {
    show(entries(400));
    engine::ui::CellList& list = *gallery->list;
    const float rowPitch = gallery->cellSize() + gallery->rowGap();
    const float viewport = list.node().getComponent<engine::ui::UiRect>()->size().y;
    // A scrolled list can cut a row at both ends, hence the extra one. With a pitch of 518.4, a
    // viewport of 1500 would give 3 + 1 = 4.
    const int onScreen = static_cast<int>(std::ceil(viewport / rowPitch)) + 1;
    int most = 0;
    // The step is not a multiple of the row pitch, so the stops fall at different offsets within a
    // row. The highest number of views seen at any stop is kept.
    for (float at = 0.0f; at < list.maxScrollPosition(); at += 700.0f) {
        list.setScrollPosition(at);
        frames(1, 1.0 / 60.0);
        most = std::max(most, list.viewCount());
    }
    EXPECT_EQ(gallery->numberOfCell(), 200);
    EXPECT_LE(most, onScreen + 2) << "rows on screen plus the margins'";
    // The lower bound catches a list that makes too few views, which the upper bound alone would
    // accept.
    EXPECT_GE(most, onScreen - 1);
}

}  // namespace
}  // namespace librarytest
