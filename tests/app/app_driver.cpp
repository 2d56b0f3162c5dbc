/*
 * Runs the whole game inside a test process and plays it through automation scripts. A test opens
 * the window first, then starts the game, which builds the engine on the test's folder, prepares
 * saves, store and ads, and loads the first scene. Frames pass as the engine is stepped, here
 * mostly by frameUntil, which play also uses to run a script to its end. The script builders read
 * screen positions from the live layout, so their text fits the moment it was built. After a stop
 * the same driver can start again on the same folder, as a restarted game would.
 */
#include "app_driver.h"

#include "purchases/iap_receiver.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/account_server.h"
#include "app/scenes.h"
#include "app/start_picture.h"
#include "engine/automation/automation_runner.h"
#include "engine/automation/script.h"
#include "engine/core/node.h"
#include "engine/gfx/gl_state.h"
#include "engine/platform/device_info.h"
#include "engine/platform/device_profile.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "framework/runner.h"
#include "game/game_manager.h"
#include "gameops/dummy_ad_manager.h"
#include "gameops/tesmar_app.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/color_numbers.h"
#include "play/game_screen.h"
#include "play/picture_area.h"
#include "play/picture_image.h"
#include "play/picture_scroll_area.h"

namespace apptest {

using engine::ui::UiRect;
using engine::ui::Vec2;

AppDriver::AppDriver(std::string name)
    : folder_(std::filesystem::temp_directory_path() /
              ("huebook-" + name + "-" + std::to_string(::getpid()))) {
    // Process ids get reused, so a folder left by an earlier run could carry the same name;
    // clearing it gives a fresh start.
    std::filesystem::remove_all(folder_);
}

// The game goes first, then the shared graphics objects, and the window last, because GL objects
// must be deleted while their context still exists.
AppDriver::~AppDriver() {
    stop();
    huebook::ColorNumbersManager::releaseSharedSet();
    huebook::PictureImage::releaseSharedSet();
    engine::ui::releaseRendererObjects();
    engine::gfx::releaseSharedObjects();
    window_.reset();
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the test program.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool AppDriver::openWindow() {
    window_ = engine::Window::open({.title = "app test", .width = 64, .height = 64}, whyNot_);
    return window_ != nullptr;
}

bool AppDriver::start(const std::string& device, std::span<const char* const> args,
                      const std::function<void(engine::Engine&)>& before) {
    engine_ = std::make_unique<engine::Engine>(
        engine::EngineDesc{.dataFolder = folder_, .assetsFolder = HUEBOOK_TEST_ASSETS});
    web_ = std::make_unique<engine::WebClient>(*engine_);
    engine::applyDeviceProfile(*engine_, engine::deviceProfileNamed(device), "offscreen");
    if (lessonsSeen) {
        const std::filesystem::path saves = engine_->dataFolder() / "SaveFiles";
        const std::filesystem::path lessons = saves / "tutorial_manager.json";
        // Written only when absent, so a second start on this folder keeps the lessons the game
        // itself saved.
        if (!std::filesystem::exists(lessons)) {
            std::filesystem::create_directories(saves);
            std::ofstream(lessons) << R"({"states":[1,1,1]})";
        }
    }
    if (before)
        before(*engine_);
    GameCore::Runner::InitRunner();
    // Each start is a new run of the game: a new receiver reads the test store's ledger.
    huebook::IAPReceiver::Destroy();
    huebook::useTestStore(folder_, storeMode);
    huebook::registerScenes(*engine_);
    if (!houseAds) {
        huebook::TesmarApp::SetAdManagerFactory([](const huebook::AdManagerDesc& desc) {
            auto ads = std::make_unique<huebook::DummyAdManager>(
                desc.paddingBanner, desc.adaptiveBanner, desc.bannerAdUnitId,
                desc.interstitialAdUnitId, desc.hideBannerWhilePaused);
            // No network to wait for: it is ready at once, and what waits on it (the
            // attribution service) starts as it would after a real network's start.
            if (desc.onSdkInitialized)
                desc.onSdkInitialized();
            return ads;
        });
    }
    huebook::configureStartPicture(args);
    huebook::configureAccountServer(args);
    huebook::buildAppNode(*engine_);
    driver_ = &engine_->createNode("Driver");
    // The node must outlive scene loads, since the runner of a script in progress sits on it.
    driver_->keepAcrossReloads();
    // Forgets the corner of the previous run, so playing() has to see this run's picture at rest.
    lastCorner_ = {-1.0f, -1.0f};
    return engine_->loadSceneNow(huebook::kFirstScene);
}

void AppDriver::stop() {
    // The web client was built on the engine, so it is destroyed before it.
    web_.reset();
    engine_.reset();
    huebook::IAPReceiver::Destroy();
    driver_ = nullptr;
}

// The condition is tested before each step and once more after the last, so one that already holds
// costs no frame, and a limit of 300 allows 300 steps and 301 tests.
bool AppDriver::frameUntil(const std::function<bool()>& condition, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (condition())
            return true;
        engine_->step();
    }
    return condition();
}

std::string AppDriver::play(const std::string& text) {
    engine::automation::Script script = engine::automation::parseScript(text);
    if (!script.errors.empty())
        return "the script does not parse:\n" + text;
    // A finished runner stays on the node until the next script, which replaces it.
    if (auto* old = driver_->getComponent<engine::automation::AutomationRunner>())
        old->destroyNow();
    auto report =
        driver_->addComponent<engine::automation::AutomationRunner>(std::move(script)).report();
    // Waits inside the script count towards this limit: a wait of 60 frames uses up 60 of the
    // 20000.
    if (!frameUntil([&] { return report->state != engine::automation::ScriptState::Running; },
                    20000))
        return "the script never ended";
    if (report->state != engine::automation::ScriptState::Finished)
        return report->failure ? report->failure->message() : "the script failed";
    return {};
}

bool AppDriver::playing() {
    using huebook::GameManager;
    using huebook::GameScreen;
    GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
    GameScreen* screen = GameScreen::Instance();
    if (!game || !game->ActiveLevelData() || !game->ActiveLevelData()->LevelFileData() || !screen ||
        !screen->pictureArea || !screen->Wait() || screen->Wait()->isActiveInHierarchy())
        return false;
    // The screen has come in and the picture has stopped moving.
    const Vec2 corner = screenOf({0.0f, 0.0f});
    // Stillness is judged against the previous call that got this far, so it takes two calls with
    // a frame between them; calls within one frame compare equal even while the picture moves.
    const bool still = corner.x == lastCorner_.x && corner.y == lastCorner_.y;
    lastCorner_ = corner;
    return still;
}

Vec2 AppDriver::screenOf(Vec2 pixel) {
    UiRect& container = *huebook::GameScreen::Instance()->pictureArea->pictureContainer();
    const Vec2 size = container.size();
    // Picture pixels count from a corner but the container's local origin is its centre: in a 1000
    // by 800 container, pixel (0, 0) becomes (-500, -400).
    return container.localToScreen({pixel.x - size.x * 0.5f, pixel.y - size.y * 0.5f});
}

Vec2 AppDriver::numberOf(const huebook::Region& region) {
    // The half moves the aim from the pixel's corner to its middle: (10, 20) becomes (10.5, 20.5).
    return screenOf({region.NumberPosition.x + 0.5f, region.NumberPosition.y + 0.5f});
}

std::string AppDriver::colourRegionsScript(int count) {
    auto& picture =
        huebook::GameManager::Instance()->ActiveLevelData()->LevelFileData()->PictureData;
    huebook::GameScreen& screen = *huebook::GameScreen::Instance();
    auto aimable = [&](std::size_t colour) {
        int found = 0;
        for (const huebook::Region& region : picture.ColorDatas[colour].Regions)
            found += !region.IsColored && region.NumberSize >= 6 ? 1 : 0;
        return found;
    };
    auto colour = static_cast<std::size_t>(screen.colorList->SelectedColorIndex);
    std::string script;
    // If the selected colour falls short, the search starts at colour 0. With a count of 3 and 1,
    // 2 and 4 aimable regions in the first three colours, it takes index 2.
    if (aimable(colour) < count) {
        colour = 0;
        while (colour < picture.ColorDatas.size() && aimable(colour) < count)
            ++colour;
        if (colour == picture.ColorDatas.size())
            return {};
        // The palette really scrolls here, before the script is played, and gets 30 frames to
        // settle, because the tap below is written with fixed coordinates.
        screen.colorList->scrollIntoView(static_cast<std::int32_t>(colour));
        engine().step(30);
        const auto* item = screen.colorList->item(static_cast<std::int32_t>(colour));
        script += tap(centreOf(*item->node().getComponent<UiRect>())) + "wait-frames 20\n";
    }
    for (huebook::Region& region : picture.ColorDatas[colour].Regions) {
        if (count == 0)
            break;
        if (region.IsColored || region.NumberSize < 6)
            continue;
        // Every tap is aimed with the present layout, so the picture must not move between
        // building the script and playing it.
        script += tap(numberOf(region)) + "wait-frames 45\n";
        --count;
    }
    return script;
}

std::string AppDriver::panIntoView(Vec2 at) {
    const UiRect* view = huebook::GameScreen::Instance()->pictureArea->pictureScrollArea->RectT();
    if (!view)
        return {};
    // Converting to screen space may flip an axis, so the two corners are sorted into low and high
    // before comparing.
    const Vec2 a = view->localToScreen(view->rect().min());
    const Vec2 b = view->localToScreen(view->rect().max());
    const Vec2 low{std::min(a.x, b.x), std::min(a.y, b.y)};
    const Vec2 high{std::max(a.x, b.x), std::max(a.y, b.y)};
    constexpr float kInset = 60.0f;
    auto shift = [&](float p, float lo, float hi) {
        // For a view from 0 to 1000, a point at 1030 is past 940 and shifts by -90, one at 20
        // shifts by 40, and one at 500 stays.
        return p < lo + kInset ? lo + kInset - p : p > hi - kInset ? hi - kInset - p : 0.0f;
    };
    const Vec2 by{shift(at.x, low.x, high.x), shift(at.y, low.y, high.y)};
    if (by.x == 0.0f && by.y == 0.0f)
        return {};
    // Starting at the view's centre keeps the press on the picture; the drag then covers just the
    // missing distance.
    const Vec2 from{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f};
    std::ostringstream line;
    line << "drag " << from.x << " " << from.y << " " << from.x + by.x << " " << from.y + by.y
         << " 20\nwait-frames 30\n";
    return line.str();
}

std::string AppDriver::tap(Vec2 at) {
    std::ostringstream line;
    line << "tap " << at.x << " " << at.y << "\n";
    return line.str();
}

Vec2 AppDriver::centreOf(const UiRect& rect) {
    return rect.localToScreen(rect.rect().center());
}

std::string AppDriver::shot(const std::string& stage) {
    const char* folder = std::getenv("HUEBOOK_SCREENSHOTS");
    // An empty variable counts as unset, and the empty result can be joined into a script without
    // effect.
    if (!folder || !*folder)
        return {};
    return "screenshot \"" + (std::filesystem::path(folder) / (stage + ".png")).string() + "\"\n";
}

}  // namespace apptest
