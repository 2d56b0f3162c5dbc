#pragma once
// The one look of every popup: an overlay canvas above the screens, a scrim
// that dims and blocks the screen under it, and a centred card (the Popup's
// zoom container) holding a header with the title and an optional close
// button, a body and a row (or column) of pill buttons.
//
// The node tree, as automation paths name it from the root:
//   <root>              Canvas (sort order 100), Popup, group opacity
//     Scrim             full screen, catches every pointer
//     Card              card art and shadow, kPopupWidth wide, height fits content
//       Header          Title (text) and Close (when asked for)
//       Body            a column for texts and rows of the popup's own
//       Buttons         the buttons, each named after its label ("Card/Buttons/Yes")
// Needs the GL context (the art textures). Main thread only.

#include <cstdint>
#include <string>

#include "engine/ui/ui_rect.h"
#include "screens/popup.h"

namespace engine {
class Node;
namespace ui {
class PushButton;
class TextGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

enum class PopupButtonStyle { Primary, Secondary, Destructive };

struct PopupLayoutDesc {
    std::string title;
    bool closeButton = false;
    // Buttons side by side (Horizontal) or stacked full width (Vertical).
    engine::ui::Axis buttonsAxis = engine::ui::Axis::Horizontal;
    float width = theme::kPopupWidth;
    int sortOrder = 100;
    Popup::AnimType animType = Popup::AnimType::Zoom;
};

// The parts of a built popup.
struct PopupLayout {
    engine::Node* root = nullptr;
    Popup* popup = nullptr;
    engine::Node* scrim = nullptr;
    engine::Node* card = nullptr;
    engine::ui::TextGraphic* title = nullptr;
    engine::Node* body = nullptr;
    engine::Node* buttons = nullptr;
    engine::ui::PushButton* close = nullptr;  // null without a close button
};

// Builds the popup look on root: adds the canvas, the Popup (or uses the
// Popup already on root) with the card as its zoom container, and the parts.
PopupLayout buildPopupLayout(engine::Node& root, const PopupLayoutDesc& desc);

// A pill button of theme::kButtonHeight with a bold label, added to a popup's
// Buttons (or any stack); the node is named name, or the label when empty.
// While the button is not interactable its pill fades and its label dims
// (kDisabledLabelAlpha), so it reads as unavailable.
inline constexpr std::uint8_t kDisabledLabelAlpha = 90;
engine::ui::PushButton& addPopupButton(engine::Node& parent, const std::string& text,
                                       PopupButtonStyle style, const std::string& name = {});

// A wrapped, centred body paragraph that grows to its text.
engine::ui::TextGraphic& addPopupText(engine::Node& body, const std::string& text,
                                      const std::string& name = "Message");

}  // namespace huebook
