#pragma once
// Collects log lines while it lives; tests and the in-game console read them.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine::log {

class Capture {
public:
    struct Line {
        Level level;
        std::string text;
    };

    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    std::vector<Line> lines() const;
    // True when some captured line contains the fragment.
    bool contains(std::string_view fragment) const;
    // How many captured lines contain the fragment.
    int count(std::string_view fragment) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int listenerId_ = 0;
};

}  // namespace engine::log
