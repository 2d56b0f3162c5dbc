// The player's own pictures in the data folder: kept under names of their own, listed newest
// first as the "My pictures" category, and a broken list set aside without touching a picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log_capture.h"
#include "model/content_paths.h"
#include "model/my_pictures.h"
#include "model/picture_import.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;

// Gives each test an empty folder of its own to act as the data root. No engine is needed, because
// the functions under test take the folder as an argument.
class MyPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("huebook_my_pictures_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing before creating guarantees that the list starts out empty, which the tests rely
        // on for their counts and for the "_2" suffix.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A made picture's parts, small but complete.
    static authoring::ImportedPicture made() {
        authoring::ImportedPicture picture;
        picture.levelFile = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 0xff};
        picture.lineImage = authoring::Image(8, 8, 2, 0);
        picture.lineThumbnail = authoring::Image(4, 4, 3, 255);
        picture.coloredThumbnail = authoring::Image(4, 4, 3, 128);
        picture.regions = 3;
        picture.colors = 2;
        return picture;
    }

    fs::path folder_;
};

TEST_F(MyPicturesTest, KeptPicturesGetTheirFilesAndDistinctNamesAndListNewestFirst) {
    // The title becomes a file name: lower case, the space as an underscore, the "!" dropped and
    // "my_" in front. The second title reduces to the same name and so gets "_2". In the third,
    // the dots, the slashes and the accented letter are dropped, which leaves "my_toile" inside
    // the folder.
    const KeptPicture first = keepMyPicture(folder_, made(), "Holiday Photo!", "20270101");
    const KeptPicture second = keepMyPicture(folder_, made(), "holiday photo", "20270102");
    const KeptPicture odd = keepMyPicture(folder_, made(), "../../étoile", "20270103");
    ASSERT_TRUE(first.ok() && second.ok() && odd.ok());
    EXPECT_EQ(first.name, "my_holiday_photo");
    EXPECT_EQ(second.name, "my_holiday_photo_2");
    EXPECT_EQ(odd.name, "my_toile");
    // A kept picture consists of three files, each at the path contentPath gives for its kind.
    for (const std::string& name : {first.name, second.name, odd.name})
        for (ContentKind kind :
             {ContentKind::PictureData, ContentKind::LineImage, ContentKind::Thumbnail})
            EXPECT_TRUE(fs::is_regular_file(contentPath(folder_, kind, name))) << name;

    const JsonCategoryData category = myPicturesCategory(loadMyPictures(folder_));
    EXPECT_EQ(category.displayName, kMyPicturesCategory);
    // Stops the test here when the count is wrong, since the lines below index up to entry 2.
    ASSERT_EQ(category.levels.size(), 3u);
    // The dates rise in the order the pictures were kept, so the last one kept leads and the first
    // one closes the list.
    EXPECT_EQ(category.levels[0]->name, odd.name);
    EXPECT_EQ(category.levels[2]->name, first.name);
    EXPECT_EQ(category.levels[2]->date_int, "20270101");
    // The day is the end of the date: 20270101 gives 1.
    EXPECT_EQ(category.levels[2]->day, 1);
    EXPECT_EQ(category.levels[2]->category, kMyPicturesCategory);
}

TEST_F(MyPicturesTest, AFailedPictureIsNeverKept) {
    authoring::ImportedPicture refused = made();
    // Everything else in the picture is complete, so the error text alone must make the keep fail.
    refused.error = "the image is too large";
    EXPECT_FALSE(keepMyPicture(folder_, refused, "big", "20270101").ok());
    EXPECT_TRUE(loadMyPictures(folder_).empty());
    // "my_big" is the name the title would have received; no file may be left under it.
    EXPECT_FALSE(fs::exists(contentPath(folder_, ContentKind::PictureData, "my_big")));
}

TEST_F(MyPicturesTest, ABrokenListIsSetAsideAndAnEntryWithoutItsPictureIsSkipped) {
    // Creates the list and real files for my_cat, so that this entry can survive the edits below.
    const KeptPicture kept = keepMyPicture(folder_, made(), "cat", "20270101");
    ASSERT_TRUE(kept.ok());
    const fs::path list = folder_ / "data" / kMyPicturesFileName;
    // An entry whose files are gone, and one whose name would leave the folder.
    std::ofstream(list) << R"([{"name":"my_cat","title":"cat","date":"20270101"},
        {"name":"my_gone","title":"gone"},{"name":"../../etc/passwd"}, 7])";
    {
        engine::log::Capture capture;
        const std::vector<MyPicture> pictures = loadMyPictures(folder_);
        // Of the four entries only my_cat remains: my_gone has no files, the third name points
        // outside the folder, and 7 is not an entry at all. One bad entry does not cost the good
        // ones.
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].name, "my_cat");
    }
    // This time the text as a whole does not parse, so no entry can be picked out of it.
    std::ofstream(list, std::ios::trunc) << "{ not json";
    {
        engine::log::Capture capture;
        EXPECT_TRUE(loadMyPictures(folder_).empty());
        EXPECT_TRUE(capture.contains("unreadable"));
    }
    // The broken text is kept under another name rather than lost, and the picture's own files are
    // untouched.
    EXPECT_TRUE(fs::exists(folder_ / "data" / (std::string(kMyPicturesFileName) + ".unreadable")));
    EXPECT_TRUE(fs::exists(contentPath(folder_, ContentKind::PictureData, "my_cat")));
}

}  // namespace
