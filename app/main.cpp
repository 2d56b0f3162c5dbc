// Huebook: the executable. Sets up the engine and the framework, registers the
// scenes, opens the window and runs the frame loop.
//
//   huebook [--data-dir PATH] [--assets-dir PATH] [--device NAME] [--offline]
//           [--quit-after-frames N]
//
// --device picks the phone the desktop pretends to be: phone (default), tablet,
// notch, or a size such as 720x1280.

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "app/scenes.h"
#include "engine/audio/audio_output.h"
#include "engine/core/data_folder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/reachability.h"
#include "engine/platform/device_info.h"
#include "engine/platform/device_profile.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/window.h"
#include "framework/runner.h"

#ifndef HUEBOOK_SOURCE_ASSETS
#define HUEBOOK_SOURCE_ASSETS "assets"
#endif

int main(int argc, char** argv) {
    std::span<const char* const> args(argv, static_cast<std::size_t>(argc));

    engine::applyReachabilityFlags(args);
    engine::DeviceProfile profile = engine::deviceProfileFromArgs(args);

    std::string whyNot;
    auto window = engine::Window::open({.title = engine::str("Huebook (", profile.name, ")"),
                                        .width = profile.screen.width,
                                        .height = profile.screen.height},
                                       whyNot);
    if (!window) {
        // Nothing to show on a machine without a display; that is not a failure.
        std::printf("huebook: %s; run it on a desktop or under xvfb-run.\n", whyNot.c_str());
        return 0;
    }

    // Opened before the engine so it outlives every sound the scene plays.
    auto audio = engine::AudioOutput::open();
    engine::Engine engine({
        .dataFolder = engine::resolveDataFolder(args),
        .assetsFolder = engine::resolveAssetsFolder(args, HUEBOOK_SOURCE_ASSETS),
    });
    engine::log::info(engine::str("[Huebook] Data folder ", engine.dataFolder().string()));
    engine::applyDeviceProfile(engine, profile, window->graphicsDeviceName());

    GameCore::Runner::InitRunner();
    huebook::registerScenes(engine);
    huebook::QuitAfterFrames::requested =
        std::atoi(std::string(engine::findFlagValue(args, "--quit-after-frames")).c_str());
    if (!engine.loadSceneNow(huebook::kFirstScene))
        return 1;
    return engine::runFrameLoop(engine, *window);
}
