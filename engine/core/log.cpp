/*
 * Sends each log line to standard error, if enabled, and then to the registered listeners. info,
 * warning and error all go through write, which reads two atomic switches and a mutex-guarded
 * listener list, so any thread may log.
 */
#include "engine/core/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::log {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::pair<int, Listener>> listeners;
    int nextId = 1;
};

// Built on first use, so logging also works while other static objects are still being
// initialised.
Registry& registry() {
    static Registry instance;
    return instance;
}

std::atomic<bool> outputEnabled{true};
std::atomic<bool> verbose{false};

}  // namespace

std::string_view prefixFor(Level level) {
    switch (level) {
        case Level::Info:
            return "";
        case Level::Warning:
            return "warning: ";
        case Level::Error:
            return "error: ";
    }
    return "";
}

void write(Level level, std::string_view message) {
    if (outputEnabled.load(std::memory_order_relaxed) || verbose.load(std::memory_order_relaxed)) {
        const std::string_view prefix = prefixFor(level);
        // The explicit lengths are needed because a string_view need not end in a zero byte.
        std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(prefix.size()), prefix.data(),
                     static_cast<int>(message.size()), message.data());
    }
    // Copy under the lock so a listener may log or unregister itself.
    std::vector<std::pair<int, Listener>> listeners;
    {
        // The lock covers only the copy. Holding it during the calls would deadlock a listener
        // that logs, since the mutex is not recursive.
        std::lock_guard lock(registry().mutex);
        listeners = registry().listeners;
    }
    for (auto& [id, listener] : listeners)
        listener(level, message);
}

void info(std::string_view message) {
    write(Level::Info, message);
}
void warning(std::string_view message) {
    write(Level::Warning, message);
}
void error(std::string_view message) {
    write(Level::Error, message);
}

void setOutputEnabled(bool enabled) {
    outputEnabled.store(enabled);
}
bool isOutputEnabled() {
    return outputEnabled.load();
}

void setVerbose(bool enabled) {
    verbose.store(enabled);
}
bool isVerbose() {
    return verbose.load();
}

int addListener(Listener listener) {
    std::lock_guard lock(registry().mutex);
    // Ids start at 1 and are not reused after a removal, which leaves 0 free to mean "no
    // listener".
    int id = registry().nextId++;
    registry().listeners.emplace_back(id, std::move(listener));
    return id;
}

void removeListener(int id) {
    // A write that has already copied the list can still call this listener after the removal
    // returns.
    std::lock_guard lock(registry().mutex);
    auto& listeners = registry().listeners;
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine::log
