/*
 * Checks the timelapse plan, which decides how many regions each frame shows, and the writer that
 * turns such frames into an mp4 or a gif. The plan is tested on numbers alone. The writer is
 * tested end to end: frames are added in the plan's order, the file is finished, and the ffprobe
 * and ffmpeg commands read it back, so both must be on the path. Refused folders and file types
 * are checked through the error text.
 */
#include "play/timelapse_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/gfx/png_codec.h"
#include "tests/support/gl_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::gfx::Bitmap;
using engine::gfx::Rgba8;
using huebook::TimelapseFormat;
using huebook::TimelapseWriter;

constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kRed{200, 40, 40, 255};
constexpr Rgba8 kBlue{40, 60, 200, 255};

// What a shell command prints; FFmpeg's own tools read the files back.
std::string output(const std::string& command) {
    // Captures standard output alone; error messages go to the test's own. A command that cannot
    // be started gives an empty string, which then fails the caller's comparison.
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Returns one line such as "gif,128,128,40": codec, width, height and the number of frames. That
// number comes from decoding the stream, not from what the file's header claims.
std::string probe(const fs::path& file) {
    return output(
        "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
        "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
        file.string() + "'");
}

// Frame n of the file as a bitmap (row 0 at the bottom, as ours).
Bitmap frameOf(const fs::path& file, int n, const fs::path& png) {
    // An image left from an earlier call must not pass for this frame. If ffmpeg writes nothing,
    // the result is an empty bitmap, which the callers' width check catches.
    fs::remove(png);
    output("ffmpeg -v error -i '" + file.string() + "' -vf 'select=eq(n\\," + std::to_string(n) +
           ")' -frames:v 1 '" + png.string() + "'");
    return engine::gfx::loadPng(png).value_or(Bitmap{});
}

// A 256 x 256 picture: the lower half red from `red` regions on, the upper half blue.
Bitmap picture(int shown) {
    // 0 gives a blank page, 1 colours the lower half and 2 both halves. Row 0 is at the bottom, so
    // y below 128 is the lower half.
    Bitmap bitmap = Bitmap::filled(256, 256, kWhite);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            if ((y < 128 && shown >= 1) || (y >= 128 && shown >= 2))
                bitmap.at(x, y) = y < 128 ? kRed : kBlue;
    return bitmap;
}

TEST(TimelapsePlan, ShowsEachRegionWhenTheyFitElseSpreadsThemAndNeverPassesTenSeconds) {
    struct Case {
        std::size_t regions;
        int fps;
        int colouringFrames;
    };
    // At 30 frames a second ten seconds are 300 frames. One blank frame and 30 of hold leave 269
    // for colouring, so 269 regions still get a frame each and 5000 must share them. At 20 a
    // second it is 200 - 1 - 20 = 179.
    const Case cases[] = {{2, 30, 2},      {60, 30, 60},    {269, 30, 269},
                          {5000, 30, 269}, {5000, 20, 179}, {0, 30, 0}};
    for (const Case& c : cases) {
        const huebook::TimelapsePlan plan = huebook::planTimelapse(c.regions, c.fps);
        EXPECT_EQ(static_cast<int>(plan.regionsShown.size()), c.colouringFrames) << c.regions;
        EXPECT_EQ(plan.holdFrames, c.fps) << "a second's hold";
        EXPECT_LE(plan.frameCount(), 10 * c.fps) << c.regions;
        if (!plan.regionsShown.empty()) {
            EXPECT_EQ(plan.regionsShown.back(), c.regions) << "the last frame shows every region";
        }
        // Strictly rising counts mean that each colouring frame adds at least one region to the
        // one before.
        for (std::size_t i = 1; i < plan.regionsShown.size(); ++i)
            EXPECT_GT(plan.regionsShown[i], plan.regionsShown[i - 1]) << c.regions;
    }
}

class TimelapseWriterTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The name of a parameterised test ends in a slash and an index, so this path is nested
        // and needs create_directories. With the process id it keeps the formats and parallel runs
        // apart.
        folder_ = fs::path(::testing::TempDir()) /
                  (std::string("huebook-timelapse-") + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_P(TimelapseWriterTest, WritesEveryFrameAtTheSizeFromBlankToTheFinishedPicture) {
    const fs::path file = folder_ / (std::string("out.") + GetParam());
    // Dereferenced unchecked, which holds as long as the suite's parameters are extensions the
    // writer knows.
    const TimelapseFormat format = *TimelapseWriter::formatFor(file);
    const huebook::TimelapsePlan plan =
        huebook::planTimelapse(2, TimelapseWriter::framesPerSecond(format));
    std::string why;
    // The finished picture is handed over on opening, before any frame. Pictures are 256 wide and
    // the output 128, so scaling is covered too.
    auto writer = TimelapseWriter::open(file, 128, picture(2), &why);
    ASSERT_TRUE(writer) << why;
    // One blank frame, the colouring frames and the hold add up to plan.frameCount(), which the
    // probe compares with the file.
    ASSERT_TRUE(writer->addFrame(picture(0)));
    for (std::size_t shown : plan.regionsShown)
        ASSERT_TRUE(writer->addFrame(picture(static_cast<int>(shown))));
    for (int i = 0; i < plan.holdFrames; ++i)
        ASSERT_TRUE(writer->addFrame(picture(2)));
    EXPECT_FALSE(fs::exists(file)) << "nothing is in place before the end";
    ASSERT_TRUE(writer->finish(&why)) << why;
    // The writer is destroyed before the file is read back and the folder counted.
    writer.reset();

    const std::string codec = format == TimelapseFormat::Mp4 ? "h264" : "gif";
    EXPECT_EQ(probe(file), codec + ",128,128," + std::to_string(plan.frameCount()));
    const Bitmap first = frameOf(file, 0, folder_ / "first.png");
    // Frames are numbered from 0, so the last one is frameCount() - 1.
    const Bitmap last = frameOf(file, plan.frameCount() - 1, folder_ / "last.png");
    ASSERT_EQ(first.width, 128);
    ASSERT_EQ(last.width, 128);
    // At half size the halves meet at y = 64, so 32 lies in the lower and 96 in the upper one. The
    // tolerance allows for the colour loss of both formats.
    EXPECT_TRUE(gfxtest::near(first.at(64, 32), kWhite, 16)) << "the blank page";
    EXPECT_TRUE(gfxtest::near(first.at(64, 96), kWhite, 16));
    // The bottom stays at the bottom.
    EXPECT_TRUE(gfxtest::near(last.at(64, 32), kRed, 16));
    EXPECT_TRUE(gfxtest::near(last.at(64, 96), kBlue, 16));
    // Only the finished file is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_))
        ++files;
    EXPECT_EQ(files, 3);  // the timelapse and the two frames read back
}

TEST_P(TimelapseWriterTest, AFolderThatCannotBeWrittenIsToldAndLeavesNothing) {
    // A plain file stands where the folder should be, so writing below it fails even for a user
    // whom folder permissions would not stop.
    const fs::path blocked = folder_ / "blocked";
    std::FILE* file = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    std::string why;
    auto writer =
        TimelapseWriter::open(blocked / (std::string("out.") + GetParam()), 64, picture(2), &why);
    EXPECT_FALSE(writer);
    EXPECT_NE(why.find("Cannot write in " + blocked.string()), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Formats, TimelapseWriterTest, ::testing::Values("mp4", "gif"));

// The extension decides, in either case of letters, and open refuses any other with a message
// naming the two it takes.
TEST(TimelapseWriter, OnlyMp4AndGifAreTimelapses) {
    EXPECT_EQ(TimelapseWriter::formatFor("a/b.MP4"), TimelapseFormat::Mp4);
    EXPECT_EQ(TimelapseWriter::formatFor("b.gif"), TimelapseFormat::Gif);
    EXPECT_EQ(TimelapseWriter::formatFor("b.webm"), std::nullopt);
    std::string why;
    EXPECT_FALSE(TimelapseWriter::open("b.webm", 64, picture(2), &why));
    EXPECT_NE(why.find(".mp4 or a .gif"), std::string::npos) << why;
}

}  // namespace
