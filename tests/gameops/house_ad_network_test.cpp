/*
 * Runs MAXAdManager over the house ad network inside a complete app and checks how the settings
 * shape the outcome of loads. HouseWorld installs a factory that builds the manager with the
 * settings of the test, starts the app, and keeps a pointer to the manager; the tests then request
 * ads, advance engine time and read the callback or the banner's node. The settings test stands
 * apart and needs no engine, only a parsed configuration text.
 */
#include "gameops/house_ad_network.h"

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "gameops/app_configs.h"
#include "gameops/max_ad_manager.h"
#include "ops_world.h"

namespace {

using huebook::HouseAdSettings;
using huebook::PollFullscreenAdErrorCode;

// The bootstrap over MAXAdManager and the house network with the given settings.
class HouseWorld : public opstest::OpsWorld {
public:
    explicit HouseWorld(const HouseAdSettings& settings) : OpsWorld("house") {
        // Replaces the factory that OpsWorld's constructor set, so the fake manager is not made
        // here and ads stays null. It is installed before start() creates the engine, which works
        // because the lambda reads engine when it is called, not when it is made.
        huebook::TesmarApp::SetAdManagerFactory([this, settings](const huebook::AdManagerDesc& d) {
            auto made = huebook::makeHouseAdManager(*engine, settings, d);
            max = static_cast<huebook::MAXAdManager*>(made.get());
            return made;
        });
        start(opstest::configText());
        createApp();
        engine->step();
    }
    // Advances in quarter seconds and rounds up: 6.0 gives 24 steps, 1.1 gives 5. A quarter is
    // exact in binary, so t gathers no rounding error.
    void seconds(double s) {
        for (double t = 0.0; t < s; t += 0.25)
            engine->step(1, 0.25);
    }
    // Not owned; null until the factory has run.
    huebook::MAXAdManager* max = nullptr;
};

TEST(HouseAdNetwork, FillDelayAndFailureRateMakeLoadsSucceedFailOrTimeOut) {
    struct Case {
        const char* what;
        HouseAdSettings settings;
        PollFullscreenAdErrorCode expected;
    };
    const Case cases[] = {
        {"full fill", {.fill = 1.0, .loadDelaySeconds = 1.0}, PollFullscreenAdErrorCode::Success},
        {"no fill", {.fill = 0.0, .loadDelaySeconds = 1.0}, PollFullscreenAdErrorCode::Failed},
        {"every load fails",
         {.fill = 1.0, .loadDelaySeconds = 0.0, .failureRate = 1.0},
         PollFullscreenAdErrorCode::Failed},
        {"slower than the wait",
         {.fill = 1.0, .loadDelaySeconds = 30.0},
         PollFullscreenAdErrorCode::Timeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HouseWorld world(c.settings);
        // Without automatic retry, so one failed load settles the result.
        world.max->RequestInterstitial(false);
        // Starts at a code that no case expects, so a callback that does not run cannot pass for a
        // result.
        PollFullscreenAdErrorCode got = PollFullscreenAdErrorCode::NotRequested;
        int answers = 0;
        huebook::TesmarApp::Instance()->StartRoutine(
            world.max->WaitForInterstitialAdLoadedAndCallback(
                [&](bool, PollFullscreenAdErrorCode code) {
                    got = code;
                    ++answers;
                },
                5.0f));
        // Six seconds outlast the 5 second wait but not the 30 second load, which therefore ends
        // in Timeout.
        world.seconds(6.0);
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(HouseAdNetwork, TheBannerShowsOnlyWhenItFindsAnAd) {
    for (double fill : {1.0, 0.0}) {
        SCOPED_TRACE(fill);
        HouseWorld world({.fill = fill});
        world.max->RequestBanner();
        world.seconds(1.0);
        EXPECT_EQ(world.max->IsBannerAdActive(), fill > 0.0);
        engine::Node* stage = nullptr;
        for (auto* s : world.engine->findComponents<huebook::HouseAdStage>())
            stage = &s->node();
        ASSERT_TRUE(stage);
        // The layer must exist with or without an ad; just its active state differs.
        engine::Node* layer = stage->findChild("BannerLayer");
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->isActiveInHierarchy(), fill > 0.0);
    }
}

TEST(HouseAdNetwork, SettingsComeFromTheConfigurationAndBadOnesFallBackOrClamp) {
    huebook::AppConfigs configs;
    // Each bad value affects its own setting alone: "soon" leaves the default delay, 7 becomes 1.0
    // and -3 becomes 1.0, while the two good values around them are taken as written.
    configs.LoadText(
        "[HouseAds]\nfill = 0.25\nload_delay = soon\nfailure_rate = 7\nclose_delay = 2\n"
        "rewarded_seconds = -3\n");
    const HouseAdSettings s = huebook::houseAdSettings(configs);
    EXPECT_DOUBLE_EQ(s.fill, 0.25);
    EXPECT_DOUBLE_EQ(s.loadDelaySeconds, HouseAdSettings{}.loadDelaySeconds) << "not a number";
    EXPECT_DOUBLE_EQ(s.failureRate, 1.0) << "clamped to a share";
    EXPECT_DOUBLE_EQ(s.interstitialCloseSeconds, 2.0);
    EXPECT_DOUBLE_EQ(s.rewardedSeconds, 1.0) << "a rewarded ad always lasts a moment";
}

}  // namespace
