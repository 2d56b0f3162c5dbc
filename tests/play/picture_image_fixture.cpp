/*
 * Builds the test picture out of rectangles, puts a PictureImage with its layers on a canvas and
 * reads back what those layers show. Each box becomes one pixel run per row, the regions are
 * grouped by palette colour, and indexing them comes last. SetUp only wires the component; a test
 * still has to call Setup on it before shown has textures to read. The composite is computed on
 * the CPU, and at samples it in picture coordinates.
 */
#include "picture_image_fixture.h"

#include "engine/ui/ui_rect.h"

namespace playtest {

using engine::gfx::Rgba8;

huebook::Region rectangleRegion(Box box) {
    huebook::Region region;
    region.Bounds =
        huebook::Rect::MinMaxRect(static_cast<float>(box.x0), static_cast<float>(box.y0),
                                  static_cast<float>(box.x1), static_cast<float>(box.y1));
    // Runs number pixels across the whole picture and end one past the last column: row 2 of kA
    // runs from 2 * pitch + 2 to 2 * pitch + 20.
    for (int y = box.y0; y < box.y1; ++y)
        region.Ranges.emplace_back(y * huebook::kRangePitch + box.x0,
                                   y * huebook::kRangePitch + box.x1);
    return region;
}

// Only Height follows the argument, so at height 32 the runs of C, D and E2 lie wholly above the
// last row.
huebook::PictureData testPicture(int height) {
    huebook::PictureData picture;
    picture.Height = height;
    auto color = [](huebook::Color32 rgba, std::initializer_list<Box> boxes) {
        huebook::ColorData made;
        made.Color = rgba;
        for (Box box : boxes)
            made.Regions.push_back(rectangleRegion(box));
        return made;
    };
    picture.ColorDatas.push_back(color(kRed, {kA, kB}));
    picture.ColorDatas.push_back(color(kWhitePalette, {kC}));
    picture.ColorDatas.push_back(color(kBlue, {kD, kE1, kE2}));
    // Must follow the pushes, since tests reach the regions through AllRegions by their global
    // index.
    picture.indexRegions();
    return picture;
}

void PictureImageTest::SetUp() {
    UiGlTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so without this check the
    // code below would run on a half-built fixture.
    if (HasFatalFailure())
        return;
    engine::Node& root = engine->createNode("picture");
    image = &root.addComponent<huebook::PictureImage>();
    image->shaders = huebook::loadPictureShaders(engine->resources());
    image->colorImage =
        &element(canvas->node(), 0, 0, 64, 64).addComponent<engine::ui::TextureGraphic>();
    image->lineImage =
        &element(canvas->node(), 0, 0, 64, 64).addComponent<engine::ui::TextureGraphic>();
    image->smoothLineImage =
        &element(canvas->node(), 0, 0, 64, 64).addComponent<engine::ui::TextureGraphic>();
}

void PictureImageTest::TearDown() {
    // The shared set is static and would carry over into the next test.
    huebook::PictureImage::releaseSharedSet();
    UiGlTest::TearDown();
}

engine::gfx::Bitmap PictureImageTest::shown() {
    engine::gfx::Bitmap colour = image->colorImage->mainTexture()->readPixels();
    engine::gfx::Bitmap line = image->lineImage->mainTexture()->readPixels();
    EXPECT_EQ(colour.width, line.width);
    EXPECT_EQ(colour.height, line.height);
    for (std::size_t i = 0; i < colour.pixels.size() && i < line.pixels.size(); ++i) {
        Rgba8& c = colour.pixels[i];
        const Rgba8& l = line.pixels[i];
        // Adding 127 rounds to the nearest value: alpha 128 black over 255 gives (255 * 127 + 127)
        // / 255 = 127.
        auto over = [&](std::uint8_t under, std::uint8_t top) {
            return static_cast<std::uint8_t>((top * l.a + under * (255 - l.a) + 127) / 255);
        };
        c = {over(c.r, l.r), over(c.g, l.g), over(c.b, l.b), 255};
    }
    return colour;
}

Rgba8 PictureImageTest::at(const engine::gfx::Bitmap& shown, int x, int y, int factor) {
    return shown.at(x * factor + factor / 2, y * factor + factor / 2);
}

}  // namespace playtest
