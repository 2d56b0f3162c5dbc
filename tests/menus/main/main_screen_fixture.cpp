#include "main_screen_fixture.h"

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/gfx/png_codec.h"
#include "engine/net/reachability.h"
#include "engine/net/web_client.h"
#include "engine/ui/pointer_router.h"
#include "framework/save_manager.h"
#include "framework/sound_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "game/tesmar_playfab.h"
#include "menus/main/main_screen.h"
#include "menus/main/main_screen_layout.h"
#include "menus/popups/popups_prefabs.h"
#include "menus/rewards/rewards_prefabs.h"
#include "screens/popup_manager.h"
#include "screens/state_machine.h"
#include "services/local_account_service.h"

namespace mainscreentest {

namespace fs = std::filesystem;
using huebook::PortSlot;

// Notes each request for the game screen and ignores other screens, or a call with no GameManager.
// The picture name is read from CurrentImage, and opened and completeWhenOpened grow together, so
// equal indexes describe the same opening.
void FakeScreens::Show(const std::string& screenId) {
    if (screenId != "game" || !huebook::GameManager::Exists())
        return;
    const std::string name = huebook::GameManager::Instance()->CurrentImage;
    opened.push_back(name);
    // Checked at the moment of opening, so files that arrive later cannot turn a false into a
    // true. Picture data and smooth line data must both be there.
    completeWhenOpened.push_back(huebook::MainScreen::ExistsPictureData(name) &&
                                 huebook::MainScreen::ExistsSmoothLineData(name));
}

void MainScreenTest::SetUp() {
    UiGlTest::SetUp();
    if (HasFatalFailure())
        return;
    root_ = scratchFolder("huebook-mainscreen");
    fs::create_directories(data());
    usePhoneEngine(data());
    setDate(2026, 1, 5);
    web = std::make_unique<engine::WebClient>(*engine);

    PortSlot<huebook::ScreensPort>::set(&screens);
    PortSlot<huebook::NavigationMemoryPort>::set(&navigation);
    PortSlot<huebook::AdsPort>::set(&ads);
    huebook::registerMenuPopupPrefabs(engine->resources());
    huebook::registerRewardPrefabs(engine->resources());

    // The account client lives on a kept object, as in the game.
    engine::Node& operations = engine->createNode("TesmarApp");
    operations.keepAcrossReloads();
    auto& client = operations.addComponent<huebook::TesmarPlayfab>();
    auto local = std::make_unique<huebook::services::LocalAccountService>(*engine);
    // Ownership moves to the client on the next line, so this plain pointer is kept for the tests
    // and is good only while the client holds the service.
    service = local.get();
    client.setService(std::move(local));

    engine->buildDeferred(engine->sceneRoot(), [this](engine::Node& root) {
        root.createChild("Router").addComponent<engine::ui::PointerRouter>();
        root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
        root.createChild("SoundManager").addComponent<GameCore::SoundManager>();
        root.createChild("GameEventManager").addComponent<huebook::GameEventManager>();
        root.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>().currencyInfos =
            {{.id = "coins"}, {.id = "finds"}, {.id = "bombs"}, {.id = "paints"}};
        root.createChild("GameManager").addComponent<huebook::GameManager>();
        engine::Node& managers = root.createChild("Managers");
        states = &managers.addComponent<huebook::StateMachine>();
        managers.addComponent<huebook::PopupManager>();
    });
    client.StartPlayfab();
    // Loading the catalogue takes an unknown number of frames, so SetUp steps until it is done; no
    // test body starts without it.
    ASSERT_TRUE(stepUntil([] { return huebook::GameManager::Instance()->isCatalogueLoaded(); }));
    // Forgets the calls made during start-up, so a test sees just those it causes.
    service->clearCalls();
}

// The cloud address and the forced offline flag are static state that would leak into the next
// test, so they are reset here. The web client was made from the engine and goes before the base
// class tears down.
void MainScreenTest::TearDown() {
    PortSlot<huebook::ScreensPort>::clear(&screens);
    PortSlot<huebook::NavigationMemoryPort>::clear(&navigation);
    PortSlot<huebook::AdsPort>::clear(&ads);
    huebook::MainScreen::s_PublicCloudBaseUrl.clear();
    engine::setForcedOffline(false);
    web.reset();
    UiGlTest::TearDown();
}

namespace {

// The object name is what standIn searches by, and the component is a RecordingScreen so that its
// cast succeeds. Both transitions are animated swipes.
huebook::Screen& standInScreen(engine::Node& parent, const char* objectName, const char* id) {
    engine::Node& node = parent.createChild(objectName);
    node.addComponent<engine::ui::UiRect>().stretchOverParent();
    auto& screen = node.addComponent<RecordingScreen>();
    screen.id = id;
    screen.showTransition = {.animate = true,
                             .animationType = huebook::TransitionInfo::AnimationType::Swipe};
    screen.hideTransition = {.animate = true,
                             .animationType = huebook::TransitionInfo::AnimationType::Swipe};
    return screen;
}

}  // namespace

// Creates the menu and pushes it as a state, without calling Initialize on it. With realSubScreens
// false, three factories put recording screens in place of library, daily and myworks.
void MainScreenTest::buildMenu(bool realSubScreens) {
    engine->buildDeferred(engine->sceneRoot(), [&](engine::Node& root) {
        if (realSubScreens) {
            main = &huebook::buildMainScreen(root);
        } else {
            main = &huebook::buildMainScreen(
                root, {.library = [](engine::Node& p) -> huebook::Screen& {
                           return standInScreen(p, "LibraryScreen", "library");
                       },
                       .daily = [](engine::Node& p) -> huebook::Screen& {
                           return standInScreen(p, "DailyScreen", "daily");
                       },
                       .myWorks = [](engine::Node& p) -> huebook::Screen& {
                           return standInScreen(p, "MyWorksScreen", "myworks");
                       }});
        }
    });
    // Set once main points at the new menu. The callback tests its reference on each call, so an
    // empty one makes the wait request do nothing.
    screens.wait = [ref = engine::Ref<huebook::MainScreen>(main)](bool show) {
        if (ref)
            ref->ShowWait(show);
    };
    frames(1);
    states->PushState(*main, true);
}

void MainScreenTest::initializeMenu(bool realSubScreens) {
    buildMenu(realSubScreens);
    main->Initialize();
    // The menu may have no current panel after Initialize, in which case there is nothing to show.
    if (huebook::Screen* panel = main->screen.get())
        panel->Show(false, true);
    frames(1);
}

// Tests the condition before stepping, so one that already holds costs no frame. The check after
// the loop catches a condition met by the last frame before the deadline.
bool MainScreenTest::stepUntil(const std::function<bool()>& done) {
    // Downloads and loads run on worker threads: on a busy machine many quick
    // frames can pass before one transfer has, so each frame leaves the workers
    // a moment, for up to ten seconds of real time, as settle() does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Waits for ten frames in a row with no web request underway. A single request sets the count
// back: after nine quiet frames and one busy one, ten more are needed. This leaves room for a
// transfer that starts a few frames after another ends.
void MainScreenTest::settle() {
    constexpr int kQuietFrames = 10;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int quiet = 0;
    while (quiet < kQuietFrames) {
        frames(1);
        quiet = web->requestsUnderway() == 0 ? quiet + 1 : 0;
        if (std::chrono::steady_clock::now() > deadline) {
            // Records a failure without throwing, so the calling test goes on and its own checks
            // still run.
            ADD_FAILURE() << web->requestsUnderway() << " web requests still underway";
            return;
        }
        // Sleeps just while something is underway, to let the workers move on; quiet frames pass
        // without delay.
        if (quiet == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Sets the clock to ten in the morning with no local offset, so setDate(2026, 1, 5) is 5 January
// in both local time and UTC, well away from midnight.
void MainScreenTest::setDate(int year, int month, int day) {
    using namespace std::chrono;
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    engine->clock().setLocalOffset(seconds{0});
    engine->clock().setUtcNow(date + hours{10});
}

huebook::JsonLevelDataRef MainScreenTest::entry(const std::string& category,
                                                const std::string& name, bool premium) const {
    auto record = std::make_shared<huebook::JsonLevelData>();
    record->category = category;
    record->name = name;
    record->premium = premium;
    // Earlier than the date set in SetUp, so the picture counts as released unless a test moves
    // the clock back before 2020.
    record->date_int = "20200101";
    return record;
}

RecordingScreen& MainScreenTest::standIn(const std::string& objectName) const {
    for (const huebook::SubScreen& sub : main->subScreens) {
        if (sub.name() == objectName)
            return dynamic_cast<RecordingScreen&>(*sub.screen);
    }
    throw std::runtime_error("no stand-in " + objectName);
}

// Writes a 4 x 4 image under the name the picture's line art goes by, so cat becomes
// lines/cat_line.png in the data folder. A failed save ends this helper but not the calling test.
void MainScreenTest::giveLineImage(const std::string& name) const {
    ASSERT_TRUE(engine::gfx::savePng(data() / "lines" / (name + "_line.png"),
                                     engine::gfx::Bitmap::filled(4, 4)));
}

}  // namespace mainscreentest
