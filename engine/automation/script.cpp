/*
 * Turns script text into typed commands and a list of per-line errors. parseScript cuts the text
 * at newlines, tokenize splits a line, and parseAction picks the command by token 0 and reads the
 * rest through an Arguments cursor. The helpers report failure by throwing LineError, which
 * parseScript catches inside its loop, so a bad line does not stop later ones from being checked.
 * readScriptText is a separate step before this: it fetches the text from a file or standard
 * input.
 */
#include "engine/automation/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <sstream>

#include "engine/core/files.h"
#include "engine/core/text.h"

namespace engine::automation {
namespace {

// text holds the content after quotes and escapes are resolved, while start points into the raw
// line, at the "@" or opening quote if there is one. restOfLine and parseScript need that offset
// to slice the line as written.
struct Token {
    std::string text;
    std::size_t start = 0;  // offset in the line
    bool quoted = false;
};

// A parse failure on one line; caught per line, never leaves this file.
struct LineError {
    std::string reason;
};

// Lines are cut at '\n', so counting '\r' as a blank lets files with CRLF endings parse the same.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into tokens and drops its comment; sets `end` to where the
// command's text ends (before the comment and trailing blanks).
std::vector<Token> tokenize(std::string_view line, std::size_t& end) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    end = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        // Outside quotes a '#' ends the line even directly after a token: "tap 1 2#x" gives the
        // tokens tap, 1 and 2.
        if (line[i] == '#')
            break;
        Token token{.start = i};
        // "@" may lead a quoted path: @"Main Menu/Play".
        if (line[i] == '@' && i + 1 < line.size() && line[i + 1] == '"') {
            // The "@" goes into text and the scan moves to the quote, so parsePath sees the same
            // form whether or not the path was quoted.
            token.text = "@";
            ++i;
        }
        if (line[i] == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                    c = line[i++];
                token.text += c;
            }
            if (!closed)
                throw LineError{"a quote is not closed"};
            // Refuses "a"b instead of silently making two tokens of it; a comment may still follow
            // the closing quote directly.
            if (i < line.size() && !isBlank(line[i]) && line[i] != '#')
                throw LineError{"a quoted token must end at a blank"};
        } else {
            // A quote inside a bare token is an ordinary character, so ab"c stays one token.
            while (i < line.size() && !isBlank(line[i]) && line[i] != '#')
                token.text += line[i++];
        }
        // Overwritten after every token, so the last one decides; a line without tokens leaves it
        // at 0.
        end = i;
        tokens.push_back(std::move(token));
    }
    return tokens;
}

float parseNumber(const Token& token, std::string_view what) {
    float value = 0.0f;
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // from_chars stops at the first character it can't use, so the ptr check refuses "12px". It
    // does accept "inf" and "nan", which isfinite then refuses.
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        throw LineError{str(what, " must be a number, not \"", token.text, "\"")};
    return value;
}

int parseCount(const Token& token, std::string_view what, int minimum) {
    int value = 0;
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // "3.5" fails because parsing stops at the dot, and a value too large for int fails through
    // ec.
    if (ec != std::errc() || ptr != last || value < minimum)
        throw LineError{str(what, " must be a whole number of at least ", minimum, ", not \"",
                            token.text, "\"")};
    return value;
}

std::string parsePath(const Token& token) {
    // Refusing a lone "@" guarantees a non-empty path, which front() and back() below rely on.
    if (token.text.size() < 2 || token.text[0] != '@')
        throw LineError{
            str("expected an element path such as @Canvas/Button, not \"", token.text, "\"")};
    std::string path = token.text.substr(1);
    // Refuses "@/A", "@A/" and "@A//B".
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
        throw LineError{str("the path \"", path, "\" has an empty name in it")};
    return path;
}

// Reads the tokens as the command's arguments, each step taking what it needs.
class Arguments {
public:
    // Keeps a reference to the tokens and a view of the usage text, so both must outlive this
    // object.
    Arguments(const std::vector<Token>& tokens, std::string_view usage)
        : tokens_(tokens), usage_(usage) {}

