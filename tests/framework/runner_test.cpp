/*
 * Exercises the static Runner, which takes actions from callers and runs them as the engine steps
 * through its frames. One-off actions go through a queue that other threads may fill, while
 * scheduled ones stay until they are removed. It also forwards pause, resume and quit notices and
 * hosts routines on a node that outlives scene reloads. The tests share one fixture, where actions
 * write words into a journal and the order of those words is what gets compared.
 */
#include "framework/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"

namespace {

using GameCore::Action;
using GameCore::Runner;

// A running engine with the runner started, as at application start.
class RunnerTest : public ::testing::Test {
protected:
    // The runner is started in the body because the engine must already exist by then.
    RunnerTest() : engine_({}) { Runner::InitRunner(); }
    // Declared before engine_ and so destroyed after it: an action that the engine still holds
    // while it goes down can write here without touching a dead vector.
    std::vector<std::string> journal_;
    engine::Engine engine_;
};

TEST_F(RunnerTest, ActionsQueuedFromAnotherThreadRunOnTheMainThreadInOrderWithinOneFrame) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        Runner::CallOnMainThread(Action([&] {
            journal_.push_back("first");
            ranOn.push_back(std::this_thread::get_id());
        }));
        Runner::CallOnMainThread(Action([&] {
            journal_.push_back("second");
            ranOn.push_back(std::this_thread::get_id());
        }));
    });
    // Joining first ensures that both actions are queued before the step, and that the worker is
    // done before this thread reads the journal.
    worker.join();
    EXPECT_TRUE(journal_.empty()) << "nothing runs before the frame ends";
    engine_.step();
    EXPECT_EQ(journal_, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>{mainThread, mainThread}));
    engine_.step();
    EXPECT_EQ(journal_.size(), 2u) << "each action runs once";
}

TEST_F(RunnerTest, FailingActionDoesNotStopThePumpOrTheActionsAfterIt) {
    engine::log::Capture log;
    Runner::CallOnMainThread(Action([] { throw std::runtime_error("broken save"); }));
    Runner::CallOnMainThread(Action([&] { journal_.push_back("after"); }));
    engine_.step();
    EXPECT_TRUE(log.contains("broken save"));
    EXPECT_EQ(journal_, (std::vector<std::string>{"after"}));
    // Queued after the failure, to show that the pump works in later frames too and not only for
    // the rest of the pass that threw.
    Runner::CallOnMainThread(Action([&] { journal_.push_back("next frame"); }));
    engine_.step();
    EXPECT_EQ(journal_.back(), "next frame");
}

TEST_F(RunnerTest, ActionQueuedByAnActionRunsInTheSamePass) {
    Runner::CallOnMainThread(Action([&] {
        journal_.push_back("outer");
        Runner::CallOnMainThread(Action([&] { journal_.push_back("inner"); }));
    }));
    engine_.step();
    EXPECT_EQ(journal_, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(RunnerTest, MissingActionIsLoggedAndIgnored) {
    engine::log::Capture log;
    Runner::CallOnMainThread(Action());
    engine_.step();
    EXPECT_TRUE(log.contains("Function can not be null"));
}

TEST_F(RunnerTest, ScheduledActionsRunEveryFrameUntilUnscheduled) {
    Action update([&] { journal_.push_back("update"); });
    Action late([&] { journal_.push_back("late"); });
    Runner::ScheduleUpdate(update);
    Runner::ScheduleLateUpdate(late);
    // Two frames with two actions give four entries, and update comes before late within a frame.
    // After unscheduling, the size has to stay 4.
    engine_.step(2);
    EXPECT_EQ(journal_, (std::vector<std::string>{"update", "late", "update", "late"}));
    Runner::UnscheduleUpdate(update);
    Runner::UnscheduleLateUpdate(late);
    engine_.step();
    EXPECT_EQ(journal_.size(), 4u);
}

TEST_F(RunnerTest, ActionAddedDuringTheUpdateStepRunsInTheSameFrame) {
    Action added([&] { journal_.push_back("added"); });
    Action adder([&] {
        journal_.push_back("adder");
        // Removing before adding keeps a single copy scheduled however many frames adder runs. In
        // the first frame there is nothing to remove yet, and that has to be harmless.
        Runner::UnscheduleUpdate(added);
        Runner::ScheduleUpdate(added);
    });
    Runner::ScheduleUpdate(adder);
    engine_.step();
    EXPECT_EQ(journal_, (std::vector<std::string>{"adder", "added"}));
}

TEST_F(RunnerTest, ActionMayUnscheduleItselfWhileItRuns) {
    // Declared empty first so that the lambda can capture it by reference. By the time it runs,
    // self holds the scheduled action, which is what UnscheduleUpdate needs in order to find it.
    Action self;
    self = Action([&] {
        journal_.push_back("once");
        Runner::UnscheduleUpdate(self);
    });
    Runner::ScheduleUpdate(self);
    engine_.step(3);
    EXPECT_EQ(journal_, (std::vector<std::string>{"once"}));
}

TEST_F(RunnerTest, FocusLossThenPauseRaisesPauseTwiceAndReturnRaisesResumeTwice) {
    Action onPause([&] { journal_.push_back("pause"); });
    Action onResume([&] { journal_.push_back("resume"); });
    Action onQuit([&] { journal_.push_back("quit"); });
    Runner::OnAppPause.add(onPause);
    Runner::OnAppResume.add(onResume);
    Runner::OnAppQuit.add(onQuit);
    // Losing focus and pausing are separate notices, and both raise pause. The two returns raise
    // resume in the same way, and shutdown adds the final quit.
    engine_.notifyFocus(false);
    engine_.notifyPause(true);
    engine_.notifyPause(false);
    engine_.notifyFocus(true);
    engine_.shutdown();
    EXPECT_EQ(journal_, (std::vector<std::string>{"pause", "pause", "resume", "resume", "quit"}));
}

// Endless by design: the wait hands control back once per pass, so the routine ends only when it
// is stopped. The journal is held by reference and must outlive the routine.
engine::Routine tick(std::vector<std::string>& journal) {
    for (;;) {
        journal.push_back("tick");
        co_await engine::waitFrame();
    }
}

TEST_F(RunnerTest, HostSurvivesSceneReloadsAndRunsRoutinesUntilStopped) {
    engine_.registerScene("Main", [](engine::Node& root) { root.createChild("menu"); });
    auto handle = Runner::StartRoutine(tick(journal_));
    engine_.loadScene("Main");
    engine_.step();
    ASSERT_NE(Runner::routineHost(), nullptr);
    EXPECT_TRUE(Runner::routineHost()->node().isKeptAcrossReloads());
    EXPECT_EQ(Runner::routineHost()->node().name(), "_Runner");
    // The routine writes before its first wait, so its ticks run one ahead of the frames it has
    // waited for: one wait, two ticks.
    EXPECT_EQ(journal_.size(), 2u);
    Runner::StopRoutine(handle);
    // An empty handle refers to no routine, and stopping it must be accepted quietly.
    Runner::StopRoutine(engine::RoutineHandle{});
    engine_.step();
    EXPECT_EQ(journal_.size(), 2u);
}

}  // namespace
