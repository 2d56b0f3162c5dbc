/*
 * Keeps the string of a one-line input and mirrors it into the text, placeholder and caret
 * graphics. Typed text and setText both pass through cleanTypedText, so the same filter and length
 * limit apply to each. Focus is shared with the engine's keyboard: focus() hands it a callback to
 * blur(), and blur() gives it back. onFrame() does the per-frame work in order: outside presses,
 * edits, Enter, then the blink. Changes of text or focus go through show() before their signal is
 * raised.
 */
#include "engine/ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

namespace {

// Half of the blink cycle: the caret is lit this long, then dark as long.
constexpr double kBlinkSeconds = 0.5;

// Bytes of the UTF-8 sequence led by lead; 0 when lead cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 0;
}

std::size_t countCharacters(std::string_view text) {
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx, so counting the others counts characters: "é" is
    // two bytes but adds one.
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

}  // namespace

std::string cleanTypedText(std::string_view text, std::size_t maxLength) {
    std::string clean;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size() && characters < maxLength;) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = sequenceLength(lead);
        // The length test comes first, so the loop below never reads past the end.
        bool whole = length != 0 && at + length <= text.size();
        for (std::size_t i = 1; whole && i < length; ++i)
            whole = (static_cast<unsigned char>(text[at + i]) & 0xC0) == 0x80;
        if (!whole) {
            // Skips a single byte, so a valid character right after a broken lead is still kept.
            ++at;
            continue;
        }
        if (!(length == 1 && (lead < 0x20 || lead == 0x7F))) {
            clean.append(text.substr(at, length));
            ++characters;
        }
        at += length;
    }
    return clean;
}

void TextField::setTextGraphic(TextGraphic* text) {
    textGraphic_ = text;
    show();
}

void TextField::setPlaceholder(UiGraphic* placeholder) {
    placeholder_ = placeholder;
    show();
}

void TextField::setCaret(UiGraphic* caret) {
    caret_ = caret;
    show();
}

void TextField::setText(std::string text, Notify notify) {
    std::string clean = cleanTypedText(text, desc_.maxLength);
    if (clean == text_)
        return;
    text_ = std::move(clean);
    show();
    if (notify == Notify::Yes)
        onTextChanged.emit(text_);
}

void TextField::focus() {
    if (focused_)
        return;
    focused_ = true;
    focusedAt_ = engine().clock().time();
    engine().keyboard().take(this, screenArea(), [this] { blur(); });
    show();
    onFocusChanged.emit(true);
}

void TextField::blur() {
    if (!focused_)
        return;
    // Cleared before giveUp(), so a nested blur() would return at once.
    focused_ = false;
    engine().keyboard().giveUp(this);
    show();
    onFocusChanged.emit(false);
}

// The field's rectangle on the screen, for the on-screen keyboard to keep clear of.
engine::ScreenArea TextField::screenArea() const {
    const auto* rect = node().getComponent<UiRect>();
    if (!rect)
        return {};
    const Placement placement = rect->placement();
    const Vec2 a = placement.toScreen.apply(placement.rect.min());
    const Vec2 b = placement.toScreen.apply(placement.rect.max());
    return {.x = std::min(a.x, b.x),
            .y = std::min(a.y, b.y),
            .width = std::abs(b.x - a.x),
            .height = std::abs(b.y - a.y)};
}

void TextField::onPointerPress(const PointerEvent&) {
    pressedOnField_ = true;
}

void TextField::onPointerClick(const PointerEvent&) {
    focus();
}

void TextField::onDisable() {
    blur();
}

void TextField::onFrame() {
    const Input& input = engine().input();
    // Taken and cleared even when unfocused, so an old press cannot count for a later frame.
    const bool pressedHere = pressedOnField_;
    pressedOnField_ = false;
    if (!focused_)
        return;
    for (const Pointer& pointer : input.pointers()) {
        if (pointer.pressedThisFrame && !pressedHere) {
            blur();
            return;
        }
    }
    // Backspace and typing edit one copy, so a frame raises at most one change signal: "ab" with
    // Backspace and "c" gives "ac".
    std::string edited = text_;
    if (input.wasPressed(Key::Backspace) && !edited.empty()) {
        std::size_t cut = edited.size() - 1;
        // Steps back to the lead byte so that a multi-byte character goes whole.
        while (cut > 0 && (static_cast<unsigned char>(edited[cut]) & 0xC0) == 0x80)
            --cut;
        edited.erase(cut);
    }
    // The comparison also keeps the unsigned subtraction from wrapping; 38 characters of 40 leave
    // room for 2.
    if (!input.typedText().empty() && countCharacters(edited) < desc_.maxLength)
        edited += cleanTypedText(input.typedText(), desc_.maxLength - countCharacters(edited));
    if (edited != text_) {
        text_ = std::move(edited);
        focusedAt_ = engine().clock().time();  // the caret stays lit while typing
        show();
        onTextChanged.emit(text_);
    }
    // Handled after the edits, so text typed in the same frame is kept.
    if (input.wasPressed(Key::Enter)) {
        blur();
        return;
    }
    if (UiGraphic* caret = caret_.get()) {
        // 1.2 s after focusedAt_ leaves 0.2, lit; 0.7 s is past the half cycle, dark.
        const double lit = std::fmod(engine().clock().time() - focusedAt_, 2.0 * kBlinkSeconds);
        caret->setEnabled(lit < kBlinkSeconds);
    }
}

void TextField::show() {
    if (TextGraphic* text = textGraphic_.get())
        text->setText(text_);
    if (UiGraphic* placeholder = placeholder_.get())
        placeholder->setEnabled(text_.empty());
    if (UiGraphic* caret = caret_.get()) {
        caret->setEnabled(focused_);
        placeCaret();
    }
}

// The caret stands just after the text, which starts at the text graphic's left edge.
void TextField::placeCaret() {
    UiGraphic* caret = caret_.get();
    TextGraphic* text = textGraphic_.get();
    auto* caretRect = caret ? caret->node().getComponent<UiRect>() : nullptr;
    if (!caretRect || !text)
        return;
    // The huge width keeps wrapping from affecting the measurement.
    const float width = text_.empty() ? 0.0f : text->preferredSizeAt(100000.0f).x;
    Vec2 position = caretRect->anchoredPosition();
    position.x = width + (text_.empty() ? 0.0f : desc_.caretGap);
    caretRect->setAnchoredPosition(position);
}

}  // namespace engine::ui
