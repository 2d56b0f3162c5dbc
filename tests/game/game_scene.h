#pragma once
// A scene like the game's, without screens: save and load managers, the event
// channel, currencies and the game manager, in a fresh data folder per test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "framework/save_manager.h"
#include "game/currency_manager.h"
#include "game/game_event_manager.h"
#include "game/game_manager.h"
#include "model/load_manager.h"

namespace huebook::test {

inline std::filesystem::path freshFolder(const char* what) {
    auto folder = std::filesystem::temp_directory_path() /
                  (std::string("huebook-") + what + "-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "assets");
    return folder;
}

inline std::vector<CurrencyManager::CurrencyInfo> gameCurrencies() {
    return {{.id = "coins", .startingAmount = 50},
            {.id = "finds", .startingAmount = 3},
            {.id = "bombs", .startingAmount = 3},
            {.id = "paints", .startingAmount = 3}};
}

// Builds the managers in the order the game's scene does.
inline void buildGameScene(engine::Node& root) {
    root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
    root.createChild("LoadManager").addComponent<LoadManager>();
    root.createChild("GameEventManager").addComponent<GameEventManager>();
    root.createChild("CurrencyManager").addComponent<CurrencyManager>().currencyInfos =
        gameCurrencies();
    root.createChild("GameManager").addComponent<GameManager>();
}

// An engine holding only the currencies and their save, for the rules' tests:
// no window, no GL, no game manager.
class CurrencyScene {
public:
    CurrencyScene()
        : root_(freshFolder("rules")),
          engine_({.dataFolder = root_ / "data", .assetsFolder = root_ / "assets"}) {
        engine_.buildDeferred(engine_.sceneRoot(), [](engine::Node& root) {
            root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
            root.createChild("CurrencyManager").addComponent<CurrencyManager>().currencyInfos =
                gameCurrencies();
        });
    }
    ~CurrencyScene() { std::filesystem::remove_all(root_); }
    CurrencyScene(const CurrencyScene&) = delete;
    CurrencyScene& operator=(const CurrencyScene&) = delete;

    CurrencyManager& currencies() { return *CurrencyManager::Instance(); }
    void setBalance(const char* currency, std::int32_t amount) {
        currencies().Give(currency, amount - currencies().GetAmount(currency));
    }

private:
    std::filesystem::path root_;
    engine::Engine engine_;
};

// Records the game events it hears as "Event" or "Event:data".
struct EventJournal {
    std::vector<std::string> lines;
    GameCore::EventHandler handler{[this](const std::string& id, const GameCore::EventData& data) {
        std::string line = id;
        if (!data.empty() && data[0].type() == typeid(bool)) {
            line += std::any_cast<bool>(data[0]) ? ":true" : ":false";
        }
        lines.push_back(line);
    }};
    void listen() {
        for (const char* id : {gameevents::kLevelLoading, gameevents::kLevelLoadFinished,
                               gameevents::kLevelPlayed, gameevents::kLevelCompleted,
                               gameevents::kLevelProgressDeleted, gameevents::kLevelUnlocked}) {
            GameEventManager::Instance()->RegisterEventHandler(id, handler);
        }
    }
};

}  // namespace huebook::test
