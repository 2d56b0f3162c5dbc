/*
 * Starts the bootstrap component inside a small test world and checks what it does from start to
 * shutdown: the order of its start-up steps, its single live instance, and its pause, date, quit
 * and performance notices. Most tests follow one path: write a configuration, start the world,
 * create the app, then step frames or send engine notices. Results are read from the captured log,
 * from the list of calls the ad manager received, and from listeners that append to a list. The
 * configuration, the clock and the Firebase status have to be set before the app is created,
 * because it reads them while starting.
 */
#include "gameops/tesmar_app.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/net/reachability.h"
#include "gameops/firebase_services.h"
#include "ops_world.h"

namespace {
using namespace std::chrono_literals;
using huebook::TesmarApp;
using opstest::OpsWorld;

// Where the given fragments first appear in the captured log, in order.
std::vector<std::size_t> positions(const engine::log::Capture& log,
                                   const std::vector<std::string>& fragments) {
    // A fragment that is never logged gets lines.size(), an index no line has. The caller can thus
    // tell which step is missing before it compares the order.
    const auto lines = log.lines();
    std::vector<std::size_t> at;
    for (const auto& fragment : fragments) {
        std::size_t found = lines.size();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text.find(fragment) != std::string::npos) {
                found = i;
                break;
            }
        }
        at.push_back(found);
    }
    return at;
}

TEST(TesmarApp, StartsTheOperationsInTheirOrderAndAppliesTheDefaultsOnceFirebaseIsReady) {
    OpsWorld world("start-order");
    world.start(opstest::configText());
    // Opened just before the app is created, so the indexes found below come from the app's own
    // start.
    engine::log::Capture log;
    TesmarApp& app = world.createApp();

    EXPECT_EQ(TesmarApp::Instance(), &app);
    EXPECT_EQ(huebook::PortSlot<huebook::AppDatePort>::get(), &app)
        << "the session hears its dates";
    const auto at = positions(log, {"App configs loaded", "Ad manager created",
                                    "Remote configs manager created", "Firebase is ready!"});
    // Missing steps have to be ruled out first: they share the one-past-the-end index, so a
    // missing last step would still count as sorted.
    for (std::size_t i = 0; i < at.size(); ++i)
        ASSERT_LT(at[i], log.lines().size()) << "step " << i << " is missing";
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_TRUE(app.IsFirebaseReady());
    EXPECT_EQ(app.FBAppId(), "1234");
    EXPECT_EQ(app.AdPlatform(), "max");
    ASSERT_TRUE(app.RemoteConfigsManager()->IsInitialized());

    // The whole list is compared, so a second refresh or a changed order fails as well. The
    // listener is set before the first refresh.
    const std::vector<std::string> expected = {
        "Created file-banner file-interstitial",
        "SetBannerPlacement null",
        "SetAdEventsListener",
        "RefreshBannerConfigs file-banner 0 0 1",
        "RefreshInterstitialConfigs file-interstitial",
    };
    EXPECT_EQ(world.calls.calls, expected) << "the first run applies the defaults once";
    EXPECT_EQ(world.ads->listener, &app);
    EXPECT_FALSE(app.IsAdjustReady()) << "Adjust starts with the ad SDK";
    // The test fires the ad SDK's callback itself, which makes the moment Adjust becomes ready
    // exact.
    world.ads->desc.onSdkInitialized();
    EXPECT_TRUE(app.IsAdjustReady());
}

TEST(TesmarApp, ASecondInstanceLogsItsErrorAndStartsNothing) {
    OpsWorld world("second");
    world.start(opstest::configText());
    TesmarApp& first = world.createApp();
    // The count is taken after the first app has started, so any call the second one made to an ad
    // manager would show as a difference.
    const std::size_t callsBefore = world.calls.calls.size();
    engine::log::Capture log;
    TesmarApp& second = world.createApp();
    EXPECT_EQ(log.count("[TesmarApp] Tesmar instance is already created!"), 1);
    EXPECT_EQ(TesmarApp::Instance(), &first);
    EXPECT_EQ(second.RemoteConfigsManager(), nullptr);
    EXPECT_EQ(world.calls.calls.size(), callsBefore) << "no second ad manager";
    // The copy is destroyed and a frame is run so that its removal is complete. Its teardown must
    // not clear the instance pointer, which still belongs to the first app.
    second.node().destroy();
    world.engine->step();
    EXPECT_EQ(TesmarApp::Instance(), &first) << "the inert copy going leaves the live one";
}

