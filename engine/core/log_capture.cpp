/*
 * Registers a log listener for as long as the object lives and stores what it hears. The mutex
 * lets other threads log while lines are read.
 */
#include "engine/core/log_capture.h"

namespace engine::log {

Capture::Capture() {
    listenerId_ = addListener([this](Level level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

Capture::~Capture() {
    removeListener(listenerId_);
}

std::vector<Capture::Line> Capture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool Capture::contains(std::string_view fragment) const {
    return count(fragment) > 0;
}

int Capture::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    // A line counts once however often the fragment occurs in it.
    int n = 0;
    for (const auto& line : lines_) {
        if (line.text.find(fragment) != std::string::npos)
            ++n;
    }
    return n;
}

void Capture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine::log
