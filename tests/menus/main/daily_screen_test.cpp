/*
 * Covers the daily pictures from the inside out: month and day texts, the function that groups
 * dated records into list rows, and then the whole screen inside a built menu. Screen tests load
 * five records, choose the current date with setToday(), call show() and read the card for today
 * and the list below it. The date drives nearly everything, as it selects today's picture, hides
 * later ones and decides between the panels. Tests that do not set a date run on 3 March 2027.
 */
#include "menus/main/daily_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/gfx/png_codec.h"
#include "engine/gfx/texture.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "menu_screens_fixture.h"
#include "menus/main/daily_mission_scroller.h"
#include "menus/main/gallery_picture_item.h"
#include "menus/main/month_names.h"

namespace menustest {
namespace {

using huebook::DailyMissionRow;
using huebook::DailyMissionScroller;
using huebook::DailyScreen;
using huebook::JsonDailyData;

// --- Month names and days --------------------------------------------------------

TEST(MonthNames, MonthsOneToTwelveAreEnglishAndAnythingElseReadsDailyMission) {
    // 0 and 13 sit just outside the valid range on either side, and -3 covers negative input.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "January"},   {2, "February"},      {3, "March"},          {9, "September"},
        {12, "December"}, {0, "Daily Mission"}, {13, "Daily Mission"}, {-3, "Daily Mission"}};
    for (const auto& [month, name] : cases)
        EXPECT_EQ(huebook::monthName(month), name) << month;
}

TEST(MonthNames, DaysAreWrittenWithTwoDigits) {
    EXPECT_EQ(huebook::twoDigitDay(5), "05");
    EXPECT_EQ(huebook::twoDigitDay(12), "12");
    EXPECT_EQ(huebook::twoDigitDay(31), "31");
}

// --- Rows ----------------------------------------------------------------------------

JsonDailyData record(int day, int month, int year = 2027) {
    // The name comes from the day alone, so records of different months can share one. Rows refer
    // to records by index, so the row tests are not affected.
    return {.month = month, .year = year, .day = day, .name = "d" + std::to_string(day)};
}

// Builds the expected header row. Fields not named here keep their defaults, which matters because
// whole rows are compared.
DailyMissionRow header(int month) {
    return {.isSeperator = true, .month = month};
}
// Picture1 and Picture2 are indices into the list of records, not days: two(2) stands for records
// 2 and 3.
DailyMissionRow two(int first) {
    return {.have2Picture = true, .Picture1 = first, .Picture2 = first + 1, .pictureCount = 2};
}
// A lone picture leaves have2Picture false and Picture2 at its default.
DailyMissionRow one(int first) {
    return {.Picture1 = first, .pictureCount = 1};
}
// Wider rows still store just the first two indices. The others follow from Picture1 and
// pictureCount: several(0, 4) covers records 0 to 3.
DailyMissionRow several(int first, int count) {
    return {.have2Picture = true, .Picture1 = first, .Picture2 = first + 1, .pictureCount = count};
}

TEST(DailyMissionRows, MonthsGetAHeaderAndPairUpOnlyWithinTheMonth) {
    struct Case {
        const char* what;
        std::vector<JsonDailyData> records;
        std::vector<DailyMissionRow> rows;
    };
    // Indices run on across headers: with three records in March, the February record is number 3.
    // The last two cases belong together. January 2027 and December 2026 are split because 1
    // differs from 12, while March 2027 and March 2026 share one header and even one row, as the
    // year is not looked at.
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"three in March, one in February",
         {record(3, 3), record(2, 3), record(1, 3), record(28, 2)},
         {header(3), two(0), one(2), header(2), one(3)}},
        {"an even month fills its rows",
         {record(4, 5), record(3, 5), record(2, 5), record(1, 5)},
         {header(5), two(0), two(2)}},
        {"a new year is a new month",
         {record(1, 1, 2027), record(31, 12, 2026)},
         {header(1), one(0), header(12), one(1)}},
        {"only the month number is compared",
         {record(3, 3, 2027), record(3, 3, 2026)},
         {header(3), two(0)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(huebook::buildDailyMissionRows(c.records), c.rows) << c.what;
}

TEST(DailyMissionRows, WiderRowsTakeUpToTheirColumnsStillOnlyWithinTheMonth) {
    // March has five records, so three columns split them 3 + 2 and four columns 4 + 1. February's
    // record, index 5, starts a row of its own even though the last March row has room.
    const std::vector<JsonDailyData> records = {record(5, 3), record(4, 3), record(3, 3),
                                                record(2, 3), record(1, 3), record(28, 2)};
    struct Case {
        int columns;
        std::vector<DailyMissionRow> rows;
    };
    const Case cases[] = {
        {3, {header(3), several(0, 3), two(3), header(2), one(5)}},
        {4, {header(3), several(0, 4), one(4), header(2), one(5)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(huebook::buildDailyMissionRows(records, c.columns), c.rows) << c.columns;
}

// --- The screen ------------------------------------------------------------------------

// Daily pictures dated 28 February to 4 March 2027; the 3rd's thumbnail ships with the game.
const char* kDaily = R"({"levels":[
  {"year":2027,"month":2,"day":28,"name":"daily_yellow_gourami_01",
   "jsonLevelData":{"name":"daily_yellow_gourami_01","category":"Daily","dailyPicture":true}},
  {"year":2027,"month":3,"day":1,"name":"daily_water_fight_ganson1",
   "jsonLevelData":{"name":"daily_water_fight_ganson1","category":"Daily","dailyPicture":true}},
  {"year":2027,"month":3,"day":2,"name":"daily_lighthouse_matthew_gates",
   "jsonLevelData":{"name":"daily_lighthouse_matthew_gates","category":"Daily","dailyPicture":true}},
  {"year":2027,"month":3,"day":3,"name":"daily_al_bar_architetto_france_01",
   "jsonLevelData":{"name":"daily_al_bar_architetto_france_01","category":"Daily","dailyPicture":true}},
  {"year":2027,"month":3,"day":4,"name":"daily_pattinatrici_sul_ghiacc_01",
   "jsonLevelData":{"name":"daily_pattinatrici_sul_ghiacc_01","category":"Daily","dailyPicture":true}}
]})";

class DailyScreenTest : public MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        // A failed ASSERT in the base SetUp() leaves only that function, so without this check the
        // code below would go on with a menu that may not exist.
        if (HasFatalFailure())
            return;
        huebook::buildDailyScreen(*menu);
        // One frame runs before the instance is looked up, so that the newly built screen has
        // started.
        frames(1);
        daily = DailyScreen::Instance();
        ASSERT_NE(daily, nullptr);
        // The gallery part of the catalogue is empty, so the dailies are the only pictures these
        // tests load.
        loadCatalogue(R"({"categories":[]})", kDaily);
    }
    void show() {
        daily->Show();
        // The frames let the list lay itself out and create its row views, which tests read
        // straight afterwards.
        frames(2);
    }
    DailyMissionScroller& list() { return *daily->GalleryScroller; }
    // Returns day numbers without months, in list order: the 28 at the end of the expected lists
    // is 28 February.
    std::vector<int> listedDays() {
        std::vector<int> days;
        for (const JsonDailyData& shown : list().levelDatas())
            days.push_back(shown.day);
        return days;
    }

