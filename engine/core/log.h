#pragma once
// Diagnostic log of the whole program.
//
// Messages carry their own "[ClassName]" tag as the first word, so a line reads
// the same in the terminal, in a test, in the in-game console and in the log
// file (engine/core/log_file.h). Output to the terminal can be switched off
// (the game does that at start-up); the lines are still produced and still
// reach every listener, and verbose mode keeps the terminal on regardless.

#include <functional>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Info, Warning, Error };

void info(std::string_view message);
void warning(std::string_view message);
void error(std::string_view message);
void write(Level level, std::string_view message);

// Turns writing to standard error on or off; listeners are called either way.
void setOutputEnabled(bool enabled);
bool isOutputEnabled();

// Verbose (the --verbose flag): standard error gets every line even while
// output is switched off.
void setVerbose(bool verbose);
bool isVerbose();

// "warning: " or "error: " before a line of that level, nothing for info.
std::string_view prefixFor(Level level);

using Listener = std::function<void(Level, std::string_view)>;
// Listeners run on the thread that logs; keep them short and thread-safe.
int addListener(Listener listener);
void removeListener(int id);

}  // namespace engine::log
