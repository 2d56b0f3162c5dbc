/*
 * Sets up and clears away a small menu scene that the sub-screen tests add their own screen to.
 * The folder and the engine come first, then the clock, then the nodes in one deferred build, and
 * two frames let them start before a test touches them. Catalogue files are written into the same
 * data folder and read through the game manager, so loadCatalogue works only after SetUp.
 */
#include "menu_screens_fixture.h"

#include <chrono>

#include "engine/core/files.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "framework/save_manager.h"
#include "framework/sound_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/popup_ids.h"
#include "menus/popups/popups_prefabs.h"
#include "model/load_manager.h"
#include "screens/popup_manager.h"
#include "screens/state_machine.h"

namespace menustest {

void MenuScreensTest::SetUp() {
    UiGlTest::SetUp();
    // Without a working base there may be no engine to use below.
    if (HasFatalFailure())
        return;
    folder = scratchFolder("huebook-menus");
    // The inner "data" is part of the engine's data folder, and loadCatalogue writes its files
    // there.
    std::filesystem::create_directories(folder / "data" / "data");
    usePhoneEngine(folder / "data");
    setToday(2027, 3, 3);
    engine->buildDeferred(engine->sceneRoot(), [this](engine::Node& root) {
        root.createChild("Router").addComponent<engine::ui::PointerRouter>();
        engine::Node& managers = root.createChild("Managers");
        managers.createChild("SaveManager").addComponent<GameCore::SaveManager>();
        managers.createChild("SoundManager").addComponent<GameCore::SoundManager>();
        managers.createChild("LoadManager").addComponent<huebook::LoadManager>();
        managers.createChild("GameEventManager").addComponent<huebook::GameEventManager>();
        managers.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>();
        managers.createChild("GameManager").addComponent<huebook::GameManager>();
        managers.createChild("StateMachine").addComponent<huebook::StateMachine>();
        managers.createChild("PopupManager").addComponent<huebook::PopupManager>();
        engine::Node& mainNode = root.createChild("Main");
        mainNode.addComponent<engine::ui::UiRect>().stretchOverParent();
        main = &mainNode.addComponent<huebook::MainScreen>();
        menu = &root.createChild("Menu");
        menu->addComponent<engine::ui::Canvas>(
            engine::ui::CanvasDesc{.referenceSize = {1080, 1920}, .sortOrder = 0});
        // The cloud popups, as the scene has them (the sync button opens them).
        huebook::buildCloudPopups(root);
    });
    frames(2);
}

void MenuScreensTest::TearDown() {
    // Takes out the ids of the cloud popups before the base ends the scene that holds them.
    huebook::PopupManager::unregisterState(huebook::popup_ids::kCloudSave);
    huebook::PopupManager::unregisterState(huebook::popup_ids::kCloudLoadPrompt);
    UiGlTest::TearDown();
}

void MenuScreensTest::loadCatalogue(const std::string& categories, const std::string& daily) {
    // A failed assertion leaves this helper but not the calling test, which would go on with the
    // catalogue it had.
    ASSERT_TRUE(
        engine::files::writeTextAtomically(folder / "data" / "data" / "catergory.txt", categories));
    ASSERT_TRUE(engine::files::writeTextAtomically(folder / "data" / "data" / "daily.txt", daily));
    game().loadCatalogue();
}

void MenuScreensTest::setToday(int year, int month, int day) {
    using namespace std::chrono;
    const sys_days date =
        year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                       std::chrono::day{static_cast<unsigned>(day)}};
    // With no offset the local and the UTC date are the same day, and noon keeps twelve hours to
    // midnight on either side.
    engine->clock().setLocalOffset(seconds{0});
    engine->clock().setUtcNow(date + hours{12});
}

}  // namespace menustest
