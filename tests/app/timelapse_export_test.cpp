// `huebook --export-timelapse`: a picture coloured to the end, its saved
// colouring order, and the file FFmpeg's own tools read back.
#include "app/timelapse_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/gfx/png_codec.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/ui_rect.h"
#include "model/json_save_file.h"
#include "model/level_file.h"
#include "model/level_save_data.h"
#include "play/picture_image.h"
#include "tests/support/ui_gl_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::gfx::Bitmap;

constexpr const char* kPicture = "geranium_ganson";

// Runs the command through the shell and returns what it wrote to standard output. The exit status
// is not looked at: a command that fails, or a pipe that cannot be opened, shows up only as
// missing text, which the caller's comparison then catches.
std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        // A line longer than the buffer arrives in pieces of up to 255 characters, and appending
        // them joins it again.
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    // The tools end their output with a line break, which would spoil an exact comparison.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Decodes the single frame with zero-based index n into a PNG and loads it. The backslash keeps
// the comma inside eq() from ending the filter. When no frame comes out the result is an empty
// bitmap, so callers check the width before using the pixels.
Bitmap frameOf(const fs::path& file, int n, const fs::path& png) {
    output("ffmpeg -v error -y -i '" + file.string() + "' -vf 'select=eq(n\\," + std::to_string(n) +
           ")' -frames:v 1 '" + png.string() + "'");
    return engine::gfx::loadPng(png).value_or(Bitmap{});
}

// The mean difference of two same-sized images over blocks of 8 x 8 pixels,
// which forgives the encoders' fine detail but not a wrong region.
double blockDifference(const Bitmap& a, const Bitmap& b) {
    // Only a's size bounds the loops, so b must be at least as large; a strip of under 8 pixels at
    // the right or bottom edge is left out.
    double total = 0.0;
    int blocks = 0;
    for (int by = 0; by + 8 <= a.height; by += 8) {
        for (int bx = 0; bx + 8 <= a.width; bx += 8) {
            int sums[2][3] = {};
            for (int y = by; y < by + 8; ++y) {
                for (int x = bx; x < bx + 8; ++x) {
                    for (int i = 0; i < 2; ++i) {
                        const auto& p = (i == 0 ? a : b).at(x, y);
                        sums[i][0] += p.r;
                        sums[i][1] += p.g;
                        sums[i][2] += p.b;
                    }
                }
            }
            // The channel is summed over the block before the difference is taken, so noise that
            // goes up in one pixel and down in another cancels. A block 10 levels brighter in red
            // throughout differs by 640, which over 64 pixels counts as 10.
            for (int c = 0; c < 3; ++c)
                total += std::abs(sums[0][c] - sums[1][c]) / 64.0;
            blocks += 3;
        }
    }
    // With no whole block to compare, the answer is the largest possible difference, so an empty
    // first image cannot pass as a match.
    return blocks ? total / blocks : 255.0;
}

