/*
 * Drives the ad managers through loading, showing, closing and waiting, with the test playing the
 * part of the ad network. A request reaches the network held by AdWorld, the test answers it or
 * reports the ad hidden, and the slot's state, the callbacks and the call log show the result. The
 * SlotTest cases run once for each entry of kSlots, so the three kinds of full-screen ad are held
 * to the same rules; the later tests cover rewards, unknown ids, the banner and the dummy manager.
 * Time moves only when the engine is stepped, so retry delays of a minute pass quickly.
 */
#include "gameops/max_ad_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/node.h"

#include "ad_test_world.h"
#include "gameops/dummy_ad_manager.h"

namespace {

using huebook::FullscreenAdState;
using huebook::PollFullscreenAdErrorCode;
using opstest::AdWorld;

// The three kinds of full-screen slot, each driven through its own calls.
struct SlotKind {
    const char* name;
    // Finds the slot and addresses the network's answers. The main interstitial's own calls take
    // no id, so there it must name the slot those calls use.
    std::string id;
    // Chooses between the rewarded and the interstitial form of answering, hiding and waiting.
    bool rewarded;
    // Plain function pointers: the lambdas in kSlots can capture nothing and get what they need as
    // arguments.
    void (*request)(huebook::MAXAdManager&, const std::string& id, bool autoRetry);
    void (*show)(huebook::MAXAdManager&, const std::string& id, huebook::AdClosedCallback cb,
                 bool autoPreload);
};
// GoogleTest finds this by argument lookup and prints the name for a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const SlotKind& k, std::ostream* os) {
    *os << k.name;
}

const SlotKind kSlots[] = {
    {"main interstitial", "file-interstitial", false,
     [](huebook::MAXAdManager& m, const std::string&, bool retry) { m.RequestInterstitial(retry); },
     [](huebook::MAXAdManager& m, const std::string&, huebook::AdClosedCallback cb, bool pre) {
         m.ShowInterstitial("p", std::move(cb), pre);
     }},
    {"interstitial by id", "extra-interstitial", false,
     [](huebook::MAXAdManager& m, const std::string& id, bool retry) {
         m.RequestInterstitial(id, retry);
     },
     [](huebook::MAXAdManager& m, const std::string& id, huebook::AdClosedCallback cb, bool pre) {
         m.ShowInterstitialAd(id, "p", std::move(cb), pre);
     }},
    {"rewarded", "file-rewarded", true,
     [](huebook::MAXAdManager& m, const std::string& id, bool retry) {
         m.RequestRewardedAd(id, retry);
     },
     [](huebook::MAXAdManager& m, const std::string& id, huebook::AdClosedCallback cb, bool pre) {
         // Here the id is the second argument, while ShowInterstitialAd takes it first. Both are
         // strings, so a swap would compile. The nullptr means that no reward callback is given.
         m.ShowRewardedAd("p", id, nullptr, std::move(cb), pre);
     }},
};

class SlotTest : public ::testing::TestWithParam<SlotKind> {
protected:
    SlotTest() { world.begin(); }
    // The slot pointer is not checked, so the id has to be one the manager knows.
    FullscreenAdState state() const { return world.max->slot(GetParam().id)->AdState; }
    void request(bool autoRetry = true) {
        GetParam().request(*world.max, GetParam().id, autoRetry);
    }
    void answer(bool loaded) { world.net->answer(GetParam().id, loaded, GetParam().rewarded); }
    // Reports the ad as closed, which is what runs the closed callback and, if asked for, the
    // preload.
    void hide() {
        if (GetParam().rewarded)
            world.max->OnRewardedHidden(GetParam().id, {});
        else
            world.max->OnInterstitialHidden(GetParam().id, {});
    }
    // Requests and answers with an ad.
    void loaded() {
        request();
        answer(true);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(state(), FullscreenAdState::Loaded);
    }

    AdWorld world{"slots"};
};

TEST_P(SlotTest, ALoadedAdIsReusedAndAPendingLoadIsWaitedFor) {
    request();
    EXPECT_EQ(state(), FullscreenAdState::Loading);
    request();
    EXPECT_EQ(world.net->loads, 1) << "a request while loading waits for the same load";
    answer(true);
    EXPECT_EQ(state(), FullscreenAdState::Loaded);
    request();
    EXPECT_EQ(world.net->loads, 1) << "a loaded ad is reused, not requested again";
}

