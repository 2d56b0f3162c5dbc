#include "rewards_fixture.h"

#include <unistd.h>

#include "engine/ui/pointer_router.h"
#include "engine/ui/text_graphic.h"
#include "framework/save_manager.h"
#include "menus/rewards/rewards_prefabs.h"

namespace rewardstest {

void RewardsTest::SetUp() {
    UiGlTest::SetUp();
    if (HasFatalFailure())
        return;
    folder = std::filesystem::temp_directory_path() /
             ("huebook-rewards-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    const std::filesystem::path assets = engine->resources().folder();
    canvas = nullptr;
    engine.reset();
    engine = std::make_unique<engine::Engine>(
        engine::EngineDesc{.dataFolder = folder, .assetsFolder = assets});
    engine->setScreen({1080, 1920});
    huebook::registerRewardPrefabs(engine->resources());
    engine->buildDeferred(engine->sceneRoot(), [this](engine::Node& root) {
        root.createChild("Router").addComponent<engine::ui::PointerRouter>();
        root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
        currencies = &root.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>();
        currencies->currencyInfos = {{.id = "coins", .startingAmount = 50},
                                     {.id = "finds", .startingAmount = 3},
                                     {.id = "bombs", .startingAmount = 3},
                                     {.id = "paints", .startingAmount = 3}};
        states = &root.createChild("StateMachine").addComponent<huebook::StateMachine>();
        engine::Node& main = root.createChild("Main");
        menu = &main.addComponent<huebook::IState>();
        menu->guiMain = &main;
    });
    for (const char* path : {"Menu/MenuPopupDailyReward", "Menu/MenuPopupClaimReward"})
        ASSERT_NE(engine->resources().instantiate(path, engine->sceneRoot()), nullptr) << path;
    frames(1);
    states->PushState(*menu, true);
}

void RewardsTest::TearDown() {
    UiGlTest::TearDown();
    std::filesystem::remove_all(folder);
}

std::string RewardsTest::textAt(const std::string& path) {
    engine::Node* node = at(path);
    auto* text = node ? node->getComponent<engine::ui::TextGraphic>() : nullptr;
    return text ? text->text() : std::string();
}

}  // namespace rewardstest
