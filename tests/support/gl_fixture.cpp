/*
 * Keeps one small window and its GL context for all GL tests, opening it when the first of them
 * starts and closing it through a global test environment. Around each test the fixture checks for
 * GL errors, so an error is charged to the test that caused it. The rest builds, compares and
 * prints pixels for the assertions.
 */
#include "tests/support/gl_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/gfx/gl_state.h"
#include "engine/gfx/render_target.h"
#include "engine/platform/window.h"

namespace gfxtest {
namespace {

// The window lives from the first GL test to the end of the binary.
class GlEnvironment : public ::testing::Environment {
public:
    // Order matters: GL objects can only be deleted while their context exists, so the window goes
    // last.
    void TearDown() override {
        for (void (*release)() : releases)
            release();
        engine::gfx::releaseSharedObjects();
        window.reset();
    }
    std::unique_ptr<engine::Window> window;
    std::vector<void (*)()> releases;
    std::string whyNot;
    // Set before the first attempt, so a failed opening is not repeated; later tests fail at once
    // with the same whyNot.
    bool tried = false;
};

// Registered while statics are initialised, before the tests run. GoogleTest owns the object and
// deletes it, so this pointer must not be deleted.
GlEnvironment* environment =
    static_cast<GlEnvironment*>(::testing::AddGlobalTestEnvironment(new GlEnvironment));

}  // namespace

void GfxTest::SetUp() {
    if (!environment->tried) {
        environment->tried = true;
        environment->window = engine::Window::open(
            {.title = "tests", .width = 64, .height = 64, .resizable = false}, environment->whyNot);
    }
    ASSERT_TRUE(environment->window) << "no GL context: " << environment->whyNot;
    // A render target left active by an earlier test must not carry over into this one.
    engine::gfx::setActiveTarget(nullptr);
    ASSERT_TRUE(engine::gfx::checkGlErrors("test set-up"));
}

// GoogleTest calls this even when SetUp failed, so without a window no GL function may be called.
void GfxTest::TearDown() {
    if (environment->window) {
        EXPECT_TRUE(engine::gfx::checkGlErrors("the test")) << "the test left a GL error";
    }
}

void GfxTest::releaseBeforeWindowCloses(void (*release)()) {
    auto& releases = environment->releases;
    if (std::find(releases.begin(), releases.end(), release) == releases.end())
        releases.push_back(release);
}

// An unset or empty variable falls back to the folder compiled in.
engine::Resources GfxTest::assets() {
    const char* folder = std::getenv("HUEBOOK_ASSETS_DIR");
    return engine::Resources(folder && *folder ? folder : HUEBOOK_TEST_ASSETS);
}

// Needs at least one row, and no row longer than the first, which sets the width. Bitmaps count y
// from the bottom, so of two rows the first lands at y = 1 and the second at y = 0.
engine::gfx::Bitmap bitmapFromRowsTopFirst(
    std::initializer_list<std::initializer_list<engine::gfx::Rgba8>> rows) {
    int height = static_cast<int>(rows.size());
    int width = static_cast<int>(rows.begin()->size());
    auto bitmap = engine::gfx::Bitmap::filled(width, height);
    int y = height - 1;
    for (const auto& row : rows) {
        int x = 0;
        for (engine::gfx::Rgba8 colour : row)
            bitmap.at(x++, y) = colour;
        --y;
    }
    return bitmap;
}

::testing::AssertionResult near(engine::gfx::Rgba8 actual, engine::gfx::Rgba8 expected,
                                int tolerance) {
    // The tolerance is inclusive: with 2, channels 3 and 5 match but 3 and 6 do not.
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << describe(actual) << " is not within " << tolerance << " of " << describe(expected);
}

std::string describe(engine::gfx::Rgba8 colour) {
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
           std::to_string(colour.b) + ", " + std::to_string(colour.a) + ")";
}

}  // namespace gfxtest

namespace engine::gfx {
// GoogleTest finds PrintTo by the argument's type, so these must live in the namespace of the
// types they print.
void PrintTo(const Rgba8& colour, std::ostream* out) {
    *out << gfxtest::describe(colour);
}
void PrintTo(Filter filter, std::ostream* out) {
    *out << (filter == Filter::Point ? "point" : "bilinear");
}
void PrintTo(Mipmaps mipmaps, std::ostream* out) {
    *out << (mipmaps == Mipmaps::Yes ? "with mipmaps" : "without mipmaps");
}
void PrintTo(DepthBuffer depth, std::ostream* out) {
    // Indexed by the enum's value, so the names must keep the order of DepthBuffer.
    const char* names[] = {"no depth", "depth 24", "depth 24 stencil 8"};
    *out << names[static_cast<int>(depth)];
}
void PrintTo(const Bitmap& bitmap, std::ostream* out) {
    *out << bitmap.width << " x " << bitmap.height << ", top row first:";
    for (int y = bitmap.height - 1; y >= 0; --y) {
        *out << "\n   ";
        for (int x = 0; x < bitmap.width; ++x)
            *out << " " << gfxtest::describe(bitmap.at(x, y));
    }
}
}  // namespace engine::gfx
