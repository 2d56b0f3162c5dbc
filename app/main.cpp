// Huebook: the executable. Sets up the engine and the framework, registers the
// scenes, opens the window and runs the frame loop.
//
//   huebook [--help] [--verbose] [--data-dir PATH] [--assets-dir PATH]
//           [--device NAME] [--offline] [--scene NAME] [--script FILE|-]
//           [--quit-after-frames N] [--picture NAME] [--color N] [--autocolor N]
//           [--account-server URL]
//           [--import FILE]
//
// --help (or -h) prints one line per flag (app/flags.h) and exits 0; an
// unknown flag prints them on standard error and exits 2. Every log line goes
// to DATA/logs/huebook.log; the game switches the terminal's copy off at
// start-up, and --verbose keeps it on.
// --device picks the phone the desktop pretends to be: phone (default), tablet,
// notch, or a size such as 720x1280. --scene opens another scene than the
// first (showcase: every UI widget; picture: one picture to colour, with
// --picture, --color and --autocolor, see app/picture_scene.h). --script
// plays an automation script (engine/automation/script.h; "-" reads it from
// standard input) and the exit status is the script's: 0 when it ran through,
// 1 when a check failed, 2 when it could not be read.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "app/account_server.h"
#include "app/flags.h"
#include "app/import_command.h"
#include "app/picture_scene.h"
#include "app/scenes.h"
#include "app/start_picture.h"
#include "app/timelapse_command.h"
#include "engine/audio/audio_output.h"
#include "engine/automation/automation_runner.h"
#include "engine/automation/script.h"
#include "engine/core/data_folder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/log_file.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/gl_state.h"
#include "engine/net/reachability.h"
#include "engine/net/web_client.h"
#include "engine/platform/device_info.h"
#include "engine/platform/device_profile.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "framework/runner.h"
#include "play/color_numbers.h"
#include "play/picture_image.h"

#ifndef HUEBOOK_SOURCE_ASSETS
#define HUEBOOK_SOURCE_ASSETS "assets"
#endif