// Serves both the parameterised test and the plain one below. GetParam() has a value only in the
// former, so nothing shared here may call it.
class TimelapseExportTest : public uitest::UiGlTest,
                            public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        UiGlTest::SetUp();
        folder_ = scratchFolder("huebook-timelapse");
        usePhoneEngine(folder_);
        // The line image came with the picture when the player opened it.
        fs::create_directories(folder_ / "lines");
        fs::copy_file(
            assets().folder() / "ContentStore" / "Lines" / (std::string(kPicture) + "_line.png"),
            folder_ / "lines" / (std::string(kPicture) + "_line.png"));
        auto bytes = huebook::JsonSaveFile::LoadPicture(kPicture);
        ASSERT_TRUE(bytes);
        huebook::BinaryReader reader(*bytes);
        auto read = huebook::PictureData::Deserialize(reader);
        ASSERT_TRUE(read.ok()) << read.error;
        picture_ = std::move(*read.picture);
    }
    void TearDown() override {
        huebook::PictureImage::releaseSharedSet();
        UiGlTest::TearDown();
    }

    // Every region coloured in a shuffled order, saved as the game saves its progress.
    std::vector<std::int32_t> colourToTheEnd() {
        std::vector<std::int32_t> order(picture_.AllRegions.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<std::int32_t>(i);
        // The fixed seed repeats the same order on every run with a given standard library.
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        huebook::LevelSaveData record;
        record.coloredRegions = order;
        record.isCompleted = true;
        nlohmann::ordered_json saved;
        // One entry in "levels", an object pairing the picture's key with its record.
        saved["levels"] = nlohmann::ordered_json::array(
            {nlohmann::ordered_json{{"key", kPicture}, {"data", record.ToJson()}}});
        EXPECT_TRUE(engine::files::writeTextAtomically(folder_ / "SaveFiles" / "game_manager.json",
                                                       saved.dump()));
        return order;
    }

    // The finished picture as the game exports it, at side x side, on the white page.
    Bitmap finishedExport(int side) {
        // Builds a throwaway scene with the three layers the picture image draws to, colours every
        // region and reads the result back. The pixels are copied into a bitmap before the scene
        // is destroyed.
        engine::Node& root = engine->createNode("Reference");
        auto& canvas = root.addComponent<engine::ui::Canvas>();
        auto layer = [&canvas] {
            engine::Node& node = canvas.node().createChild("Layer");
            node.addComponent<engine::ui::UiRect>();
            return &node.addComponent<engine::ui::TextureGraphic>();
        };
        auto& image = root.addComponent<huebook::PictureImage>();
        image.shaders = huebook::loadPictureShaders(engine->resources());
        image.colorImage = layer();
        image.lineImage = layer();
        image.smoothLineImage = layer();
        image.Setup(&picture_, true, kPicture);
        std::vector<std::int32_t> all(picture_.AllRegions.size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = static_cast<std::int32_t>(i);
        // Index order is enough here: only the finished picture is compared, not the way to it.
        image.ColorRegionsByIndex(all);
        image.UpdateColors();
        Bitmap shown = image.coloredTexture(side)->readPixels();
        root.destroy();
        for (auto& p : shown.pixels) {
            const int a = p.a;
            auto over = [a](int c) {
                // Blends the colour over white by its alpha: 100 at alpha 128 gives (12800 +
                // 32385) / 255 = 177, while alpha 0 gives plain white.
                return static_cast<std::uint8_t>((c * a + 255 * (255 - a)) / 255);
            };
            p = {over(p.r), over(p.g), over(p.b), 255};
        }
        return shown;
    }

    fs::path folder_;
    // Setup takes this by pointer, so it has to outlive the image built in finishedExport.
    huebook::PictureData picture_;
};

TEST_P(TimelapseExportTest, TheFileStartsOnTheBlankPageAndEndsOnTheFinishedPicture) {
    const std::vector<std::int32_t> order = colourToTheEnd();
    const fs::path out = folder_ / (std::string("geranium.") + GetParam());
    const huebook::TimelapseResult result = huebook::exportTimelapse(*engine, kPicture, out);
    ASSERT_TRUE(result.ok()) << result.error;

    const bool video = std::string(GetParam()) == "mp4";
    const int side = video ? huebook::kTimelapseVideoSide : huebook::kTimelapseGifSide;
    const int fps = video ? 30 : 20;
    // One frame a region (they fit in the ten seconds), the blank page and a second's hold.
    const int frames = 1 + static_cast<int>(order.size()) + fps;
    // A picture of 100 regions, for example, would give 1 + 100 + 30 = 131 frames as mp4 and 121
    // as gif.
    EXPECT_EQ(result.frames, frames);
    // -count_frames makes ffprobe decode the stream and count what it really reads, and p=0 drops
    // the section name, leaving one line of codec, width, height and frame count.
    EXPECT_EQ(output("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                     "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" +
                     out.string() + "'"),
              std::string(video ? "h264" : "gif") + "," + std::to_string(side) + "," +
                  std::to_string(side) + "," + std::to_string(frames));

    const Bitmap first = frameOf(out, 0, folder_ / "first.png");
    ASSERT_EQ(first.width, side);
    int coloured = 0;
    // A pixel counts as coloured when its strongest and weakest channels lie more than 48 apart:
    // (200, 180, 150) does, grey line work does not. Up to half a percent of such pixels is
    // tolerated.
    for (const auto& p : first.pixels)
        coloured += std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 48;
    EXPECT_LT(coloured, static_cast<int>(first.pixels.size()) / 200) << "the first frame is blank";

    // Frames are numbered from zero, so the last one, within the closing hold, is frames - 1.
    const Bitmap last = frameOf(out, frames - 1, folder_ / "last.png");
    ASSERT_EQ(last.width, side);
    EXPECT_LT(blockDifference(last, finishedExport(side)), 6.0);
    EXPECT_GT(blockDifference(first, last), 20.0) << "the colouring shows";
}

INSTANTIATE_TEST_SUITE_P(Formats, TimelapseExportTest, ::testing::Values("mp4", "gif"));

// colourToTheEnd is never called here, so no case has a saved colouring. The second and third
// therefore also pin down which reason wins: an unknown picture or an unsupported extension is
// reported ahead of the missing save.
TEST_F(TimelapseExportTest, WithoutASavedColouringOrAKnownPictureNothingIsWrittenAndItSaysWhy) {
    struct Case {
        const char* name;
        const char* file;
        const char* why;
    };
    const Case cases[] = {
        {kPicture, "a.mp4", "no colouring is saved"},
        {"no_such_picture", "a.mp4", "there is no picture named no_such_picture"},
        {kPicture, "a.webm", "an .mp4 or a .gif"},
    };
    for (const Case& c : cases) {
        const huebook::TimelapseResult result =
            huebook::exportTimelapse(*engine, c.name, folder_ / c.file);
        // Only a part of the message has to match, so the wording around it may change.
        EXPECT_NE(result.error.find(c.why), std::string::npos) << result.error;
        EXPECT_FALSE(fs::exists(folder_ / c.file));
    }
}

}  // namespace
