/*
 * Checks and describes the command line from one table, so the usage text and the check share the
 * same names and placeholders. Flag values are not read or stored here; only their presence is
 * tested. Both walks over the arguments start at index 1, past the program name, and treat a null
 * entry as an empty word.
 */
#include "app/flags.h"

#include <algorithm>

#include "engine/core/data_folder.h"
#include "engine/core/text.h"
#include "engine/net/reachability.h"
#include "engine/platform/device_profile.h"

namespace huebook {

namespace {

// The placeholder is also a rule: checkFlags takes an empty one for a switch and expects one
// argument per space-separated word, so "NAME OUT" asks for two. Rewording a placeholder can
// change what is accepted.
constexpr FlagInfo kFlags[] = {
    {kHelpFlag, "", "print these lines and exit (also -h)"},
    {kVerboseFlag, "", "keep log lines on the terminal (they always go to DATA/logs/huebook.log)"},
    {engine::kDataFolderFlag, "PATH", "the data folder (default ~/.local/share/huebook)"},
    {"--assets-dir", "PATH", "the assets folder (default the shipped one)"},
    {engine::kDeviceFlag, "NAME", "the phone to pretend to be: phone, tablet, notch or WxH"},
    {engine::kOfflineFlag, "", "act as if there were no network"},
    {kTestStoreFlag, "MODE",
     "the test store answers purchases: normal, fail, cancel, defer or duplicate"},
    {"--scene", "NAME", "open another scene first: main, showcase or picture"},
    {"--script", "FILE", "play an automation script (- reads standard input); exit 0, 1 or 2"},
    {"--quit-after-frames", "N", "quit by itself after N frames"},
    {"--picture", "NAME", "open that library picture at start"},
    {"--color", "N", "picture scene: the colour selected first (1 = the first)"},
    {"--autocolor", "N", "picture scene, debug: colour every region but the last N"},
    {"--account-server", "URL",
     "sign in and keep the cloud save at this account server (e.g. huebook-server)"},
    {"--import", "FILE",
     "make a picture of your own image (PNG, JPEG, SVG) in My pictures, and exit"},
    {"--export-timelapse", "NAME OUT",
     "write the timelapse of a picture you coloured to OUT (.mp4 or .gif), and exit"},
};

// Matches the whole name, case included. The pointer leads into the static table, so it stays
// valid; -h is not in the table and checkFlags handles it apart.
const FlagInfo* findFlag(std::string_view name) {
    for (const FlagInfo& flag : kFlags) {
        if (flag.name == name)
            return &flag;
    }
    return nullptr;
}

}  // namespace

std::span<const FlagInfo> appFlags() {
    return kFlags;
}

std::string usageText() {
    std::size_t width = 0;
    // The 1 is the space before the placeholder: "--script FILE" needs 8 + 1 + 4 = 13 columns.
    // Since the width is the largest of these, the resize below pads and never cuts.
    for (const FlagInfo& flag : kFlags)
        width = std::max(width, flag.name.size() + 1 + flag.value.size());
    std::string text = "usage: huebook [flags]\n";
    for (const FlagInfo& flag : kFlags) {
        std::string left = engine::str(flag.name, flag.value.empty() ? "" : " ", flag.value);
        left.resize(width, ' ');
        text += engine::str("  ", left, "  ", flag.help, "\n");
    }
    return text;
}

bool wantsHelp(std::span<const char* const> args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i] ? args[i] : "";
        if (arg == kHelpFlag || arg == kShortHelpFlag)
            return true;
    }
    return false;
}

// Stops at the first argument that is not accepted, so one message names one problem.
std::string checkFlags(std::span<const char* const> args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i] ? args[i] : "";
        if (arg == kShortHelpFlag)
            continue;
        if (!arg.starts_with("--"))
            return engine::str("unexpected argument \"", arg, "\"");
        // Without '=' the position is npos and substr takes the whole argument; "--color=3" gives
        // the name "--color".
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const FlagInfo* flag = findFlag(name);
        if (!flag)
            return engine::str("unknown flag ", name);
        if (flag->value.empty()) {
            if (equals != std::string_view::npos)
                return engine::str(name, " takes no value");
            continue;
        }
        if (equals != std::string_view::npos) {
            // Catches "--color=", where nothing follows the sign.
            if (equals + 1 == arg.size())
                return engine::str(name, " needs a value (", name, " ", flag->value, ")");
            continue;
        }
        // A value may start with one dash ("-" for standard input, -1), not two;
        // a flag whose value names several words takes one argument per word.
        const auto values = 1 + std::count(flag->value.begin(), flag->value.end(), ' ');
        for (std::ptrdiff_t v = 0; v < values; ++v) {
            const std::string_view next = i + 1 < args.size() && args[i + 1] ? args[i + 1] : "";
            if (next.empty() || next.starts_with("--"))
                return engine::str(name, " needs ", values == 1 ? "a value" : "its values", " (",
                                   name, " ", flag->value, ")");
            // Steps past the value; otherwise the 3 of "--color 3" would be checked next and
            // refused as a stray word.
            ++i;
        }
    }
    return {};
}

}  // namespace huebook
