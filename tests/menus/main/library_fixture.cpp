/*
 * Puts the library sub-screen into a running scene over a catalogue chosen by the test. SetUp
 * prepares the engine, the pinned clock and the navigation port; build then writes the catalogue,
 * creates the managers and canvas, and shows the screen. A test calls build after SetUp and before
 * it touches library, gallery or carousel, which stay null until then. The helpers entry and
 * category make the catalogue records that build saves.
 */
#include "library_fixture.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "menus/main/library_screen.h"
#include "model/json_save_file.h"
#include "model/load_manager.h"
#include "screens/popup_manager.h"
#include "screens/screen.h"
#include "screens/state_machine.h"

namespace librarytest {

using namespace huebook;

JsonLevelDataRef entry(const std::string& name, const std::string& categoryName,
                       const std::string& date, bool premium) {
    return std::make_shared<JsonLevelData>(JsonLevelData{.isActive = true,
                                                         .premium = premium,
                                                         .category = categoryName,
                                                         .name = name,
                                                         .date_int = date});
}

// The name goes both into displayName and into the category of each entry, so the two agree. With
// n = 0 the category has no levels.
JsonCategoryData category(const std::string& name, int n, const std::string& prefix,
                          const std::string& date) {
    JsonCategoryData data{.displayName = name};
    for (int i = 0; i < n; ++i)
        data.levels.push_back(entry(prefix + std::to_string(i), name, date));
    return data;
}

void LibraryTest::SetUp() {
    UiGlTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so this check keeps the rest
    // from running on a half-made fixture.
    if (HasFatalFailure())
        return;
    folder = scratchFolder("huebook-library");
    usePhoneEngine(folder);
    engine->clock().setUtcNow(std::chrono::sys_days{std::chrono::year{2024} / 6 / 15} +
                              std::chrono::hours{12});
    // With no offset, local time equals UTC and the pinned noon falls on the same day in both.
    engine->clock().setLocalOffset(std::chrono::seconds{0});
    PortSlot<NavigationMemoryPort>::set(&memory);
}

void LibraryTest::TearDown() {
    PortSlot<NavigationMemoryPort>::clear(&memory);
    UiGlTest::TearDown();
}

void LibraryTest::build(const JsonCategoryCollections& categories,
                        const JsonDailyCollections& daily) {
    // Both files are written before the scene exists, so the managers created below find this
    // catalogue when they load.
    JsonSaveFile::SaveCatergory(categories);
    JsonSaveFile::SaveDaily(daily);
    engine->buildDeferred(engine->sceneRoot(), [this](engine::Node& root) {
        root.createChild("Router").addComponent<engine::ui::PointerRouter>();
        root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
        root.createChild("LoadManager").addComponent<LoadManager>();
        root.createChild("GameEventManager").addComponent<GameEventManager>();
        root.createChild("CurrencyManager").addComponent<CurrencyManager>();
        root.createChild("GameManager").addComponent<GameManager>();
        root.createChild("StateMachine").addComponent<StateMachine>();
        root.createChild("PopupManager").addComponent<PopupManager>();
        engine::Node& canvasNode = root.createChild("MenuCanvas");
        canvasNode.addComponent<engine::ui::Canvas>(
            engine::ui::CanvasDesc{.referenceSize = {1080, 1920}});
        Screen& screen = buildLibraryScreen(canvasNode);
        screenNode = &screen.node();
    });
    frames(2);
    // A failed assertion returns from build alone; the caller carries on with library still null.
    ASSERT_TRUE(GameManager::Instance()->isCatalogueLoaded());
    library = screenNode->getComponent<LibraryScreen>();
    ASSERT_NE(library, nullptr);
    gallery = library->galleryScroller;
    carousel = library->galleryPromotionScroller;
    // The pointers are taken and Initialize is called before the first Show, which is followed by
    // two frames to let the screen settle.
    library->Initialize();
    library->Show(true);
    frames(2);
}

}  // namespace librarytest
