/*
 * Runs the level inspector as a separate process on files written by the fixture and checks its
 * JSON, its error text and its exit status. One small picture is stored both raw and gzipped, so
 * the two can be compared. Other tests write damaged or oversized files beside them and expect a
 * refusal.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "hostile_level_files.h"
#include "model/gzip.h"
#include "model/level_file.h"
#include "picture_builders.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;

// Runs the tool and returns what it printed (with its errors when asked) and its exit status.
std::pair<std::string, int> run(const std::string& arguments, bool withErrors = false) {
    // With errors asked for, both streams go into the one pipe and the returned text holds them
    // together; otherwise the text is standard output alone, which can be parsed as JSON.
    std::string command =
        std::string(LEVEL_INSPECT) + " " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    int status = ::pclose(pipe);
    return {out, WEXITSTATUS(status)};
}

class LevelInspectTest : public ::testing::Test {
protected:
    LevelInspectTest()
        : folder_(fs::temp_directory_path() / ("huebook-inspect-" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
        // Two colours with one region each: the first fills x 0 to 3 in rows 0 and 1, the second x
        // 0 to 7 in row 4. The tests' expected indices and pixel lookups follow from this layout.
        PictureData picture = test::picture(
            8,
            {test::color({10, 20, 30, 255},
                         {test::region({0, 0, 4, 2}, {test::run(0, 0, 4), test::run(1, 0, 4)})}),
             test::color({40, 50, 60, 255}, {test::region({0, 4, 8, 1}, {test::run(4, 0, 8)})})});
        BinaryWriter writer;
        picture.Serialize(writer);
        bytes_ = writer.bytes();
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before the tool is run.
        std::ofstream(folder_ / "raw.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes_.data()),
                   static_cast<std::streamsize>(bytes_.size()));
        gzFile gz = gzopen((folder_ / "packed.txt").c_str(), "wb");
        gzwrite(gz, bytes_.data(), static_cast<unsigned>(bytes_.size()));
        // Closing writes out the remaining compressed data and the gzip trailer; before that the
        // file is incomplete.
        gzclose(gz);
    }
    ~LevelInspectTest() override { fs::remove_all(folder_); }
    fs::path folder_;
    std::vector<std::uint8_t> bytes_;
};

TEST_F(LevelInspectTest, PrintsPictureRegionsRunsAndThePixelLookupForRawAndGzipFiles) {
    auto [raw, rawStatus] = run((folder_ / "raw.bin").string() + " --runs --at 1,4");
    auto [packed, packedStatus] = run((folder_ / "packed.txt").string() + " --runs --at 1,4");
    // Ends the test here on failure, since parsing output that is not JSON would throw.
    ASSERT_EQ(rawStatus, 0);
    EXPECT_EQ(packedStatus, 0);
    EXPECT_EQ(raw, packed);
    auto json = nlohmann::json::parse(raw);
    EXPECT_EQ(json["width"], 2048);
    EXPECT_EQ(json["height"], 8);
    EXPECT_EQ(json["colors"].size(), 2u);
    EXPECT_EQ(json["regions"][1]["globalIndex"], 1);
    // globalIndex counts regions across colours, so the only region of the second colour has index
    // 1 in both numberings.
    EXPECT_EQ(json["regions"][1]["colorIndex"], 1);
    EXPECT_EQ(json["regions"][0]["runCount"], 2);
    EXPECT_TRUE(json["regions"][0].contains("runs"));
    // Pixel (1, 4) lies in row 4 between x 0 and 7, which is the second region.
    EXPECT_EQ(json["at"]["region"]["globalIndex"], 1);

    // Pixel (100, 7) is inside the 2048 x 8 picture but in neither region, so the lookup answers
    // with a null region rather than failing. Without --runs the regions come without their runs.
    auto [miss, missStatus] = run((folder_ / "raw.bin").string() + " --at 100,7");
    EXPECT_TRUE(nlohmann::json::parse(miss)["at"]["region"].is_null());
    EXPECT_FALSE(nlohmann::json::parse(miss)["regions"][0].contains("runs"));
}

TEST_F(LevelInspectTest, BrokenOrMissingFilesFailWithStatusOne) {
    // Ten bytes end within the third 32-bit number, the colour count, so the header itself is cut
    // short.
    std::ofstream(folder_ / "short.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes_.data()), 10);
    EXPECT_EQ(run((folder_ / "short.bin").string()).second, 1);
    EXPECT_EQ(run((folder_ / "missing.bin").string()).second, 1);
    EXPECT_EQ(run("").second, 2);
}

TEST_F(LevelInspectTest, HostileFilesAreRefusedWithTheReaderReason) {
    const std::vector<std::uint8_t> tall = test::tallLevelFile();
    std::ofstream(folder_ / "tall.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(tall.data()),
               static_cast<std::streamsize>(tall.size()));
    const std::vector<std::uint8_t> bomb = test::manyRegionsGzipBomb();
    std::ofstream(folder_ / "bomb.txt", std::ios::binary)
        .write(reinterpret_cast<const char*>(bomb.data()),
               static_cast<std::streamsize>(bomb.size()));
    // The reason is looked for with error output included, as the status alone would not tell this
    // refusal from another.
    const auto [tallOut, tallStatus] = run((folder_ / "tall.bin").string(), true);
    EXPECT_EQ(tallStatus, 1);
    // Height is the second 32-bit number of the file, hence byte 4.
    EXPECT_NE(tallOut.find("has Height 8192 at byte 4; it must be 1 to 2048"), std::string::npos)
        << tallOut;
    const auto [bombOut, bombStatus] = run((folder_ / "bomb.txt").string(), true);
    EXPECT_EQ(bombStatus, 1);
    // The limit is taken from the constant, so the expected text follows when it changes.
    EXPECT_NE(bombOut.find("does not decompress: it unpacks to more than " +
                           std::to_string(kMaxLevelFileBytes) + " bytes"),
              std::string::npos)
        << bombOut;
}

}  // namespace
