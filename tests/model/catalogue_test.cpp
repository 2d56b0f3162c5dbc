/*
 * Checks the way from downloaded title data to the catalogue files and back. applyTitleData turns
 * the values into level records and writes the daily file itself, while SaveLevels groups the
 * records into the category file; JsonSaveFile then reads both again. Other tests write those
 * files by hand to see how damaged or odd content is read. The files live under the engine's data
 * folder, so each test runs with a fixture that has an engine and folders of its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "model/catalogue_refresh.h"
#include "model/content_paths.h"
#include "model/json_save_file.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;

// An engine with its own data folder and a tiny assets folder holding a daily catalogue.
class CatalogueTest : public ::testing::Test {
protected:
    // The process id and the test's name keep runs side by side out of each other's folders. The
    // comma expression calls prepare before the engine is constructed, so the assets are in place
    // by the time it is given their folder.
    CatalogueTest()
        : root_(fs::temp_directory_path() /
                ("huebook-catalogue-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          engine_((prepare(root_), engine::EngineDesc{.dataFolder = root_ / "data-folder",
                                                      .assetsFolder = root_ / "assets"})) {}
    ~CatalogueTest() override { fs::remove_all(root_); }

    // Static because it runs while the fixture is still being constructed. It first removes what
    // an earlier run may have left under the same name.
    static void prepare(const fs::path& root) {
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "Data");
        // This daily catalogue comes with the assets; its picture's name, built_in, shows in a
        // test that the fallback was read and not the downloaded file.
        std::ofstream(root / "assets" / "Data" / "daily.txt")
            << R"({"levels":[{"month":12,"year":2026,"day":24,"name":"built_in","jsonLevelData":{"name":"built_in","dailyPicture":true}}]})";
    }
    static std::string names(const JsonCategoryData& category) {
        std::string out;
        for (const auto& level : category.levels)
            out += (out.empty() ? "" : ",") + level->name;
        return out;
    }

    // Declared before the engine because members are initialised in this order and the engine's
    // folders are made from it.
    fs::path root_;
    engine::Engine engine_;
};

// Wraps comma-separated records in the envelope that the artwork values use, an object with a Data
// list.
std::string artwork(const std::string& items) {
    return R"({"Data":[)" + items + "]}";
}

TEST_F(CatalogueTest, TitleDataBecomesCategoriesInPriorityOrderWithUnknownOnesLast) {
    // The records are spread over two artwork_categories keys on purpose: cat and dog come from
    // different keys and must end up in one Animals category. The artwork_test value has its own
    // rules, checked below.
    TitleData titleData{
        {"artwork_categories_1",
         artwork(R"({"id":1,"dateInt":"20260101","category":"Space","name":"rocket","premium":true},
                    {"id":2,"dateInt":"20260102","category":"Animals","name":"cat"})")},
        {"artwork_categories_2",
         artwork(R"({"category":"Human","name":"face"},{"category":"Sea","name":"whale"},
                    {"category":"Animals","name":"dog"})")},
        {"artwork_test", artwork(R"({"category":"ignored","name":"probe","premium":true})")},
        {"line_public_url", R"({"baseUrl":"https://lines.example/"})"},
    };
    TitleDataOutcome outcome = applyTitleData(titleData);
    EXPECT_EQ(outcome.lineBaseUrl, "https://lines.example/");
    ASSERT_EQ(outcome.levels.size(), 6u);
    EXPECT_TRUE(outcome.levels[0]->premium);
    EXPECT_EQ(outcome.levels[0]->date_int, "20260101");
    // The picture from artwork_test comes last, after the two and three from the category keys.
    // Its own category and premium mark are replaced by Test2022 and false.
    EXPECT_EQ(outcome.levels[5]->category, "Test2022");
    EXPECT_FALSE(outcome.levels[5]->premium);

    ASSERT_TRUE(SaveLevels(outcome.levels));
    JsonCategoryCollections loaded = JsonSaveFile::LoadCatergory();
    std::vector<std::string> order;
    for (const auto& c : loaded.categories)
        order.push_back(c.displayName + ":" + names(c));
    // rocket is the first record but Space comes third, so the categories are sorted and do not
    // simply follow the data. Within a category the pictures keep the order they came in.
    EXPECT_EQ(order, (std::vector<std::string>{"Human:face", "Animals:cat,dog", "Space:rocket",
                                               "Sea:whale", "Test2022:probe"}));
    // The priority is read from a fresh grouping because the category file's stored priorities are
    // not kept on loading.
    auto grouped = groupLevels(outcome.levels);
    EXPECT_EQ(grouped.categories[2].priorityIndex, 10);
}

TEST_F(CatalogueTest, TitlesAndTagsComeFromTheTitleDataAndSurviveTheCategoryFile) {
    // A number among the tags costs that tag alone, so pie keeps "sweet" and "bake". A tags value
    // that is no list leaves cake without tags, yet the picture itself stays.
    TitleData titleData{
        {"artwork_categories",
         artwork(R"({"category":"Food","name":"pie","title":"Crème pie","tags":["sweet",7,"bake"]},
                    {"category":"Food","name":"cake","tags":"not a list"})")}};
    engine::log::Capture log;
    TitleDataOutcome outcome = applyTitleData(titleData);
    ASSERT_EQ(outcome.levels.size(), 2u);
    EXPECT_TRUE(log.contains("[TesmarPlayfab] The tags of picture \"pie\""));
    EXPECT_TRUE(log.contains("[TesmarPlayfab] The tags of picture \"cake\" is not a list"));
    EXPECT_EQ(outcome.levels[0]->title, "Crème pie");
    EXPECT_EQ(outcome.levels[0]->tags, (std::vector<std::string>{"sweet", "bake"}));
    EXPECT_TRUE(outcome.levels[1]->tags.empty());

    // The same values are read back from the file, so accents and tag order have to survive the
    // writing.
    ASSERT_TRUE(SaveLevels(outcome.levels));
    JsonCategoryCollections loaded = JsonSaveFile::LoadCatergory();
    ASSERT_EQ(loaded.categories.size(), 1u);
    ASSERT_EQ(loaded.categories[0].levels.size(), 2u);
    EXPECT_EQ(loaded.categories[0].levels[0]->title, "Crème pie");
    EXPECT_EQ(loaded.categories[0].levels[0]->tags, (std::vector<std::string>{"sweet", "bake"}));
    EXPECT_EQ(loaded.categories[0].levels[1]->title, "");
}

TEST_F(CatalogueTest, CategoryFileIsWrittenWithEveryFieldInOrder) {
    JsonCategoryCollections collections;
    // Fields that are not set here are written with their defaults, among them date_int as the
    // text "0". The title and the tags are empty and leave no member in the file, so a picture
    // with neither has exactly the text below.
    collections.categories.push_back(
        JsonCategoryData{.priorityIndex = 4,
                         .displayName = "Animals",
                         .levels = {std::make_shared<JsonLevelData>(JsonLevelData{
                             .isActive = true, .category = "Animals", .name = "cat"})}});
    ASSERT_TRUE(JsonSaveFile::SaveCatergory(collections));
    auto text = engine::files::readText(JsonSaveFile::folder() / "catergory.txt");
    EXPECT_EQ(
        text,
        R"({"categories":[{"priorityIndex":4,"displayName":"Animals","levels":[{"id":0,"isActive":true,"year":0,"month":0,"day":0,"premium":false,"dailyPicture":false,"category":"Animals","name":"cat","date_int":"0","resourcesPath":"","urlThumbnail":"","urlPictureData":"","urlPictureLine":""}]}]})");
}

TEST_F(CatalogueTest, LoadedRecordsGoUnderTheirOwnCategoryAndABrokenFileKeepsWhatCameFirst) {
    fs::create_directories(JsonSaveFile::folder());
    // pie says Food but is stored under Animals, and the third category holds a number where a
    // record belongs.
    std::ofstream(JsonSaveFile::folder() / "catergory.txt")
        << R"({"categories":[{"priorityIndex":4,"displayName":"Animals","levels":[
               {"category":"Animals","name":"cat"},{"category":"Food","name":"pie"}]},
             {"priorityIndex":5,"displayName":"Food","levels":[{"category":"Food","name":"cake"}]},
             {"priorityIndex":6,"displayName":"Broken","levels":[7]}]})";
    engine::log::Capture log;
    JsonCategoryCollections loaded = JsonSaveFile::LoadCatergory();
    // Reading stops at the broken category and keeps the two before it. Categories are rebuilt
    // from each record's own category, so pie moves to Food and stands ahead of cake, which is
    // read later.
    ASSERT_EQ(loaded.categories.size(), 2u);
    EXPECT_EQ(loaded.categories[0].displayName, "Animals");
    EXPECT_EQ(names(loaded.categories[0]), "cat");
    EXPECT_EQ(loaded.categories[1].displayName, "Food");
    EXPECT_EQ(names(loaded.categories[1]), "pie,cake");
    EXPECT_EQ(loaded.categories[1].priorityIndex, 0) << "stored priorities are not kept";
    EXPECT_TRUE(log.contains("[JsonSaveFile]"));

    // Without a category file the result is empty; the daily catalogue, in contrast, has a
    // built-in one to fall back on.
    fs::remove(JsonSaveFile::folder() / "catergory.txt");
    EXPECT_TRUE(JsonSaveFile::LoadCatergory().categories.empty());
}

TEST_F(CatalogueTest, NumbersOutOfRangeInTheCatalogueFilesReadAsDefaultsAndAreLogged) {
    struct Case {
        const char* number;
        int reads;  // 0: the default
    };
    // A number counts when it is whole and fits an int, so 12.0 reads as 12, while 1.5, a quoted
    // 12 and null do not. 2147483648 is one above the largest int. The smallest int is written as
    // a subtraction because its digits without the sign do not fit an int.
    const Case cases[] = {{"1e300", 0}, {"-1e300", 0}, {"2147483648", 0},
                          {"1.5", 0},   {"\"12\"", 0}, {"null", 0},
                          {"12", 12},   {"12.0", 12},  {"-2147483648", -2147483647 - 1}};
    fs::create_directories(JsonSaveFile::folder());
    for (const Case& c : cases) {
        const std::string n = c.number;
        std::ofstream(JsonSaveFile::folder() / "catergory.txt")
            << R"({"categories":[{"levels":[{"id":)" + n + R"(,"year":)" + n +
                   R"(,"category":"Food","name":"pie"}]}]})";
        // The month stands both in the daily entry and in the picture record inside it, so both
        // readers are put to the same number.
        std::ofstream(JsonSaveFile::folder() / "daily.txt")
            << R"({"levels":[{"day":)" + n + R"(,"month":)" + n +
                   R"(,"year":2026,"name":"tree","jsonLevelData":{"name":"tree","month":)" + n +
                   "}}]}";
        // A new capture for each number, so a message from an earlier case cannot satisfy the
        // checks of this one.
        engine::log::Capture log;
        JsonCategoryCollections categories = JsonSaveFile::LoadCatergory();
        ASSERT_EQ(categories.categories.size(), 1u) << n;
        const JsonLevelData& pie = *categories.categories[0].levels.at(0);
        EXPECT_EQ(pie.id, c.reads) << n;
        EXPECT_EQ(pie.year, c.reads) << n;
        EXPECT_EQ(pie.name, "pie") << n;
        JsonDailyCollections daily = JsonSaveFile::LoadDaily();
        ASSERT_EQ(daily.levels.size(), 1u) << n;
        EXPECT_EQ(daily.levels[0].day, c.reads) << n;
        EXPECT_EQ(daily.levels[0].month, c.reads) << n;
        EXPECT_EQ(daily.levels[0].year, 2026) << n;
        EXPECT_EQ(daily.levels[0].jsonLevelData->month, c.reads) << n;
        // Compared in both directions: a rejected number must be logged and an accepted one must
        // not.
        EXPECT_EQ(log.contains("[JsonSaveFile] The member \"id\""), c.reads == 0) << n;
        EXPECT_EQ(log.contains("[JsonSaveFile] The member \"day\""), c.reads == 0) << n;
    }

    engine::log::Capture log;
    // The same limits hold for numbers in the title data. The bad day and month become 0 in the
    // daily file, and the entry is kept with its year and name.
    applyTitleData({{"artwork_daily",
                     R"({"Data":[{"day":1e300,"month":2147483648,"year":2026,"name":"tree"}]})"}});
    JsonDailyCollections daily = JsonSaveFile::LoadDaily();
    ASSERT_EQ(daily.levels.size(), 1u);
    EXPECT_EQ(daily.levels[0].day, 0);
    EXPECT_EQ(daily.levels[0].month, 0);
    EXPECT_EQ(daily.levels[0].year, 2026);
    EXPECT_TRUE(log.contains("[TesmarPlayfab] The member \"day\""));
}

TEST_F(CatalogueTest, DailyKeyRewritesTheDailyFileEvenWhenEmptyAndTheBuiltInStandsInOtherwise) {
    // Nothing has been written to the data folder yet, so the catalogue from the assets is read.
    EXPECT_EQ(JsonSaveFile::LoadDaily().levels.at(0).name, "built_in");

    // The entry carries neither a category nor a daily mark; the record made from it gets both, as
    // the checks below show.
    applyTitleData(
        {{"artwork_daily", R"({"Data":[{"day":23,"month":12,"year":2026,"name":"tree"}]})"}});
    JsonDailyCollections daily = JsonSaveFile::LoadDaily();
    ASSERT_EQ(daily.levels.size(), 1u);
    EXPECT_EQ(daily.levels[0].day, 23);
    EXPECT_TRUE(daily.levels[0].jsonLevelData->dailyPicture);
    EXPECT_EQ(daily.levels[0].jsonLevelData->category, "Daily");

    // A key with a suffix counts as a daily key too. Its empty list replaces tree, and a readable
    // file with no entries is a valid answer, so the built-in catalogue does not step in.
    applyTitleData({{"artwork_daily_2", R"({"Data":[]})"}});
    EXPECT_TRUE(JsonSaveFile::LoadDaily().levels.empty());

    // A file that cannot be parsed is a different matter from an empty one: here the built-in
    // catalogue is read again.
    std::ofstream(JsonSaveFile::folder() / "daily.txt") << "{broken";
    engine::log::Capture log;
    EXPECT_EQ(JsonSaveFile::LoadDaily().levels.at(0).name, "built_in");
}

TEST_F(CatalogueTest, UnreadableTitleDataValueIsSkippedAndTheRestCounts) {
    engine::log::Capture log;
    // The unreadable value comes first, so pie shows that reading goes on to the next key. The log
    // names the key that was skipped.
    TitleDataOutcome outcome = applyTitleData({
        {"artwork_categories_a", "not json"},
        {"artwork_categories_b", artwork(R"({"category":"Food","name":"pie"})")},
    });
    ASSERT_EQ(outcome.levels.size(), 1u);
    EXPECT_EQ(outcome.levels[0]->name, "pie");
    EXPECT_TRUE(log.contains("artwork_categories_a"));
}

}  // namespace

namespace {
using namespace huebook;

// Picture names become file names, so one with a separator, a dot name or an empty one is dropped,
// while its neighbours in the same list are kept.
TEST_F(CatalogueTest, NamesThatCouldLeaveTheirFolderAreNeverOffered) {
    engine::log::Capture log;
    TitleDataOutcome outcome = applyTitleData({
        {"artwork_categories",
         artwork(R"({"category":"Food","name":"../evil"},{"category":"Food","name":"a/b"},
                    {"category":"Food","name":""},{"category":"Food","name":"pie"})")},
        {"artwork_daily",
         R"({"Data":[{"day":1,"month":1,"year":2026,"name":".."},{"day":2,"month":1,"year":2026,"name":"tree"}]})"},
    });
    ASSERT_EQ(outcome.levels.size(), 1u);
    EXPECT_EQ(outcome.levels[0]->name, "pie");
    auto daily = JsonSaveFile::LoadDaily();
    ASSERT_EQ(daily.levels.size(), 1u);
    EXPECT_EQ(daily.levels[0].name, "tree");
    // Four refusals: "../evil", "a/b" and the empty name among the categories, and ".." in the
    // daily list.
    EXPECT_EQ(log.count("cannot be a file name"), 4);

    fs::create_directories(JsonSaveFile::folder());
    // Names are checked on loading as well, since the file may hold names that did not come
    // through applyTitleData.
    std::ofstream(JsonSaveFile::folder() / "catergory.txt")
        << R"({"categories":[{"levels":[{"category":"Food","name":"/etc/passwd"},{"category":"Food","name":"cake"}]}]})";
    auto loaded = JsonSaveFile::LoadCatergory();
    ASSERT_EQ(loaded.categories.size(), 1u);
    EXPECT_EQ(names(loaded.categories[0]), "cake");
    for (const char* name : {"ok_name", "Forest Calling 3"})
        EXPECT_TRUE(isSafePictureName(name));
    // The backslash is refused along with the slash, whichever of them the platform uses as its
    // separator.
    for (const char* name : {"a\\b", ".", "..", "x/y"})
        EXPECT_FALSE(isSafePictureName(name));
}

}  // namespace
