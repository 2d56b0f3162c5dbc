#pragma once
// The GL fixture (tests/support/gl_fixture.h) with an engine whose screen is a
// 64 x 64 render target with a stencil buffer, under a canvas whose reference
// size is the same, so one reference pixel is one pixel and (0, 0) is the
// lower-left pixel. The engine reads the shipped assets.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "tests/support/gl_fixture.h"

namespace uitest {

inline constexpr int kSize = 64;

class UiGlTest : public gfxtest::GfxTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A rectangle under parent with the lower-left corner at (x, y) on the screen.
    engine::Node& element(engine::Node& parent, float x, float y, float width, float height);
    // Draws every canvas into the target (cleared to background) and reads it back.
    engine::gfx::Bitmap draw(engine::gfx::Rgba8 background = {0, 0, 0, 255});

    std::unique_ptr<engine::Engine> engine;
    engine::ui::Canvas* canvas = nullptr;
    std::shared_ptr<engine::gfx::RenderTarget> target;
    engine::ui::DrawStats stats;
};

// Whether every channel is within tolerance (2 unless given).
using gfxtest::near;

}  // namespace uitest
