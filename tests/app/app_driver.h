#pragma once
// The real game in a test: the whole scene on an offscreen GL context with
// its web client, started on a data folder of the test's own, and driven by
// automation scripts the test writes from the live layout, as a player aims
// at what they see. With HUEBOOK_SCREENSHOTS set to a folder, shot() lines
// save the screen there.

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/core/engine.h"
#include "engine/net/web_client.h"
#include "engine/platform/window.h"
#include "engine/ui/ui_geometry.h"
#include "purchases/test_store.h"

namespace engine::ui {
class UiRect;
}
namespace huebook {
struct Region;
}

namespace apptest {

class AppDriver {
public:
    // name tells this test's data folder apart from others running at once.
    explicit AppDriver(std::string name);
    ~AppDriver();

    // Opens the GL window; false (with the reason in whyNot) when there is none.
    bool openWindow();
    // Starts the game on the data folder: device profile, flags, the first scene.
    // before runs after the engine exists and before the scene loads (clocks).
    bool start(const std::string& device, std::span<const char* const> args,
               const std::function<void(engine::Engine&)>& before = {});
    // Shuts the game down; the data folder stays.
    void stop();

    // Steps frames until the condition holds; false after the limit.
    bool frameUntil(const std::function<bool()>& condition, int limit = 1200);
    // Plays a script to its end; the failure, if any, as text (empty when it ran through).
    std::string play(const std::string& script);

    // The picture is on the play screen, still and ready for taps.
    bool playing();
    // Where a picture pixel is on the screen now.
    engine::ui::Vec2 screenOf(engine::ui::Vec2 pixel);
    engine::ui::Vec2 numberOf(const huebook::Region& region);

    // A script that colours `count` regions of one colour by tapping their numbers: the
    // selected colour when it has that many big enough to aim at on the whole picture, else
    // the first that has, picked in the palette first. Empty when no colour has.
    std::string colourRegionsScript(int count);

    // A slow drag on the picture that brings a point of the screen inside the picture's view
    // (wide screens show the whole picture a little zoomed in, its edges out of view); empty
    // when it is inside already.
    std::string panIntoView(engine::ui::Vec2 at);

    static std::string tap(engine::ui::Vec2 at);
    static engine::ui::Vec2 centreOf(const engine::ui::UiRect& rect);
    // A screenshot line named after the stage when screenshots are asked for, else nothing.
    static std::string shot(const std::string& stage);

    // How the test store of the next start answers purchases.
    huebook::TestStoreMode storeMode = huebook::TestStoreMode::Normal;

    engine::Engine& engine() { return *engine_; }
    // The game's house ads, as it ships; off (the default), the bootstrap gets
    // an ad manager that never shows one, so the flows not about ads see none.
    bool houseAds = false;
    // The play screen's lessons count as seen on a data folder without a save
    // of them, so the flows tap the screen as a returning player does.
    bool lessonsSeen = true;
    const std::filesystem::path& folder() const { return folder_; }
    const std::string& whyNot() const { return whyNot_; }

private:
    std::unique_ptr<engine::Window> window_;
    std::string whyNot_;
    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::WebClient> web_;
    engine::Node* driver_ = nullptr;
    engine::ui::Vec2 lastCorner_{-1.0f, -1.0f};
};

}  // namespace apptest