namespace {

constexpr int kScriptUnreadable = 2;

// The script of --script, read and checked before anything opens, so a broken
// one fails at once with every bad line named.
std::optional<engine::automation::Script> loadScript(std::span<const char* const> args,
                                                     bool& broken) {
    broken = false;
    if (!engine::hasFlag(args, "--script"))
        return std::nullopt;
    const std::string_view source = engine::findFlagValue(args, "--script");
    std::string whyNot;
    auto text = engine::automation::readScriptText(source, whyNot);
    if (!text) {
        std::fprintf(stderr, "huebook: --script: %s\n", whyNot.c_str());
        broken = true;
        return std::nullopt;
    }
    engine::automation::Script script = engine::automation::parseScript(*text);
    for (const auto& error : script.errors) {
        std::fprintf(stderr, "huebook: %.*s: %s\n", int(source.size()), source.data(),
                     error.message().c_str());
    }
    broken = !script.isValid();
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    std::span<const char* const> args(argv, static_cast<std::size_t>(argc));

    if (huebook::wantsHelp(args)) {
        std::fputs(huebook::usageText().c_str(), stdout);
        return 0;
    }
    if (const std::string why = huebook::checkFlags(args); !why.empty()) {
        std::fprintf(stderr, "huebook: %s\n%s", why.c_str(), huebook::usageText().c_str());
        return huebook::kBadArguments;
    }
    engine::log::setVerbose(engine::hasFlag(args, huebook::kVerboseFlag));
    // Opened first and closed last, so it holds the whole run.
    engine::log::FileLog logFile(engine::resolveDataFolder(args) / engine::log::kLogFolder);
    if (auto file = engine::findFlagValue(args, huebook::kImportFlag); !file.empty())
        return huebook::runImportCommand(std::filesystem::path(file),
                                         engine::resolveDataFolder(args));

    if (engine::hasFlag(args, huebook::kExportTimelapseFlag))
        return huebook::runTimelapseCommand(args, HUEBOOK_SOURCE_ASSETS);

    bool brokenScript = false;
    auto script = loadScript(args, brokenScript);
    if (brokenScript)
        return kScriptUnreadable;
    std::string_view scene = huebook::kStartScene;
    if (auto named = engine::findFlagValue(args, "--scene"); !named.empty()) {
        scene = huebook::findScene(named);
        if (scene.empty()) {
            std::fprintf(stderr,
                         "huebook: no scene named \"%.*s\" (try main, showcase or picture)\n",
                         int(named.size()), named.data());
            return 2;
        }
    }

    engine::applyReachabilityFlags(args);
    // How the test store answers: the flag, else HUEBOOK_TEST_STORE, else normally.
    std::string storeMode(engine::findFlagValue(args, huebook::kTestStoreFlag));
    if (const char* variable = std::getenv("HUEBOOK_TEST_STORE"); storeMode.empty() && variable)
        storeMode = variable;
    std::optional<huebook::TestStoreMode> mode = huebook::parseTestStoreMode(storeMode);
    if (!storeMode.empty() && !mode)
        engine::log::warning("[TestStore] Unknown mode \"" + storeMode +
                             "\" (normal, fail, cancel, defer, duplicate); purchases go normally");
    huebook::useTestStore(engine::resolveDataFolder(args),
                          mode.value_or(huebook::TestStoreMode::Normal));
    engine::DeviceProfile profile = engine::deviceProfileFromArgs(args);

    std::string whyNot;
    auto window = engine::Window::open({.title = engine::str("Huebook (", profile.name, ")"),
                                        .width = profile.screen.width,
                                        .height = profile.screen.height},
                                       whyNot);
    if (!window) {
        // Nothing to show on a machine without a display; that is not a failure,
        // unless a script was asked to run.
        std::printf("huebook: %s; run it on a desktop or under xvfb-run.\n", whyNot.c_str());
        return script ? 1 : 0;
    }

    // Opened before the engine so it outlives every sound the scene plays.
    auto audio = engine::AudioOutput::open();
    engine::Engine engine({
        .dataFolder = engine::resolveDataFolder(args),
        .assetsFolder = engine::resolveAssetsFolder(args, HUEBOOK_SOURCE_ASSETS),
    });
    // The game's downloads; it goes before the engine does.
    engine::WebClient web(engine);
    auto drawScreen = [&engine] { engine::ui::drawCanvases(engine); };
    engine.setRenderHook(drawScreen);

    // Made first, so it captures the start-up's log lines and its frame hook
    // comes before the pointer router's.
    std::shared_ptr<const engine::automation::ScriptReport> report;
    if (script) {
        engine::Node& automation = engine.createNode("Automation");
        automation.keepAcrossReloads();
        report = automation
                     .addComponent<engine::automation::AutomationRunner>(
                         std::move(*script),
                         engine::automation::AutomationDesc{.drawScreen = drawScreen})
                     .report();
    }

    engine::log::info(engine::str("[Huebook] Data folder ", engine.dataFolder().string()));
    engine::applyDeviceProfile(engine, profile, window->graphicsDeviceName());

    GameCore::Runner::InitRunner();
    huebook::registerScenes(engine);
    huebook::configurePictureScene(args);
    huebook::configureStartPicture(args);
    huebook::configureAccountServer(args);
    huebook::QuitAfterFrames::requested =
        std::atoi(std::string(engine::findFlagValue(args, "--quit-after-frames")).c_str());
    huebook::buildAppNode(engine);
    if (!engine.loadSceneNow(scene))
        return 1;
    int status = engine::runFrameLoop(engine, *window);

    // The GL objects the UI and the graphics layer share go while the context is there.
    huebook::ColorNumbersManager::releaseSharedSet();
    huebook::PictureImage::releaseSharedSet();
    engine::ui::releaseRendererObjects();
    engine::gfx::releaseSharedObjects();
    if (report) {
        if (report->state == engine::automation::ScriptState::Running)
            engine::log::error("[Huebook] The app ended before the script did");
        status = report->exitStatus();
    }
    return status;
}
