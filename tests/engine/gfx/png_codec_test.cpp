/*
 * Takes images to PNG and back, in memory and through files, and feeds the decoder damaged input.
 * A bitmap starts with its bottom row and a PNG with its top row, so both directions have to flip.
 * A round trip alone would not notice if both forgot to, which is why libpng also reads the
 * encoded bytes directly. Failures must give an empty result, and most are checked for a log line
 * that tells the cause; the file tests add the way through textures and resources.
 */
#include "engine/gfx/png_codec.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "engine/core/resources.h"
#include "engine/gfx/render_target.h"
#include "tests/support/gl_fixture.h"

namespace {
namespace fs = std::filesystem;
using namespace engine::gfx;
using namespace gfxtest;

// Three columns by two rows with translucent pixels: any flip or swap shows.
Bitmap asymmetric() {
    return bitmapFromRowsTopFirst(
        {{kRed, kGreen, {10, 20, 30, 40}}, {kBlue, {1, 2, 3, 0}, {250, 128, 7, 200}}});
}

// The top row of a PNG as libpng reads it, file order, to check our flip
// against the format itself rather than against our own decoder.
std::vector<Rgba8> firstRowInFile(const std::vector<std::uint8_t>& png) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    // libpng's simplified reader wants a zeroed structure with the version filled in before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    // Set after the header has been read, since that call fills in the file's own format; this
    // asks for conversion to four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<Rgba8> pixels(image.width * image.height);
    // Writes straight into the Rgba8 values, which relies on their being four packed bytes in the
    // order red, green, blue, alpha. A row stride of 0 means rows without padding.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    pixels.resize(image.width);
    return pixels;
}

TEST(PngCodec, RoundTripKeepsEveryPixelAndTheTopRowComesFirstInTheFile) {
    std::vector<std::uint8_t> png = encodePng(asymmetric());
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(firstRowInFile(png), (std::vector<Rgba8>{kRed, kGreen, {10, 20, 30, 40}}));
    auto decoded = decodePng(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, asymmetric());
}

// A PNG of the given size whose IHDR is valid (with a correct CRC) but whose
// data is that of a 1 x 1 image.
std::vector<std::uint8_t> withClaimedSize(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = encodePng(Bitmap::filled(1, 1, kRed));
    // PNG numbers have their highest byte first: 100000 is 0x000186A0 and is written as 00 01 86
    // A0.
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    // Signature (8), IHDR length (4), "IHDR" at 12, width at 16, height at 20, CRC at 29.
    put32(16, width);
    put32(20, height);
    // The checksum covers the chunk's type and its 13 bytes of data, 17 in all, but not its
    // length. It has to be computed after both sizes are in place, or the file would be turned
    // down for a bad checksum instead of its size.
    put32(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

struct CorruptCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* logFragment;
    friend void PrintTo(const CorruptCase& c, std::ostream* out) { *out << c.name; }
};

// Runs while GoogleTest registers the tests, before any fixture is set up, so encodePng has to
// work without a GL context.
std::vector<CorruptCase> corruptCases() {
    std::vector<std::uint8_t> good = encodePng(asymmetric());
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<std::uint8_t> damaged = good;
    // The closing IEND chunk takes 12 bytes and the checksum of the chunk before it 4, so the
    // twentieth byte from the end still belongs to that chunk's data.
    damaged[damaged.size() - 20] ^= 0xFF;  // inside the image data
    std::vector<std::uint8_t> signatureOnly(good.begin(), good.begin() + 8);
    return {
        {"Empty", {}, "Not a PNG"},
        {"Text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "Not a PNG"},
        {"SignatureOnly", signatureOnly, "Corrupt PNG header"},
        {"Truncated", truncated, "Corrupt PNG"},
        {"DamagedData", damaged, "Corrupt PNG"},
        {"HugeClaimedSize", withClaimedSize(100000, 100000), "Refused a 100000 x 100000 PNG"},
    };
}

class CorruptPng : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptPng, GivesNothingWithALogLine) {
    engine::log::Capture log;
    EXPECT_FALSE(decodePng(GetParam().bytes));
    // The last log line is shown on failure; the list is checked first because back() on an empty
    // one is undefined.
    EXPECT_TRUE(log.contains(std::string("[PngCodec] ") + GetParam().logFragment))
        << (log.lines().empty() ? "no log line" : log.lines().back().text);
}

INSTANTIATE_TEST_SUITE_P(PngCodec, CorruptPng, ::testing::ValuesIn(corruptCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class PngFiles : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        if (HasFatalFailure())
            return;
        folder_ = fs::temp_directory_path() / ("huebook-png-" + std::to_string(::getpid()));
        // Removed but not created, so the save test starts without a folder. The name is the same
        // for all tests of a run, which is why each clears it before and after.
        fs::remove_all(folder_);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        GfxTest::TearDown();
    }
    fs::path folder_;
};

TEST_F(PngFiles, TextureSavedAndLoadedAgainShowsTheSamePixelsAndASecondSaveReplacesIt) {
    auto target = RenderTarget::create({.width = 3, .height = 2});
    auto source = Texture::fromBitmap(asymmetric(), Filter::Point);
    ASSERT_TRUE(target && source);
    // Neither the folder nor "images" exists yet, so saving has to make the parents of the file as
    // well.
    fs::path file = folder_ / "images" / "share_image.png";
    ASSERT_TRUE(saveTexturePng(file, *source));
    auto loaded = loadPngTexture(file, Filter::Point);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->readPixels(), asymmetric());

    target->clear(kBlue);
    ASSERT_TRUE(saveTexturePng(file, *target));
    EXPECT_EQ(loadPng(file), Bitmap::filled(3, 2, kBlue));
    // The image is written under a temporary name first, and nothing may be left there after a
    // successful save.
    EXPECT_FALSE(fs::exists(engine::files::temporaryPathFor(file)));
}

TEST_F(PngFiles, MissingOrCorruptFilesAndResourcesGiveNoTexture) {
    fs::create_directories(folder_);
    // Begins with the genuine PNG signature, so the file gets past that test and fails in what
    // follows.
    std::ofstream(folder_ / "broken.png") << "\x89PNG\r\n\x1a\n not really";
    engine::Resources resources(folder_);
    engine::log::Capture log;
    EXPECT_FALSE(loadPngTexture(folder_ / "missing.png"));
    EXPECT_TRUE(log.contains("[PngCodec] Cannot read"));
    EXPECT_FALSE(loadPngTexture(folder_ / "broken.png"));
    EXPECT_TRUE(log.contains("broken.png is no readable PNG"));
    // Resources are named without the extension: "broken" finds broken.png in the folder.
    EXPECT_FALSE(loadPngTextureResource(resources, "broken"));
    EXPECT_TRUE(log.contains("The resource \"broken\" is no readable PNG"));
    EXPECT_FALSE(loadPngTextureResource(resources, "absent"));
    EXPECT_FALSE(savePng(folder_ / "empty.png", Bitmap{}));
}

}  // namespace
