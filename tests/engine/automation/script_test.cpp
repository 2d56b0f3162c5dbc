/*
 * Feeds script text to parseScript() and checks the Script it returns, which carries a list of
 * commands and a list of errors. A command keeps its line number, its source text and a variant
 * with the parsed action; std::get on that variant throws if another kind of command was read.
 * Broken lines come from a table, each placed after a good line, and must give one error without
 * losing the good command. Parsing goes on past a bad line, so both lists can be filled by the
 * same text.
 */
#include "engine/automation/script.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace engine::automation;

TEST(Script, EveryCommandReadsWithItsArguments) {
    const Script script = parseScript(
        "# a comment line, then a blank one\n"
        "\n"
        "tap 10 20.5\n"
        "tap @\"Main Menu/Play\"   # the play button\n"
        "drag @Screen/A 300 400 5\n"
        "pinch 540 960 2\n"
        "wheel @Screen/Map -3\n"
        "key back\n"
        "wait-frames 3\n"
        "wait-seconds 0.5\n"
        "expect-text @Screen/Label  Tapped 2 times \n"
        "expect-text @Screen/Label \"  padded  \"\n"
        "expect-visible @Screen/Label\n"
        "dump-ui\n"
        "log \"my logs/run.txt\"\n"
        "screenshot shots/end.png\n"
        "quit\n");
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // the empty error list of a valid script.
    ASSERT_TRUE(script.isValid()) << script.errors.front().message();
    // The text has 17 lines; the comment and the blank line give no command, which leaves 15. It
    // has to be an ASSERT, since the indexes below run up to 14.
    ASSERT_EQ(script.commands.size(), 15u);

    const auto& tap = std::get<TapCommand>(script.commands[0].action);
    EXPECT_EQ(script.commands[0].line, 3);
    // A target is either a point or an element path; an empty path means the coordinates were
    // given.
    EXPECT_TRUE(tap.at.elementPath.empty());
    EXPECT_FLOAT_EQ(tap.at.y, 20.5f);
    EXPECT_EQ(std::get<TapCommand>(script.commands[1].action).at.elementPath, "Main Menu/Play");
    // The source keeps the quotes and the @ sign but drops the trailing comment and the spaces
    // before it.
    EXPECT_EQ(script.commands[1].source, "tap @\"Main Menu/Play\"");
    const auto& drag = std::get<DragCommand>(script.commands[2].action);
    EXPECT_EQ(drag.from.elementPath, "Screen/A");
    EXPECT_FLOAT_EQ(drag.to.x, 300.0f);
    EXPECT_EQ(drag.frames, 5);
    const auto& pinch = std::get<PinchCommand>(script.commands[3].action);
    EXPECT_FLOAT_EQ(pinch.factor, 2.0f);
    // The script line gives no frame count for the pinch, so the default is filled in.
    EXPECT_EQ(pinch.frames, kDefaultGestureFrames);
    EXPECT_FLOAT_EQ(std::get<WheelCommand>(script.commands[4].action).notches, -3.0f);
    EXPECT_EQ(std::get<KeyCommand>(script.commands[5].action).key, engine::Key::Back);
    EXPECT_EQ(std::get<WaitFramesCommand>(script.commands[6].action).frames, 3);
    EXPECT_DOUBLE_EQ(std::get<WaitSecondsCommand>(script.commands[7].action).seconds, 0.5);
    // Unquoted text loses the spaces around it, while the quoted text of the next command keeps
    // its own.
    EXPECT_EQ(std::get<ExpectTextCommand>(script.commands[8].action).text, "Tapped 2 times");
    EXPECT_EQ(std::get<ExpectTextCommand>(script.commands[9].action).text, "  padded  ");
    EXPECT_EQ(std::get<ExpectVisibleCommand>(script.commands[10].action).path, "Screen/Label");
    // The file argument of dump-ui may be left out, which reads as an empty name.
    EXPECT_TRUE(std::get<DumpUiCommand>(script.commands[11].action).file.empty());
    EXPECT_EQ(std::get<LogCommand>(script.commands[12].action).file, "my logs/run.txt");
    EXPECT_EQ(std::get<ScreenshotCommand>(script.commands[13].action).file, "shots/end.png");
    EXPECT_TRUE(std::holds_alternative<QuitCommand>(script.commands[14].action));
}

