/*
 * Checks which calls a stack of states receives, and in what order, when states are pushed,
 * popped, switched, replaced or refreshed. Each recording state writes "name:call" into one list
 * owned by the fixture and then runs the base behaviour, so both the order of calls and the
 * visibility of the nodes can be checked. Most tests set up a stack, clear the list and run one
 * operation. The last two cover destroyed states and how a state class finds or makes its
 * instance.
 */
#include "screens/state_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"

namespace {
using namespace huebook;

// Records its calls as "name:call" and keeps the base behaviour.
class RecordingState : public IState {
public:
    std::string name;
    // Has to be set before the machine calls the state, since recording writes through it without
    // a check.
    std::vector<std::string>* calls = nullptr;

    void onSuspend() override {
        // Recorded before the base runs, so the list shows the order in which the calls arrive.
        record("suspend");
        IState::onSuspend();
    }
    void onResume() override {
        record("resume");
        IState::onResume();
    }
    void onEnter() override {
        record("enter");
        IState::onEnter();
    }
    void onExit() override {
        record("exit");
        IState::onExit();
    }

private:
    void record(const char* call) { calls->push_back(name + ":" + call); }
};

class FoundState : public IStateOf<FoundState> {};

class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest() : engine_({}) {
        machine_ = &engine_.createNode("states").addComponent<StateMachine>();
    }
    RecordingState& state(const std::string& name) {
        engine::Node& node = engine_.createNode(name);
        auto& added = node.addComponent<RecordingState>();
        added.name = name;
        added.calls = &calls_;
        // The base behaviour shows and hides this node, which is why the tests can read visibility
        // from the state's own node.
        added.guiMain = &node;
        return added;
    }

    engine::Engine engine_;
    StateMachine* machine_ = nullptr;
    std::vector<std::string> calls_;
};

TEST_F(StateMachineTest, PushSuspendsTheTopOnlyWhenAskedAndEntersTheNewState) {
    struct Case {
        bool suspend;
        std::vector<std::string> calls;
        bool menuVisible;
    };
    for (const Case& c :
         {Case{true, {"menu:suspend", "popup:enter"}, false}, Case{false, {"popup:enter"}, true}}) {
        RecordingState& menu = state("menu");
        RecordingState& popup = state("popup");
        // Takes off whatever the previous case left, so the count is 2 in both rounds; the clear
        // after it drops the calls this makes.
        machine_->RefreshWithState(menu);
        calls_.clear();
        machine_->PushState(popup, c.suspend);
        EXPECT_EQ(calls_, c.calls) << "suspend " << c.suspend;
        // Without suspend the menu gets no call at all and stays visible under the popup.
        EXPECT_EQ(menu.node().isActiveSelf(), c.menuVisible);
        EXPECT_TRUE(popup.node().isActiveSelf());
        EXPECT_EQ(machine_->CurrentState(), &popup);
        EXPECT_EQ(machine_->Count(), 2u);
    }
}

TEST_F(StateMachineTest, PopExitsTheTopAndResumesTheStateUnderIt) {
    RecordingState& menu = state("menu");
    RecordingState& game = state("game");
    machine_->PushState(menu, true);
    machine_->PushState(game, true);
    calls_.clear();
    machine_->PopState();
    // A popped state is exited without being suspended first, and only then does the one under it
    // resume.
    EXPECT_EQ(calls_, (std::vector<std::string>{"game:exit", "menu:resume"}));
    EXPECT_FALSE(game.node().isActiveSelf());
    EXPECT_TRUE(menu.node().isActiveSelf());
    EXPECT_EQ(machine_->CurrentState(), &menu);
}

TEST_F(StateMachineTest, PopNeverEmptiesTheStackButResumesTheLastStateAgain) {
    RecordingState& menu = state("menu");
    machine_->PushState(menu, true);
    calls_.clear();
    // With one state left, a pop takes nothing off and sends no exit; it just resumes that state,
    // once for each call.
    machine_->PopState();
    machine_->PopState();
    EXPECT_EQ(calls_, (std::vector<std::string>{"menu:resume", "menu:resume"}));
    EXPECT_EQ(machine_->Count(), 1u);
    EXPECT_EQ(machine_->CurrentState(), &menu);
}

TEST_F(StateMachineTest, SwitchReplaceAndRefreshTakeOffStatesInTheirOwnWays) {
    struct Case {
        const char* what;
        std::function<void(StateMachine&, IState&)> run;
        std::vector<std::string> calls;
        std::size_t count;
    };
    // All three start from b on top of a. Switch empties the stack from the top down, suspending
    // each state before its exit. Replace does that to the top only, so a stays without a call and
    // the count is 2. Refresh also empties the stack, but exits the states without suspending
    // them.
    const std::vector<Case> cases = {
        {"switch",
         [](StateMachine& m, IState& s) { m.SwitchState(s); },
         {"b:suspend", "b:exit", "a:suspend", "a:exit", "c:enter"},
         1},
        {"replace",
         [](StateMachine& m, IState& s) { m.ReplaceState(s); },
         {"b:suspend", "b:exit", "c:enter"},
         2},
        {"refresh",
         [](StateMachine& m, IState& s) { m.RefreshWithState(s); },
         {"b:exit", "a:exit", "c:enter"},
         1},
    };
    for (const Case& c : cases) {
        machine_->RefreshWithState(state("a"));
        // Pushed without suspending a, so the suspend calls expected above can only come from the
        // operation under test.
        machine_->PushState(state("b"), false);
        RecordingState& next = state("c");
        calls_.clear();
        c.run(*machine_, next);
        EXPECT_EQ(calls_, c.calls) << c.what;
        EXPECT_EQ(machine_->Count(), c.count) << c.what;
        EXPECT_EQ(machine_->CurrentState(), &next) << c.what;
    }
}

TEST_F(StateMachineTest, DestroyedStatesReadAsNoneAndAreSkipped) {
    EXPECT_EQ(machine_->CurrentState(), nullptr);
    RecordingState& menu = state("menu");
    RecordingState& game = state("game");
    machine_->PushState(menu, true);
    machine_->PushState(game, true);
    menu.node().destroy();
    // Gives the destruction a frame to take effect before the machine meets the dead entry.
    engine_.step();
    calls_.clear();
    machine_->PopState();
    EXPECT_EQ(calls_, (std::vector<std::string>{"game:exit"}));
    // The destroyed menu still takes up its place in the stack, so the count is 1 while the
    // current state reads as null, and no resume is sent to it.
    EXPECT_EQ(machine_->Count(), 1u);
    EXPECT_EQ(machine_->CurrentState(), nullptr);
}

TEST_F(StateMachineTest, InstanceFindsAHiddenStateOrMakesOneNamedAfterItsClass) {
    engine::Node& placed = engine_.createNode("PlacedPopup");
    auto& existing = placed.addComponent<FoundState>();
    // An inactive node must still be found, otherwise a second instance would be made beside the
    // placed one.
    placed.setActive(false);
    EXPECT_EQ(FoundState::Instance(), &existing);

    placed.destroy();
    engine_.step();
    // The instance found earlier is gone now, so a remembered pointer must not be handed out; a
    // new node is made, named after the class without its namespace.
    FoundState* made = FoundState::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->node().name(), "FoundState");
    EXPECT_EQ(FoundState::Instance(), made) << "cached";
}

}  // namespace