    DailyScreen* daily = nullptr;
};

// Runs on 3 March. The catalogue is written oldest first and the list shows it newest first, so
// record 0 of the rows is the 3rd.
TEST_F(DailyScreenTest, TodaysPictureLeadsAndTheListRunsNewestFirstWithMonthHeaders) {
    show();
    ASSERT_NE(daily->todayData(), nullptr);
    EXPECT_EQ(daily->todayData()->name, "daily_al_bar_architetto_france_01");
    EXPECT_NE(daily->pictureDaily->mainTexture(), nullptr) << "the shipped thumbnail";
    EXPECT_TRUE(daily->playButton->isActiveSelf());
    EXPECT_FALSE(daily->comingSoon->isActiveSelf());
    EXPECT_EQ(daily->textMonth->text(), "March");
    EXPECT_EQ(daily->textDay->text(), "03");

    // The 4th is still to come: neither today's picture nor in the list.
    EXPECT_EQ(listedDays(), (std::vector<int>{3, 2, 1, 28}));
    EXPECT_EQ(list().rows(),
              (std::vector<DailyMissionRow>{header(3), two(0), one(2), header(2), one(3)}));
    // Row 0 is a month header and row 1 a row of pictures. The header is a quarter as high: 486 /
    // 4 = 121.5.
    EXPECT_FLOAT_EQ(list().cellSize(0), 121.5f);
    EXPECT_FLOAT_EQ(list().cellSize(1), 486.0f);
    EXPECT_FLOAT_EQ(list().EnhancedScroller->desc().spacing, 32.4f);

    // What the rows show on screen.
    engine::ui::CellList& cells = *list().EnhancedScroller;
    // viewOf() can return null for a row that has no view, so each view is asserted before its
    // component is read.
    ASSERT_NE(cells.viewOf(0), nullptr);
    auto* march = cells.viewOf(0)->getComponent<huebook::DailyMissionScrollerSeperator>();
    ASSERT_NE(march, nullptr);
    EXPECT_EQ(march->MonthTxt->text(), "March");
    ASSERT_NE(cells.viewOf(1), nullptr);
    auto* pair = cells.viewOf(1)->getComponent<huebook::GalleryPictureRow>();
    ASSERT_NE(pair, nullptr);
    ASSERT_FALSE(pair->Item1->isEmpty());
    EXPECT_EQ(pair->Item1->entry()->name, "daily_al_bar_architetto_france_01");
    EXPECT_EQ(pair->Item1->dailyText(), "03");
    ASSERT_FALSE(pair->Item2->isEmpty());
    EXPECT_EQ(pair->Item2->dailyText(), "02");
    ASSERT_NE(cells.viewOf(2), nullptr);
    auto* single = cells.viewOf(2)->getComponent<huebook::GalleryPictureRow>();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->Item1->dailyText(), "01");
    EXPECT_TRUE(single->Item2->isEmpty()) << "March ends on a row with one picture";
}

