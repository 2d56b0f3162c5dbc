#pragma once
// The game's configuration values and the start of the store service.
//
// Config is read from the resource "Config" (a JSON object) when the game
// ships one; without it, or for a member it leaves out, the defaults below
// hold. Global lives in the scene and starts the store once the catalogue is in.

#include <memory>
#include <string>

#include "framework/singletons.h"

namespace huebook {

struct Config {
    // Coins of the store's watch-an-ad package.
    int WatchAdsCoin = 30;

    // Reads the resource text; null (and a log line) when it is not a JSON object.
    static std::shared_ptr<Config> loadSettings(const std::string& text);
};

using GameConfig = GameCore::SingletonSettingsAsset<Config>;

class Global : public GameCore::SingletonFirst<Global> {
public:
    std::shared_ptr<Config> GConfig() const { return GameConfig::Instance(); }
    // Creates and starts the store service (once the store exists; nothing before).
    void Init();
};

}  // namespace huebook
