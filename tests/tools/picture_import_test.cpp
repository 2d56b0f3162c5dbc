// A player's own image made into a picture: PNG, JPEG and SVG line art drawn here become
// pictures whose regions are sealed and readable; broken, huge and foreign files are refused
// plainly, before anything is decoded.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <cstddef>

#include "model/gzip.h"
#include "model/image_io.h"
#include "model/picture_import.h"
#include "picture_checks.h"
#include "png_header_probe.h"

namespace {
namespace fs = std::filesystem;
using namespace huebook;
using namespace huebook::authoring;

// Gives each test a folder of its own, made empty before the test body runs and removed after it,
// so a file one test writes is never found by another.
class PictureImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs at the same time apart, and the test's name keeps tests
        // within one run apart.
        folder_ = fs::temp_directory_path() /
                  ("huebook_import_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that died early can have left a folder of this
        // name; create_directories alone would keep its old files.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path file(const std::string& name) const { return folder_ / name; }

    fs::path folder_;
};

// Line art in two colours: a house (a square under a roof), a window, a sun ring; black
// strokes 6 pixels wide on white, coloured fills inside.
Image drawing(int width, int height) {
    Image image(width, height, 3, 255);
    // Points outside the image are dropped, so the loops below may run past an edge without
    // writing outside the pixel buffer.
    auto paint = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint8_t* p = image.at(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
    };
    // Both axes are divided by the shorter side, so shapes keep their proportions in a wide image.
    // At 1200 x 900, s is 900 and the sun's centre falls at (720, 225).
    const int s = std::min(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double fx = static_cast<double>(x) / s, fy = static_cast<double>(y) / s;
            // The walls and the window.
            if (fx > 0.15 && fx < 0.65 && fy > 0.45 && fy < 0.9)
                paint(x, y, 230, 180, 90);
            // Painted after the walls, because the window lies inside them and the later colour
            // wins.
            if (fx > 0.3 && fx < 0.5 && fy > 0.55 && fy < 0.75)
                paint(x, y, 120, 170, 230);
            // The sun.
            const double d = std::hypot(fx - 0.8, fy - 0.25);
            if (d < 0.1)
                paint(x, y, 250, 210, 40);
        }
    }
    const int stroke = 6;
    // The stroke lies inside the box's edges. With s at 900 and x0 at 0.15, the left edge is 135
    // and the columns 135 to 140 turn black, six in all.
    auto box = [&](double x0, double y0, double x1, double y1) {
        for (int y = static_cast<int>(y0 * s); y <= static_cast<int>(y1 * s); ++y)
            for (int x = static_cast<int>(x0 * s); x <= static_cast<int>(x1 * s); ++x)
                if (x - x0 * s < stroke || x1 * s - x < stroke || y - y0 * s < stroke ||
                    y1 * s - y < stroke)
                    paint(x, y, 0, 0, 0);
    };
    box(0.15, 0.45, 0.65, 0.9);
    box(0.3, 0.55, 0.5, 0.75);
    // Lines come after every fill, so no fill can break them. For the sun the distance is taken
    // back to pixels: with s at 900 the radius is 90 and the ring covers 87 to 93, which hides the
    // disc's edge.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double d =
                std::hypot(static_cast<double>(x) / s - 0.8, static_cast<double>(y) / s - 0.25) * s;
            if (d >= 0.1 * s - stroke / 2.0 && d <= 0.1 * s + stroke / 2.0)
                paint(x, y, 0, 0, 0);
        }
    return image;
}

// Returns void because ASSERT_NE needs it. A failed open is recorded and ends this function, but
// not the test that called it.
void writeJpeg(const fs::path& path, const Image& rgb) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler has to be in place before jpeg_create_compress, which already reports
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(rgb.width);
    info.image_height = static_cast<JDIMENSION>(rgb.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; they also set a
    // quality, so the chosen 92 has to follow them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines moves next_scanline on, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.at(0, static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing writes the last buffered bytes to the stream, so it has to come before fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

void writeText(const fs::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // caller reads it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
}

// Each shape has fill none, so the importer is given lines alone and the regions have to come from
// the areas they enclose.
const char* kSvg = R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 400 300">
  <rect x="40" y="120" width="200" height="150" fill="none" stroke="#000" stroke-width="4"/>
  <polygon points="30,125 140,40 250,125" fill="none" stroke="#000" stroke-width="4"/>
  <circle cx="320" cy="80" r="45" fill="none" stroke="#000" stroke-width="4"/>
</svg>
)";

