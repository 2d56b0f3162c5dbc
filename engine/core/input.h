#pragma once
// What the player did this frame: keys pressed, text typed, files dropped, and the pointers
// (fingers; on a desktop the mouse is one finger and a wheel or touchpad pinch
// becomes a two-finger pinch around the cursor, made by the platform layer).
//
// The platform layer feeds it from its events before each frame; tests feed it
// directly. Key presses, typed text and dropped files last one frame. Pointers last while
// they are down, plus the frame they are released in.
//
// Pointer positions are in screen pixels with the origin at the bottom-left
// corner, y growing upwards, as the renderer's targets count rows.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Key { Back, Enter, Space, Tab, Left, Right, Up, Down, Backspace, Other };

// One finger. A tap that goes down and up within one frame shows both flags.
struct Pointer {
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;  // gone next frame
};

class Input {
public:
    void pressKey(Key key) { pressed_.push_back(key); }
    // Printable text typed this frame (UTF-8), for number and letter shortcuts.
    void typeText(std::string_view text) { typed_ += text; }

    bool wasPressed(Key key) const;
    const std::string& typedText() const { return typed_; }

    // A file dropped onto the window this frame (its path as the desktop gave it).
    void dropFile(std::string_view path) { dropped_.emplace_back(path); }
    const std::vector<std::string>& droppedFiles() const { return dropped_; }

    // A pointer went down, or (already down) moved to (x, y).
    void pointerDown(int id, float x, float y);
    // A pointer came up at (x, y); a pointer that is not down is ignored.
    void pointerUp(int id, float x, float y);
    // Every pointer down this frame or released in it, in the order they went down.
    const std::vector<Pointer>& pointers() const { return pointers_; }
    const Pointer* findPointer(int id) const;

    // Called by the frame loop after the frame.
    void endFrame();

private:
    std::vector<Key> pressed_;
    std::string typed_;
    std::vector<std::string> dropped_;
    std::vector<Pointer> pointers_;
};

}  // namespace engine
