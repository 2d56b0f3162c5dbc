/*
 * Checks that a single TesmarGameOpsWrapper remembers the last sub-screen and category, and that
 * NavigationMemoryPort callers reach that same object through PortSlot. The fixture's scene holds
 * only a Menu node, so Instance() has to supply the wrapper itself. The tests then follow it
 * through a scene reload, a second copy and its own destruction, stepping the engine after each so
 * that the change has taken effect before the slot is read.
 */
#include "gameops/tesmar_game_ops_wrapper.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/node.h"

namespace {
using namespace huebook;

class TesmarGameOpsWrapperTest : public ::testing::Test {
protected:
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
    // Both values are set before the reload, so finding them afterwards shows that the same object
    // was kept, not a new one with the defaults "" and 0.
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
    // The copy is held by a Ref because it is expected to destroy itself: the Ref then tests
    // false, where a plain pointer would dangle.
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

}  // namespace
