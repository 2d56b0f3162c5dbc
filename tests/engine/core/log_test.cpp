/*
 * Checks the two switches that decide whether a log line reaches stderr: it is written when output
 * is enabled or verbose is on, while a Capture hears it in either case.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log_capture.h"

namespace {

struct TerminalCase {
    bool outputEnabled;
    bool verbose;
    bool written;
};

class LogTerminalTest : public ::testing::TestWithParam<TerminalCase> {
protected:
    // Both switches outlive the test, so they are put back for whatever runs next.
    void TearDown() override {
        engine::log::setOutputEnabled(true);
        engine::log::setVerbose(false);
    }
};

TEST_P(LogTerminalTest, VerboseKeepsTheTerminalOnAndListenersHearEveryLine) {
    const TerminalCase c = GetParam();
    engine::log::setOutputEnabled(c.outputEnabled);
    engine::log::setVerbose(c.verbose);
    engine::log::Capture capture;
    ::testing::internal::CaptureStderr();
    engine::log::warning("[LogTest] a line");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal, c.written ? "warning: [LogTest] a line\n" : "");
    EXPECT_TRUE(capture.contains("[LogTest] a line"));
    // Reports the stored setting, not whether lines are being written: with output off and verbose
    // on it is false although the line appears.
    EXPECT_EQ(engine::log::isOutputEnabled(), c.outputEnabled)
        << "verbose does not change the switch itself";
}

// All four combinations; only with both switches off does the terminal stay empty.
INSTANTIATE_TEST_SUITE_P(Switches, LogTerminalTest,
                         ::testing::Values(TerminalCase{true, false, true},
                                           TerminalCase{false, false, false},
                                           TerminalCase{false, true, true},
                                           TerminalCase{true, true, true}));

}  // namespace