// The delay doubles from 2 seconds and stops growing at 64, the sixth failure; the seventh waits
// 64 again.
TEST_P(SlotTest, FailedLoadsRetryAfterGrowingDelaysAndASuccessStartsThemOver) {
    request();
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (double delay : expected) {
        answer(false);
        EXPECT_EQ(state(), FullscreenAdState::Loading) << "the retry is under way";
        // Taken after the failed answer, so the next increase is the retry itself.
        const int loads = world.net->loads;
        const double failedAt = world.engine->clock().time();
        // The limit of 100 seconds leaves room for the longest delay of 64.
        ASSERT_TRUE(world.stepFor(100.0, [&] { return world.net->loads > loads; }));
        // The retry is noticed at a step, not at its exact moment, hence the tolerance.
        EXPECT_NEAR(world.engine->clock().time() - failedAt, delay, 0.11);
    }
    answer(true);
    EXPECT_EQ(world.max->slot(GetParam().id)->RetryAttempt, 0);
    // Shown, closed without preload, then a request that fails: the first delay again.
    GetParam().show(*world.max, GetParam().id, nullptr, false);
    // The ad was shown without preload, so closing it loads nothing and the request below starts
    // the new load.
    hide();
    request();
    answer(false);
    const int loads = world.net->loads;
    const double failedAt = world.engine->clock().time();
    ASSERT_TRUE(world.stepFor(100.0, [&] { return world.net->loads > loads; }));
    EXPECT_NEAR(world.engine->clock().time() - failedAt, 2.0, 0.11);
}

TEST_P(SlotTest, AFailureWithoutAutoRetryStaysFailed) {
    request(false);
    answer(false);
    // Longer than the greatest retry delay of 64 seconds, so a retry at any stage of the series
    // would be seen.
    world.stepFor(70.0);
    EXPECT_EQ(world.net->loads, 1);
    EXPECT_EQ(state(), FullscreenAdState::LoadFailed);
}

// The slot becomes Used as soon as the ad is shown, but the callback waits until the ad is hidden.
// Whether a new load follows depends on the flag given to show, not on the one given to request.
TEST_P(SlotTest, AShownAdIsUsedClosesWithTrueAndPreloadsTheNextOneWhenAsked) {
    for (bool preload : {true, false}) {
        SCOPED_TRACE(preload ? "with preload" : "without preload");
        loaded();
        std::vector<bool> closed;
        GetParam().show(
            *world.max, GetParam().id, [&](bool ok) { closed.push_back(ok); }, preload);
        EXPECT_EQ(state(), FullscreenAdState::Used);
        EXPECT_TRUE(world.max->IsPlayingFullscreenlAds());
        EXPECT_TRUE(closed.empty());
        // Taken just before hiding, so the difference below counts the preload alone.
        const int loads = world.net->loads;
        hide();
        EXPECT_EQ(closed, std::vector<bool>{true});
        EXPECT_FALSE(world.max->IsPlayingFullscreenlAds());
        EXPECT_EQ(world.net->loads, loads + (preload ? 1 : 0));
        // The preload is answered so that the next round does not begin with a load in flight.
        if (preload)
            answer(true);
        else
            EXPECT_EQ(state(), FullscreenAdState::Used);
        // Empties the network's list so that nothing from this round is left for the next.
        world.net->pending.clear();
    }
}

// Covers two early moments: before any request was made, and while the load is still pending. In
// both the callback gets false during the call itself, and the network is not asked to show
// anything.
TEST_P(SlotTest, AShowBeforeTheAdIsLoadedClosesAtOnceWithFalseAndShowsNothing) {
    std::vector<bool> closed;
    GetParam().show(
        *world.max, GetParam().id, [&](bool ok) { closed.push_back(ok); }, true);
    request();
    GetParam().show(
        *world.max, GetParam().id, [&](bool ok) { closed.push_back(ok); }, true);
    EXPECT_EQ(closed, (std::vector<bool>{false, false}));
    EXPECT_EQ(world.net->shows, 0);
    EXPECT_FALSE(world.max->IsPlayingFullscreenlAds());
}