TEST(TesmarApp, PauseAndFocusReachListenersOncePerChangeAndQuitOnce) {
    OpsWorld world("pause");
    world.start(opstest::configText());
    TesmarApp& app = world.createApp();
    std::vector<std::string> heard;
    app.SubscribeAppPause(huebook::AppPausedListener(
        [&](bool paused) { heard.push_back(paused ? "paused" : "resumed"); }));
    app.SubscribeAppQuit(huebook::AppQuitListener([&] { heard.push_back("quit"); }));

    // Losing focus and being paused are two notices of the same change, and so are the two
    // returns. Four notices therefore give one "paused" and one "resumed".
    world.engine->notifyFocus(false);
    world.engine->notifyPause(true);
    EXPECT_TRUE(app.IsAppPaused());
    world.engine->notifyPause(false);
    world.engine->notifyFocus(true);
    EXPECT_FALSE(app.IsAppPaused());
    // Stopping destroys the app, so the reference above is dead from here on. The checks that
    // follow use the recorded calls and the static accessors.
    world.stop();
    EXPECT_EQ(heard, (std::vector<std::string>{"paused", "resumed", "quit"}));
    EXPECT_EQ(world.calls.last("CleanUp"), "CleanUp") << "destruction cleans the ad manager up";
    EXPECT_EQ(TesmarApp::Instance(), nullptr);
    EXPECT_EQ(huebook::PortSlot<huebook::AppDatePort>::get(), nullptr);
}

// Runs the app two seconds before local midnight and records date and pause notices in one list,
// so their order can be compared too.
class TesmarAppDates : public ::testing::Test {
protected:
    void SetUp() override {
        world.start(opstest::configText({}, false));
        // 23:59:58 local time, two hours east of UTC.
        world.engine->clock().setLocalOffset(2h);
        world.engine->clock().setUtcNow(std::chrono::sys_days{std::chrono::year{2026} / 5 / 4} +
                                        21h + 59min + 58s);
        // Created after the clock is set, so the day the app starts from is the 4th and the first
        // change it can see is the one to the 5th.
        app = &world.createApp();
        app->SubscribeAppDateChanged(
            huebook::AppDateChangedListener([this] { heard.push_back("date"); }));
        app->SubscribeAppPause(huebook::AppPausedListener(
            [this](bool paused) { heard.push_back(paused ? "paused" : "resumed"); }));
    }
    // Sets the time in UTC, two hours behind the local time that decides the day, and runs one
    // frame so the app can notice it. With the times used here, local and UTC fall on the same
    // day.
    void setUtc(std::chrono::sys_days day, std::chrono::seconds time) {
        world.engine->clock().setUtcNow(day + time);
        world.engine->step();
    }
    OpsWorld world{"dates"};
    TesmarApp* app = nullptr;
    std::vector<std::string> heard;
};

TEST_F(TesmarAppDates, ANewDayBeginsOnceAtLocalMidnight) {
    // 60 frames of 1/60 second make one second, so it is 23:59:59 local time. The 120 frames below
    // add two more and reach 00:00:01 on the 5th, well past midnight, yet the day is told once.
    world.engine->step(60, 1.0 / 60.0);
    EXPECT_TRUE(heard.empty()) << "still the 4th";
    world.engine->step(120, 1.0 / 60.0);
    EXPECT_EQ(heard, std::vector<std::string>{"date"});
}

