/*
 * Builds the scene shared by the popup tests and loads prefabs into it. SetUp drops the base
 * fixture's canvas, registers the prefabs, creates the managers in one deferred build and then
 * pushes the menu state. instantiate depends on that registration, because it looks prefabs up by
 * path in the same engine's resources.
 */
#include "popups_fixture.h"

#include "engine/ui/pointer_router.h"
#include "framework/save_manager.h"
#include "framework/sound_manager.h"
#include "menus/popups/popups_prefabs.h"
#include "screens/popup_manager.h"

namespace popupstest {

void PopupsTest::SetUp() {
    UiGlTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so this check stops
    // the rest from running on a half-built engine.
    if (HasFatalFailure())
        return;
    canvas->node().destroy();
    engine->setScreen({1080, 1920});
    huebook::registerMenuPopupPrefabs(engine->resources());
    engine->buildDeferred(engine->sceneRoot(), [this](engine::Node& root) {
        root.createChild("Router").addComponent<engine::ui::PointerRouter>();
        root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
        root.createChild("SoundManager").addComponent<GameCore::SoundManager>();
        engine::Node& managers = root.createChild("Managers");
        states = &managers.addComponent<huebook::StateMachine>();
        managers.addComponent<huebook::PopupManager>();
        engine::Node& main = root.createChild("Main");
        menu = &main.addComponent<huebook::IState>();
        menu->guiMain = &main;
    });
    // The new components get one frame before the menu state is pushed.
    frames(1);
    states->PushState(*menu, true);
}

engine::Node& PopupsTest::instantiate(const std::string& path) {
    engine::Node* node = engine->resources().instantiate(path, engine->sceneRoot());
    EXPECT_NE(node, nullptr) << path;
    frames(1);
    return *node;
}

}  // namespace popupstest
