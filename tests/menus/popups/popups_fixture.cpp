#include "popups_fixture.h"

#include "engine/automation/ui_query.h"
#include "engine/ui/pointer_router.h"
#include "framework/save_manager.h"
#include "framework/sound_manager.h"
#include "screens/popup_manager.h"
#include "menus/popups/popups_prefabs.h"

namespace popupstest {

void PopupsTest::SetUp() {
    UiGlTest::SetUp();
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
    frames(1);
    states->PushState(*menu, true);
}

engine::Node& PopupsTest::instantiate(const std::string& path) {
    engine::Node* node = engine->resources().instantiate(path, engine->sceneRoot());
    EXPECT_NE(node, nullptr) << path;
    frames(1);
    return *node;
}

engine::Node& PopupsTest::at(const std::string& path) {
    engine::automation::ElementLookup found = engine::automation::findElement(*engine, path);
    EXPECT_NE(found.node, nullptr) << found.whyNot;
    return *found.node;
}

void PopupsTest::tap(const std::string& path) {
    const engine::ui::Box box = engine::automation::screenRect(at(path));
    const float x = box.x + box.width / 2;
    const float y = box.y + box.height / 2;
    engine->input().pointerDown(1, x, y);
    frames(1);
    engine->input().pointerUp(1, x, y);
    frames(1);
}

}  // namespace popupstest