// The app has to compare whole dates with the latest day it has begun. Comparing with the last day
// seen would begin the 5th twice, and comparing day numbers alone would miss the 5th of the next
// month.
TEST_F(TesmarAppDates, AClockSetBackAndForwardAgainBeginsOnlyTheDayAfterTheLatest) {
    using std::chrono::year;
    world.engine->step(180, 1.0 / 60.0);  // the 5th
    heard.clear();
    setUtc(std::chrono::sys_days{year{2026} / 5 / 2}, 10h);
    EXPECT_TRUE(heard.empty()) << "a clock set back begins no day";
    setUtc(std::chrono::sys_days{year{2026} / 5 / 5}, 8h);
    EXPECT_TRUE(heard.empty()) << "the 5th has begun already";
    setUtc(std::chrono::sys_days{year{2026} / 6 / 5}, 8h);
    EXPECT_EQ(heard, std::vector<std::string>{"date"}) << "the same day number a month on is new";
}

TEST_F(TesmarAppDates, AResumeOnANewDaySaysSoBeforeItSaysResumed) {
    world.engine->notifyPause(true);
    // The time moves on while the app is paused and no frame is run afterwards, so the date check
    // must be part of handling the resume itself. Listeners that act on "resumed" then already
    // know of the new day.
    world.engine->clock().setUtcNow(std::chrono::sys_days{std::chrono::year{2026} / 5 / 6} + 9h);
    world.engine->notifyPause(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"paused", "date", "resumed"}));
}

