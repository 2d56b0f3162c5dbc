#pragma once
// What every screen benchmark stands on: an offscreen GL context, an engine on
// a fresh data folder with a 1080 x 1920 phone screen, and a render target of
// that size to draw each frame into. A frame waits for the GPU, so the drawing
// it asked for is counted in it. Log output is off while it runs.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/render_target.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"

namespace huebook::bench {

inline constexpr int kScreenWidth = 1080, kScreenHeight = 1920;

class OffscreenScreen {
public:
    // name names the window and the data folder under the temporary folder.
    explicit OffscreenScreen(const std::string& name) {
        engine::log::setOutputEnabled(false);
        window_ = engine::Window::open(
            {.title = name, .width = 64, .height = 64, .resizable = false}, whyNot_);
        if (!window_)
            return;
        const char* assets = std::getenv("HUEBOOK_ASSETS_DIR");
        folder_ = std::filesystem::temp_directory_path() / ("huebook-" + name + "-bench");
        std::filesystem::remove_all(folder_);
        engine_ = std::make_unique<engine::Engine>(engine::EngineDesc{
            .dataFolder = folder_, .assetsFolder = assets ? assets : HUEBOOK_BENCH_ASSETS});
        engine_->setScreen({kScreenWidth, kScreenHeight});
        target_ =
            engine::gfx::RenderTarget::create({.width = kScreenWidth,
                                               .height = kScreenHeight,
                                               .depth = engine::gfx::DepthBuffer::Depth24Stencil8});
        if (!target_)
            whyNot_ = "no screen target";
    }

    // Call releaseScene first when the scene holds GL objects of its own.
    ~OffscreenScreen() {
        engine_.reset();
        target_.reset();
        engine::ui::releaseRendererObjects();
        engine::gfx::releaseSharedObjects();
        window_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Whether the context, the engine and the target are there; else whyNot says why.
    bool opened() const { return engine_ && target_; }
    const std::string& whyNot() const { return whyNot_; }
    engine::Engine& engine() { return *engine_; }
    const std::filesystem::path& folder() const { return folder_; }
    // Drops the engine (and so the scene) before the shared GL sets go.
    void releaseScene() { engine_.reset(); }

    // One frame: the engine's step, then every canvas drawn over the background.
    void frame(engine::gfx::Rgba8 background) {
        engine_->step();
        engine_->input().endFrame();
        engine::gfx::ScopedActiveTarget scope(target_.get());
        target_->clear(background);
        engine::ui::drawCanvases(*engine_);
        engine::gfx::waitForGpu();
    }

protected:
    std::string whyNot_;

private:
    std::unique_ptr<engine::Window> window_;
    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<engine::gfx::RenderTarget> target_;
};

}  // namespace huebook::bench
