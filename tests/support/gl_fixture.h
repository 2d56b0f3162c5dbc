#pragma once
// One offscreen GL ES window for the whole test binary, and a fixture that
// fails a test which leaves a GL error behind. Every GL test stands on it,
// through this fixture or one derived from it (tests/support/ui_gl_fixture.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/resources.h"
#include "engine/gfx/bitmap.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/texture.h"

namespace gfxtest {

class GfxTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The shipped assets folder (HUEBOOK_ASSETS_DIR, set by the build).
    static engine::Resources assets();
    // Runs release when the binary ends, before the shared GL objects and the
    // window go: for a layer's own GL objects. Once per function, however
    // often it is asked.
    static void releaseBeforeWindowCloses(void (*release)());
};

// Pixels from rows given top row first, as they would be drawn on paper.
engine::gfx::Bitmap bitmapFromRowsTopFirst(
    std::initializer_list<std::initializer_list<engine::gfx::Rgba8>> rows);

// Whether every channel is within tolerance.
::testing::AssertionResult near(engine::gfx::Rgba8 actual, engine::gfx::Rgba8 expected,
                                int tolerance = 2);

std::string describe(engine::gfx::Rgba8 colour);

inline constexpr engine::gfx::Rgba8 kRed{255, 0, 0, 255};
inline constexpr engine::gfx::Rgba8 kGreen{0, 255, 0, 255};
inline constexpr engine::gfx::Rgba8 kBlue{0, 0, 255, 255};
inline constexpr engine::gfx::Rgba8 kWhite{255, 255, 255, 255};
inline constexpr engine::gfx::Rgba8 kBlack{0, 0, 0, 255};
inline constexpr engine::gfx::Rgba8 kClear{0, 0, 0, 0};

}  // namespace gfxtest

namespace engine::gfx {
// Readable failures for colours.
void PrintTo(const Rgba8& colour, std::ostream* out);
void PrintTo(const Bitmap& bitmap, std::ostream* out);
void PrintTo(Filter filter, std::ostream* out);
void PrintTo(Mipmaps mipmaps, std::ostream* out);
void PrintTo(DepthBuffer depth, std::ostream* out);
}  // namespace engine::gfx