TEST_P(SlotTest, AWaitAnswersLoadedFailedOrTimedOut) {
    struct Case {
        const char* what;
        int answer;  // 1 loaded, 0 failed, -1 never
        float timeout;
        bool loaded;
        PollFullscreenAdErrorCode code;
    };
    const Case cases[] = {
        {"loaded", 1, 5.0f, true, PollFullscreenAdErrorCode::Success},
        {"failed", 0, 5.0f, false, PollFullscreenAdErrorCode::Failed},
        {"never answered", -1, 1.0f, false, PollFullscreenAdErrorCode::Timeout},
    };
    // One run per case, each with its own bootstrap.
    world.stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wait below runs on TesmarApp::Instance(), which is shared by the whole process, so
        // just one world may be up at a time.
        AdWorld world2("wait");
        world2.begin();
        // Retry is off: with it on, a failed answer would put the slot back to Loading and the
        // wait would not end in Failed.
        GetParam().request(*world2.max, GetParam().id, false);
        int calls = 0;
        bool gotLoaded = false;
        PollFullscreenAdErrorCode got{};
        auto cb = [&](bool loaded, PollFullscreenAdErrorCode code) {
            ++calls;
            gotLoaded = loaded;
            got = code;
        };
        engine::Routine wait =
            GetParam().rewarded
                ? world2.max->WaitForRewardedAdLoadedAndCallback(GetParam().id, cb, c.timeout)
                : world2.max->WaitForInterstitialAdLoadedAndCallback(GetParam().id, cb, c.timeout);
        huebook::TesmarApp::Instance()->StartRoutine(std::move(wait));
        world2.stepFor(0.5);
        // The wait has been running for half a second by now, so it must notice a change that
        // comes later, not just a state it finds at its start.
        if (c.answer >= 0)
            world2.net->answer(GetParam().id, c.answer == 1, GetParam().rewarded);
        // Brings the total to 2.5 seconds: past the 1 second timeout of the last case, but short
        // of the 5 seconds of the others, which can thus end only through the answer.
        world2.stepFor(2.0);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(gotLoaded, c.loaded);
        EXPECT_EQ(got, c.code);
    }
}

// The six TEST_P bodies above run with each of the three slots, 18 tests in all.
INSTANTIATE_TEST_SUITE_P(Slots, SlotTest, ::testing::ValuesIn(kSlots));

// The reward and the close are separate callbacks. The close reports true even when the ad was
// left early, since it tells that the ad was shown, not that a reward was earned.
TEST(MAXAdManager, ARewardedAdGrantsOnceWhenWatchedAndNothingWhenClosedEarly) {
    AdWorld world("rewarded");
    world.begin();
    const std::string id = "file-rewarded";
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched to the end" : "closed early");
        world.max->RequestRewardedAd(id, true);
        world.net->answer(id, true, true);
        int rewards = 0;
        std::vector<bool> closed;
        world.max->ShowRewardedAd(
            "p", id, [&](const std::string&, double) { ++rewards; },
            [&](bool ok) { closed.push_back(ok); }, false);
        if (watched) {
            // The network reports the reward twice; the count of 1 below shows that the second
            // report is dropped.
            world.max->OnRewardedReceivedReward(id, "unlock", 1.0, {});
            world.max->OnRewardedReceivedReward(id, "unlock", 1.0, {});
        }
        world.max->OnRewardedHidden(id, {});
        // A late reward after the close grants nothing either.
        world.max->OnRewardedReceivedReward(id, "unlock", 1.0, {});
        EXPECT_EQ(rewards, watched ? 1 : 0);
        EXPECT_EQ(closed, std::vector<bool>{true});
    }
}

TEST(MAXAdManager, ShowingByAnUnknownIdOrWaitingForOneAnswersAtOnce) {
    AdWorld world("unknown");
    world.begin();
    std::vector<bool> closed;
    world.max->ShowInterstitialAd(
        "nope", "p", [&](bool ok) { closed.push_back(ok); }, true);
    world.max->ShowRewardedAd(
        "p", "nope", nullptr, [&](bool ok) { closed.push_back(ok); }, true);
    EXPECT_EQ(closed, (std::vector<bool>{false, false}));
    PollFullscreenAdErrorCode got = PollFullscreenAdErrorCode::Success;
    // The returned routine is discarded without being started, so its callback does not run and
    // got keeps the value it was given.
    world.max->WaitForRewardedAdLoadedAndCallback(
        "nope", [&](bool, PollFullscreenAdErrorCode code) { got = code; }, 0.0f);
    EXPECT_EQ(got, PollFullscreenAdErrorCode::Success) << "nothing runs until the routine does";
}