    bool hasMore() const { return next_ < tokens_.size(); }
    const Token& take() {
        if (!hasMore())
            throw LineError{str("too few arguments; usage: ", usage_)};
        return tokens_[next_++];
    }
    // Takes one token for a path and two for coordinates, which lets a command mix both forms.
    ScriptPoint point() {
        const Token& first = take();
        if (!first.text.empty() && first.text[0] == '@')
            return {.elementPath = parsePath(first)};
        float x = parseNumber(first, "X");
        float y = parseNumber(take(), "Y");
        return {.x = x, .y = y};
    }
    float number(std::string_view what) { return parseNumber(take(), what); }
    int optionalFrames() {
        return hasMore() ? parseCount(take(), "FRAMES", 1) : kDefaultGestureFrames;
    }
    std::filesystem::path optionalFile() {
        return hasMore() ? std::filesystem::path(take().text) : std::filesystem::path();
    }
    // Call after the last argument is read; without it, surplus tokens would be ignored.
    void finish() const {
        if (hasMore())
            throw LineError{str("unexpected \"", tokens_[next_].text, "\"; usage: ", usage_)};
    }
    // Index of the first token not yet taken; expect-text hands it to restOfLine.
    std::size_t position() const { return next_; }

private:
    const std::vector<Token>& tokens_;
    std::string_view usage_;
    std::size_t next_ = 1;  // the command itself is token 0
};

struct KeyName {
    std::string_view name;
    Key key;
};
constexpr KeyName kKeys[] = {
    {"back", Key::Back}, {"enter", Key::Enter}, {"space", Key::Space},
    {"tab", Key::Tab},   {"left", Key::Left},   {"right", Key::Right},
    {"up", Key::Up},     {"down", Key::Down},   {"backspace", Key::Backspace},
};

// TEXT of expect-text: the rest of the line as written, or one quoted token.
std::string restOfLine(std::string_view line, const std::vector<Token>& tokens, std::size_t from,
                       std::size_t end) {
    // Unquoted TEXT is sliced from the raw line, so inner blanks, quotes and backslashes survive:
    // for expect-text @A/B Hi  "x" # c the result is Hi  "x". Quoting is the way to expect an
    // empty text or one containing '#'.
    if (from >= tokens.size())
        throw LineError{"too few arguments; usage: expect-text @PATH TEXT"};
    if (tokens[from].quoted) {
        if (from + 1 != tokens.size())
            throw LineError{"a quoted TEXT must be all that follows the path"};
        return tokens[from].text;
    }
    return std::string(line.substr(tokens[from].start, end - tokens[from].start));
}

// Needs at least one token. Each branch reads its arguments in the order they are written, and a
// failure leaves by LineError, so a returned action is complete.
ScriptAction parseAction(std::string_view line, const std::vector<Token>& tokens, std::size_t end) {
    const std::string& name = tokens[0].text;
    auto expect = [&](std::string_view usage) { return Arguments(tokens, usage); };
    if (name == "tap") {
        Arguments args = expect("tap X Y | tap @PATH");
        TapCommand tap{args.point()};
        args.finish();
        return tap;
    }
    if (name == "drag") {
        Arguments args = expect("drag X1 Y1 X2 Y2 [FRAMES] (or @PATH for either point)");
        // Braced initializers run left to right, so from takes its tokens before to. "drag 10 20
        // @A/B 30" gives from (10, 20), to the element A/B, and 30 frames.
        DragCommand drag{.from = args.point(), .to = args.point()};
        drag.frames = args.optionalFrames();
        args.finish();
        return drag;
    }
    if (name == "pinch") {
        Arguments args = expect("pinch X Y FACTOR [FRAMES] | pinch @PATH FACTOR [FRAMES]");
        PinchCommand pinch{.around = args.point(), .factor = args.number("FACTOR")};
        // NaN can't reach this comparison, since parseNumber has already refused it.
        if (pinch.factor <= 0.0f)
            throw LineError{"FACTOR must be above 0"};
        pinch.frames = args.optionalFrames();
        args.finish();
        return pinch;
    }
    if (name == "wheel") {
        Arguments args = expect("wheel X Y NOTCHES | wheel @PATH NOTCHES");
        WheelCommand wheel{.at = args.point(), .notches = args.number("NOTCHES")};
        args.finish();
        return wheel;
    }
    if (name == "key") {
        Arguments args = expect("key back|enter|space|tab|left|right|up|down");
        // The reference stays valid because the token vector is not changed during parsing.
        const Token& key = args.take();
        args.finish();
        for (const KeyName& known : kKeys) {
            if (known.name == key.text)
                return KeyCommand{known.key};
        }
        throw LineError{
            str("unknown key \"", key.text, "\"; keys: back enter space tab left right up down")};
    }
    if (name == "wait-frames") {
        Arguments args = expect("wait-frames N");
        // The minimum is 0 here, so "wait-frames 0" is accepted, unlike a gesture's FRAMES, which
        // starts at 1.
        WaitFramesCommand wait{parseCount(args.take(), "N", 0)};
        args.finish();
        return wait;
    }
    if (name == "wait-seconds") {
        Arguments args = expect("wait-seconds S");
        // S is parsed as a float and then widened to double, so it carries float precision.
        WaitSecondsCommand wait{args.number("S")};
        if (wait.seconds < 0.0)
            throw LineError{"S must not be negative"};
        args.finish();
        return wait;
    }
    if (name == "expect-text") {
        Arguments args = expect("expect-text @PATH TEXT");
        ExpectTextCommand check{.path = parsePath(args.take())};
        // No finish() here: restOfLine uses up everything after the path and does its own check
        // for surplus tokens.
        check.text = restOfLine(line, tokens, args.position(), end);
        return check;
    }
    if (name == "expect-visible") {
        Arguments args = expect("expect-visible @PATH");
        ExpectVisibleCommand check{parsePath(args.take())};
        args.finish();
        return check;
    }
    if (name == "dump-ui") {
        Arguments args = expect("dump-ui [FILE]");
        DumpUiCommand dump{args.optionalFile()};
        args.finish();
        return dump;
    }
    if (name == "log") {
        Arguments args = expect("log [FILE]");
        LogCommand log{args.optionalFile()};
        args.finish();
        return log;
    }
    if (name == "screenshot") {
        Arguments args = expect("screenshot FILE.png");
        ScreenshotCommand shot{std::filesystem::path(args.take().text)};
        args.finish();
        // The comparison is case-sensitive, and a file named just ".png" has no extension, so it
        // is refused too.
        if (shot.file.extension() != ".png")
            throw LineError{
                str("the screenshot file must end in .png, not \"", shot.file.string(), "\"")};
        return shot;
    }
    if (name == "quit") {
        expect("quit").finish();
        return QuitCommand{};
    }
    throw LineError{str("unknown command \"", name,
                        "\"; commands: tap drag pinch wheel key wait-frames wait-seconds "
                        "expect-text expect-visible dump-ui log screenshot quit")};
}

}  // namespace

