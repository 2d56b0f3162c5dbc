// The game's analytics end to end on a fresh data folder with a deployment's
// credentials: a picture is opened, the find booster used, the picture
// coloured to its last region, a colour chosen and the picture finished with
// a tap on its number. The journal then holds the tracking events in the
// order they happened, with their parameters (the user-acquisition milestone
// at Adjust among them), and no credential appears in any log line or
// journal entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "app_driver.h"
#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "gameops/analytics/event_journal.h"
#include "model/level_data.h"
#include "play/color_list.h"
#include "play/game_screen.h"

namespace {

using engine::ui::UiRect;
using engine::ui::Vec2;
using huebook::GameManager;
using huebook::GameScreen;
using huebook::Region;
using nlohmann::json;

constexpr const char* kPicture = "geranium_ganson";
constexpr const char* kSecret = "flow-secret-5521";
constexpr const char* kAppToken = "flowapptok88";
constexpr const char* kEventToken = "flowevt77";

class AnalyticsFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        // The deployment's credentials, as a data folder carries them.
        std::filesystem::create_directories(app.folder());
        std::string tokens;
        for (int i = 0; i < 40; ++i)
            tokens += kEventToken + std::to_string(i) + ";";
        std::ofstream(app.folder() / "app_configs.local")
            << "[Analytics]\nmeasurement_api_secret = " << kSecret << "\n"
            << "[Adjust]\nandroid_app_token = " << kAppToken << "\n"
            << "android_event_tokens = " << tokens << "\n";
        std::vector<const char*> args = {"huebook", "--picture", kPicture};
        ASSERT_TRUE(app.start("phone", args, [](engine::Engine& engine) {
            using namespace std::chrono;
            engine.clock().setLocalOffset(seconds{0});
            engine.clock().setUtcNow(sys_days{year{2027} / January / 4} + hours{12});
        }));
    }

    void play(const std::string& script) { ASSERT_EQ(app.play(script), ""); }
    static std::string tap(Vec2 at) { return apptest::AppDriver::tap(at); }
    static Vec2 centreOf(const engine::Node& node) {
        return apptest::AppDriver::centreOf(*node.getComponent<UiRect>());
    }
    std::vector<json> journal() const {
        std::vector<json> entries;
        std::ifstream in(huebook::EventJournal::fileIn(app.folder()));
        std::string line;
        while (std::getline(in, line))
            entries.push_back(json::parse(line));
        return entries;
    }
    std::string fileText(const std::filesystem::path& path) const {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    engine::log::Capture log;
    apptest::AppDriver app{"analytics-flow"};
};

TEST_F(AnalyticsFlowTest, PlayingAPictureToTheEndTracksItsEventsInOrderWithTheirParameters) {
    ASSERT_TRUE(app.frameUntil([&] { return app.playing(); })) << "the picture never opened";
    GameScreen& screen = *GameScreen::Instance();
    huebook::PictureData& picture =
        GameManager::Instance()->ActiveLevelData()->LevelFileData()->PictureData;

    // The find booster, then every region but one, then a colour and the last region's number.
    play(tap(centreOf(screen.findButton->node())) + "wait-frames 60\n" +
         "tap @GameScreenCanvas/GameScreen/Screen/Content/TopBar/ZoomButton\nwait-frames 60\n");
    const Region* last = nullptr;
    for (const Region* region : picture.AllRegions) {
        if (!region->IsColored && region->NumberSize >= 6 &&
            (!last || region->NumberSize > last->NumberSize))
            last = region;
    }
    ASSERT_TRUE(last);
    for (Region* region : picture.AllRegions) {
        if (region != last && !region->IsColored)
            screen.ColorRegion(*region, false, true, false);
    }
    play("wait-seconds 6\n");  // some playing time to report
    screen.colorList->scrollIntoView(last->ColorIndex);
    app.engine().step(30);
    play(tap(centreOf(screen.colorList->item(last->ColorIndex)->node())) + "wait-frames 20\n");
    // The picture is still and ready for a tap before the last number is aimed at.
    ASSERT_TRUE(app.frameUntil([&] { return app.playing(); }));
    play(tap(app.numberOf(*last)) + "wait-frames 20\n");
    ASSERT_TRUE(app.frameUntil([&] { return screen.IsLevelComplete(); }, 300));
    app.engine().step(30);

    // The tracking events, in order, as the journal has them.
    std::vector<std::string> events;
    json completed;
    for (const json& entry : journal()) {
        if (entry["type"] == "user_property")
            continue;
        events.push_back(entry["service"].get<std::string>() + " " +
                         entry["name"].get<std::string>());
        if (entry["name"] == "Picture_First_Completed")
            completed = entry["params"];
    }
    // The session's first start is reported on a timer, a few seconds in, wherever the
    // player has got to by then: it is there once, and the rest keep their order.
    const auto session = std::find(events.begin(), events.end(), "firebase First_Session_Started");
    ASSERT_NE(session, events.end());
    events.erase(session);
    EXPECT_EQ(std::count(events.begin(), events.end(), "firebase First_Session_Started"), 0);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "firebase Picture_First_Started", "firebase First_Picture_Started",
                          "firebase First_Find_Color_Used", "firebase Find_Color_Used",
                          "firebase First_Chose_Number", "firebase Picture_First_Completed",
                          "firebase First_Picture_Completed", "adjust finish_1st_game_d1",
                          "firebase First_Colored"}))
        << "the tap that finishes the picture reports its colouring after the completion; "
           "the find outside its lesson is reported (the lessons are seen in this run)";
    EXPECT_EQ(completed["Picture_ID"], kPicture);
    EXPECT_GE(completed["Duration"].get<double>(), 5.0);
    for (const json& entry : journal()) {
        if (entry.contains("params") && entry["params"].contains("Picture_ID")) {
            EXPECT_EQ(entry["params"]["Picture_ID"], kPicture) << entry.dump();
        }
    }

    // No credential anywhere a player or maker reads.
    const std::string logFile = fileText(app.folder() / "logs" / "huebook.log");
    const std::string journalText = fileText(huebook::EventJournal::fileIn(app.folder()));
    for (const std::string& credential :
         {std::string(kSecret), std::string(kAppToken), kEventToken + std::string("11")}) {
        for (const auto& line : log.lines())
            EXPECT_EQ(line.text.find(credential), std::string::npos) << line.text;
        EXPECT_EQ(logFile.find(credential), std::string::npos) << credential;
        EXPECT_EQ(journalText.find(credential), std::string::npos) << credential;
    }
}

}  // namespace
