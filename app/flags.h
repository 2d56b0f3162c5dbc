#pragma once
// The flags huebook accepts, the usage text --help prints, and the check that
// turns an unknown flag into the usage and exit status 2 before anything opens.
//
// Each layer still reads its own flag from the arguments (--data-dir in
// engine/core, --device in engine/platform, ...); this list is what the app
// accepts and tells about, so a flag added anywhere is added here too.

#include <span>
#include <string>
#include <string_view>

namespace huebook {

inline constexpr std::string_view kHelpFlag = "--help";
inline constexpr std::string_view kShortHelpFlag = "-h";
inline constexpr std::string_view kVerboseFlag = "--verbose";

// Exit status for arguments the app does not accept.
inline constexpr int kBadArguments = 2;

inline constexpr std::string_view kTestStoreFlag = "--test-store";

struct FlagInfo {
    std::string_view name;
    std::string_view value;  // the value's placeholder; empty for a switch
    std::string_view help;   // one line
};

// Every flag, in the order the usage lists them.
std::span<const FlagInfo> appFlags();

// "usage: huebook [flags]" and one line per flag.
std::string usageText();

// Whether the arguments ask for the usage (--help or -h anywhere).
bool wantsHelp(std::span<const char* const> args);

// Why the arguments are not accepted: an unknown flag, a stray word, or a
// flag missing its value; empty when every argument is fine. args[0] is the
// program.
std::string checkFlags(std::span<const char* const> args);

}  // namespace huebook