// The picture's every region is sealed by lines, 4-connected and big enough for its number.
void expectPlayable(const ImportedPicture& picture, int detail) {
    // A failed ASSERT leaves just this helper; the caller goes on with its next file.
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_GE(picture.regions, 3);
    EXPECT_GE(picture.colors, 1);
    std::optional<std::vector<std::uint8_t>> raw = gunzip(picture.levelFile, 64u << 20);
    ASSERT_TRUE(raw);
    BinaryReader reader(*raw);
    PictureReadResult read = PictureData::Deserialize(reader);
    ASSERT_TRUE(read.ok()) << read.error;
    // The limit belongs to the detail the picture reports, not the one asked for, since the
    // importer may settle on a lower one.
    const int minNumberSize = importSettings(picture.detail).minNumberSize;
    for (const Region* region : read.picture->AllRegions)
        EXPECT_GE(region->NumberSize, minNumberSize);
    EXPECT_LE(picture.detail, detail);
    ASSERT_EQ(picture.lineImage.channels, 2);
    // Two bytes are stored per pixel with alpha second, so pixel 5 has its alpha at byte 11.
    std::vector<std::uint8_t> alpha(picture.lineImage.pixels.size() / 2);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = picture.lineImage.pixels[2 * i + 1];
    huebook::testing::expectSealedAndConnected(*raw, alpha);
}

TEST_F(PictureImportTest, APngAJpegAndAnSvgBecomePicturesWithSealedReadableRegions) {
    const Image art = drawing(1200, 900);
    ASSERT_EQ(writePng(file("house.png"), art), "");
    writeJpeg(file("house.jpg"), art);
    writeText(file("house.svg"), kSvg);
    for (const char* name : {"house.png", "house.jpg", "house.svg"}) {
        SCOPED_TRACE(name);
        expectPlayable(importPicture(file(name), kDefaultDetail), kDefaultDetail);
    }
}

// Equal counts pass, since simple art may come out the same at both ends of the scale.
TEST_F(PictureImportTest, FewerDetailNeverGivesMoreColoursOrRegions) {
    ASSERT_EQ(writePng(file("house.png"), drawing(1200, 900)), "");
    const ImportedPicture fewest = importPicture(file("house.png"), kFewestDetail);
    const ImportedPicture most = importPicture(file("house.png"), kMostDetail);
    ASSERT_TRUE(fewest.ok() && most.ok());
    EXPECT_LE(fewest.colors, most.colors);
    EXPECT_LE(fewest.regions, most.regions);
}

TEST_F(PictureImportTest, ProgressRisesToTheEndAndACancelStopsTheWork) {
    ASSERT_EQ(writePng(file("house.png"), drawing(800, 600)), "");
    // Repeated values still count as sorted; a step back, or an end short of 1, does not pass.
    std::vector<float> seen;
    ASSERT_TRUE(
        importPicture(file("house.png"), kDefaultDetail, [&](float p) { seen.push_back(p); }).ok());
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
    // The cancel callback says yes from its first call, and the result must then carry no level
    // bytes, not a partial picture.
    const ImportedPicture cancelled =
        importPicture(file("house.png"), kDefaultDetail, {}, [] { return true; });
    EXPECT_FALSE(cancelled.ok());
    EXPECT_TRUE(cancelled.levelFile.empty());
}

TEST_F(PictureImportTest, BrokenHugeAndForeignFilesAreRefusedPlainly) {
    ASSERT_EQ(writePng(file("good.png"), drawing(600, 400)), "");
    writeJpeg(file("good.jpg"), drawing(600, 400));
    std::ifstream png(file("good.png"), std::ios::binary), jpg(file("good.jpg"), std::ios::binary);
    const std::string pngBytes{std::istreambuf_iterator<char>(png), {}};
    const std::string jpgBytes{std::istreambuf_iterator<char>(jpg), {}};
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // The cut files keep their first third, signature included, so the error has to name the
    // format. tall.png has just 2 million pixels, so its long side must be enough to refuse it.
    // letter.png shows that content counts, not the extension.
    const Case cases[] = {
        {"truncated.png", pngBytes.substr(0, pngBytes.size() / 3), "PNG"},
        {"truncated.jpg", jpgBytes.substr(0, jpgBytes.size() / 3), "JPEG"},
        {"huge.png", huebook::testing::pngHeaderOnly(30000, 30000),
         "30000 x 30000 pixels, too large"},
        {"tall.png", huebook::testing::pngHeaderOnly(100, 20000), "too large"},
        {"letter.png", "Dear player, this is not a picture.", "not a PNG, JPEG or SVG"},
        {"empty.svg", "", "not a PNG, JPEG or SVG"},
        {"blank.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)", "SVG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(file(c.name), c.bytes);
        const ImportedPicture picture = importPicture(file(c.name), kDefaultDetail);
        EXPECT_FALSE(picture.ok());
        EXPECT_NE(picture.error.find(c.says), std::string::npos) << picture.error;
        EXPECT_TRUE(picture.levelFile.empty());
    }
    // No file of this name was written, and here the whole message is compared, not a part of it.
    const ImportedPicture missing = importPicture(file("nowhere.png"), kDefaultDetail);
    EXPECT_EQ(missing.error, "the file cannot be read");
}

}  // namespace
