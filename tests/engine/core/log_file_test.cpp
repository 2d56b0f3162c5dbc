/*
 * Checks FileLog, which writes the lines of engine::log to huebook.log while it exists and moves
 * that file to huebook.1.log when a line would pass the size limit. The tests log through the
 * ordinary log functions, then read the files back with messagesIn(), which cuts off the
 * timestamps. Limits are given as multiples of kLineBytes, which works only while each message has
 * the same length.
 */
#include "engine/core/log_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace {
namespace fs = std::filesystem;
using engine::log::FileLog;

// A fresh folder per test, removed afterwards; the terminal switch put back.
class FileLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() /
                  ("huebook-log-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that was cut short may have left, since FileLog appends to an
        // existing file.
        fs::remove_all(folder_);
    }
    void TearDown() override {
        // The switch is shared by the whole process, so a test that turned it off would silence
        // the ones after it.
        engine::log::setOutputEnabled(true);
        fs::remove_all(folder_);
    }
    fs::path logs() const { return folder_ / "logs"; }
    fs::path current() const { return logs() / "huebook.log"; }
    fs::path previous() const { return logs() / "huebook.1.log"; }
    fs::path folder_;
};

std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every message the same length, so a limit can be given in lines.
std::string message(int index) {
    std::ostringstream text;
    // The leading zero keeps indexes 0 to 99 at two digits; 100 would make the message longer and
    // upset the byte limits.
    text << "[FileLogTest] line " << (index < 10 ? "0" : "") << index;
    return text.str();
}

// "2027-01-04T02:19:22.123Z " before each message, and the newline after it.
constexpr std::uintmax_t kTimestampWidth = 25;
// 25 bytes of timestamp, 21 of message and 1 for the newline make 47, so a limit of three lines is
// 141 bytes.
const std::uintmax_t kLineBytes = kTimestampWidth + message(0).size() + 1;

// The messages a file holds, without their timestamps.
std::vector<std::string> messagesIn(const fs::path& file) {
    std::vector<std::string> messages;
    // substr throws when the line is shorter than the timestamp, so a badly cut line fails the
    // test.
    for (const std::string& line : readLines(file))
        messages.push_back(line.substr(kTimestampWidth));
    return messages;
}

// Both ends are included: messages(3, 3) holds one message.
std::vector<std::string> messages(int first, int last) {
    std::vector<std::string> list;
    for (int i = first; i <= last; ++i)
        list.push_back(message(i));
    return list;
}

struct RotationCase {
    const char* name;
    int linesWritten;
    std::vector<std::string> current;
    std::vector<std::string> previous;  // empty: no previous file
};

TEST_F(FileLogTest, RotatesAtTheLimitAndKeepsOnlyTheCurrentFileAndTheOneBefore) {
    const RotationCase cases[] = {
        {"below the limit", 2, messages(0, 1), {}},
        {"exactly at the limit", 3, messages(0, 2), {}},
        {"one line past", 4, messages(3, 3), messages(0, 2)},
        {"two rotations", 7, messages(6, 6), messages(3, 5)},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        {
            // The block ends the FileLog's life before the files are read and before the next case
            // removes the folder.
            FileLog file(logs(), 3 * kLineBytes);
            ASSERT_TRUE(file.isOpen());
            for (int i = 0; i < c.linesWritten; ++i)
                engine::log::info(message(i));
        }
        EXPECT_EQ(messagesIn(current()), c.current);
        EXPECT_EQ(fs::exists(previous()), !c.previous.empty());
        if (!c.previous.empty()) {
            EXPECT_EQ(messagesIn(previous()), c.previous);
        }
        // Counts the entries in the folder, so a third, older file would be noticed.
        EXPECT_LE(std::distance(fs::directory_iterator(logs()), fs::directory_iterator()), 2);
        EXPECT_LE(fs::file_size(current()), 3 * kLineBytes);
    }
}

TEST_F(FileLogTest, ANewRunAppendsAndCountsTheLastRunsLinesTowardTheLimit) {
    {
        FileLog file(logs(), 3 * kLineBytes);
        engine::log::info(message(0));
        engine::log::info(message(1));
    }
    {
        // The file already holds two lines, 94 bytes. Message 2 brings it to the limit and message
        // 3 rotates it; if the old size were not counted, all four lines would not fit the limit
        // yet stay in one file.
        FileLog file(logs(), 3 * kLineBytes);
        engine::log::info(message(2));
        engine::log::info(message(3));
    }
    EXPECT_EQ(messagesIn(previous()), messages(0, 2));
    EXPECT_EQ(messagesIn(current()), messages(3, 3));
}

TEST_F(FileLogTest, GetsEveryLineWithItsLevelWhileTheTerminalIsSwitchedOff) {
    FileLog file(logs());
    engine::log::setOutputEnabled(false);
    ::testing::internal::CaptureStderr();
    engine::log::info("[FileLogTest] quiet info");
    engine::log::warning("[FileLogTest] quiet warning");
    engine::log::error("[FileLogTest] quiet error");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal, "");
    // Read while the FileLog is still open, so lines must reach the file without waiting for it to
    // close. Info lines carry no level prefix.
    EXPECT_EQ(messagesIn(current()),
              (std::vector<std::string>{"[FileLogTest] quiet info",
                                        "warning: [FileLogTest] quiet warning",
                                        "error: [FileLogTest] quiet error"}));
}

TEST_F(FileLogTest, LinesFromSeveralThreadsArriveWholeAndAllOfThem) {
    constexpr int kThreads = 4;
    constexpr int kLinesEach = 250;
    {
        FileLog file(logs());
        engine::log::setOutputEnabled(false);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([] {
                // The remainder keeps the index at two digits. All 1000 lines, about 47000 bytes,
                // have to fit under the default limit, because only the current file is read
                // below.
                for (int i = 0; i < kLinesEach; ++i)
                    engine::log::info(message(i % 100));
            });
        }
        // The threads must be done before the block ends and the FileLog goes away.
        for (std::thread& thread : threads)
            thread.join();
    }
    const std::vector<std::string> lines = messagesIn(current());
    // The count shows that no line was lost or split; the prefix check below shows that none
    // starts in the middle of another.
    ASSERT_EQ(lines.size(), std::size_t{kThreads * kLinesEach});
    for (const std::string& line : lines)
        ASSERT_EQ(line.substr(0, 19), "[FileLogTest] line ") << line;
}

TEST_F(FileLogTest, AFolderThatCannotBeMadeIsNamedOnceAndLoggingGoesOn) {
    fs::create_directories(folder_);
    // A plain file at this path makes creating the folder fail. The unnamed stream closes at the
    // end of the statement, before FileLog tries the path.
    std::ofstream(logs()) << "a file where the folder should be";
    ::testing::internal::CaptureStderr();
    FileLog file(logs());
    engine::log::info("[FileLogTest] still logged");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(file.isOpen());
    EXPECT_NE(terminal.find("[FileLog] Cannot open"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("[FileLogTest] still logged"), std::string::npos) << terminal;
}

}  // namespace
