/*
 * Runs coroutine routines on a stepped engine and checks when they resume. A component starts a
 * routine, which runs at once up to its first wait; later steps resume it at the point its awaited
 * condition asks for. The routines report through references to locals of the test, either
 * counters, flags or journals. The remaining tests cover the ways a routine ends: by handle, with
 * its owner, by an exception or by stopping itself.
 */
#include "engine/core/routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"

namespace {

using engine::Engine;
using engine::Routine;

// Adds nothing of its own; it serves as the component that routines are started on and tied to.
class Owner : public engine::Component {};

// The coroutine keeps the reference and not a copy, so the counter must live as long as the
// routine may be resumed. The loop has no exit, so this routine ends only by being stopped.
Routine countFrames(int& counter) {
    for (;;) {
        ++counter;
        co_await engine::waitFrame();
    }
}

Routine afterSeconds(double seconds, bool& done) {
    co_await engine::waitSeconds(seconds);
    done = true;
}

TEST(Routines, StartsAtOnceAndResumesOncePerFrame) {
    Engine engine({});
    auto& owner = engine.createNode("o").addComponent<Owner>();
    int counter = 0;
    owner.startRoutine(countFrames(counter));
    EXPECT_EQ(counter, 1) << "runs up to its first wait before start returns";
    engine.step(3);
    // One count from the start itself plus one for each of the three frames.
    EXPECT_EQ(counter, 4);
}

TEST(Routines, SecondsAreMeasuredOnTheFrameClock) {
    Engine engine({});
    auto& owner = engine.createNode("o").addComponent<Owner>();
    bool done = false;
    owner.startRoutine(afterSeconds(1.0, done));
    engine.step(9, 0.1);
    EXPECT_FALSE(done) << "0.9 s of frame time";
    // The tenth step has to complete the second, although adding 0.1 ten times as doubles gives
    // slightly less than 1.0.
    engine.step(1, 0.1);
    EXPECT_TRUE(done);

    // Zero seconds still waits for the next frame.
    bool zero = false;
    owner.startRoutine(afterSeconds(0.0, zero));
    EXPECT_FALSE(zero);
    engine.step();
    EXPECT_TRUE(zero);
}

TEST(Routines, StoppedByHandleItIsNeverResumedAgain) {
    Engine engine({});
    auto& owner = engine.createNode("o").addComponent<Owner>();
    int counter = 0;
    auto handle = owner.startRoutine(countFrames(counter));
    engine.step();
    EXPECT_TRUE(engine.routines().isRunning(handle));
    owner.stopRoutine(handle);
    EXPECT_FALSE(engine.routines().isRunning(handle));
    engine.step(3);
    // One count at the start and one from the single step before the stop; the three later steps
    // add none.
    EXPECT_EQ(counter, 2);
    owner.stopRoutine(handle);                   // stopping twice is harmless
    owner.stopRoutine(engine::RoutineHandle{});  // and so is an empty handle
}

TEST(Routines, OwnerDestroyedStopsItsRoutines) {
    Engine engine({});
    auto& owner = engine.createNode("o").addComponent<Owner>();
    int counter = 0;
    owner.startRoutine(countFrames(counter));
    owner.node().destroy();
    engine.step();  // the frame it dies in still runs the routine
    // Taken after the frame of the death, so the check below covers just the frames that follow
    // it.
    int atDeath = counter;
    engine.step(3);
    EXPECT_EQ(counter, atDeath);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

Routine waitFor(bool& flag, std::vector<std::string>& journal) {
    journal.push_back("waiting");
    // The condition reads the flag by reference each time it is tested, which lets the test
    // release the routine from outside.
    co_await engine::waitUntil([&] { return flag; });
    journal.push_back("released");
}

TEST(Routines, WaitUntilPassesAtOnceWhenTrueElseOnTheFrameItBecomesTrue) {
    Engine engine({});
    auto& owner = engine.createNode("o").addComponent<Owner>();
    std::vector<std::string> journal;
    bool flag = true;
    owner.startRoutine(waitFor(flag, journal));
    EXPECT_EQ(journal, (std::vector<std::string>{"waiting", "released"}));

    journal.clear();
    flag = false;
    owner.startRoutine(waitFor(flag, journal));
    engine.step(2);
    // Two frames with the flag down leave just "waiting" in the journal.
    EXPECT_EQ(journal.size(), 1u);
    flag = true;
    engine.step();
    EXPECT_EQ(journal.back(), "released");
}

// Notes the frame phase it resumes in: frame calls happen before end of frame.
class PhaseProbe : public engine::Component {
public:
    // Public so that the routine can add its own entries between those of the frame calls.
    std::vector<std::string> journal;

protected:
    void onFrame() override { journal.push_back("frame"); }
    void onLateFrame() override { journal.push_back("late"); }
};

Routine atEndOfFrame(PhaseProbe& probe) {
    for (int i = 0; i < 2; ++i) {
        co_await engine::waitEndOfFrame();
        probe.journal.push_back("end");
    }
}

TEST(Routines, EndOfFrameResumesAfterTheFrameOncePerFrame) {
    Engine engine({});
    auto& probe = engine.createNode("p").addComponent<PhaseProbe>();
    probe.startRoutine(atEndOfFrame(probe));
    engine.step(3);
    // The routine waits twice, so "end" closes the first two frames and is absent from the third.
    EXPECT_EQ(probe.journal, (std::vector<std::string>{"frame", "late", "end", "frame", "late",
                                                       "end", "frame", "late"}));
}

Routine inner(std::vector<std::string>& journal) {
    journal.push_back("inner start");
    co_await engine::waitFrame();
    journal.push_back("inner end");
}

Routine outer(std::vector<std::string>& journal) {
    journal.push_back("outer start");
    // The inner routine starts right here without waiting for a frame, and this one goes on in the
    // same frame in which the inner one ends.
    co_await inner(journal);
    journal.push_back("outer end");
}

TEST(Routines, AwaitingARoutineRunsItToItsEndFirst) {
    Engine engine({});
    auto& owner = engine.createNode("o").addComponent<Owner>();
    std::vector<std::string> journal;
    owner.startRoutine(outer(journal));
    EXPECT_EQ(journal, (std::vector<std::string>{"outer start", "inner start"}));
    engine.step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

Routine failing() {
    // The wait moves the exception into a later step, so it is the frame loop that has to catch it
    // and not startRoutine.
    co_await engine::waitFrame();
    throw std::runtime_error("lost the file");
}

TEST(Routines, FailingRoutineIsLoggedAndEnds) {
    Engine engine({});
    auto& owner = engine.createNode("o").addComponent<Owner>();
    engine::log::Capture log;
    owner.startRoutine(failing());
    engine.step();
    EXPECT_TRUE(log.contains("lost the file"));
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

// The handle comes in by reference because it doesn't exist yet when the coroutine is made:
// startRoutine returns it after the first wait is reached. Waiting before the first use guarantees
// that it has been filled in.
Routine stopsItself(Owner& owner, engine::RoutineHandle& self, int& counter) {
    for (;;) {
        co_await engine::waitFrame();
        ++counter;
        // A running coroutine can't be cut off in mid-call, so control comes back here and goes on
        // to the next wait, from which it isn't resumed. That is why the counter stops at 1.
        owner.stopRoutine(self);
    }
}

TEST(Routines, RoutineMayStopItselfWhileRunning) {
    Engine engine({});
    auto& owner = engine.createNode("o").addComponent<Owner>();
    engine::RoutineHandle self;
    int counter = 0;
    self = owner.startRoutine(stopsItself(owner, self, counter));
    engine.step(3);
    EXPECT_EQ(counter, 1);
}

}  // namespace
