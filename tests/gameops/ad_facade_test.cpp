/*
 * Tests when the ad facade lets an interstitial or a rewarded ad through, using a scripted ad
 * network and a clock the tests move themselves. The facade is reached the way the game does it,
 * through port slots, and asks other slots for the running tutorial and for tracking. Ads are
 * closed or rewarded by calling the ad object's events by hand, and the network's recorded calls
 * show what was really put on screen. The last tests cover the play screen's pointers and the
 * space kept for the banner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "ad_test_world.h"
#include "engine/core/node.h"
#include "gameops/tesmar_game_ops_wrapper.h"
#include "gameops/tesmar_sdk_controller.h"
#include "screens/ui_component.h"
#include "tests/support/silent_tracking.h"

namespace {

using huebook::PortSlot;
using huebook::TesmarGameOpsWrapper;
using opstest::AdWorld;

const std::string kInterstitial = "file-interstitial";
const std::string kRewarded = "file-rewarded";

// Lets a test choose which tutorial the facade believes is running.
struct Tutorial : huebook::TutorialPort {
    Running running = Running::None;
    Running currentTutorial() override { return running; }
};

// Records just the two events the tests ask about, in the order they come; the rest stay silent
// through the base.
struct Tracking : uitest::SilentTracking {
    std::vector<std::string> events;
    void LogEventInterstitialShown() override { events.push_back("interstitial shown"); }
    void LogEventFirstSessionStarted() override { events.push_back("first session"); }
};

// Only the pointer reset is counted; the other calls do nothing.
struct PlayScreen : huebook::PlayScreenPort {
    int resets = 0;
    void activateRoot() override {}
    void ColorRegion(huebook::Region&) override {}
    void ShowWait(bool, bool) override {}
    bool isCurrentPictureComplete() override { return false; }
    void OnSaveThumbnailToDevice() override {}
    void ReleaseRenderTexture() override {}
    void hideBombButton() override {}
    void hidePaintButton() override {}
    void setBombHintNotification(bool) override {}
    void setPaintHintNotification(bool) override {}
    void ResetPanZoomPointers() override { ++resets; }
};

// The facade over the bootstrap whose scripted network fills every load at once.
class AdFacadeTest : public ::testing::Test {
protected:
    AdFacadeTest() {
        world.begin();
        // Both flags are set before Init, so the ads it asks for are loaded by the time a test
        // begins.
        world.net->autoFill = true;
        world.net->autoRewarded = true;
        // A fixed date about fifty years after the epoch, so wall-clock pacing does not depend on
        // the machine's time.
        world.engine->clock().setUtcNow(std::chrono::system_clock::time_point{} +
                                        std::chrono::hours(24 * 365 * 50));
        wrapper = &world.engine->createNode("Ops").addComponent<TesmarGameOpsWrapper>();
        wrapper->Init();
        // The slots outlive a single test and hold plain pointers to members of this fixture, so
        // the destructor has to clear them before those members go.
        PortSlot<huebook::TutorialPort>::set(&tutorial);
        PortSlot<huebook::TrackingPort>::set(&tracking);
    }
    ~AdFacadeTest() override {
        PortSlot<huebook::TutorialPort>::clear(&tutorial);
        PortSlot<huebook::TrackingPort>::clear(&tracking);
    }
    // Seconds pass on the engine's clock.
    void wait(double seconds) { world.stepFor(seconds, {}, 0.25); }
    // The player closes the interstitial on screen; the next one preloads.
    void closeInterstitial() {
        // Does nothing when no interstitial is showing, so it can be called before it is known
        // whether one is.
        if (world.max->IsPlayingFullscreenlAds())
            world.max->OnInterstitialHidden(kInterstitial, {});
    }
    // Counts from the start of the test and never goes back, so a test with several cases has to
    // compare against an earlier count.
    int shows() const { return world.calls.count("net Show " + kInterstitial); }

    AdWorld world{"facade"};
    TesmarGameOpsWrapper* wrapper = nullptr;
    Tutorial tutorial;
    Tracking tracking;
};

TEST_F(AdFacadeTest, ItRequestsBothAdsAtInitAndAnswersThroughThePorts) {
    EXPECT_EQ(wrapper->rewardedAdId, kRewarded);
    EXPECT_TRUE(world.max->IsInterstitialAdLoaded());
    EXPECT_TRUE(world.max->IsRewardedAdLoaded(kRewarded));
    EXPECT_EQ(PortSlot<huebook::AdsPort>::get(), wrapper);
    EXPECT_EQ(PortSlot<huebook::RewardedAdsPort>::get(), wrapper);
}

// The refused attempt must neither reach the network nor be tracked: after three attempts there
// are two shows and two events. The second wait brings the total to 60 + 61 = 121 seconds.
TEST_F(AdFacadeTest, NoPacedInterstitialBeforeTheMinimumIntervalOneAfterIt) {
    EXPECT_TRUE(wrapper->ShowInterstitialAd());
    closeInterstitial();
    wait(60.0);
    EXPECT_FALSE(wrapper->ShowInterstitialAd()) << "60 seconds after the last one";
    EXPECT_EQ(shows(), 1);
    wait(61.0);
    EXPECT_TRUE(wrapper->ShowInterstitialAd()) << "121 seconds after the last one";
    EXPECT_EQ(shows(), 2);
    EXPECT_EQ(tracking.events,
              (std::vector<std::string>{"interstitial shown", "interstitial shown"}));
}

TEST_F(AdFacadeTest, ForcedInterstitialIgnoresTheIntervalAndRestartsIt) {
    wrapper->ShowInterstitial();
    closeInterstitial();
    // Comes at once after the first, when a paced one would be refused. Counted from here, 100
    // seconds are still too few and 100 + 22 = 122 are enough.
    wrapper->ForceShowInterstitial();
    closeInterstitial();
    EXPECT_EQ(shows(), 2);
    wait(100.0);
    EXPECT_FALSE(wrapper->ShowInterstitial()) << "the forced one restarted the pacing clock";
    wait(21.0);
    EXPECT_TRUE(wrapper->ShowInterstitial());
}

// Two limits are at work. The absence itself must be long enough: 100 seconds are refused even
// though no ad was shown before. The time since the last ad goes on during the absence, so in the
// third case it is 20 + 150 = 170 seconds on return.
TEST_F(AdFacadeTest, AReturnAfterALongAbsenceShowsOneWhenTheIntervalAllows) {
    struct Case {
        const char* what;
        double sinceLastBeforePause;  // seconds; negative: none shown yet
        double absence;
        bool shows;
    };
    const Case cases[] = {
        {"100 seconds away", -1.0, 100.0, false},
        {"150 seconds away", -1.0, 150.0, true},
        {"150 seconds away, the last one 20 seconds before leaving", 20.0, 150.0, true},
        {"130 seconds away, the last one just before leaving", 0.0, 130.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left its interstitial on screen.
        closeInterstitial();
        // The earliest possible time stands for no ad shown yet, which frees each case from the
        // pacing of the one before.
        wrapper->timeShownInterstitial = TesmarGameOpsWrapper::WallTime::min();
        if (c.sinceLastBeforePause >= 0.0) {
            wrapper->ForceShowInterstitial();
            closeInterstitial();
            wait(c.sinceLastBeforePause);
        }
        // Taken after the forced ad, so that one is not counted as shown by the return.
        const int before = shows();
        world.engine->notifyPause(true);
        wait(c.absence);
        world.engine->notifyPause(false);
        EXPECT_EQ(shows() - before, c.shows ? 1 : 0);
    }
}

TEST_F(AdFacadeTest, NoInterstitialDuringATutorialOrWhileAPurchaseDialogIsOpen) {
    struct Case {
        const char* what;
        huebook::TutorialPort::Running tutorial;
        bool purchase;
    };
    const Case cases[] = {
        {"find tutorial", huebook::TutorialPort::Running::Find, false},
        {"bomb tutorial", huebook::TutorialPort::Running::Bomb, false},
        {"purchase dialog", huebook::TutorialPort::Running::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tutorial.running = c.tutorial;
        wrapper->SetPurchaseDialogOpen(c.purchase);
        EXPECT_FALSE(wrapper->ShowInterstitial());
        // These two conditions hold back even a forced interstitial, which the interval does not.
        wrapper->ForceShowInterstitial();
        EXPECT_EQ(shows(), 0);
    }
    tutorial.running = huebook::TutorialPort::Running::None;
    wrapper->SetPurchaseDialogOpen(false);
    // With both conditions lifted the same call succeeds, so the refusals above did not come from
    // an ad that was not loaded.
    EXPECT_TRUE(wrapper->ShowInterstitial());
}

// On an early close the callback is not called with false; it is not called at all. The second
// round also needs a new ad to have been loaded after the first was closed.
TEST_F(AdFacadeTest, TheGamesRewardCallbackComesOnlyWhenTheAdWasWatchedToTheEnd) {
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        std::vector<bool> granted;
        ASSERT_TRUE(wrapper->IsRewardedAdsLoaded());
        wrapper->ShowRewardedAds([&](bool ok) { granted.push_back(ok); });
        if (watched)
            world.max->OnRewardedReceivedReward(kRewarded, "unlock", 1.0, {});
        // The reward arrives before the ad is hidden, and both rounds end with the hide.
        world.max->OnRewardedHidden(kRewarded, {});
        EXPECT_EQ(granted, watched ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST_F(AdFacadeTest, PauseAndResumeForgetThePlayScreensFingers) {
    PlayScreen play;
    PortSlot<huebook::PlayScreenPort>::set(&play);
    world.engine->notifyPause(true);
    world.engine->notifyPause(false);
    // One reset for the pause and one for the resume.
    EXPECT_EQ(play.resets, 2);
    // The screen is a local object, so the slot must let go of it before the test returns.
    PortSlot<huebook::PlayScreenPort>::clear(&play);
}

TEST_F(AdFacadeTest, TheControllerAsksForTheBannerAfterLaunchAndTheScreensKeepClearOfIt) {
    world.engine->createNode("Controller").addComponent<huebook::Tesmar::TesmarSDKController>();
    // Nothing is asked for after 1 second, and exactly one banner after 1 + 2 = 3 seconds.
    wait(1.0);
    EXPECT_EQ(world.calls.count("net CreateBanner"), 0) << "not in the first seconds";
    wait(2.0);
    EXPECT_EQ(world.calls.count("net CreateBanner"), 1);
    // The load is reported by hand, and the wait after it gives the screens time to take over the
    // new band.
    world.max->OnBannerLoaded({});
    wait(2.0);
    EXPECT_GT(huebook::SafeAreaAdjuster::bannerBand(), 0.0f);
    EXPECT_FLOAT_EQ(huebook::SafeAreaAdjuster::bannerBand(), world.max->BannerPositionInPixels().y);
    EXPECT_NE(std::find(tracking.events.begin(), tracking.events.end(), "first session"),
              tracking.events.end());
    // The facade pointer of the fixture must not be used after this. The step that follows lets
    // the removal take effect before the band is read.
    wrapper->node().destroy();
    world.engine->step();
    EXPECT_EQ(huebook::SafeAreaAdjuster::bannerBand(), 0.0f) << "the banner went with it";
}

}  // namespace