TEST(MAXAdManager, DefaultBannerHeightFollowsTheScreensHeightAndDiagonal) {
    struct Case {
        int widthPx, heightPx;
        float density, dpi;
        int expected;
    };
    // 800 dp tall at density 2: 1600 px; the dpi sets the diagonal.
    const float d = 2.0f;
    // Turns the diagonal formula round: given a size in pixels and a diagonal in inches, it yields
    // the matching dpi. For 900 x 1600 the diagonal is about 1836 px, so 6 inches means about 306
    // dpi and 7 inches about 262.
    auto dpiFor = [](int w, int h, double inches) {
        return static_cast<float>(std::sqrt(double(w) * w + double(h) * h) / inches);
    };
    // At density 2 the heights are 800, 800, 380 and 600 dp. The first two differ only in their
    // diagonal, which decides between 50 and 90; the third is short enough for 32, and the last
    // gets 50.
    const Case cases[] = {
        {900, 1600, d, dpiFor(900, 1600, 6.0), 50},
        {900, 1600, d, dpiFor(900, 1600, 7.0), 90},
        {500, 760, d, 320.0f, 32},
        {700, 1200, d, 320.0f, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(huebook::defaultBannerHeight(c.widthPx, c.heightPx, c.density, c.dpi), c.expected)
            << c.widthPx << "x" << c.heightPx;
}

TEST(MAXAdManager, ABannerLoadedWhileAskedToBeHiddenStaysHidden) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "asked to be hidden" : "shown");
        AdWorld world("banner");
        world.begin();
        // The wish to hide comes before there is a banner, so the manager has to remember it
        // through the request and the load.
        if (hidden)
            world.max->DeactiveBannerAd();
        world.max->RequestBanner();
        world.max->OnBannerLoaded({});
        // Counted after the load was reported, so the difference covers the delayed show alone.
        const int shows = world.calls.count("net ShowBanner");
        world.stepFor(1.0);
        EXPECT_EQ(world.calls.count("net ShowBanner") - shows, hidden ? 0 : 1)
            << "the re-show half a second after the load";
        // rfind with position 0 gives 0 exactly when the text starts with the prefix, so this
        // checks the kind of the last network call whatever its arguments are.
        EXPECT_EQ(world.calls.last("net ").rfind(hidden ? "net HideBanner" : "net ShowBanner", 0),
                  0u);
        // True in both rounds: a loaded banner counts as active even while it is hidden.
        EXPECT_TRUE(world.max->IsBannerAdActive());
    }
}

// The two refreshes differ in their last argument alone. The first matches what is in force and
// must neither notify nor re-create; the second changes one setting and must do both.
TEST(MAXAdManager, RefreshingTheBannerWithTheSameSettingsChangesNothing) {
    AdWorld world("banner-refresh");
    world.begin();
    world.max->RequestBanner();
    int updates = 0;
    // Kept as a named object because the same action has to be handed to the removal at the end.
    GameCore::Action counter([&] { ++updates; });
    world.max->AddOnBannerDidUpdateConfigs(counter);
    world.max->RefreshBannerConfigs("", 0, 0, true);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(world.calls.count("net CreateBanner"), 1);
    world.max->RefreshBannerConfigs("", 0, 0, false);
    world.engine->step();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(world.calls.count("net CreateBanner"), 2) << "new settings re-create the banner";
    // The action refers to the local counter, which is destroyed before world is, so it is taken
    // off the manager first.
    world.max->RemoveOnBannerDidUpdateConfigs(counter);
}

TEST(DummyAdManager, ItNeverShowsAnAdAndEveryWaitReportsAFailedLoad) {
    huebook::DummyAdManager ads(false, true, "b", "i", false);
    std::vector<bool> closed;
    ads.ShowInterstitial(
        "p", [&](bool ok) { closed.push_back(ok); }, true);
    ads.ShowInterstitialAd(
        "i", "p", [&](bool ok) { closed.push_back(ok); }, true);
    // A granted reward would push true into the same list, so the three false entries also show
    // that no reward was given.
    ads.ShowRewardedAd(
        "p", "r", [&](const std::string&, double) { closed.push_back(true); },
        [&](bool ok) { closed.push_back(ok); }, true);
    EXPECT_EQ(closed, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(ads.IsInterstitialAdLoaded());
    EXPECT_TRUE(ads.IsInterstitialAdFailedToLoad());
    EXPECT_FALSE(ads.IsBannerAdActive());

    struct Host : engine::Component {};
    engine::Engine engine{{}};
    engine::Node& node = engine.createNode("Host");
    auto& host = node.addComponent<Host>();
    // Starts at the opposite outcome, so the check below can pass only if the callback ran.
    PollFullscreenAdErrorCode got = PollFullscreenAdErrorCode::Success;
    // There is no engine step after this: the routine runs up to its answer as it is started, so
    // the 5 second timeout plays no part.
    host.startRoutine(ads.WaitForRewardedAdLoadedAndCallback(
        "r", [&](bool, PollFullscreenAdErrorCode code) { got = code; }, 5.0f));
    EXPECT_EQ(got, PollFullscreenAdErrorCode::Failed) << "on its first step";
}

}  // namespace
