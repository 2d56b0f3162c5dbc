/*
 * Builds the scene shared by the reward popup tests. SetUp prepares a phone engine on a scratch
 * folder, registers the reward prefabs, creates the managers, instantiates both popups and pushes
 * the menu state last. Tests then read balances from currencies and the top state from states.
 */
#include "rewards_fixture.h"

#include "engine/ui/pointer_router.h"
#include "engine/ui/text_graphic.h"
#include "framework/save_manager.h"
#include "menus/rewards/rewards_prefabs.h"

namespace rewardstest {

void RewardsTest::SetUp() {
    UiGlTest::SetUp();
    if (HasFatalFailure())
        return;
    folder = scratchFolder("huebook-rewards");
    // Comes before the registration below, so the prefabs go into the engine that the scene is
    // built in.
    usePhoneEngine(folder);
    huebook::registerRewardPrefabs(engine->resources());
    engine->buildDeferred(engine->sceneRoot(), [this](engine::Node& root) {
        root.createChild("Router").addComponent<engine::ui::PointerRouter>();
        root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
        currencies = &root.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>();
        // The boosters start at 3, not 0, and the tests add their expected grants to that.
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

std::string RewardsTest::textAt(const std::string& path) {
    engine::Node* node = at(path);
    // A missing element or one without text gives an empty string, so a comparison with real text
    // fails cleanly instead of crashing.
    auto* text = node ? node->getComponent<engine::ui::TextGraphic>() : nullptr;
    return text ? text->text() : std::string();
}

}  // namespace rewardstest
