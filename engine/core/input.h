#pragma once
// Keys pressed this frame. The platform layer feeds it from its events before
// each frame and it forgets them after the frame; tests press keys directly.

#include <string>
#include <vector>

namespace engine {

enum class Key { Back, Enter, Space, Tab, Left, Right, Up, Down, Other };

class Input {
public:
    void pressKey(Key key) { pressed_.push_back(key); }
    // Printable text typed this frame (UTF-8), for number and letter shortcuts.
    void typeText(std::string_view text) { typed_ += text; }

    bool wasPressed(Key key) const;
    const std::string& typedText() const { return typed_; }

    // Called by the frame loop after the frame.
    void endFrame() {
        pressed_.clear();
        typed_.clear();
    }

private:
    std::vector<Key> pressed_;
    std::string typed_;
};

inline bool Input::wasPressed(Key key) const {
    for (Key k : pressed_) {
        if (k == key)
            return true;
    }
    return false;
}

}  // namespace engine
