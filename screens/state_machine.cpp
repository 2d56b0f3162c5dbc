/*
 * Keeps a stack of states and tells each one when it is entered, left, suspended or resumed. By
 * default a state answers by switching its GUI node on or off. All pushing methods end in push,
 * and they differ in what they do to the states already there. The stack holds references, which
 * are tested for null before use.
 */
#include "screens/state_machine.h"

#include "engine/core/node.h"

namespace huebook {

// --- IState ------------------------------------------------------------------

void IState::onSuspend() {
    setGuiActive(false);
}

void IState::onResume() {
    setGuiActive(true);
}

void IState::onEnter() {
    setGuiActive(true);
}

void IState::onExit() {
    setGuiActive(false);
}

void IState::setGuiActive(bool active) {
    if (engine::Node* gui = guiMain.get())
        gui->setActive(active);
}

// --- StateMachine ------------------------------------------------------------

void StateMachine::PushState(IState& state, bool suspendCurrState) {
    if (suspendCurrState) {
        // Has to run before push, while CurrentState() is still the old top.
        if (IState* top = CurrentState())
            top->onSuspend();
    }
    push(state);
}

void StateMachine::PopState() {
    // The bottom state is not popped; with one state left, the call just resumes it.
    if (stateStack_.size() >= 2) {
        engine::Ref<IState> top = stateStack_.back();
        // Removed before onExit runs, so CurrentState() already answers the state below.
        stateStack_.pop_back();
        if (IState* popped = top.get())
            popped->onExit();
    }
    if (IState* top = CurrentState())
        top->onResume();
}

// The flag is ignored: every state is suspended and then exited, top first, before the new one
// enters.
void StateMachine::SwitchState(IState& state, bool) {
    while (!stateStack_.empty()) {
        engine::Ref<IState> top = stateStack_.back();
        stateStack_.pop_back();
        if (IState* popped = top.get()) {
            popped->onSuspend();
            popped->onExit();
        }
    }
    push(state);
}

// Only the top is replaced; the state below is neither resumed nor exited.
void StateMachine::ReplaceState(IState& state) {
    if (!stateStack_.empty()) {
        engine::Ref<IState> top = stateStack_.back();
        stateStack_.pop_back();
        if (IState* popped = top.get()) {
            popped->onSuspend();
            popped->onExit();
        }
    }
    push(state);
}

void StateMachine::RefreshWithState(IState& state) {
    while (!stateStack_.empty()) {
        engine::Ref<IState> top = stateStack_.back();
        stateStack_.pop_back();
        // Unlike SwitchState, this exits the states without suspending them first.
        if (IState* popped = top.get())
            popped->onExit();
    }
    push(state);
}

IState* StateMachine::CurrentState() const {
    return stateStack_.empty() ? nullptr : stateStack_.back().get();
}

void StateMachine::push(IState& state) {
    // Stacked before onEnter, so the entering state already sees itself as current.
    stateStack_.emplace_back(&state);
    state.onEnter();
}

}  // namespace huebook
