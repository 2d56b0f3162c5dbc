#pragma once
// Automation scripts: plain text, one command per line; "#" starts a comment
// and blank lines are skipped. parseScript checks every line before anything
// runs, so a broken script is refused whole, each bad line named by number.
//
//   tap POINT                     a finger goes down and up
//   drag POINT POINT [FRAMES]     down, a straight move over FRAMES frames, up
//   pinch POINT FACTOR [FRAMES]   two fingers around the point, their distance
//                                 scaled by FACTOR (above 1 spreads them)
//   wheel POINT NOTCHES           mouse-wheel notches, as the desktop pinches
//   key back                      a key press (also enter, space, tab, arrows, backspace)
//   type TEXT                     text typed on the keyboard (the rest of the line, or one
//                                 quoted token)
//   wait-frames N  /  wait-seconds S
//   expect-text @PATH TEXT        the element's text is exactly TEXT
//   expect-visible @PATH          the element is on screen and shown
//   dump-ui [FILE]                the UI tree as JSON (standard output without FILE)
//   log [FILE]                    the log lines captured so far
//   screenshot FILE.png           the screen as a PNG of the device's size
//   quit                          ends the run
//
// A POINT is "X Y" in device screen pixels, origin at the bottom-left corner
// (engine::Input's space), or "@Canvas/Child/Element": the element reached by
// that path of node names from a canvas's node, at the centre of its rectangle.
// A token may be double-quoted to hold blanks ("a b", with \" and \\). FILE is
// a plain file path, relative ones from the working directory.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/input.h"

namespace engine::automation {

// Frames a drag or pinch takes when the script does not say.
inline constexpr int kDefaultGestureFrames = 12;

// A screen point, or the centre of the element at a path.
struct ScriptPoint {
    std::string elementPath;  // empty: the point (x, y)
    float x = 0.0f;
    float y = 0.0f;
};

struct TapCommand {
    ScriptPoint at;
};
struct DragCommand {
    ScriptPoint from;
    ScriptPoint to;
    int frames = kDefaultGestureFrames;
};
struct PinchCommand {
    ScriptPoint around;
    float factor = 1.0f;
    int frames = kDefaultGestureFrames;
};
struct WheelCommand {
    ScriptPoint at;
    float notches = 0.0f;
};
struct KeyCommand {
    Key key = Key::Back;
};
struct TypeCommand {
    std::string text;
};
struct WaitFramesCommand {
    int frames = 0;
};
struct WaitSecondsCommand {
    double seconds = 0.0;
};
struct ExpectTextCommand {
    std::string path;
    std::string text;
};
struct ExpectVisibleCommand {
    std::string path;
};
// An empty file writes to standard output.
struct DumpUiCommand {
    std::filesystem::path file;
};
struct LogCommand {
    std::filesystem::path file;
};
struct ScreenshotCommand {
    std::filesystem::path file;
};
struct QuitCommand {};

using ScriptAction =
    std::variant<TapCommand, DragCommand, PinchCommand, WheelCommand, KeyCommand, TypeCommand,
                 WaitFramesCommand, WaitSecondsCommand, ExpectTextCommand, ExpectVisibleCommand,
                 DumpUiCommand, LogCommand, ScreenshotCommand, QuitCommand>;

// One command and where it came from, for messages.
struct ScriptCommand {
    int line = 0;        // 1-based
    std::string source;  // the line as written, without comment and outer blanks
    ScriptAction action;
};

// A line that could not be read.
struct ScriptError {
    int line = 0;
    std::string source;
    std::string reason;
    // "line 3: tapp 10 20: unknown command "tapp"".
    std::string message() const;
};

struct Script {
    std::vector<ScriptCommand> commands;
    std::vector<ScriptError> errors;
    bool isValid() const { return errors.empty(); }
};

// Reads every line; bad lines land in errors, good ones in commands.
Script parseScript(std::string_view text);

// The text of a script file, or of standard input for "-"; nothing (with the
// reason in whyNot) when it cannot be read.
std::optional<std::string> readScriptText(std::string_view source, std::string& whyNot);

}  // namespace engine::automation
