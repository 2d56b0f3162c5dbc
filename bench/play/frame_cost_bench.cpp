// The play screen's frame cost on the offscreen GL context at 1080 x 1920: a
// picture in the pan and zoom view with its numbers, measured against an empty
// frame of the same engine (frame step, clear, nothing to draw). Two pictures:
// a synthetic one of 600 regions in 30 colours (/0) and the largest picture the
// game ships (/1), with its line image where it has one.
//
//   EmptyFrame          the engine's frame and a cleared screen
//   IdleFrame/P         the picture on screen, nothing changes
//   ColoringFrame/P/N   N regions coloured in the frame, then drawn
//
// Every frame waits for the GPU, so the drawing it asked for is counted in it.
// Counters: uploads are every texture upload of the picture view per frame (the
// table's, the index and weight images'), blits every picture-sized blit, the
// numbers mask's included. Goals: an idle frame 0 and 0; a colouring frame 1
// upload and 2 blits (the line layer and the numbers mask, the only results that
// change), whatever N. Then the GPU memory the view holds and the process's
// peak resident memory while the largest picture is played, and the ratios to
// EmptyFrame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/png_codec.h"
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
#include "model/gzip.h"
#include "model/level_data.h"
#include "model/level_file.h"
#include "model/load_manager.h"
#include "offscreen_screen.h"
#include "plain_decode.h"
#include "play/color_numbers.h"
#include "play/picture_area.h"
#include "play/picture_image.h"
#include "play/picture_scroll_area.h"
#include "ratio_reporter.h"

namespace {

using engine::ui::UiRect;

using huebook::bench::kScreenHeight;
using huebook::bench::kScreenWidth;

// A picture the stage can play: its level bytes, and its line image if it has one.
struct BenchPicture {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::filesystem::path lineImage;
    std::size_t regions = 0;
};

// One engine with the view on screen, made once for every benchmark; show() puts a
// picture in it as the play screen opens one.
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

    // Opens the picture (again when fresh) and settles a few frames; false with whyNot set
    // when it did not set up.
    bool show(const BenchPicture& picture, bool fresh = false) {
        if (!ready_)
            return false;
        if (shown_ == &picture && !fresh)
            return true;
        BinaryReaderResult read = parse(picture);
        if (!read.ok()) {
            whyNot_ = picture.name + ": " + read.error;
            return false;
        }
        if (!picture.lineImage.empty()) {
            std::error_code error;
            std::filesystem::create_directories(engine().dataFolder() / "lines", error);
            std::filesystem::copy_file(
                picture.lineImage, engine().dataFolder() / "lines" / (picture.name + "_line.png"),
                std::filesystem::copy_options::overwrite_existing, error);
        }
        auto level = std::make_shared<huebook::LevelData>(
            huebook::LevelIdentityText{picture.name, picture.name + "\nData/" + picture.name});
        auto file = std::make_unique<huebook::LevelFileData>();
        file->PictureData = std::move(*read.picture);
        level->setLevelFileData(std::move(file));
        huebook::GameManager::Instance()->StartLevel(level, false);
        area_->Setup(0);
        for (int i = 0; i < 3; ++i)
            frame(true);
        level_ = std::move(level);
        shown_ = &picture;
        if (!area_->pictureCreator() || !area_->pictureCreator()->pictureImage) {
            whyNot_ = picture.name + " did not set up";
            return false;
        }
        return true;
    }

    huebook::PictureArea& area() { return *area_; }
    // Forgets the shown picture, so the next show() opens it again.
    void forget() { shown_ = nullptr; }

    huebook::PictureImage& image() { return *area_->pictureCreator()->pictureImage; }
    huebook::PictureData& picture() { return level_->LevelFileData()->PictureData; }

    // Every region uncoloured again (outside the measurement).
    void uncolourAll() {
        image().ClearColors();
        frame(true);
    }

private:
    using BinaryReaderResult = huebook::PictureReadResult;
    static BinaryReaderResult parse(const BenchPicture& picture) {
        huebook::BinaryReader reader(picture.bytes);
        return huebook::PictureData::Deserialize(reader);
    }

