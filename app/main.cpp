// Huebook: the executable. Sets up the engine and the framework, registers the
// scenes, opens the window and runs the frame loop.
//
//   huebook [--data-dir PATH] [--assets-dir PATH] [--quit-after-frames N]

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "app/scenes.h"
#include "engine/core/data_folder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/window.h"
#include "framework/runner.h"

#ifndef HUEBOOK_SOURCE_ASSETS
#define HUEBOOK_SOURCE_ASSETS "assets"
#endif

int main(int argc, char** argv) {
    std::span<const char* const> args(argv, static_cast<std::size_t>(argc));

    std::string whyNot;
    auto window = engine::Window::open({.title = "Huebook"}, whyNot);
    if (!window) {
        // Nothing to show on a machine without a display; that is not a failure.
        std::printf("huebook: %s; run it on a desktop or under xvfb-run.\n", whyNot.c_str());
        return 0;
    }

    engine::Engine engine({
        .dataFolder = engine::resolveDataFolder(args),
        .assetsFolder = engine::resolveAssetsFolder(args, HUEBOOK_SOURCE_ASSETS),
    });
    engine::log::info(engine::str("[Huebook] Data folder ", engine.dataFolder().string()));

    GameCore::Runner::InitRunner();
    huebook::registerScenes(engine);
    huebook::QuitAfterFrames::requested =
        std::atoi(std::string(engine::findFlagValue(args, "--quit-after-frames")).c_str());
    if (!engine.loadSceneNow(huebook::kFirstScene))
        return 1;
    return engine::runFrameLoop(engine, *window);
}
