/*
 * Builds a small assets folder on disk and checks how Resources turns a path into a file: by exact
 * name, by a name without extension, or not at all. One file is placed just outside that folder
 * for the refusal test.
 */
#include "engine/core/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log_capture.h"

namespace {
namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("huebook-res-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Data");
        std::ofstream(folder_ / "Data" / "daily.txt") << "daily";
        // Written after the .txt file, so that finding it first can't be a matter of creation
        // order.
        std::ofstream(folder_ / "Data" / "daily.json") << "json";
        std::ofstream(folder_ / "Data" / "cat") << "exact";
        std::ofstream(folder_ / "Data" / "cat.txt") << "with extension";
        // This file really exists, so a path that leads to it fails because it is refused and not
        // because nothing is there.
        std::ofstream(folder_.parent_path() / "secret.txt") << "outside";
    }
    void TearDown() override {
        fs::remove_all(folder_);
        fs::remove(folder_.parent_path() / "secret.txt");
    }
    fs::path folder_;
};

TEST_F(ResourcesTest, PathWithoutExtensionFindsTheFirstMatchingFileAndExactWins) {
    engine::Resources resources(folder_);
    EXPECT_EQ(resources.loadText("Data/daily"), "json");  // name order: .json before .txt
    EXPECT_EQ(resources.loadText("Data/daily.txt"), "daily");
    EXPECT_EQ(resources.loadText("Data/cat"), "exact");
    EXPECT_FALSE(resources.loadText("Data/missing"));
    EXPECT_EQ(resources.loadBytes("Data/cat")->size(), 5u);
}

TEST_F(ResourcesTest, PathsThatLeaveTheAssetsFolderAreRefused) {
    engine::Resources resources(folder_);
    engine::log::Capture log;
    // The second path has no extension, so it would reach secret.txt through the extension search
    // if it were let through.
    for (const char* path :
         {"../secret.txt", "Data/../../secret", "/etc/passwd", "Data\\cat", ""}) {
        EXPECT_FALSE(resources.exists(path)) << path;
    }
    EXPECT_TRUE(log.contains("Refused"));
}

}  // namespace