TEST_F(DailyScreenTest, TheListHasTheGallerysColumnsOnEachScreen) {
    // With the 5th as today, all five records are past and listed. March then has four pictures,
    // enough to fill a first row at each of the column counts below.
    setToday(2027, 3, 5);  // 4, 3, 2, 1 March and 28 February listed
    struct Case {
        const char* what;
        int width, height;
        std::vector<DailyMissionRow> rows;
    };
    // The same records fall differently: 2 + 2 on the phone, 3 + 1 on the tablet and 4 in
    // landscape. 28 February is index 4 in all three.
    const Case cases[] = {
        {"phone", 1080, 1920, {header(3), two(0), two(2), header(2), one(4)}},
        {"tablet", 1536, 2048, {header(3), several(0, 3), one(3), header(2), one(4)}},
        {"landscape", 1920, 1080, {header(3), several(0, 4), header(2), one(4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->setScreen({c.width, c.height});
        // Gives the new screen size a frame to take effect before show() builds the rows for it.
        frames(1);
        show();
        // Compares with the gallery's own rule, so the two lists cannot drift apart, while the
        // rows written out above fix the actual numbers.
        const int columns = huebook::GalleryScroller::columnsFor({c.width, c.height});
        EXPECT_EQ(list().columns(), columns);
        EXPECT_EQ(list().rows(), c.rows);
        EXPECT_FLOAT_EQ(list().cellSize(1),
                        huebook::GalleryScroller::cellSizeFor({c.width, c.height}));
        // Row 1 is the first row of pictures, below the March header. A missing view becomes null
        // here, so the ASSERT reports it instead of the test crashing.
        auto* first =
            list().EnhancedScroller->viewOf(1)
                ? list().EnhancedScroller->viewOf(1)->getComponent<huebook::GalleryPictureRow>()
                : nullptr;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->columns(), columns);
        EXPECT_FALSE(first->items[static_cast<std::size_t>(columns - 1)]->isEmpty())
            << "the row's last card is filled";
    }
}

TEST_F(DailyScreenTest, PlayOpensTodaysPictureThroughTheMainScreen) {
    show();
    // The button is found by its path of node names, so renaming a node on that path breaks this
    // test.
    tap("Menu/DailyScreen/Today/Face/Info/Play/Button");
    ASSERT_NE(main->_currentJsonLevelData, nullptr);
    EXPECT_EQ(main->_currentJsonLevelData->name, "daily_al_bar_architetto_france_01");
}

TEST_F(DailyScreenTest, TodaysCardOfAFinishedPictureSaysItIsFinished) {
    show();
    EXPECT_EQ(daily->textCaption->text(), DailyScreen::kCaptionToday);
    EXPECT_EQ(daily->textPlay->text(), DailyScreen::kPlayToday);
    // Both the record and its level data are dereferenced next, so the test stops here if either
    // is missing.
    ASSERT_TRUE(daily->todayData() && daily->todayData()->jsonLevelData);
    // Completion is written directly into the save data. The second show() is what brings the card
    // up to date.
    huebook::LevelData::attach(daily->todayData()->jsonLevelData)->LevelSaveData()->isCompleted =
        true;
    show();
    EXPECT_EQ(daily->textCaption->text(), DailyScreen::kCaptionFinished);
    EXPECT_EQ(daily->textPlay->text(), DailyScreen::kPlayFinished);
    EXPECT_TRUE(daily->playButton->isActiveSelf()) << "it still opens";
}

TEST_F(DailyScreenTest, WithoutAPictureForTodayTheListShowsAndTheCardOpensNothing) {
    // The newest record is the 4th, so today has no picture but earlier days do. That gives the
    // noPictureToday notice and a filled list, not the comingSoon panel. The date on the card is
    // still today's.
    setToday(2027, 3, 5);
    // Records run up to the 4th, yesterday.
    show();
    EXPECT_EQ(daily->todayData(), nullptr);
    EXPECT_EQ(daily->pictureDaily->mainTexture(), nullptr);
    EXPECT_FALSE(daily->playButton->isActiveSelf());
    EXPECT_TRUE(daily->noPictureToday->isActiveSelf());
    EXPECT_FALSE(daily->comingSoon->isActiveSelf());
    EXPECT_EQ(listedDays(), (std::vector<int>{4, 3, 2, 1, 28}));
    EXPECT_EQ(daily->textMonth->text(), "March");
    EXPECT_EQ(daily->textDay->text(), "05");

    // Two ways of opening are tried, a tap on the card and a direct call, and neither may select a
    // picture.
    tap("Menu/DailyScreen/Today/Face");
    daily->ShowPremium();
    EXPECT_EQ(main->_currentJsonLevelData, nullptr);
}

TEST_F(DailyScreenTest, BeforeTheFirstDailyPictureTheComingSoonPanelShowsWithTodaysDate) {
    // Lies before the earliest record, 28 February, which is what brings up comingSoon instead of
    // noPictureToday.
    setToday(2027, 2, 12);
    show();
    EXPECT_TRUE(daily->comingSoon->isActiveSelf());
    EXPECT_EQ(daily->todayData(), nullptr);
    EXPECT_EQ(daily->textMonth->text(), "February");
    EXPECT_EQ(daily->textDay->text(), "12");
    daily->ShowPremium();
    EXPECT_EQ(main->_currentJsonLevelData, nullptr);
}

TEST_F(DailyScreenTest, ATodaysThumbnailThatArrivesLaterFillsTheCardKeepingItsShape) {
    setToday(2027, 3, 4);
    show();
    ASSERT_NE(daily->todayData(), nullptr);
    EXPECT_EQ(daily->pictureDaily->mainTexture(), nullptr) << "no thumbnail ships for the 4th";
    EXPECT_EQ(daily->pictureDaily->color().a, 0) << "the frame's backdrop shows";

    // The player's own colouring, twice as wide as tall, reaches the main screen.
    const std::string name = daily->todayData()->jsonLevelData->name;
    // The file has to be in place before resetThumbnail() below, as that call makes the card look
    // for the picture again.
    ASSERT_TRUE(engine::gfx::savePng(folder / "data" / "thumbnails" / (name + ".png"),
                                     engine::gfx::Bitmap::filled(64, 32, {200, 80, 40, 255})));
    main->resetThumbnail(name);
    ASSERT_NE(daily->pictureDaily->mainTexture(), nullptr);
    EXPECT_EQ(daily->pictureDaily->color().a, 255);
    // The bitmap is 64 by 32, so the picture on the card must be exactly twice as wide as it is
    // high, whatever size the frame has.
    const engine::ui::Vec2 size =
        daily->pictureDaily->node().getComponent<engine::ui::UiRect>()->sizeDelta();
    EXPECT_FLOAT_EQ(size.x, 2.0f * size.y);
}

TEST_F(DailyScreenTest, ANewDayShowsItsPictureAndTheListReopensAtTheTop) {
    show();
    list().EnhancedScroller->setScrollPosition(600.0f);
    // Proves that the list really moved. If it were too short to scroll, the check for position 0
    // further down would pass without showing anything.
    ASSERT_GT(list().EnhancedScroller->scrollPosition(), 0.0f);

    setToday(2027, 3, 4);
    show();
    // The 4th was hidden while today was the 3rd. Now it leads both the card and the list.
    ASSERT_NE(daily->todayData(), nullptr);
    EXPECT_EQ(daily->todayData()->day, 4);
    EXPECT_EQ(daily->textDay->text(), "04");
    EXPECT_EQ(listedDays(), (std::vector<int>{4, 3, 2, 1, 28}));
    EXPECT_FLOAT_EQ(list().EnhancedScroller->scrollPosition(), 0.0f);

    // Back to a day before any record (the clock was put back): nothing of the
    // earlier day stays on the card.
    setToday(2027, 1, 20);
    show();
    EXPECT_TRUE(daily->comingSoon->isActiveSelf());
    EXPECT_EQ(daily->todayData(), nullptr);
    EXPECT_EQ(daily->pictureDaily->mainTexture(), nullptr);
}

}  // namespace
}  // namespace menustest
