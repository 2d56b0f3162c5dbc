// The library's frame cost on the offscreen GL context at 1080 x 1920: the
// shipped catalogue repeated to a few hundred pictures, with their thumbnails,
// in the real library sub-screen (carousel, category bar, gallery).
//
//   IdleMenuFrame        the library at rest (the carousel held still)
//   GalleryScrollFrame   the gallery moving 45 px a frame (a brisk fling),
//                        top to bottom and again
//
// Every frame waits for the GPU. Counters of the scroll: views is the most
// row views the gallery's list ever made, fit the rows that fit on screen at
// once; views must stay at fit plus a few however long the gallery is. The
// ratios to the idle frame are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/render_target.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "screens/popup_manager.h"
#include "screens/screen.h"
#include "screens/state_machine.h"
#include "menus/main/gallery_promotion_scroller.h"
#include "menus/main/gallery_scroller.h"
#include "menus/main/library_screen.h"
#include "menus/main/main_screen.h"
#include "model/json_save_file.h"
#include "model/load_manager.h"
#include "offscreen_screen.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;

using huebook::bench::kScreenHeight;
using huebook::bench::kScreenWidth;
// repeatedCatalogue stops at exactly this many records once it finds a single usable picture, and
// Stage counts as ready only if the gallery reports at least as many.
constexpr int kPictures = 480;
// Added to the position once per iteration, whatever the frame took, so a slow machine scrolls
// through the same positions as a fast one.
constexpr float kScrollStep = 45.0f;

// The shipped catalogue's pictures, in order, repeated to kPictures; each
// thumbnail put where the main screen looks first ({data}/thumbnails).
huebook::JsonCategoryCollections repeatedCatalogue(const fs::path& assets, const fs::path& data) {
    // Each early return below hands back this empty catalogue, which Stage turns into its "no
    // shipped catalogue" reason.
    huebook::JsonCategoryCollections catalogue;
    auto text = engine::files::readText(assets / "Service" / "TitleData.json");
    if (!text)
        return catalogue;
    // With exceptions turned off, bad JSON gives a discarded value, for which is_object() is
    // false, so the next check covers it too.
    const auto title = nlohmann::json::parse(*text, nullptr, false);
    if (!title.is_object() || !title.contains("artwork_categories"))
        return catalogue;
    // The value of artwork_categories is itself JSON text inside a string, so it needs a parse of
    // its own.
    const auto items =
        nlohmann::json::parse(title["artwork_categories"].get<std::string>(), nullptr, false);
    if (!items.is_object() || !items.contains("Data"))
        return catalogue;
    // Maps a category to its index in catalogue.categories. An index stays right when the vector
    // grows and moves its elements; a pointer would not.
    std::map<std::string, std::size_t> byName;
    fs::create_directories(data / "thumbnails");
    int made = 0;
    // Goes over the item list as often as needed: with 200 usable items the passes add 200, 200
    // and 80 records.
    while (made < kPictures) {
        for (const auto& item : items["Data"]) {
            if (made >= kPictures)
                break;
            const std::string category = item.value("category", "");
            const std::string name = item.value("name", "");
            std::string folder = category;
            // The picture folders are named without the spaces of the category, so "Sea Life" is
            // looked up in "SeaLife".
            std::erase(folder, ' ');
            const fs::path thumb =
                assets / "ContentStore" / "Pictures" / folder / (name + "_thumb.png");
            std::error_code error;
            // An item without a thumbnail is left out and not counted, so each record made has a
            // source image.
            if (!fs::exists(thumb, error))
                continue;
            // Later passes meet the same names again; skip_existing leaves the first copy in place
            // instead of failing or rewriting it.
            fs::copy_file(thumb, data / "thumbnails" / (name + ".png"),
                          fs::copy_options::skip_existing, error);
            // The size is taken before the push below, so it is the index the new category is
            // about to get. For a known category try_emplace changes nothing and returns the
            // stored index.
            auto [at, fresh] = byName.try_emplace(category, catalogue.categories.size());
            if (fresh)
                catalogue.categories.push_back({.displayName = category});
            catalogue.categories[at->second].levels.push_back(
                std::make_shared<huebook::JsonLevelData>(
                    huebook::JsonLevelData{.isActive = true,
                                           .premium = item.value("premium", false),
                                           .category = category,
                                           .name = name,
                                           .date_int = "20200101"}));
            ++made;
        }
        // A first pass that found no thumbnail would be followed by identical ones, and the loop
        // would never end.
        if (made == 0)
            break;
    }
    return catalogue;
}

// One engine with the library on screen, made once for every benchmark.
class Stage : public huebook::bench::OffscreenScreen {
public:
    static Stage& get() {
        // Built on the first call and then shared, so the benchmarks inherit each other's scroll
        // position and must set their own.
        static Stage stage;
        return stage;
    }

    // Stays false after any early return of the constructor; whyNot() then has the reason to
    // report.
    bool ready() const { return ready_; }

    void frame() { OffscreenScreen::frame({247, 243, 236, 255}); }

