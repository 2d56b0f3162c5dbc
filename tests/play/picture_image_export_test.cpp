#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "engine/gfx/png_codec.h"
#include "picture_image_fixture.h"

namespace playtest {
namespace {

using engine::gfx::Rgba8;

// A PNG's pixels in file order (top row first), read without our codec.
std::vector<Rgba8> fileOrderPixels(const std::vector<std::uint8_t>& png, int& width) {
    png_image decoded{};
    decoded.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&decoded, png.data(), png.size()))
        return {};
    decoded.format = PNG_FORMAT_RGBA;
    std::vector<Rgba8> pixels(PNG_IMAGE_SIZE(decoded) / 4);
    width = static_cast<int>(decoded.width);
    if (!png_image_finish_read(&decoded, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}

bool near(Rgba8 a, Rgba8 b) {
    return uitest::near(a, b, 3);
}

TEST_F(PictureImageTest, ExportShowsTheCurrentStateTopOfThePictureAtTheTopOfThePng) {
    image->Setup(&picture, false, "none");
    image->ColorRegionsByIndex(std::vector<std::int32_t>{0, 4});  // A and E1, the bottom half
    image->SetSelectedColor(2);  // D and E2 highlighted on screen, exported white
    image->UpdateColors();
    struct Case {
        bool thumbnail;
        int size;
    };
    for (Case c : {Case{true, 512}, Case{false, 2048}}) {
        auto texture = image->GetColoredTexture2D(c.thumbnail);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width(), c.size);
        EXPECT_EQ(texture->height(), c.size);
    }
    auto thumbnail = image->GetColoredTexture2D(true);
    engine::gfx::Bitmap bitmap = thumbnail->readPixels();
    // 64 picture rows become 512: picture row y is around bitmap row 8 y.
    EXPECT_TRUE(near(bitmap.at(256, 8 * 15), {40, 60, 200, 255}));    // E1 coloured
    EXPECT_TRUE(near(bitmap.at(256, 8 * 47), {255, 255, 255, 255}));  // E2 uncoloured
    EXPECT_TRUE(near(bitmap.at(256, 8 * 30 + 4), {0, 0, 0, 255}));    // outline between

    int width = 0;
    std::vector<Rgba8> file = fileOrderPixels(engine::gfx::encodePng(bitmap), width);
    ASSERT_EQ(width, 512);
    ASSERT_EQ(file.size(), 512u * 512u);
    auto fileAt = [&](int x, int rowFromTop) { return file[rowFromTop * 512 + x]; };
    EXPECT_TRUE(near(fileAt(256, 511 - 8 * 47), {255, 255, 255, 255}));  // upper half on top
    EXPECT_TRUE(near(fileAt(256, 511 - 8 * 15), {40, 60, 200, 255}));    // coloured half below
}

TEST_F(PictureImageTest, ExportLaysTheLineImageOverThePicture) {
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "play_line_image";
    std::filesystem::remove_all(folder);
    // Right half of the upper rows opaque black, the rest transparent.
    auto line = engine::gfx::Bitmap::filled(2048, 64, {0, 0, 0, 0});
    for (int y = 40; y < 64; ++y)
        for (int x = 1024; x < 2048; ++x)
            line.at(x, y) = {0, 0, 0, 255};
    ASSERT_TRUE(engine::gfx::savePng(folder / "lines" / "cat_line.png", line));
    image->lineImageFolder = folder;

    image->Setup(&picture, false, "dog");  // has no line image
    EXPECT_FALSE(image->smoothLineImage->isEnabled());
    image->Setup(&picture, false, "cat");
    EXPECT_TRUE(image->smoothLineImage->isEnabled());
    image->ColorRegionsByIndex(std::vector<std::int32_t>{4, 5});  // E1, E2
    image->UpdateColors();
    engine::gfx::Bitmap bitmap = image->GetColoredTexture2D(true)->readPixels();
    EXPECT_TRUE(near(bitmap.at(384, 8 * 55), {0, 0, 0, 255}));      // under the line image
    EXPECT_TRUE(near(bitmap.at(128, 8 * 55), {40, 60, 200, 255}));  // beside it
    EXPECT_TRUE(near(bitmap.at(384, 8 * 15), {40, 60, 200, 255}));  // below it
    // Between E1 and E2 lies no region and no line: page, white as on screen.
    EXPECT_TRUE(near(bitmap.at(384, 244), {255, 255, 255, 255}));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace playtest
