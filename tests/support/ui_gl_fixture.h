#pragma once
// The GL fixture (tests/support/gl_fixture.h) with an engine whose screen is a
// 64 x 64 render target with a stencil buffer, under a canvas whose reference
// size is the same, so one reference pixel is one pixel and (0, 0) is the
// lower-left pixel. The engine reads the shipped assets. Scene fixtures swap
// it for one on a phone-sized screen with a data folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "tests/support/gl_fixture.h"

namespace uitest {

inline constexpr int kSize = 64;
// The screen the game is laid out for, in pixels.
inline constexpr engine::ScreenSize kPhoneScreen{1080, 1920};

class UiGlTest : public gfxtest::GfxTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A rectangle under parent with the lower-left corner at (x, y) on the screen.
    engine::Node& element(engine::Node& parent, float x, float y, float width, float height);
    // Draws every canvas into the target (cleared to background) and reads it back.
    engine::gfx::Bitmap draw(engine::gfx::Rgba8 background = {0, 0, 0, 255});

    // A folder of this test's own in the temporary folder, named
    // <prefix>-<process>-<test>, with nothing there yet; removed when the test ends.
    std::filesystem::path scratchFolder(const std::string& prefix);
    // Replaces the engine by one on a kPhoneScreen screen that keeps its data
    // in dataFolder and reads the shipped assets; it has no canvas yet.
    void usePhoneEngine(const std::filesystem::path& dataFolder);

    std::unique_ptr<engine::Engine> engine;
    engine::ui::Canvas* canvas = nullptr;
    std::shared_ptr<engine::gfx::RenderTarget> target;
    engine::ui::DrawStats stats;

private:
    std::vector<std::filesystem::path> scratch_;
};

// Whether every channel is within tolerance (2 unless given).
using gfxtest::near;

}  // namespace uitest
