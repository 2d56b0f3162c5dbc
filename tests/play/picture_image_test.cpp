#include <gtest/gtest.h>

#include <vector>

#include "engine/core/files.h"
#include "engine/core/log_capture.h"
#include "engine/gfx/png_codec.h"
#include "engine/gfx/render_target.h"
#include "picture_image_fixture.h"

namespace playtest {
namespace {

using engine::gfx::Rgba8;
using huebook::PictureImage;

constexpr Rgba8 kShownWhite{255, 255, 255, 255};
constexpr Rgba8 kShownBlack{0, 0, 0, 255};

// Palette colour as a finished layer holds it: same channels, alpha forced to 255.
Rgba8 opaque(huebook::Color32 c) {
    return {c.r, c.g, c.b, 255};
}

// Highlighted: a grey between the stripes' and the background's tones, never white.
bool isHighlight(Rgba8 c) {
    return c.r == c.g && c.g == c.b && c.r < 240 && c.r > 150;
}

// Every pixel of the picture's middle rows inside box (one pixel in from its edge),
// at both corners of the upscaled block, satisfies the check.
template <class Check>
void expectInside(const engine::gfx::Bitmap& shown, Box box, Check check, const char* what) {
    int failures = 0;
    for (int y = box.y0 + 1; y < box.y1 - 1; ++y) {
        // E1 and E2 run to column 2045, so the cap at 200 keeps the scan short; the narrow boxes
        // are scanned to their own edge.
        for (int x = box.x0 + 1; x < std::min(box.x1 - 1, 200); ++x) {
            // A picture pixel covers a 2 x 2 block. Its two diagonal corners are enough to notice
            // a block that is only partly filled.
            for (Rgba8 c : {shown.at(2 * x, 2 * y), shown.at(2 * x + 1, 2 * y + 1)}) {
                // Only the first three bad pixels are reported, so a wholly wrong region doesn't
                // flood the output.
                if (!check(c) && failures++ < 3)
                    ADD_FAILURE() << what << " at (" << x << ", " << y << "): " << +c.r << " "
                                  << +c.g << " " << +c.b;
            }
        }
    }
}

// Expects 2048 x 64 doubled to 4096 x 128, with nothing coloured or selected yet.
TEST_F(PictureImageTest, SetupShowsUncolouredRegionsWhiteWithBlackOutlines) {
    image->Setup(&picture, false, "none");
    image->UpdateColors();
    engine::gfx::Bitmap seen = shown();
    ASSERT_EQ(seen.width, 4096);
    ASSERT_EQ(seen.height, 128);
    for (Box box : {kA, kB, kC, kD, kE1, kE2})
        expectInside(
            seen, box, [](Rgba8 c) { return c == kShownWhite; }, "uncoloured region");
    // Outline between regions, around the edge, and a straight edge stays crisp.
    for (auto [x, y] : {std::pair{21, 10}, {0, 0}, {1, 40}, {10, 31}, {2047, 63}, {41, 50}})
        EXPECT_EQ(at(seen, x, y), kShownBlack) << x << ", " << y;
    // Upscaled columns 43 and 44 are neighbours: the last of outline column 21 and the first of
    // B's column 22. Exact black next to exact white means no blended pixel lies between them.
    EXPECT_EQ(seen.at(2 * 21 + 1, 20), kShownBlack);
    EXPECT_EQ(seen.at(2 * 22, 20), kShownWhite);
    // The colour layer alone carries the finished picture (preview relies on it).
    engine::gfx::Bitmap colour = image->colorImage->mainTexture()->readPixels();
    // A is uncoloured and shown white, yet it is already red here, so the white comes from the
    // line layer lying over it.
    EXPECT_EQ(at(colour, 10, 10), opaque(kRed));
    EXPECT_EQ(at(colour, 30, 50), opaque(kBlue));
}

TEST_F(PictureImageTest, WithALineImageThePageAroundTheArtIsWhiteAndItsLinesStayBlack) {
    // A line image drawing everywhere but the two leftmost columns: there is page.
    auto folder = std::filesystem::temp_directory_path() / "huebook-page-test";
    engine::gfx::Bitmap lines = engine::gfx::Bitmap::filled(2048, 64, {0, 0, 0, 255});
    for (int y = 0; y < 64; ++y)
        lines.at(0, y) = lines.at(1, y) = Rgba8{0, 0, 0, 0};
    ASSERT_TRUE(engine::gfx::savePng(folder / "lines" / "page_line.png", lines));
    image->lineImageFolder = folder;
    // The line image must survive whatever render set the picture before left behind,
    // including one of another size that has to be made again.
    struct Case {
        const char* before;
        int heightBefore;  // 0: no picture before
    };
    for (const Case& c : {Case{"first picture", 0}, Case{"same size before", 64},
                          Case{"another size before", 32}}) {
        PictureImage::releaseSharedSet();
        huebook::PictureData earlier = testPicture(c.heightBefore > 0 ? c.heightBefore : 64);
        if (c.heightBefore > 0) {
            image->Setup(&earlier, false, "none");
            image->UpdateColors();
        }
        image->Setup(&picture, false, "page");
        image->UpdateColors();
        engine::gfx::Bitmap seen = shown();
        ASSERT_EQ(seen.height, 128) << c.before;
        EXPECT_EQ(at(seen, 0, 40), kShownWhite) << c.before << ": no region and no line: page";
        EXPECT_EQ(at(seen, 21, 10), kShownBlack) << c.before << ": no region under a line: outline";
        EXPECT_EQ(at(seen, 10, 10), kShownWhite) << c.before << ": uncoloured region";
    }
    std::filesystem::remove_all(folder);
}

// The play screen starts the line image's decode as the picture's load starts; the set-up of
// that picture takes it, and of another picture does not.
TEST_F(PictureImageTest, ASetUpTakesTheLineImagePrefetchedForItsPictureOnly) {
    auto folder = std::filesystem::temp_directory_path() / "huebook-prefetch-test";
    const engine::gfx::Bitmap lines = engine::gfx::Bitmap::filled(2048, 64, {0, 0, 0, 255});
    ASSERT_TRUE(engine::gfx::savePng(folder / "lines" / "page_line.png", lines));
    image->lineImageFolder = folder;
    for (const char* prefetched : {"page", "other"}) {
        SCOPED_TRACE(prefetched);
        PictureImage::prefetchLineImage(folder, prefetched);
        engine::log::Capture log;
        image->Setup(&picture, false, "page");
        image->UpdateColors();
        EXPECT_EQ(log.contains("the line image was decoded ahead"),
                  std::string_view(prefetched) == "page");
        EXPECT_TRUE(image->smoothLineImage->isEnabled());
        EXPECT_EQ(at(shown(), 0, 40), kShownBlack) << "no region under a line: outline";
    }
    std::filesystem::remove_all(folder);
}

TEST_F(PictureImageTest, ACorruptLineImageIsLoggedAndThePictureShowsWithoutIt) {
    auto folder = std::filesystem::temp_directory_path() / "huebook-corrupt-line-test";
    const std::vector<std::uint8_t> notPng{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    ASSERT_TRUE(engine::files::writeAtomically(folder / "lines" / "bad_line.png", notPng));
    image->lineImageFolder = folder;
    engine::log::Capture log;
    image->Setup(&picture, false, "bad");
    image->UpdateColors();
    EXPECT_TRUE(log.contains("bad_line.png is no readable PNG"));
    EXPECT_FALSE(image->smoothLineImage && image->smoothLineImage->isEnabled());
    // Without a line image every pixel of no region is outline.
    const engine::gfx::Bitmap seen = shown();
    EXPECT_EQ(at(seen, 0, 40), kShownBlack);
    EXPECT_EQ(at(seen, 10, 10), kShownWhite);
    std::filesystem::remove_all(folder);
}

TEST_F(PictureImageTest, ColouringARegionChangesOnlyThatRegionToItsColour) {
    struct Case {
        int globalIndex;
        Box box;
        Rgba8 expected;
    };
    // Coloured white is expected as 230 rather than 255, otherwise colouring C would look the same
    // as leaving it uncoloured.
    for (Case c : {Case{0, kA, opaque(kRed)}, Case{2, kC, {230, 230, 230, 255}},
                   Case{3, kD, opaque(kBlue)}}) {
        SCOPED_TRACE(c.globalIndex);
        // A new picture for each case, so no region coloured by an earlier case is still flagged.
        huebook::PictureData fresh = testPicture();
        image->Setup(&fresh, false, "none");
        image->UpdateColors();
        engine::gfx::Bitmap before = shown();
        huebook::Region& region = *fresh.AllRegions[static_cast<std::size_t>(c.globalIndex)];
        // The first call sets the flag and reports true. The second finds the region already
        // coloured and reports false.
        EXPECT_TRUE(image->ColorRegion(region));
        EXPECT_TRUE(region.IsColored);
        EXPECT_FALSE(image->ColorRegion(region));
        image->UpdateColors();
        engine::gfx::Bitmap after = shown();
        expectInside(
            after, c.box, [&](Rgba8 p) { return p == c.expected; }, "coloured region");
        // Nothing changes outside the region's upscaled rectangle, which may gain
        // smooth edges one picture pixel into the outline around it.
        int outside = 0;
        for (int y = 0; y < after.height; ++y) {
            for (int x = 0; x < after.width; ++x) {
                // The box is in picture pixels and the bitmap in upscaled ones, hence the halving:
                // for A the grown box is columns 1..20, so upscaled columns 2..41 are exempt and
                // column 42 must not change.
                Box grown{c.box.x0 - 1, c.box.y0 - 1, c.box.x1 + 1, c.box.y1 + 1};
                if (!grown.contains(x / 2, y / 2) && after.at(x, y) != before.at(x, y))
                    ++outside;
            }
        }
        EXPECT_EQ(outside, 0);
        // The table entry is checked as well as the pixels, so a right picture drawn from a wrong
        // entry would still fail.
        EXPECT_EQ(
            PictureImage::lookupColors()[huebook::GetLookupIndex(region.Index, region.ColorIndex)],
            c.expected);
    }
}

TEST_F(PictureImageTest, SelectionHighlightsExactlyTheUncolouredRegionsOfThatColour) {
    image->Setup(&picture, false, "none");
    image->ColorRegion(*picture.AllRegions[0]);  // A, colour 0
    image->SetSelectedColor(0);
    image->UpdateColors();
    engine::gfx::Bitmap seen = shown();
    expectInside(
        seen, kA, [](Rgba8 c) { return c == opaque(kRed); }, "coloured A");
    expectInside(seen, kB, isHighlight, "selected B");
    for (Box box : {kC, kD, kE1, kE2})
        expectInside(
            seen, box, [](Rgba8 c) { return c == kShownWhite; }, "other colour");
    auto entry = [](int index, int colour) {
        return PictureImage::lookupColors()[huebook::GetLookupIndex(index, colour)];
    };
    EXPECT_EQ(entry(0, 0), opaque(kRed));
    EXPECT_EQ(entry(1, 0).a, 0);

    image->ColorRegion(*picture.AllRegions[5]);  // E2, colour 2
    image->SetSelectedColor(2);
    image->UpdateColors();
    seen = shown();
    expectInside(
        seen, kB, [](Rgba8 c) { return c == kShownWhite; }, "deselected B");
    expectInside(seen, kD, isHighlight, "selected D");
    expectInside(seen, kE1, isHighlight, "selected E1");
    expectInside(
        seen, kE2, [](Rgba8 c) { return c == opaque(kBlue); }, "coloured E2");
    EXPECT_EQ(entry(0, 0), opaque(kRed));
    EXPECT_EQ(entry(1, 0), huebook::ColorWhite);
    EXPECT_EQ(entry(2, 2), opaque(kBlue));
    EXPECT_EQ(image->selectedColorIndex(), 2);

    // The colour already selected: nothing to do, and the pending value clears.
    PictureImage::renderCounts() = {};
    image->SetSelectedColor(2);
    image->UpdateColors();
    EXPECT_EQ(image->pendingSelectedColorIndex, -1);
    EXPECT_EQ(PictureImage::renderCounts().blits, 1);  // the unchanged table still redraws once
    PictureImage::renderCounts() = {};
    image->UpdateColors();
    EXPECT_EQ(PictureImage::renderCounts().blits, 0);
}

TEST_F(PictureImageTest, AnyNumberOfColouringsInOneFrameCostOneUploadAndOneBlit) {
    image->Setup(&picture, false, "none");
    engine->step(1);
    int updates = 0;
    GameCore::Action onUpdated = [&] { ++updates; };
    PictureImage::OnUpdated.add(onUpdated);
    PictureImage::renderCounts() = {};

    std::vector<std::int32_t> indexes{0, 1, 2, 3, 4, 5, 6, 99, -1};
    image->ColorRegionsByIndex(indexes);
    image->SetSelectedColor(1);
    engine->step(1);
    // The line layer only: the colour layer never reads the table.
    EXPECT_EQ(PictureImage::renderCounts().lookupUploads, 1);
    EXPECT_EQ(PictureImage::renderCounts().uploads, 1);
    EXPECT_EQ(PictureImage::renderCounts().blits, 1);
    engine->step(1);  // nothing queued: nothing drawn
    EXPECT_EQ(PictureImage::renderCounts().lookupUploads, 1);
    EXPECT_EQ(PictureImage::renderCounts().uploads, 1);
    EXPECT_EQ(PictureImage::renderCounts().blits, 1);
    EXPECT_EQ(updates, 2);
    PictureImage::OnUpdated.remove(onUpdated);

    // The upload sends the rows in use (row 0 and one per colour); the GPU table's
    // rows past them keep what the texture was made with.
    const engine::gfx::Bitmap table = PictureImage::LookupTexture()->readPixels();
    const int rowsInUse = static_cast<int>(picture.ColorDatas.size()) + 1;
    EXPECT_EQ(table.at(0, 0), huebook::ColorBlack);
    EXPECT_EQ(table.at(0, 1), opaque(kRed));
    for (int y : {rowsInUse, 255})
        EXPECT_EQ(table.at(0, y), (Rgba8{0, 0, 0, 0})) << "row " << y;

    engine::gfx::Bitmap seen = shown();
    expectInside(
        seen, kB, [](Rgba8 c) { return c == opaque(kRed); }, "B");
    expectInside(
        seen, kE1, [](Rgba8 c) { return c == opaque(kBlue); }, "E1");
    expectInside(
        seen, kC,
        [](Rgba8 c) {
            return c == Rgba8{230, 230, 230, 255};
        },
        "C");
}

// Opening a picture in a frame, as the game does when its load arrives: the colour layer
// (hidden under an opaque line layer while nothing is coloured) waits for the next frame.
TEST_F(PictureImageTest, ANewPicturesColourLayerIsDrawnTheFrameAfterItsSetUpUnlessItShows) {
    struct Case {
        const char* what;
        bool preview;
        int colouredBefore;       // a region already coloured when the picture opens; -1: none
        bool colourInSetUpFrame;  // a colouring queued in the set-up frame
        int setUpFrameBlits;
        int nextFrameBlits;
    };
    for (const Case& c : {Case{"nothing coloured", false, -1, false, 2, 1},
                          Case{"a region coloured before", false, 0, false, 3, 0},
                          // The line layer waits for the colouring and is drawn once.
                          Case{"a colouring in the set-up frame", false, -1, true, 3, 0},
                          Case{"preview", true, -1, false, 3, 0}}) {
        SCOPED_TRACE(c.what);
        huebook::PictureData fresh = testPicture();
        if (c.colouredBefore >= 0)
            fresh.AllRegions[static_cast<std::size_t>(c.colouredBefore)]->IsColored = true;
        const int hook = engine->addFrameHook([&] {
            PictureImage::renderCounts() = {};
            image->Setup(&fresh, c.preview, "none");
            if (c.colourInSetUpFrame)
                image->ColorRegion(*fresh.AllRegions[3]);
        });
        engine->step(1);
        engine->removeFrameHook(hook);
        EXPECT_EQ(PictureImage::renderCounts().blits, c.setUpFrameBlits);
        PictureImage::renderCounts() = {};
        engine->step(1);
        EXPECT_EQ(PictureImage::renderCounts().blits, c.nextFrameBlits);
        engine->step(1);
        // Whenever it was drawn, the colour layer carries the finished picture.
        const engine::gfx::Bitmap colour = image->colorImage->mainTexture()->readPixels();
        EXPECT_EQ(at(colour, 10, 10), opaque(kRed));
        EXPECT_EQ(at(colour, 30, 50), opaque(kBlue));
        if (c.colourInSetUpFrame)
            expectInside(
                shown(), kD, [](Rgba8 pixel) { return pixel == opaque(kBlue); }, "coloured D");
    }
}

TEST_F(PictureImageTest, PreviewDrawsTheColourLayerOnceAndTheLineLayerUncoversColouring) {
    image->Setup(&picture, true, "none");
    // Finishes the first draw before the counters are reset.
    image->UpdateColors();
    PictureImage::renderCounts() = {};
    // Shows D in its colour without marking it as coloured, so a preview leaves no progress behind
    // in the picture data.
    image->ColorRegionPreview(*picture.AllRegions[3]);  // D, flag untouched
    image->UpdateColors();
    EXPECT_FALSE(picture.AllRegions[3]->IsColored);
    // A normal update blits twice; in preview mode, switched on by Setup's second argument, one
    // blit is enough.
    EXPECT_EQ(PictureImage::renderCounts().blits, 1);
    EXPECT_EQ(PictureImage::renderCounts().lookupUploads, 1);
    engine::gfx::Bitmap seen = shown();
    expectInside(
        seen, kD, [](Rgba8 c) { return c == opaque(kBlue); }, "preview D");
    expectInside(
        seen, kA, [](Rgba8 c) { return c == kShownWhite; }, "preview A");
}

TEST_F(PictureImageTest, ClearColorsUncoloursEveryRegionAndRedraws) {
    image->Setup(&picture, false, "none");
    image->ColorRegionsByIndex(std::vector<std::int32_t>{0, 2, 4});
    image->UpdateColors();
    // No UpdateColors follows: the pixels are read straight away, so ClearColors has to redraw by
    // itself.
    image->ClearColors();
    for (huebook::Region* region : picture.AllRegions)
        EXPECT_FALSE(region->IsColored);
    engine::gfx::Bitmap seen = shown();
    for (Box box : {kA, kC, kE1})
        expectInside(
            seen, box, [](Rgba8 c) { return c == kShownWhite; }, "cleared");

    // Goes further than ClearColors: both layers are switched off and the selection returns to -1,
    // meaning none.
    image->Clear();
    EXPECT_FALSE(image->colorImage->isEnabled());
    EXPECT_FALSE(image->lineImage->isEnabled());
    EXPECT_EQ(image->selectedColorIndex(), -1);
}

TEST_F(PictureImageTest, ReleaseStopsDrawingAndASecondSetupDrawsAgain) {
    image->Setup(&picture, false, "none");
    engine->step(1);
    image->ReleaseRenderTexture();
    EXPECT_TRUE(image->isWaitingForReleaseTextures());
    // The layer still holds its target object after the release. The cast gives access to
    // isCreated, which tells whether that target still has its storage.
    auto* colourTarget =
        dynamic_cast<engine::gfx::RenderTarget*>(image->colorImage->mainTexture().get());
    ASSERT_NE(colourTarget, nullptr);
    EXPECT_FALSE(colourTarget->isCreated());
    PictureImage::renderCounts() = {};
    // While the release is pending, a colouring may be queued but must not draw into the released
    // targets.
    image->ColorRegion(*picture.AllRegions[0]);
    engine->step(1);
    EXPECT_EQ(PictureImage::renderCounts().blits, 0);

    // Cleared, then a new picture: both layers are back and drawn.
    image->Clear();
    // A separate picture, so A is uncoloured in it although region 0 of the first one has just
    // been coloured.
    huebook::PictureData next = testPicture();
    image->Setup(&next, false, "none");
    image->ColorRegion(*next.AllRegions[1]);
    engine->step(1);
    EXPECT_TRUE(image->colorImage->isEnabled());
    engine::gfx::Bitmap seen = shown();
    expectInside(
        seen, kB, [](Rgba8 c) { return c == opaque(kRed); }, "B after setup");
    expectInside(
        seen, kA, [](Rgba8 c) { return c == kShownWhite; }, "A after setup");

    // A picture of another size makes the shared set again instead of writing past it.
    huebook::PictureData shorter = testPicture(32);
    image->Setup(&shorter, false, "none");
    engine->step(1);
    // 32 picture rows doubled give 64; a set left over from the earlier picture would still show
    // 128.
    EXPECT_EQ(shown().height, 64);
}

TEST_F(PictureImageTest, BadInputLogsAndDrawsNothingWrong) {
    // Has to exist before the first Setup, because it is searched for the lines logged from there
    // on.
    engine::log::Capture capture;
    // Runs past the last pixel are cut off.
    picture.ColorDatas[0].Regions[0].Ranges.emplace_back(2048 * 63 + 10, 2048 * 70);
    // The added run belongs to A. It starts in the last row, 63, and ends at row 70, past the 2048
    // * 64 pixels of the picture. A's regular pixels must still come out right.
    image->Setup(&picture, false, "none");
    image->UpdateColors();
    EXPECT_TRUE(capture.contains("[PictureImage] runs outside the picture"));
    EXPECT_EQ(at(shown(), 10, 10), kShownWhite);

    // A missing shader: logged, nothing drawn, nothing crashes.
    PictureImage::releaseSharedSet();
    // The shared set is released first, so the next Setup can't go on using one that was made
    // while the shader was still there.
    image->shaders.lineMaskShader = nullptr;
    image->Setup(&picture, false, "none");
    image->ColorRegion(*picture.AllRegions[1]);
    image->UpdateColors();
    EXPECT_TRUE(capture.contains("[PictureImage] a picture shader is missing"));
    // Callers get null instead of a texture, so an export has to check for it.
    EXPECT_EQ(image->GetColoredTexture2D(true), nullptr);
}

}  // namespace
}  // namespace playtest
