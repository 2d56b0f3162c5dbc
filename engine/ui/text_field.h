#pragma once
// A one-line text the player types into, such as a search box.
//
// A tap on it takes the keyboard focus; a press anywhere else, Enter, or the
// field being hidden gives it up. The engine's Keyboard knows which field has
// it, so that a phone shows its keyboard and the back key can take it back.
// While it has the focus, each frame's typed text is added (control characters
// left out, at most maxLength characters) and Backspace takes away the last
// character; the caret graphic shows at the end of the text, blinking, so the
// player sees where typing goes. The text graphic shows the text, the
// placeholder graphic shows while it is empty.
// Main thread only.

#include <cstddef>
#include <string>

#include "engine/core/keyboard.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/pressable.h"
#include "engine/ui/ui_signal.h"

namespace engine::ui {

class TextGraphic;
class UiGraphic;

struct TextFieldDesc {
    std::size_t maxLength = 40;  // characters (code points)
    float caretGap = 4.0f;       // canvas units between the text's end and the caret
};

class TextField : public Component, public PressReceiver, public ClickReceiver {
public:
    explicit TextField(const TextFieldDesc& desc = {}) : desc_(desc) {}

    // Raised with the new text each time it changes, by typing or setText.
    UiSignal<const std::string&> onTextChanged;
    // Raised when the field takes (true) or gives up (false) the focus.
    UiSignal<bool> onFocusChanged;

    // The graphics it drives; each may be left unset.
    void setTextGraphic(TextGraphic* text);
    void setPlaceholder(UiGraphic* placeholder);
    void setCaret(UiGraphic* caret);

    const std::string& text() const { return text_; }
    // Cut to maxLength characters; Notify::No changes it without onTextChanged.
    void setText(std::string text, Notify notify = Notify::Yes);

    bool isFocused() const { return focused_; }
    void focus();
    void blur();

    void onPointerPress(const PointerEvent& event) override;
    void onPointerClick(const PointerEvent& event) override;

protected:
    void onFrame() override;
    void onDisable() override;

private:
    void show();
    void placeCaret();
    engine::ScreenArea screenArea() const;

    TextFieldDesc desc_;
    std::string text_;
    bool focused_ = false;
    bool pressedOnField_ = false;
    double focusedAt_ = 0.0;
    Ref<TextGraphic> textGraphic_;
    Ref<UiGraphic> placeholder_;
    Ref<UiGraphic> caret_;
};

// The text with control characters and broken UTF-8 left out, cut to at most
// maxLength characters (never inside one).
std::string cleanTypedText(std::string_view text, std::size_t maxLength);

}  // namespace engine::ui
