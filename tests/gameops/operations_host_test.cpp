/*
 * Checks how OperationsHost turns engine notifications and the passing of time into app events:
 * pause, change of date and the first session. The fixture puts a TrackingManager and the host on
 * one node of an engine with its own data folder, and subscribes listeners that record what they
 * hear. The tests send notifications or step the clock, then compare the records or the event
 * journal on disk.
 */
#include "gameops/operations_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "gameops/analytics/event_journal.h"
#include "gameops/tracking_manager.h"

namespace {

namespace fs = std::filesystem;
using namespace huebook;
using namespace std::chrono;

class OperationsHostTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so tests running side by side do not
    // share saved state; a first session could otherwise already be on record.
    OperationsHostTest()
        : folder_(fs::temp_directory_path() /
                  ("huebook-host-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          engine_({.dataFolder = folder_}) {
        // 23:59:50 local time, the player two hours ahead of UTC.
        engine_.clock().setLocalOffset(hours{2});
        // 21:59:50 UTC plus the offset of two hours is 23:59:50 on the 4th, so local midnight is
        // 10 seconds away while the UTC date has two hours left.
        engine_.clock().setUtcNow(sys_days{year{2027} / January / 4} + hours{21} + minutes{59} +
                                  seconds{50});
        engine::Node& operations = engine_.createNode("Operations");
        tracking_ = &operations.addComponent<TrackingManager>();
        // Added after the tracker on the same node, as the host joins its analytics to it; a test
        // below expects them joined before the first step.
        host_ = &operations.addComponent<OperationsHost>();
        host_->SubscribeAppPause(
            AppPausedListener([this](bool paused) { pauses_.push_back(paused); }));
        host_->SubscribeAppDateChanged(AppDateChangedListener([this] { ++dateChanges_; }));
    }
    ~OperationsHostTest() override { fs::remove_all(folder_); }

    // Reads the journal from its start on every call, one JSON object per line, and keeps the
    // names of entries of type "event". A journal that does not exist yet gives an empty list.
    std::vector<std::string> journalNames() {
        std::vector<std::string> names;
        std::ifstream in(EventJournal::fileIn(folder_));
        std::string line;
        while (std::getline(in, line)) {
            const auto entry = nlohmann::json::parse(line);
            if (entry["type"] == "event")
                names.push_back(entry["name"]);
        }
        return names;
    }

    fs::path folder_;
    engine::Engine engine_;
    TrackingManager* tracking_ = nullptr;
    OperationsHost* host_ = nullptr;
    std::vector<bool> pauses_;
    int dateChanges_ = 0;
};

// Four notifications must lead to two callbacks, one true and one false.
TEST_F(OperationsHostTest, FocusLossAndPauseTogetherAreOnePauseAndOneResume) {
    engine_.notifyFocus(false);
    engine_.notifyPause(true);
    EXPECT_TRUE(host_->IsAppPaused());
    engine_.notifyPause(false);
    engine_.notifyFocus(true);
    EXPECT_EQ(pauses_, (std::vector<bool>{true, false}));
    EXPECT_FALSE(host_->IsAppPaused());
}

TEST_F(OperationsHostTest, TheDateChangesOnceAtLocalMidnightAndAfterAClockSetBackAndForth) {
    engine_.step(30, 0.25);  // 7.5 s: still the 4th locally
    EXPECT_EQ(dateChanges_, 0);
    // Five more seconds make 12.5 in all, which is 00:00:02.5 local time on the 5th.
    engine_.step(20, 0.25);  // past midnight local time, not in UTC
    EXPECT_EQ(dateChanges_, 1);
    engine_.step(20, 0.25);
    EXPECT_EQ(dateChanges_, 1);
    // The player sets the clock back a day, then forward again.
    engine_.clock().setUtcNow(sys_days{year{2027} / January / 4} + hours{12});
    // This step lets the host see the 4th again. Without it the clock would go from the 5th to the
    // 5th, and neither of the last two changes would be counted.
    engine_.step();
    engine_.clock().setUtcNow(sys_days{year{2027} / January / 5} + hours{12});
    engine_.step();
    EXPECT_EQ(dateChanges_, 3);
}

TEST_F(OperationsHostTest, ItAttachesTheAnalyticsToTheTrackerAndReportsTheFirstSession) {
    ASSERT_EQ(tracking_->analytics, host_->analyticsManager());
    ASSERT_NE(tracking_->analytics, nullptr);
    // The event falls between 2.5 seconds, where the journal is still empty, and 3.5 seconds after
    // four more steps.
    engine_.step(10, 0.25);
    EXPECT_TRUE(journalNames().empty());
    engine_.step(4, 0.25);
    EXPECT_EQ(journalNames(), std::vector<std::string>{"First_Session_Started"});
    host_->node().destroy();
    // The port slot is global and outlives the node, so it must be empty once the node is gone;
    // otherwise later callers would reach a destroyed object.
    engine_.step();
    EXPECT_EQ(PortSlot<TrackingPort>::get(), nullptr);
}

}  // namespace
