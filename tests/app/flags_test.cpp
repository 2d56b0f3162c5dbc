/*
 * Pins down how the command line is read: the layout of the usage text, the exact refusal for a
 * bad argument list, and what counts as asking for help. The flag table drives only the usage
 * test; the accepted and refused argument lists are written out by hand, so a new flag needs a row
 * there too for its parsing to be covered.
 */
#include "app/flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using huebook::checkFlags;

// What the app reads, by the layer that reads it.
const char* const kEveryFlag[] = {
    "--help",    "--verbose",   "--data-dir", "--assets-dir",        "--device",
    "--offline", "--scene",     "--script",   "--quit-after-frames", "--picture",
    "--color",   "--autocolor", "--import",   "--test-store", "--export-timelapse",
    "--account-server"};

TEST(Flags, UsageListsEveryFlagOnALineOfItsOwn) {
    const std::string usage = huebook::usageText();
    std::vector<std::string> lines;
    // Only text ended by a newline is collected: "a\nb" would give just "a", so a last line left
    // unended fails the count below.
    for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(usage.substr(start, end - start));
    // Stops the test here on a mismatch, since lines[0] is read next; the count also catches a
    // usage line whose flag the table lacks.
    ASSERT_EQ(lines.size(), 1 + std::size(kEveryFlag)) << usage;
    EXPECT_EQ(lines[0], "usage: huebook [flags]");
    for (const char* flag : kEveryFlag) {
        int found = 0;
        // The trailing space makes the whole name match, so a longer flag starting with the same
        // letters is not counted.
        for (const std::string& line : lines)
            found += line.starts_with(std::string("  ") + flag + " ") ? 1 : 0;
        EXPECT_EQ(found, 1) << flag << " in\n" << usage;
    }
}

struct CheckCase {
    std::vector<const char*> args;
    std::string why;  // empty: accepted
};

TEST(Flags, CheckAcceptsWhatTheAppReadsAndNamesWhatItDoesNot) {
    // A value may start with one dash, as in "--autocolor -1", but a following "--" flag is not
    // taken as one: "--device --offline" is refused.
    const CheckCase cases[] = {
        {{"huebook"}, ""},
        {{"huebook", "--data-dir", "/tmp/x", "--offline", "--verbose"}, ""},
        {{"huebook", "--device=notch", "--scene", "picture", "--color", "10"}, ""},
        {{"huebook", "--script", "-", "--quit-after-frames", "3", "--autocolor", "-1"}, ""},
        {{"huebook", "--picture", "geranium_ganson", "--assets-dir", "a", "-h"}, ""},
        {{"huebook", "--fullscreen"}, "unknown flag --fullscreen"},
        {{"huebook", "--fullscreen=yes"}, "unknown flag --fullscreen"},
        {{"huebook", "-v"}, "unexpected argument \"-v\""},
        {{"huebook", "picture"}, "unexpected argument \"picture\""},
        {{"huebook", "--data-dir"}, "--data-dir needs a value (--data-dir PATH)"},
        {{"huebook", "--data-dir="}, "--data-dir needs a value (--data-dir PATH)"},
        {{"huebook", "--device", "--offline"}, "--device needs a value (--device NAME)"},
        {{"huebook", "--offline=yes"}, "--offline takes no value"},
        {{"huebook", "--export-timelapse", "cat", "cat.mp4", "--data-dir", "d"}, ""},
        {{"huebook", "--export-timelapse", "cat"},
         "--export-timelapse needs its values (--export-timelapse NAME OUT)"},
        {{"huebook", "--export-timelapse", "cat", "--data-dir", "d"},
         "--export-timelapse needs its values (--export-timelapse NAME OUT)"},
    };
    for (const CheckCase& c : cases) {
        std::string joined;
        for (const char* arg : c.args)
            joined += std::string(arg) + " ";
        EXPECT_EQ(checkFlags(c.args), c.why) << joined;
    }
}

TEST(Flags, HelpIsAskedByEitherSpellingAnywhereButNotByTheProgramName) {
    const char* longForm[] = {"huebook", "--offline", "--help"};
    const char* shortForm[] = {"huebook", "-h"};
    // The first entry stands for the program name, so "--help" there asks for nothing.
    const char* neither[] = {"--help", "--offline"};
    EXPECT_TRUE(huebook::wantsHelp(longForm));
    EXPECT_TRUE(huebook::wantsHelp(shortForm));
    EXPECT_FALSE(huebook::wantsHelp(neither));
}

}  // namespace
