/*
 * Turns configuration text into a Config and forwards the store's start to the registered session
 * services.
 */
#include "game/global.h"

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "game/game_ports.h"

namespace huebook {

std::shared_ptr<Config> Config::loadSettings(const std::string& text) {
    auto parsed = engine::json::parse(text, "Config");
    if (!parsed || !parsed->is_object()) {
        engine::log::error(
            "[Config] The configuration resource is not a JSON object; using defaults");
        return nullptr;
    }
    auto config = std::make_shared<Config>();
    // The fresh object's own value is the fallback, so the text {} yields 30.
    config->WatchAdsCoin = engine::json::get(*parsed, "WatchAdsCoin", config->WatchAdsCoin);
    return config;
}

void Global::Init() {
    // An Init made before registration is not remembered; it must be called again afterwards.
    if (SessionServicesPort* services = PortSlot<SessionServicesPort>::get())
        services->initStore();
}

}  // namespace huebook
