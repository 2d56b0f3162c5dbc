/*
 * Builds an engine, a canvas and an off-screen target on top of the base fixture's GL set-up, and
 * lets tests draw the canvases and read the pixels back. The base set-up has to succeed first.
 * Folders handed out during a test are remembered and deleted at its end.
 */
#include "tests/support/ui_gl_fixture.h"

#include <unistd.h>

#include <algorithm>

#include "engine/core/node.h"
#include "engine/gfx/gl_state.h"
#include "engine/ui/ui_rect.h"

namespace uitest {

void UiGlTest::SetUp() {
    GfxTest::SetUp();
    if (HasFatalFailure())
        return;
    // The UI renderer's shaders and buffers go before the window does.
    releaseBeforeWindowCloses(engine::ui::releaseRendererObjects);
    // The shipped assets, so texts find their fonts.
    engine =
        std::make_unique<engine::Engine>(engine::EngineDesc{.assetsFolder = assets().folder()});
    engine->setScreen({kSize, kSize});
    canvas = &engine->createNode("canvas").addComponent<engine::ui::Canvas>(
        engine::ui::CanvasDesc{.referenceSize = {kSize, kSize}});
    target = engine::gfx::RenderTarget::create(
        {.width = kSize, .height = kSize, .depth = engine::gfx::DepthBuffer::Depth24Stencil8});
    ASSERT_TRUE(target);
    ASSERT_TRUE(engine::gfx::checkGlErrors("test set-up"));
}

void UiGlTest::TearDown() {
    GfxTest::TearDown();
    // The engine may keep its data in one of the scratch folders, so it goes before they are
    // removed.
    engine.reset();
    for (const std::filesystem::path& folder : scratch_) {
        // With an error code remove_all does not throw, so a folder that cannot be deleted does
        // not disturb the test's result.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    scratch_.clear();
}

std::filesystem::path UiGlTest::scratchFolder(const std::string& prefix) {
    // A parameterised test's name carries a slash; it stays one folder.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         (prefix + "-" + std::to_string(::getpid()) + "-" + test);
    // Clears what an earlier process with the same id may have left. A second call with the same
    // prefix in one test therefore empties the first folder. The folder itself is not created
    // here.
    std::filesystem::remove_all(folder);
    scratch_.push_back(folder);
    return folder;
}

void UiGlTest::usePhoneEngine(const std::filesystem::path& dataFolder) {
    // The canvas belongs to the engine destroyed next, so the pointer would dangle.
    canvas = nullptr;
    // Without this the new engine would be built while the old one still exists.
    engine.reset();
    engine = std::make_unique<engine::Engine>(
        engine::EngineDesc{.dataFolder = dataFolder, .assetsFolder = assets().folder()});
    engine->setScreen(kPhoneScreen);
}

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
    // The target stays active until the function returns, so clearing, drawing and reading back
    // all happen within this scope.
    engine::gfx::ScopedActiveTarget scope(target.get());
    target->clear(background);
    stats = engine::ui::drawCanvases(*engine);
    return target->readPixels();
}

}  // namespace uitest
