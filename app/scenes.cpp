#include "app/scenes.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace huebook {

void QuitOnBack::onFrame() {
    if (engine().input().wasPressed(engine::Key::Back)) {
        engine::log::info("[QuitOnBack] Back pressed; leaving");
        engine().requestQuit();
    }
}

void QuitAfterFrames::onFrame() {
    if (requested > 0 && ++frames_ >= requested)
        engine().requestQuit();
}

void registerScenes(engine::Engine& engine) {
    engine.registerScene(std::string(kFirstScene), [](engine::Node& root) {
        engine::Node& menu = root.createChild("Menu");
        menu.addComponent<QuitOnBack>();
        menu.addComponent<QuitAfterFrames>();
    });
}

}  // namespace huebook
