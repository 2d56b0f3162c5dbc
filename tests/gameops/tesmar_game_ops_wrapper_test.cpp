/*
 * Checks the component that remembers which sub-screen and category the menu showed, so that both
 * survive a scene reload. Tests write and read the memory through the navigation port and compare
 * what the port holds with the live instance. Further cases cover a second copy, the removal of
 * the component, and the tracker on the same node that reports the first session. Destroyed
 * components leave during a frame, so the tests step the engine before they look at the result.
 */
#include "gameops/tesmar_game_ops_wrapper.h"

#include <gtest/gtest.h>

#include "analytics_fakes.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "gameops/analytics_manager.h"
#include "gameops/tracking_manager.h"

namespace {
using namespace huebook;

class TesmarGameOpsWrapperTest : public ::testing::Test {
protected:
    // Adds no wrapper itself: with the scene loaded, Instance() already has one to give, and the
    // tests rely on that.
    TesmarGameOpsWrapperTest() {
        engine_.registerScene("main", [](engine::Node& root) { root.createChild("Menu"); });
        engine_.loadSceneNow("main");
    }
    engine::Engine engine_{{}};
};

TEST_F(TesmarGameOpsWrapperTest, ItRemembersTheMenuAcrossASceneReloadAndAnswersThroughThePort) {
    TesmarGameOpsWrapper* wrapper = TesmarGameOpsWrapper::Instance();
    ASSERT_NE(wrapper, nullptr);
    engine_.step();
    NavigationMemoryPort* port = PortSlot<NavigationMemoryPort>::get();
    ASSERT_EQ(port, wrapper);
    EXPECT_EQ(port->NameSubScreen(), "");
    EXPECT_EQ(port->IndexCategory(), 0);

    port->ShowSubScreen("DailyScreen");
    port->ShowCategory(3);
    engine_.reloadScene();
    engine_.step(2);

    EXPECT_EQ(TesmarGameOpsWrapper::Instance(), wrapper) << "it outlives the scene";
    ASSERT_EQ(PortSlot<NavigationMemoryPort>::get(), wrapper);
    EXPECT_EQ(PortSlot<NavigationMemoryPort>::get()->NameSubScreen(), "DailyScreen");
    EXPECT_EQ(PortSlot<NavigationMemoryPort>::get()->IndexCategory(), 3);
    EXPECT_EQ(wrapper->nameSubScreen, "DailyScreen");
}

TEST_F(TesmarGameOpsWrapperTest, ASecondCopyRemovesItselfAndLeavesThePortToTheFirst) {
    TesmarGameOpsWrapper* wrapper = TesmarGameOpsWrapper::Instance();
    wrapper->ShowSubScreen("MyWorksScreen");
    // The reference becomes empty when its component is destroyed, so it can be tested after the
    // copy has removed itself; a plain pointer would dangle.
    engine::Ref<TesmarGameOpsWrapper> copy(
        &engine_.createNode("Copy").addComponent<TesmarGameOpsWrapper>());
    engine_.step();
    EXPECT_FALSE(copy);
    EXPECT_EQ(PortSlot<NavigationMemoryPort>::get(), wrapper);
    EXPECT_EQ(PortSlot<NavigationMemoryPort>::get()->NameSubScreen(), "MyWorksScreen");
}

TEST_F(TesmarGameOpsWrapperTest, OnceGoneThePortAnswersNothing) {
    TesmarGameOpsWrapper::Instance()->node().destroy();
    engine_.step();
    EXPECT_EQ(PortSlot<NavigationMemoryPort>::get(), nullptr);
}

TEST_F(TesmarGameOpsWrapperTest, ItHoldsTheTrackerBesideItWhichReportsTheFirstSessionOnce) {
    // The existing wrapper has to go first, or the one added below would be a second copy and
    // would remove itself.
    TesmarGameOpsWrapper::Instance()->node().destroy();
    engine_.step();
    std::vector<analyticstest::Call> calls;
    analyticstest::FakeHost host(engine_);
    AnalyticsManager analytics(30, host);
    analytics.AddAgent(std::make_unique<analyticstest::RecordingAgent>(false, calls));
    engine::Node& operations = engine_.createNode("Operations");
    // Needed for the reload further down: without it the node, and the tracker and wrapper on it,
    // would go with the scene.
    operations.keepAcrossReloads();
    // The tracker is added before the wrapper, which picks it up from the node they share.
    auto& tracking = operations.addComponent<TrackingManager>();
    tracking.analytics = &analytics;
    auto& wrapper = operations.addComponent<TesmarGameOpsWrapper>();
    EXPECT_EQ(wrapper.TrackingManagerInstance.get(), &tracking);

    // The start-up controller reports it, through the tracking port, at every start.
    ASSERT_EQ(PortSlot<TrackingPort>::get(), &tracking);
    PortSlot<TrackingPort>::get()->LogEventFirstSessionStarted();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what + " " + calls[0].name, "fb:LogEvent First_Session_Started");
    engine_.reloadScene();
    engine_.step(2);
    PortSlot<TrackingPort>::get()->LogEventFirstSessionStarted();
    EXPECT_EQ(calls.size(), 1u) << "once per installation";
    // The analytics is a local of this test and is destroyed before the engine, which owns the
    // tracker. Clearing the pointer keeps the tracker from using it during its teardown.
    tracking.analytics = nullptr;
}

}  // namespace