TEST(TesmarApp, LowPerformanceBeginsBelowFortyEightFramesASecondAndIsToldOncePerChange) {
    OpsWorld world("fps");
    world.start(opstest::configText());
    TesmarApp& app = world.createApp();
    std::vector<bool> heard;
    app.SubscribeAppPerfChanged(
        huebook::AppPerfChangedListener([&](bool low) { heard.push_back(low); }));
    // One measured second: how many frames it has, the average expected after it and whether that
    // counts as low.
    struct Second {
        int frames;
        int average;
        bool low;
    };
    // 48 is still good and 47 is low. The second 47 repeats a known state, 60 ends it and 48 does
    // not bring it back, so five seconds lead to two notices, true and then false.
    const Second seconds[] = {
        {48, 48, false}, {47, 47, true}, {47, 47, true}, {60, 60, false}, {48, 48, false}};
    for (const Second& s : seconds) {
        // The frame length is one second divided by the number of frames, so each row fills
        // exactly one second and does not run into the next.
        world.engine->step(s.frames, 1.0 / s.frames);
        EXPECT_EQ(app.AverageFPS(), s.average) << s.frames << " frames in a second";
        EXPECT_EQ(app.IsAppInLowPerformance(), s.low) << s.frames << " frames in a second";
    }
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// The co_return makes this a coroutine although it never waits, so it has ended by the time
// StartRoutine returns and there is no handle to give.
engine::Routine endsAtOnce() {
    co_return;
}

// Counts once before the wait and once after it, so the count tells how far the routine came. The
// counter must outlive the routine or the routine must be stopped first.
engine::Routine waitsAFrame(int* steps) {
    ++*steps;
    co_await engine::waitFrame();
    ++*steps;
}

TEST(TesmarApp, ARoutineOnTheHostRunsItsFirstStepAtOnceAndHasAHandleOnlyWhileItWaits) {
    OpsWorld world("routines");
    world.start(opstest::configText());
    TesmarApp& app = world.createApp();
    EXPECT_FALSE(app.StartRoutine(endsAtOnce()));
    int steps = 0;
    const engine::RoutineHandle handle = app.StartRoutine(waitsAFrame(&steps));
    EXPECT_TRUE(handle);
    EXPECT_EQ(steps, 1);
    app.StopRoutine(handle);
    // Two frames would be enough to resume a routine that waits for one, so a count still at 1
    // shows that the stop took effect.
    world.engine->step(2);
    EXPECT_EQ(steps, 1) << "stopped where it waited";
}

TEST(TesmarApp, AMissingOrMalformedSettingIsLoggedAndItsFallbackServes) {
    OpsWorld world("fallbacks");
    // Two settings are present with values of the wrong kind and the others are absent, so both
    // ways of needing a fallback are covered.
    world.start(
        "[General]\nenable_fps_counter = yes\n[RemoteConfigs]\nduration_cache_expired = soon\n");
    engine::log::Capture log;
    TesmarApp& app = world.createApp();
    EXPECT_TRUE(
        log.contains("General/enable_fps_counter is missing or not true or false; false serves"));
    EXPECT_TRUE(log.contains(
        "RemoteConfigs/duration_cache_expired is missing or not an integer; 3600 serves"));
    EXPECT_TRUE(log.contains("Ad/use_adaptive_banner is missing"));
    // The two spaces enclose an empty banner id: the id has no setting either, and its fallback is
    // the empty string.
    EXPECT_EQ(world.calls.last("RefreshBannerConfigs"), "RefreshBannerConfigs  0 0 0");
    // 30 frames of a tenth of a second make three seconds. A running counter would have measured
    // 10 frames a second by then.
    world.engine->step(30, 1.0 / 10.0);
    EXPECT_EQ(app.AverageFPS(), 0) << "the watch stays off";
}

TEST(TesmarApp, WithoutTheConfigurationResourceItStartsOnFallbacks) {
    OpsWorld world("no-config");
    world.start("");
    // Removed between the start of the world and the creation of the app, since the app looks for
    // the resource while it is being created.
    std::filesystem::remove(world.root / "assets" / "app_configs.txt");
    engine::log::Capture log;
    world.createApp();
    EXPECT_TRUE(log.contains("[TesmarApp] The resource \"app_configs\" is missing"));
    EXPECT_NE(TesmarApp::Instance(), nullptr);
}

TEST(TesmarApp, UnavailableFirebaseLeavesTheRemoteSettingsWaiting) {
    OpsWorld world("no-firebase");
    // Set before the app exists, because the app asks for the status during its start.
    huebook::FirebaseApp::setDesktopDependencyStatus(huebook::DependencyStatus::UnavailableOther);
    world.start(opstest::configText());
    TesmarApp& app = world.createApp();
    world.engine->step(10);
    EXPECT_FALSE(app.IsFirebaseReady());
    EXPECT_FALSE(app.RemoteConfigsManager()->IsInitialized());
    // The ad settings are first applied once Firebase is ready, so here no banner refresh may have
    // happened, not even with the defaults.
    EXPECT_EQ(world.calls.count("RefreshBannerConfigs"), 0);
}

TEST(TesmarApp, CredentialsFromTheDeploymentReachTheManagersAndNeverTheLog) {
    OpsWorld world("credentials");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // world starts. A file stream creates no directories, so the data directory must already
    // exist.
    std::ofstream(world.root / "data" / huebook::AppConfigs::kCredentialsFile)
        << "[MAX]\nMAX_SDK_key = sdk-secret-from-file\n";
    std::string config = opstest::configText();
    config += "[TGS]\ntgs_password = shipped-password-77\n";
    // Opened before the world starts, so that lines written while the configuration is loaded are
    // searched too.
    engine::log::Capture log;
    world.start(config);
    world.createApp();
    ASSERT_NE(world.ads, nullptr);
    EXPECT_EQ(world.ads->desc.sdkKey, "sdk-secret-from-file");
    // Frames, a pause, a resume and the shutdown are run so that the lines written at these
    // moments are part of the search below.
    world.engine->step(30);
    world.engine->notifyPause(true);
    world.engine->notifyPause(false);
    world.stop();
    EXPECT_EQ(world.calls.calls.front(), "Created file-banner file-interstitial");
    // Without this check the loop would pass on an empty log and prove nothing.
    ASSERT_FALSE(log.lines().empty());
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("sdk-secret-from-file"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("shipped-password-77"), std::string::npos) << line.text;
    }
}

}  // namespace
