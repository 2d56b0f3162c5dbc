/*
 * Runs the journal viewer as a separate process on a journal written by EventJournal itself, and
 * checks its printed lines and exit status. The fixture writes twelve numbered events, one user
 * property and one broken line into a fresh folder, with a size limit that spreads them over two
 * files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "gameops/analytics/event_journal.h"

namespace {
namespace fs = std::filesystem;
using huebook::EventJournal;

// Runs the tool and returns what it printed and its exit status.
std::pair<std::string, int> run(const std::string& arguments) {
    // The shell splits the arguments at spaces, so a folder path must not contain any. Error
    // output is dropped, so the tests see standard output alone.
    std::string command = std::string(JOURNAL_VIEWER) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    // Reads until the tool closes its output; fread then returns 0 and ends the loop.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    int status = ::pclose(pipe);
    // pclose returns a wait status, from which the exit code has to be extracted.
    return {out, WEXITSTATUS(status)};
}

class JournalViewerTest : public ::testing::Test {
protected:
    JournalViewerTest()
        : folder_(fs::temp_directory_path() / ("huebook-journal-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        // Small enough that the older entries are moved to the previous file.
        EventJournal journal(folder_, 600);
        for (int i = 0; i < 12; ++i) {
            // Every third event, i = 0, 3, 6 and 9, is a Picture_First_Started; the others are
            // Find_Color_Used.
            journal.write({{"service", "firebase"},
                           {"type", "event"},
                           {"name", i % 3 == 0 ? "Picture_First_Started" : "Find_Color_Used"},
                           {"params", {{"Picture_ID", "pic" + std::to_string(i)}, {"n", i}}}});
        }
        journal.write({{"service", "firebase"},
                       {"type", "user_property"},
                       {"name", "Version"},
                       {"value", "0.1.0"}});
        // This line is not valid JSON and comes after every real entry, so each test that reads
        // the journal also covers skipping it.
        std::ofstream(EventJournal::fileIn(folder_), std::ios::app) << "{broken\n";
    }
    ~JournalViewerTest() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(JournalViewerTest, PrintsTheLastEntriesAcrossBothFilesOldestFirst) {
    // If nothing had moved to the previous file, the test would not cover reading across both.
    ASSERT_TRUE(fs::exists(EventJournal::previousFileIn(folder_)));
    auto [out, status] = run(folder_.string() + " --last 3");
    EXPECT_EQ(status, 0);
    std::istringstream lines(out);
    std::string first, second, third, more;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_FALSE(std::getline(lines, more));
    // The last three entries are events 10 and 11 and the user property; the broken line is
    // neither printed nor counted among the three.
    EXPECT_NE(first.find("firebase event Find_Color_Used Picture_ID=pic10 n=10"), std::string::npos)
        << first;
    EXPECT_NE(second.find("Picture_ID=pic11"), std::string::npos) << second;
    EXPECT_NE(third.find("firebase user_property Version = 0.1.0"), std::string::npos) << third;
}

TEST_F(JournalViewerTest, FiltersByNameAndPrintsStoredLinesWithJson) {
    auto [out, status] = run(folder_.string() + " --last 100 --name Picture_First_Started --json");
    EXPECT_EQ(status, 0);
    std::istringstream lines(out);
    std::string line;
    int count = 0;
    std::string pictures;
    while (std::getline(lines, line)) {
        const auto entry = nlohmann::json::parse(line);
        EXPECT_EQ(entry["name"], "Picture_First_Started");
        pictures += entry["params"]["Picture_ID"].get<std::string>() + " ";
        ++count;
    }
    // Four events carry this name, but asking for two keeps the test independent of how many older
    // entries the size limit leaves.
    EXPECT_GE(count, 2) << "both files are read";
    EXPECT_NE(pictures.find("pic9"), std::string::npos);
}

TEST_F(JournalViewerTest, AFolderWithoutAJournalOrAWrongCommandLineFails) {
    // Status 1 means there is no journal to read, 2 a command line that cannot be understood: a
    // count that is no number, an unknown option, or no folder.
    EXPECT_EQ(run((folder_ / "nothing").string()).second, 1);
    EXPECT_EQ(run(folder_.string() + " --last many").second, 2);
    EXPECT_EQ(run(folder_.string() + " --colour").second, 2);
    EXPECT_EQ(run("").second, 2);
}

}  // namespace