TEST(Script, TypedTextIsTheRestOfTheLineOrOneQuotedTokenAndBackspaceIsAKey) {
    const Script script = parseScript("type red flower\ntype \" sun \"\nkey backspace\n");
    ASSERT_TRUE(script.isValid()) << script.errors.front().message();
    ASSERT_EQ(script.commands.size(), 3u);
    EXPECT_EQ(std::get<TypeCommand>(script.commands[0].action).text, "red flower");
    EXPECT_EQ(std::get<TypeCommand>(script.commands[1].action).text, " sun ");
    EXPECT_EQ(std::get<KeyCommand>(script.commands[2].action).key, engine::Key::Backspace);
    // A type command needs some text; the bare word is an error, not an empty string to type.
    EXPECT_FALSE(parseScript("type\n").isValid());
}

struct BrokenLine {
    const char* text;
    const char* reason;  // a fragment of the message
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenLine. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenLine& broken, std::ostream* out) {
    *out << broken.text;
}

class ScriptBrokenLine : public ::testing::TestWithParam<BrokenLine> {};

TEST_P(ScriptBrokenLine, IsReportedWithItsLineNumberAndWhy) {
    // The bad line comes third, after a good line and a comment.
    const Script script = parseScript(std::string("wait-frames 1\n# note\n") + GetParam().text);
    ASSERT_EQ(script.errors.size(), 1u);
    const ScriptError& error = script.errors.front();
    EXPECT_EQ(error.line, 3);
    EXPECT_NE(error.reason.find(GetParam().reason), std::string::npos) << error.reason;
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix check.
    EXPECT_EQ(error.message().rfind("line 3: ", 0), 0u) << error.message();
    // The good first line still gives its command, and the broken one adds none.
    EXPECT_EQ(script.commands.size(), 1u);
}

// Each reason is matched as a fragment, so the wording around it may change. Some inputs are
// readable but out of range: "nan" is refused as a number, and a drag needs at least one frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptBrokenLine,
    ::testing::Values(BrokenLine{"tapp 1 2", "unknown command \"tapp\""},
                      BrokenLine{"tap 10", "too few arguments"},
                      BrokenLine{"tap ten 20", "X must be a number"},
                      BrokenLine{"tap 1 2 3", "unexpected \"3\""},
                      BrokenLine{"drag 0 0 10 10 0", "FRAMES must be a whole number of at least 1"},
                      BrokenLine{"pinch 5 5 -2", "FACTOR must be above 0"},
                      BrokenLine{"wheel 5 5 nan", "NOTCHES must be a number"},
                      BrokenLine{"wait-frames -1", "N must be a whole number"},
                      BrokenLine{"wait-seconds -1", "S must not be negative"},
                      BrokenLine{"expect-text Label hi", "expected an element path"},
                      BrokenLine{"expect-text @Screen//Label hi", "empty name"},
                      BrokenLine{"expect-text @Screen/Label", "too few arguments"},
                      BrokenLine{"key menu", "unknown key \"menu\""},
                      BrokenLine{"screenshot out.jpg", "must end in .png"},
                      BrokenLine{"tap @\"Main Menu", "quote is not closed"},
                      BrokenLine{"quit now", "unexpected \"now\""}));

TEST(Script, EveryBrokenLineIsReportedNotJustTheFirst) {
    const Script script = parseScript("tap 1\nquit\nwait-frames z\n");
    ASSERT_EQ(script.errors.size(), 2u);
    EXPECT_EQ(script.errors[0].line, 1);
    EXPECT_EQ(script.errors[1].line, 3);
    EXPECT_FALSE(script.isValid());
}

TEST(Script, AMissingFileGivesTheReason) {
    std::string whyNot;
    EXPECT_FALSE(readScriptText("/no/such/script.txt", whyNot));
    EXPECT_NE(whyNot.find("/no/such/script.txt"), std::string::npos);
}

}  // namespace
