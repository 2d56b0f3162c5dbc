/*
 * Puts up the play screen with its managers around a small four-colour picture, and gives tests
 * the handles to drive and inspect it. SetUp builds the nodes, initialises the screen and starts
 * the level; after that the helpers reach the managers through their Instance calls and the
 * picture through the level. Colouring goes through the game manager, while the shown-colour
 * checks read the renderer's lookup table, so a test can compare the model with the display.
 * TearDown undoes the shared registrations before the base fixture closes.
 */
#include "game_screen_fixture.h"

#include <sstream>

#include "engine/core/engine.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "framework/sound_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "game/popup_ids.h"
#include "model/load_manager.h"
#include "picture_image_fixture.h"
#include "play/color_numbers.h"
#include "play/game_screen_layout.h"
#include "play/picture_area.h"
#include "play/picture_image.h"
#include "play/picture_lookup.h"
#include "screens/popup_manager.h"

namespace playtest {

using huebook::Region;

namespace {

huebook::PictureData gridPicture() {
    huebook::PictureData picture;
    picture.Height = 64;
    const huebook::Color32 colours[] = {
        {200, 40, 40, 255}, {40, 160, 80, 255}, {40, 60, 200, 255}, {240, 200, 40, 255}};
    for (const huebook::Color32& colour : colours) {
        huebook::ColorData data;
        data.Color = colour;
        picture.ColorDatas.push_back(std::move(data));
    }
    // Splits the 60 regions unevenly: colour 0 gets 30, colour 1 gets 10, colour 2 gets 17 (3 +
    // 14, on both sides of colour 3) and colour 3 gets 3.
    auto colourOf = [](int k, int row) {
        if (row == 0)
            return 0;
        if (k < 10)
            return 1;
        return k >= 13 && k <= 15 ? 3 : 2;
    };
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 30; ++k) {
            const int y0 = row == 0 ? 2 : 32;
            // Pushing in k order within a row gives each colour its regions from left to right.
            // For k 14 in row 1 the rectangle is {450, 32, 478, 60}, added to colour 3.
            picture.ColorDatas[static_cast<std::size_t>(colourOf(k, row))].Regions.push_back(
                rectangleRegion({2 + 32 * k, y0, 30 + 32 * k, y0 + 28}));
        }
    }
    // Has to follow the pushes and precede the loop below, which walks AllRegions rather than the
    // colours' own lists.
    picture.indexRegions();
    for (Region* region : picture.AllRegions) {
        region->NumberPosition = region->Bounds.center();
        region->NumberSize = 20;
    }
    return picture;
}

GameCore::SoundInfo effect(const char* id) {
    return {.id = id, .audioClip = std::string("sounds/") + id};
}

}  // namespace

void GameScreenTest::SetUp() {
    UiGlTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be checked here before the engine is used.
    if (HasFatalFailure())
        return;
    folder_ = scratchFolder("huebook-game-screen");
    usePhoneEngine(folder_);
    // Stored before the screen is built, because the screen is built with these options.
    huebook::accessibility::save(engine->preferences(), accessibilityOptions());
    engine->createNode("router").addComponent<engine::ui::PointerRouter>();
    engine->buildDeferred(engine->sceneRoot(), [this](engine::Node& root) {
        root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
        root.createChild("LoadManager").addComponent<huebook::LoadManager>();
        root.createChild("GameEventManager").addComponent<huebook::GameEventManager>();
        root.createChild("StateMachine").addComponent<huebook::StateMachine>();
        root.createChild("PopupManager").addComponent<huebook::PopupManager>();
        // The ids listed here are the names that played() can look for, such as "wrong-color".
        root.createChild("SoundManager").addComponent<GameCore::SoundManager>().soundInfos = {
            effect("region-colored"), effect("color-completed"), effect("level-completed"),
            effect("hint-used"),      effect("bomb-used"),       effect("button-clicked"),
            effect("wrong-color")};
        root.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>().currencyInfos =
            {{.id = "coins"}, {.id = "finds"}, {.id = "bombs"}, {.id = "paints"}};
        root.createChild("GameManager").addComponent<huebook::GameManager>().awardHints = true;
        game = &huebook::buildGameScreen(root);
    });
    // One step runs between building the nodes and initialising the screen.
    engine->step();
    game->Initialize();
    ASSERT_TRUE(game->isInitialized());
    store = StoreProbe::Instance();
    huebook::PopupManager::registerState(huebook::popup_ids::kStore,
                                         [] { return StoreProbe::Instance(); });

    level = std::make_shared<huebook::LevelData>(huebook::LevelIdentityText{"grid", "grid\ngrid"});
    auto file = std::make_unique<huebook::LevelFileData>();
    file->PictureData = gridPicture();
    // The level takes ownership of the file data, which must be in place before StartLevel;
    // picture() reads it back from there.
    level->setLevelFileData(std::move(file));
    level->coinsToAward = 25;
    gameManager().StartLevel(level, false);
    ASSERT_EQ(gameManager().ActiveLevelData(), level);
    frames(1);
    ASSERT_TRUE(game->getPictureArea()->pictureContainer()->node().isActiveInHierarchy());
}

