// The game's analytics end to end on a fresh data folder: a picture is opened,
// the find booster used, the picture coloured to its last region, a colour
// chosen and the picture finished with a tap on its number. The journal then holds the
// tracking events in the order they happened, with their parameters; the
// measurement service of the test (a server on 127.0.0.1) received them in
// its batches; and no credential appears in any log line or journal entry.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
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

// The analytics services' stand-in: takes every batch and keeps its body.
class CollectServer {
public:
    CollectServer() {
        auto take = [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            bodies_.push_back(request.body);
            response.status = 204;
        };
        server_.Post("/mp/collect", take);
        server_.Post("/event", take);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 1000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CollectServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
};

class AnalyticsFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.openWindow()) << app.whyNot();
        huebook::AnalyticsSettings& settings = huebook::analyticsSettings();
        saved_ = settings;
        settings.measurement = {
            .endpoint = server.url("/mp/collect"), .measurementId = "G-FLOW", .apiSecret = kSecret};
        settings.attribution = {.endpoint = server.url("/event"), .appToken = kAppToken};
        settings.adjustEventNames = "finish_1st_game_d1;finish_tutorial";
        settings.adjustEventTokens = std::string(kEventToken) + ";othertok";
        std::vector<const char*> args = {"huebook", "--picture", kPicture};
        ASSERT_TRUE(app.start("phone", args, [](engine::Engine& engine) {
            using namespace std::chrono;
            engine.clock().setLocalOffset(seconds{0});
            engine.clock().setUtcNow(sys_days{year{2027} / January / 4} + hours{12});
        }));
    }
    void TearDown() override { huebook::analyticsSettings() = saved_; }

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
    CollectServer server;
    apptest::AppDriver app{"analytics-flow"};
    huebook::AnalyticsSettings saved_;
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
    play(tap(centreOf(screen.colorList->item(last->ColorIndex)->node())) + "wait-frames 20\n" +
         tap(app.numberOf(*last)) + "wait-frames 60\n");
    ASSERT_TRUE(screen.IsLevelComplete());
    ASSERT_TRUE(app.frameUntil([&] { return server.bodies().size() >= 2; }, 600));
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
    EXPECT_EQ(events, (std::vector<std::string>{
                          "firebase Picture_First_Started", "firebase First_Picture_Started",
                          "firebase First_Session_Started", "firebase First_Chose_Number",
                          "firebase Picture_First_Completed", "firebase First_Picture_Completed",
                          "adjust finish_1st_game_d1", "firebase First_Colored"}))
        << "the tap that finishes the picture reports its colouring after the completion; "
           "the find is reported only beside a tutorial";
    EXPECT_EQ(completed["Picture_ID"], kPicture);
    EXPECT_GE(completed["Duration"].get<double>(), 5.0);
    for (const json& entry : journal()) {
        if (entry.contains("params") && entry["params"].contains("Picture_ID")) {
            EXPECT_EQ(entry["params"]["Picture_ID"], kPicture) << entry.dump();
        }
    }

    // The measurement service took the same events in its batches.
    std::vector<std::string> sent;
    for (const std::string& body : server.bodies()) {
        const json batch = json::parse(body, nullptr, false);
        if (batch.is_discarded()) {
            EXPECT_NE(body.find("s2s=1"), std::string::npos) << "the attribution service's form";
            continue;
        }
        EXPECT_EQ(batch["client_id"].get<std::string>().size(), 32u);
        for (const json& event : batch["events"])
            sent.push_back(event["name"]);
    }
    EXPECT_NE(std::find(sent.begin(), sent.end(), "Picture_First_Completed"), sent.end());

    // No credential anywhere a player or maker reads.
    const std::string logFile = fileText(app.folder() / "logs" / "huebook.log");
    const std::string journalText = fileText(huebook::EventJournal::fileIn(app.folder()));
    for (const char* credential : {kSecret, kAppToken, kEventToken}) {
        for (const auto& line : log.lines())
            EXPECT_EQ(line.text.find(credential), std::string::npos) << line.text;
        EXPECT_EQ(logFile.find(credential), std::string::npos) << credential;
        EXPECT_EQ(journalText.find(credential), std::string::npos) << credential;
    }
}

}  // namespace