    Stage() : OffscreenScreen("frame-cost") {
        // The renderer's shared set must outlive the stage, which releases it: made first.
        huebook::PictureImage::renderCounts();
        if (!opened())
            return;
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
        area_->Initialize();
        for (int i = 0; i < 3; ++i)
            frame(true);
        ready_ = true;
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
    const BenchPicture* shown_ = nullptr;
    bool ready_ = false;
};

// The two pictures, made on first use: /0 synthetic, /1 the largest shipped.
std::vector<BenchPicture>& pictures() {
    static std::vector<BenchPicture> list = [] {
        std::vector<BenchPicture> made;
        made.push_back({"synthetic-600", huebook::bench::syntheticLevelBytes(), {}, 0});
        const char* assets = std::getenv("HUEBOOK_ASSETS_DIR");
        if (auto largest =
                huebook::bench::largestShippedPicture(assets ? assets : HUEBOOK_BENCH_ASSETS)) {
            if (auto bytes = huebook::bench::levelBytes(*largest))
                made.push_back(
                    {largest->name, std::move(*bytes), largest->lineImage, largest->regions});
        }
        for (BenchPicture& picture : made) {
            huebook::BinaryReader reader(picture.bytes);
            huebook::PictureReadResult read = huebook::PictureData::Deserialize(reader);
            picture.regions = read.ok() ? read.picture->AllRegions.size() : 0;
        }
        return made;
    }();
    return list;
}

bool prepared(benchmark::State& state, std::int64_t pictureIndex) {
    Stage& stage = Stage::get();
    if (!stage.ready()) {
        state.SkipWithError(("no offscreen stage: " + stage.whyNot()).c_str());
        return false;
    }
    if (pictureIndex < 0)
        return true;
    if (static_cast<std::size_t>(pictureIndex) >= pictures().size()) {
        state.SkipWithError("no such picture (no shipped picture read)");
        return false;
    }
    const BenchPicture& picture = pictures()[static_cast<std::size_t>(pictureIndex)];
    if (!stage.show(picture)) {
        state.SkipWithError(stage.whyNot().c_str());
        return false;
    }
    state.SetLabel(picture.name + ", " + std::to_string(picture.regions) + " regions");
    return true;
}

// Per-frame counts of each benchmark run, for the goals printed at the end.
struct FrameCounts {
    double uploads = 0;
    double blits = 0;
};
std::map<std::string, FrameCounts>& measuredCounts() {
    static std::map<std::string, FrameCounts> counts;
    return counts;
}

void reportCounts(benchmark::State& state, const std::string& name,
                  const huebook::PictureImage::RenderCounts& counted) {
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const FrameCounts perFrame{counted.uploads / frames, counted.blits / frames};
    state.counters["uploads"] = perFrame.uploads;
    state.counters["blits"] = perFrame.blits;
    measuredCounts()[name] = perFrame;
}

huebook::PictureImage::RenderCounts since(const huebook::PictureImage::RenderCounts& before) {
    const auto& now = huebook::PictureImage::renderCounts();
    return {.lookupUploads = now.lookupUploads - before.lookupUploads,
            .uploads = now.uploads - before.uploads,
            .blits = now.blits - before.blits};
}

void EmptyFrame(benchmark::State& state) {
    if (!prepared(state, -1))
        return;
    Stage& stage = Stage::get();
    for (auto _ : state)
        stage.frame(false);
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond);

void IdleFrame(benchmark::State& state) {
    if (!prepared(state, state.range(0)))
        return;
    Stage& stage = Stage::get();
    stage.frame(true);
    const auto before = huebook::PictureImage::renderCounts();
    for (auto _ : state)
        stage.frame(true);
    reportCounts(state, "IdleFrame/" + std::to_string(state.range(0)), since(before));
}
BENCHMARK(IdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void ColoringFrame(benchmark::State& state) {
    if (!prepared(state, state.range(0)))
        return;
    Stage& stage = Stage::get();
    const auto& regions = stage.picture().AllRegions;
    const auto perFrame = static_cast<std::size_t>(state.range(1));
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
        const auto frame = since(before);
        counted.uploads += frame.uploads;
        counted.blits += frame.blits;
    }
    reportCounts(
        state,
        "ColoringFrame/" + std::to_string(state.range(0)) + "/" + std::to_string(state.range(1)),
        counted);
}
// 100 regions a frame fit either picture at least once before it wraps.
BENCHMARK(ColoringFrame)->ArgsProduct({{0, 1}, {1, 10, 100}})->Unit(benchmark::kMillisecond);

// The frame goals, each ok or missed; false when any is missed or not measured.
bool printFrameGoals() {
    bool allMet = true;
    std::printf(
        "\nFrame goals (per frame; uploads: every texture upload, blits: every "
        "picture-sized blit, the numbers mask's included)\n");
    for (std::size_t p = 0; p < pictures().size(); ++p) {
        const std::string picture =
            pictures()[p].name + " (" + std::to_string(pictures()[p].regions) + " regions)";
        struct Goal {
            std::string run;
            double uploads;
            double blits;
        };
        std::vector<Goal> goals{{"IdleFrame/" + std::to_string(p), 0, 0}};
        for (int n : {1, 10, 100})
            goals.push_back({"ColoringFrame/" + std::to_string(p) + "/" + std::to_string(n), 1, 2});
        for (const Goal& goal : goals) {
            const auto found = measuredCounts().find(goal.run);
            if (found == measuredCounts().end()) {
                std::printf("  %-22s %-36s not measured\n", goal.run.c_str(), picture.c_str());
                allMet = false;
                continue;
            }
            const bool met = found->second.uploads <= goal.uploads + 1e-9 &&
                             found->second.blits <= goal.blits + 1e-9;
            allMet = allMet && met;
            std::printf("  %-22s %-36s %5.2f uploads %5.2f blits  (goal %.0f and %.0f) %s\n",
                        goal.run.c_str(), picture.c_str(), found->second.uploads,
                        found->second.blits, goal.uploads, goal.blits, met ? "ok" : "MISSED");
        }
    }
    return allMet;
}

// Bytes of a texture or target on the GPU (RGBA8), 0 for none.
std::size_t bytesOf(const engine::gfx::TextureSource* texture) {
    return texture ? std::size_t{4} * static_cast<std::size_t>(texture->width()) *
                         static_cast<std::size_t>(texture->height())
                   : 0;
}

// The GPU memory the picture view holds for each picture, and the process's peak resident
// memory while the largest one is played from uncoloured to finished.
void printMemory() {
    Stage& stage = Stage::get();
    std::printf("\nMemory of the picture view\n");
    for (std::size_t p = 0; p < pictures().size(); ++p) {
        const BenchPicture& picture = pictures()[p];
        if (p + 1 == pictures().size())
            huebook::bench::resetPeakResident();
        if (!stage.show(picture, true)) {
            std::printf("  %s: %s\n", picture.name.c_str(), stage.whyNot().c_str());
            continue;
        }
        // Play it through: every region coloured, a few at a time.
        const auto& regions = stage.picture().AllRegions;
        for (std::size_t i = 0; i < regions.size(); ++i) {
            stage.image().ColorRegion(*regions[i]);
            if (i % 16 == 15)
                stage.frame(true);
        }
        stage.frame(true);
        const std::size_t renderer = huebook::PictureImage::gpuBytes();
        // The weight image is the renderer's index image, counted with it; the mask is the
        // numbers' own.
        const std::size_t numbers = bytesOf(huebook::ColorNumbersManager::maskTexture.get());
        // Before, the numbers kept a weight image of their own (picture size; the colour
        // layer's picture-sized colour image lived only during the open); and before that,
        // the layers kept two upscaled sources (a layer's size each) as well.
        const std::size_t weights = bytesOf(huebook::ColorNumbersManager::weightTexture.get());
        const std::size_t layer = bytesOf(
            stage.image().colorImage ? stage.image().colorImage->mainTexture().get() : nullptr);
        std::printf(
            "  %-28s GPU %7.1f MiB (layers, index and table %.1f, numbers mask %.1f); "
            "with a weight image of the numbers' own as before: %.1f MiB; "
            "with the two layer sources kept apart as well: %.1f MiB\n",
            picture.name.c_str(), huebook::bench::mebibytes(renderer + numbers),
            huebook::bench::mebibytes(renderer), huebook::bench::mebibytes(numbers),
            huebook::bench::mebibytes(renderer + numbers + weights),
            huebook::bench::mebibytes(renderer + numbers + weights + 2 * layer));
        if (p + 1 == pictures().size())
            std::printf("  %-28s peak resident %.1f MiB while played\n", picture.name.c_str(),
                        huebook::bench::mebibytes(huebook::bench::peakResidentBytes()));
    }
}

// --- Opening a picture ---------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One frame of the open: what it did, its wall time (the GPU waited for) and the main
// thread's CPU time in it.
struct OpenFrame {
    std::string what;
    double wallMs = 0.0;
    double cpuMs = 0.0;
    // Picture-sized blits and texture uploads of the picture view in it (any machine's).
    int blits = 0;
    int uploads = 0;
};

struct OpenRun {
    std::map<std::string, double> steps;  // step -> ms
    std::vector<OpenFrame> frames;
    double totalMs = 0.0;
    double limitMs = 0.0;
};

// From the tap on a gallery picture whose files are on disk (the level file gzipped in the
// data folder's pictures/, the line image in lines/, as after a download) to the end of the
// first frame that shows it with its numbers, as the game does it: the load manager reads
// and parses on its worker, the play view sets the picture up when it arrives. Each step is
// also timed on its own on this thread, and so is the limit: gunzip, a plain decode and the
// PNG decode of the same files.
OpenRun openOnce(Stage& stage, const BenchPicture& picture) {
    OpenRun run;
    const auto folder = stage.engine().dataFolder();
    const auto levelPath = folder / "pictures" / (picture.name + ".txt");
    const auto linePath = folder / "lines" / (picture.name + "_line.png");

    // The steps on their own.
    auto t = Clock::now();
    auto packed = engine::files::readBytes(levelPath);
    run.steps["read (worker)"] = msSince(t);
    if (!packed)
        return run;
    t = Clock::now();
    auto bytes = huebook::gunzip(*packed, huebook::kMaxLevelFileBytes);
    run.steps["gunzip (worker)"] = msSince(t);
    if (!bytes)
        return run;
    t = Clock::now();
    huebook::BinaryReader reader(*bytes);
    huebook::PictureReadResult read = huebook::PictureData::Deserialize(reader);
    run.steps["parse and widening (worker)"] = msSince(t);
    if (!read.ok())
        return run;
    t = Clock::now();
    benchmark::DoNotOptimize(read.picture->GetRegion(0, 0));
    run.steps["region index (first tap, main)"] = msSince(t);
    t = Clock::now();
    huebook::PictureData plain = huebook::bench::decodeOnly(*bytes);
    const double plainMs = msSince(t);
    benchmark::DoNotOptimize(plain);
    double pngMs = 0.0;
    if (auto lineBytes = engine::files::readBytes(linePath)) {
        t = Clock::now();
        auto bitmap = engine::gfx::decodePng(*lineBytes);
        pngMs = msSince(t);
        benchmark::DoNotOptimize(bitmap);
    }
    run.limitMs = run.steps["gunzip (worker)"] + plainMs + pngMs;

    // The open, frame by frame.
    stage.forget();
    auto level = std::make_shared<huebook::LevelData>(
        huebook::LevelIdentityText{picture.name, picture.name + "\nData/" + picture.name});
    const auto tap = Clock::now();
    const auto frame = [&](const std::string& what, auto&& work) {
        const auto start = Clock::now();
        const double cpu = threadCpuMs();
        huebook::PictureImage::renderCounts() = {};
        work();
        stage.frame(true);
        const huebook::PictureImage::RenderCounts counts = huebook::PictureImage::renderCounts();
        run.frames.push_back(
            {what, msSince(start), threadCpuMs() - cpu, counts.blits, counts.uploads});
    };
    // As the play screen does: the picture is set up when its load arrives, in that frame.
    bool setUp = false;
    GameCore::EventHandler onLoaded([&](const std::string&, const GameCore::EventData& data) {
        if (!data.empty() && data[0].type() == typeid(bool) && std::any_cast<bool>(data[0])) {
            stage.area().Setup(0);
            setUp = true;
        }
    });
    // And as it does when the load starts: the line image decodes meanwhile.
    GameCore::EventHandler onLoading([&](const std::string&, const GameCore::EventData&) {
        huebook::PictureImage::prefetchLineImage({}, picture.name);
    });
    huebook::GameEventManager* events = huebook::GameEventManager::Instance();
    events->RegisterEventHandler(huebook::gameevents::kLevelLoading, onLoading);
    events->RegisterEventHandler(huebook::gameevents::kLevelLoadFinished, onLoaded);
    frame("tap: load requested",
          [&] { huebook::GameManager::Instance()->StartLevel(level, false); });
    // Frames that only wait for the worker are summed into one line.
    OpenFrame waits{"waits for the load (frames summed)"};
    int waited = 0;
    while (!setUp && waited < 10000) {
        frame("load arrives: picture set up", [] {});
        ++waited;
        if (!setUp) {
            const OpenFrame wait = run.frames.back();
            run.frames.pop_back();
            waits.wallMs += wait.wallMs;
            waits.cpuMs += wait.cpuMs;
            waits.blits += wait.blits;
            waits.uploads += wait.uploads;
        }
    }
    if (waited > 1)
        run.frames.insert(run.frames.end() - 1, waits);
    events->UnRegisterEventHandler(huebook::gameevents::kLevelLoading, onLoading);
    events->UnRegisterEventHandler(huebook::gameevents::kLevelLoadFinished, onLoaded);
    const huebook::PictureImage::SetupSteps setup = huebook::PictureImage::lastSetupSteps();
    run.steps["line image decode (worker; main waits)"] = setup.lineImageMs;
    run.steps["index texture (main)"] = setup.indexTextureMs;
    run.steps["layers (main)"] = setup.layersMs;
    run.steps["numbers mask (main)"] = huebook::ColorNumbersManager::lastSetupMaskMs();
    frame("next frame: colour layer, draw", [] {});
    run.totalMs = msSince(tap);
    return run;
}

// Opens each picture a few times and prints the fastest of each figure, with the goals:
// the whole open within 2x its limit, and no main-thread frame over 16 ms.
bool printOpen() {
    Stage& stage = Stage::get();
    bool allMet = true;
    std::printf("\nOpening a picture (tap to the first frame with its numbers), fastest of 5\n");
    for (const BenchPicture& picture : pictures()) {
        // The files as a player's device keeps a downloaded picture.
        const auto folder = stage.engine().dataFolder();
        std::error_code error;
        std::filesystem::create_directories(folder / "pictures", error);
        const std::vector<std::uint8_t> packed = huebook::gzipBytes(picture.bytes);
        if (!engine::files::writeAtomically(folder / "pictures" / (picture.name + ".txt"),
                                            packed)) {
            std::printf("  %s: cannot write its level file\n", picture.name.c_str());
            allMet = false;
            continue;
        }
        stage.show(picture, true);  // copies the line image too
        OpenRun best;
        for (int i = 0; i < 5; ++i) {
            OpenRun run = openOnce(stage, picture);
            if (run.frames.empty()) {
                std::printf("  %s: did not open\n", picture.name.c_str());
                allMet = false;
                break;
            }
            if (i == 0) {
                best = std::move(run);
                continue;
            }
            for (auto& [step, ms] : run.steps)
                best.steps[step] = std::min(best.steps[step], ms);
            // Frames by what they did: a run may wait for its load a frame more or less.
            for (const OpenFrame& f : run.frames) {
                auto same = std::find_if(best.frames.begin(), best.frames.end(),
                                         [&f](const OpenFrame& b) { return b.what == f.what; });
                if (same == best.frames.end()) {
                    best.frames.insert(best.frames.begin() + 1, f);
                    continue;
                }
                same->wallMs = std::min(same->wallMs, f.wallMs);
                same->cpuMs = std::min(same->cpuMs, f.cpuMs);
            }
            best.totalMs = std::min(best.totalMs, run.totalMs);
            best.limitMs = std::min(best.limitMs, run.limitMs);
        }
        if (best.frames.empty())
            continue;
        std::printf("  %s (%zu regions)\n", picture.name.c_str(), picture.regions);
        for (const auto& [step, ms] : best.steps)
            std::printf("    %-36s %8.2f ms\n", step.c_str(), ms);
        double worstCpu = 0.0;
        double worstWall = 0.0;
        for (const OpenFrame& f : best.frames) {
            std::printf(
                "    frame: %-29s %8.2f ms main-thread CPU, %8.2f ms wall, %d blits, %d uploads\n",
                f.what.c_str(), f.cpuMs, f.wallMs, f.blits, f.uploads);
            worstCpu = std::max(worstCpu, f.cpuMs);
            worstWall = std::max(worstWall, f.wallMs);
        }
        const bool totalMet = best.totalMs <= 2.0 * best.limitMs;
        const bool framesMet = worstCpu <= 16.0;
        allMet = allMet && totalMet && framesMet;
        std::printf(
            "    %-36s %8.2f ms, limit %.2f ms (gunzip + plain decode + PNG decode): "
            "%.2fx (goal <= 2x) %s\n",
            "total, tap to first frame and next", best.totalMs, best.limitMs,
            best.totalMs / best.limitMs, totalMet ? "ok" : "MISSED");
        std::printf("    %-36s %8.2f ms (goal <= 16 ms) %s\n", "longest main-thread frame",
                    worstCpu, framesMet ? "ok" : "MISSED");
        // The main thread waits this long for the (here software) GPU in its longest frame.
        std::printf("    %-36s %8.2f ms wall (GPU waited for)\n", "longest frame of the open",
                    worstWall);
    }
    return allMet;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    huebook::bench::RatioReporter reporter("EmptyFrame", "Per frame as a ratio to an empty frame");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const bool met = printFrameGoals();
    printMemory();
    const bool opened = printOpen();
    return met && opened ? 0 : 1;
}
