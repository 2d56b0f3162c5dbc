/*
 * Sets up a GL window, engine, canvas and render target for UI tests and offers helpers to place
 * elements, draw and compare colours. The window is opened by the first test that needs it and
 * shared by the rest, while each test gets its own engine, canvas and target. Shared GL objects
 * are released after the last test, before the window goes.
 */
#include "ui_gl_fixture.h"

#include <cstdlib>

#include "engine/core/node.h"
#include "engine/gfx/gl_state.h"
#include "engine/platform/window.h"

namespace uitest {
namespace {

class GlEnvironment : public ::testing::Environment {
public:
    // The order matters: deleting GL objects needs the context, which goes away with the window.
    void TearDown() override {
        engine::ui::releaseRendererObjects();
        engine::gfx::releaseSharedObjects();
        window.reset();
    }
    std::unique_ptr<engine::Window> window;
    std::string whyNot;
    // Set even when opening fails, so later tests report the stored reason instead of trying
    // again.
    bool tried = false;
};

// GoogleTest takes ownership of the environment and deletes it, so this pointer must not be freed
// here.
GlEnvironment* environment =
    static_cast<GlEnvironment*>(::testing::AddGlobalTestEnvironment(new GlEnvironment));

}  // namespace

void UiGlTest::SetUp() {
    if (!environment->tried) {
        environment->tried = true;
        environment->window = engine::Window::open(
            {.title = "ui tests", .width = kSize, .height = kSize, .resizable = false},
            environment->whyNot);
    }
    // A failed assertion here makes GoogleTest skip the test body but still call TearDown, which
    // is why TearDown checks the window before it touches GL.
    ASSERT_TRUE(environment->window) << "no GL context: " << environment->whyNot;
    // The shipped assets, so texts find their fonts.
    const char* assets = std::getenv("HUEBOOK_ASSETS_DIR");
    engine = std::make_unique<engine::Engine>(
        engine::EngineDesc{.assetsFolder = assets && *assets ? assets : HUEBOOK_TEST_ASSETS});
    engine->setScreen({kSize, kSize});
    canvas = &engine->createNode("canvas").addComponent<engine::ui::Canvas>(
        engine::ui::CanvasDesc{.referenceSize = {kSize, kSize}});
    target = engine::gfx::RenderTarget::create(
        {.width = kSize, .height = kSize, .depth = engine::gfx::DepthBuffer::Depth24Stencil8});
    ASSERT_TRUE(target);
    ASSERT_TRUE(engine::gfx::checkGlErrors("test set-up"));
}

void UiGlTest::TearDown() {
    if (environment->window) {
        EXPECT_TRUE(engine::gfx::checkGlErrors("the test")) << "the test left a GL error";
    }
    // Destroys the engine while the shared window still exists.
    engine.reset();
}

// With both anchors at the parent's lower-left corner, the size delta is the whole size. The pivot
// is set to the same corner before the position, since setScreenPosition places the pivot.
engine::Node& UiGlTest::element(engine::Node& parent, float x, float y, float width, float height) {
    engine::Node& node = parent.createChild("element");
    auto& rect = node.addComponent<engine::ui::UiRect>();
    rect.setAnchors({0, 0}, {0, 0});
    rect.setPivot({0, 0});
    rect.setSizeDelta({width, height});
    rect.setScreenPosition({x, y});
    return node;
}

engine::gfx::Bitmap UiGlTest::draw(engine::gfx::Rgba8 background) {
    engine::gfx::ScopedActiveTarget scope(target.get());
    target->clear(background);
    stats = engine::ui::drawCanvases(*engine);
    return target->readPixels();
}

::testing::AssertionResult near(engine::gfx::Rgba8 actual, engine::gfx::Rgba8 expected,
                                int tolerance) {
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    // The unary plus promotes the 8-bit channels to int, so they print as numbers instead of
    // characters.
    return ::testing::AssertionFailure()
           << "(" << +actual.r << ", " << +actual.g << ", " << +actual.b << ", " << +actual.a
           << ") is not within " << tolerance << " of (" << +expected.r << ", " << +expected.g
           << ", " << +expected.b << ", " << +expected.a << ")";
}

}  // namespace uitest