std::string ScriptError::message() const {
    if (source.empty())
        return str("line ", line, ": ", reason);
    return str("line ", line, ": ", source, ": ", reason);
}

Script parseScript(std::string_view text) {
    Script script;
    int number = 0;
    std::size_t begin = 0;
    // The last line may lack a newline: newline then becomes text.size() and begin moves one past
    // it, which ends the loop. Text ending in '\n' gets one more pass over an empty line, which
    // adds nothing.
    while (begin <= text.size()) {
        std::size_t newline = text.find('\n', begin);
        if (newline == std::string_view::npos)
            newline = text.size();
        std::string_view line = text.substr(begin, newline - begin);
        begin = newline + 1;
        // Counted before any skip, so blank and comment lines keep the numbers matching an
        // editor's.
        ++number;
        std::size_t end = 0;
        // Declared outside the try so the handler can tell whether tokenize got through the line.
        std::string source;
        try {
            std::vector<Token> tokens = tokenize(line, end);
            if (tokens.empty())
                continue;
            // For "  tap 1 2  # go" start is 2 and end is 9, giving "tap 1 2".
            source = std::string(line.substr(tokens[0].start, end - tokens[0].start));
            script.commands.push_back(
                {.line = number, .source = source, .action = parseAction(line, tokens, end)});
        } catch (const LineError& error) {
            // Still empty means tokenize itself threw, so there are no offsets to slice by; the
            // whole trimmed line is shown, including any comment.
            if (source.empty()) {
                std::size_t first = line.find_first_not_of(" \t\r");
                std::size_t last = line.find_last_not_of(" \t\r");
                if (first != std::string_view::npos)
                    source = std::string(line.substr(first, last - first + 1));
            }
            script.errors.push_back({.line = number, .source = source, .reason = error.reason});
        }
    }
    return script;
}

// whyNot is written only on failure. Empty standard input is not a failure and gives an empty
// string.
std::optional<std::string> readScriptText(std::string_view source, std::string& whyNot) {
    if (source.empty()) {
        whyNot = "no script file given";
        return std::nullopt;
    }
    if (source == "-") {
        std::ostringstream all;
        all << std::cin.rdbuf();
        if (std::cin.bad()) {
            whyNot = "standard input could not be read";
            return std::nullopt;
        }
        return all.str();
    }
    std::filesystem::path path{std::string(source)};
    std::error_code ec;
    // The error_code overload reports false instead of throwing, so a folder, a missing file and a
    // failed lookup share this message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        whyNot = str("no script file at ", path.string());
        return std::nullopt;
    }
    auto text = files::readText(path);
    if (!text)
        whyNot = str("the script ", path.string(), " could not be read");
    return text;
}

}  // namespace engine::automation
