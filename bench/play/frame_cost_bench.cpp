// The play screen's frame cost on the offscreen GL context at 1080 x 1920: a
// shipped picture in the pan and zoom view with its numbers, measured against
// an empty frame of the same engine (frame step, clear, nothing to draw).
//
//   EmptyFrame          the engine's frame and a cleared screen
//   IdleFrame           the picture on screen, nothing changes
//   ColoringFrame/N     N regions coloured in the frame, then drawn
//
// Every frame waits for the GPU, so the drawing it asked for is counted in
// it. Counters: uploads and blits are the renderer's lookup-table uploads and
// picture-sized blits per frame (an idle frame must show 0 and 0; a colouring
// frame 1 upload, whatever N). The ratios to EmptyFrame are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/render_target.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "model/level_data.h"
#include "model/level_file.h"
#include "model/load_manager.h"
#include "offscreen_screen.h"
#include "play/color_numbers.h"
#include "play/picture_area.h"
#include "play/picture_image.h"
#include "play/picture_scroll_area.h"
#include "ratio_reporter.h"

namespace {

using engine::ui::UiRect;

using huebook::bench::kScreenHeight;
using huebook::bench::kScreenWidth;
// The library's richest small picture: 118 regions in 13 colours.
constexpr const char* kPicture = "geranium_ganson";

// One engine with the picture on screen, made once for every benchmark.
class Stage : public huebook::bench::OffscreenScreen {
public:
    static Stage& get() {
        static Stage stage;
        return stage;
    }

    bool ready() const { return ready_; }

    // One frame, with the picture's canvas drawn or not.
    void frame(bool drawPicture) {
        canvasNode_->setActive(drawPicture);
        OffscreenScreen::frame({236, 232, 226, 255});
    }

    huebook::PictureImage& image() { return *area_->pictureCreator()->pictureImage; }
    huebook::PictureData& picture() { return level_->LevelFileData()->PictureData; }

    // Every region uncoloured again (outside the measurement).
    void uncolourAll() {
        image().ClearColors();
        frame(true);
    }

private:
    Stage() : OffscreenScreen("frame-cost") {
        if (!opened())
            return;
        auto bytes = engine::files::readBytes(engine().resources().folder() / "Data" / kPicture);
        if (!bytes) {
            whyNot_ = "no picture";
            return;
        }
        huebook::BinaryReader reader(*bytes);
        huebook::PictureReadResult read = huebook::PictureData::Deserialize(reader);
        if (!read.ok()) {
            whyNot_ = read.error;
            return;
        }

        engine().buildDeferred(engine().sceneRoot(), [](engine::Node& root) {
            root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
            root.createChild("LoadManager").addComponent<huebook::LoadManager>();
            root.createChild("GameEventManager").addComponent<huebook::GameEventManager>();
            root.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>();
            root.createChild("GameManager").addComponent<huebook::GameManager>();
        });
        engine().createNode("router").addComponent<engine::ui::PointerRouter>();
        canvasNode_ = &engine().createNode("canvas");
        canvasNode_->addComponent<engine::ui::Canvas>(
            engine::ui::CanvasDesc{.referenceSize = {kScreenWidth, kScreenHeight}});
        engine().buildDeferred(*canvasNode_, [this](engine::Node& root) {
            // As the play screen lays it out: the view above a palette strip.
            engine::Node& view = root.createChild("view");
            auto& viewRect = view.addComponent<UiRect>();
            viewRect.setAnchors({0, 0}, {1, 1});
            viewRect.setOffsets({0, 236}, {0, -168});
            view.addComponent<engine::ui::SpriteGraphic>();
            auto& scroll = view.addComponent<huebook::PictureScrollArea>();
            scroll.content = &view.createChild("content").addComponent<UiRect>();
            scroll.content->stretchOverParent();
            area_ = &root.createChild("area").addComponent<huebook::PictureArea>(
                huebook::PictureAreaDesc{.edgePadding = 36.0f});
            area_->pictureScrollArea = &scroll;
            area_->pictureShaders = huebook::loadPictureShaders(engine().resources());
            area_->ColorNumbersShader = huebook::loadColorNumbersMaskShader(engine().resources());
        });
        engine().step();

        level_ = std::make_shared<huebook::LevelData>(
            huebook::LevelIdentityText{kPicture, std::string(kPicture) + "\nData/" + kPicture});
        auto file = std::make_unique<huebook::LevelFileData>();
        file->PictureData = std::move(*read.picture);
        level_->setLevelFileData(std::move(file));
        huebook::GameManager::Instance()->StartLevel(level_, false);
        area_->Initialize();
        for (int i = 0; i < 3; ++i)
            frame(true);
        area_->Setup(0);
        for (int i = 0; i < 3; ++i)
            frame(true);
        ready_ = area_->pictureCreator() && area_->pictureCreator()->pictureImage;
        if (!ready_)
            whyNot_ = "the picture did not set up";
    }

    ~Stage() {
        level_.reset();
        releaseScene();
        huebook::ColorNumbersManager::releaseSharedSet();
        huebook::PictureImage::releaseSharedSet();
    }

    engine::Node* canvasNode_ = nullptr;
    huebook::PictureArea* area_ = nullptr;
    std::shared_ptr<huebook::LevelData> level_;
    bool ready_ = false;
};

bool prepared(benchmark::State& state) {
    if (Stage::get().ready())
        return true;
    state.SkipWithError(("no offscreen stage: " + Stage::get().whyNot()).c_str());
    return false;
}

// Renderer work per frame, as counters next to the time.
void reportCounts(benchmark::State& state, const huebook::PictureImage::RenderCounts& before) {
    const auto& now = huebook::PictureImage::renderCounts();
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["uploads"] = double(now.lookupUploads - before.lookupUploads) / frames;
    state.counters["blits"] = double(now.blits - before.blits) / frames;
}

void EmptyFrame(benchmark::State& state) {
    if (!prepared(state))
        return;
    Stage& stage = Stage::get();
    for (auto _ : state)
        stage.frame(false);
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state) {
    if (!prepared(state))
        return;
    Stage& stage = Stage::get();
    stage.frame(true);
    const auto before = huebook::PictureImage::renderCounts();
    for (auto _ : state)
        stage.frame(true);
    reportCounts(state, before);
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMillisecond);

void ColoringFrame(benchmark::State& state) {
    if (!prepared(state))
        return;
    Stage& stage = Stage::get();
    const auto& regions = stage.picture().AllRegions;
    const auto perFrame = static_cast<std::size_t>(state.range(0));
    std::size_t next = regions.size();  // start with a fresh picture
    huebook::PictureImage::RenderCounts counted{};
    for (auto _ : state) {
        if (next + perFrame > regions.size()) {
            state.PauseTiming();
            stage.uncolourAll();
            next = 0;
            state.ResumeTiming();
        }
        const auto before = huebook::PictureImage::renderCounts();
        for (std::size_t i = 0; i < perFrame; ++i)
            stage.image().ColorRegion(*regions[next++ % regions.size()]);
        stage.frame(true);
        const auto& after = huebook::PictureImage::renderCounts();
        counted.lookupUploads += after.lookupUploads - before.lookupUploads;
        counted.blits += after.blits - before.blits;
    }
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["uploads"] = double(counted.lookupUploads) / frames;
    state.counters["blits"] = double(counted.blits) / frames;
}
// 100 regions a frame fits the picture once; more would wrap into coloured ones.
BENCHMARK(ColoringFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    huebook::bench::RatioReporter reporter("EmptyFrame", "Per frame as a ratio to an empty frame");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