    // This and carousel() follow library_, which is null until the constructor has found the
    // screen, so call them only once ready() is true.
    engine::ui::CellList& galleryList() { return *library_->galleryScroller->list; }
    huebook::GalleryPromotionScroller& carousel() { return *library_->galleryPromotionScroller; }

private:
    Stage() : OffscreenScreen("gallery-scroll") {
        if (!opened())
            return;
        const auto catalogue = repeatedCatalogue(engine().resources().folder(), folder());
        if (catalogue.categories.empty()) {
            whyNot_ = "no shipped catalogue";
            return;
        }
        // The catalogue goes to disk before the managers are created, since GameManager is asked
        // below whether it has loaded.
        huebook::JsonSaveFile::SaveCatergory(catalogue);

        engine::Node* canvasNode = nullptr;
        engine().buildDeferred(engine().sceneRoot(), [&canvasNode](engine::Node& root) {
            root.createChild("Router").addComponent<engine::ui::PointerRouter>();
            root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
            root.createChild("LoadManager").addComponent<huebook::LoadManager>();
            root.createChild("GameEventManager").addComponent<huebook::GameEventManager>();
            root.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>();
            root.createChild("GameManager").addComponent<huebook::GameManager>();
            root.createChild("StateMachine").addComponent<huebook::StateMachine>();
            root.createChild("PopupManager").addComponent<huebook::PopupManager>();
            // Only for its thumbnails: the library's cards ask it.
            root.createChild("Main").addComponent<huebook::MainScreen>();
            canvasNode = &root.createChild("MenuCanvas");
            canvasNode->addComponent<engine::ui::Canvas>(
                engine::ui::CanvasDesc{.referenceSize = {kScreenWidth, kScreenHeight}});
            huebook::buildLibraryScreen(*canvasNode);
        });
        // A few frames let the new components start before the library is looked up and the
        // catalogue is checked.
        for (int i = 0; i < 3; ++i)
            frame();
        library_ = engine().findComponent<huebook::LibraryScreen>();
        if (!library_ || !huebook::GameManager::Instance()->isCatalogueLoaded()) {
            whyNot_ = "the library did not start";
            return;
        }
        // The screen is initialised before it is shown, and gets three more frames before its
        // pictures are counted.
        library_->Initialize();
        library_->Show(true);
        for (int i = 0; i < 3; ++i)
            frame();
        ready_ = library_->galleryScroller->numberOfPicture() >= kPictures;
        if (!ready_)
            whyNot_ = "the gallery has too few pictures";
    }

    huebook::LibraryScreen* library_ = nullptr;
    bool ready_ = false;
};

// The first call builds the whole stage, before the caller's timed loop. SkipWithError does not
// leave the benchmark function, so the caller must return when this gives false.
bool prepared(benchmark::State& state) {
    if (Stage::get().ready())
        return true;
    state.SkipWithError(("no offscreen stage: " + Stage::get().whyNot()).c_str());
    return false;
}

void IdleMenuFrame(benchmark::State& state) {
    if (!prepared(state))
        return;
    Stage& stage = Stage::get();
    // The scroll benchmark may have left the list anywhere, and the idle frame is to be measured
    // at the top.
    stage.galleryList().setScrollPosition(0.0f);
    int frames = 0;
    for (auto _ : state) {
        // Keeps the carousel from starting its automatic steps.
        if (++frames % 300 == 0)
            stage.carousel().DisableAutoScroll();
        stage.frame();
    }
}
BENCHMARK(IdleMenuFrame)->Unit(benchmark::kMillisecond);

void GalleryScrollFrame(benchmark::State& state) {
    if (!prepared(state))
        return;
    Stage& stage = Stage::get();
    engine::ui::CellList& list = stage.galleryList();
    list.setScrollPosition(0.0f);
    // Draws the jump to the top before timing starts, so its cost does not fall on the first
    // measured frame.
    stage.frame();
    float at = 0.0f;
    int views = 0;
    for (auto _ : state) {
        at += kScrollStep;
        // Past the end, the jump back and its frame are not timed. With a maximum of 100 the timed
        // positions run 45, 90, 0, 45: the wrapped iteration still draws one timed frame, at the
        // top.
        if (at > list.maxScrollPosition()) {
            state.PauseTiming();
            at = 0.0f;
            list.setScrollPosition(0.0f);
            stage.frame();
            state.ResumeTiming();
        }
        list.setScrollPosition(at);
        stage.frame();
        // The peak over the whole run, since the count at the end could miss a larger one on the
        // way.
        views = std::max(views, list.viewCount());
    }
    const float viewport = list.node().getComponent<engine::ui::UiRect>()->size().y;
    const float pitch = 486.0f + 32.4f;
    state.counters["views"] = views;
    // The extra one is for rows cut at both edges. A viewport of 1500 over the pitch of 518.4 is
    // 2.89, rounded up to 3, so up to 4 rows can show at once.
    state.counters["fit"] = std::ceil(viewport / pitch) + 1.0;
    state.counters["rows"] = list.cellCount();
}
BENCHMARK(GalleryScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a driver already set in the environment. It has to come before the first
    // benchmark, which opens the window.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    // The first argument must stay equal to the idle benchmark's function name, as the reporter
    // finds its baseline by it.
    huebook::bench::RatioReporter reporter("IdleMenuFrame",
                                           "Per frame as a ratio to an idle menu frame");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