void GameScreenTest::TearDown() {
    // The fake tutorial is a member of this fixture, so the port must let go of it before the
    // fixture is destroyed.
    huebook::PortSlot<huebook::TutorialPort>::clear(&tutorial);
    huebook::PopupManager::unregisterState(huebook::popup_ids::kStore);
    // Both sets are shared through static calls, so they are released explicitly, ahead of the
    // base teardown.
    huebook::ColorNumbersManager::releaseSharedSet();
    huebook::PictureImage::releaseSharedSet();
    UiGlTest::TearDown();
}

huebook::GameManager& GameScreenTest::gameManager() {
    return *huebook::GameManager::Instance();
}

huebook::CurrencyManager& GameScreenTest::currencies() {
    return *huebook::CurrencyManager::Instance();
}

// The lookup goes by pixel, not by list position: cell {14, 1} asks for the region at (464, 47).
// Valid cells have k 0..29 and row 0 or 1.
Region& GameScreenTest::regionAt(Cell cell) {
    Region* region = picture().GetRegion(cell.x(), cell.y());
    EXPECT_NE(region, nullptr) << "no region at k " << cell.k << ", row " << cell.row;
    return *region;
}

void GameScreenTest::frames(int n) {
    for (int i = 0; i < n; ++i) {
        engine->step();
        // Input is ended after the step, so events queued before the call are there for the first
        // step.
        engine->input().endFrame();
    }
}

engine::Node* GameScreenTest::find(const std::string& path) {
    engine::Node* node = &game->node();
    std::stringstream parts(path);
    std::string name;
    // Goes down one child per path part and stops at the first name that isn't found, giving null.
    // An empty path yields no part and returns the game screen's own node.
    while (node && std::getline(parts, name, '/'))
        node = node->findChild(name);
    return node;
}

engine::ui::Vec2 GameScreenTest::centreOf(const std::string& path) {
    engine::Node* node = find(path);
    EXPECT_NE(node, nullptr) << path;
    auto* rect = node ? node->getComponent<engine::ui::UiRect>() : nullptr;
    // The expectation above doesn't end the function, so a missing node or rect still returns a
    // default point.
    return rect ? rect->localToScreen(rect->rect().center()) : engine::ui::Vec2{};
}

bool GameScreenTest::played(const std::string& sound) {
    engine::Node* manager = engine->sceneRoot().findChild("SoundManager");
    for (std::size_t i = 0; manager && i < manager->childCount(); ++i) {
        if (manager->child(i).name() == "sound_" + sound)
            return true;
    }
    return false;
}

void GameScreenTest::colourAllBut(const std::vector<Region*>& keep) {
    for (Region* region : picture().AllRegions) {
        // Regions are matched by pointer, so keep must hold pointers into this level's picture, as
        // regionAt gives them.
        if (std::find(keep.begin(), keep.end(), region) != keep.end())
            continue;
        bool completed = false, hint = false, coins = false;
        ASSERT_TRUE(
            gameManager().TryColorRegion(region, region->ColorIndex, completed, hint, coins));
    }
}

bool GameScreenTest::shownColoured(const Region& region) {
    const auto table = huebook::PictureImage::lookupColors();
    const auto index =
        static_cast<std::size_t>(huebook::GetLookupIndex(region.Index, region.ColorIndex));
    // Only the red channel is compared with white's, so any colour added to the picture needs a
    // red value different from white's. An index past the table counts as not coloured.
    return index < table.size() && table[index].r != huebook::ColorWhite.r;
}

int GameScreenTest::shownColouredCount() {
    int count = 0;
    for (const Region* region : picture().AllRegions)
        count += shownColoured(*region) ? 1 : 0;
    return count;
}

}  // namespace playtest
