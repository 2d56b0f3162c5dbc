/*
 * Builds a top bar and the round buttons that go in it. barSlotCentre alone turns a slot number
 * into a position, and both the title's right limit and each button's place come from it. The bar
 * has to exist before a button is added, and the caller attaches the tap handler to the PushButton
 * it gets back.
 */
#include "menus/main/sub_screen_bar.h"

#include "engine/core/node.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"
#include "menus/main/library_layout.h"

namespace huebook {

using engine::Node;
using engine::ui::UiRect;

// Slot 0 is centred half a button in from the margin; each further slot lies one button and one
// gap to the left.
float barSlotCentre(int slot) {
    return -(theme::kMargin + theme::kIconButton * 0.5f) -
           static_cast<float>(slot) * (theme::kIconButton + theme::kGap);
}

SubScreenBar buildSubScreenBar(Node& screen, const std::string& title) {
    Node& bar = screen.createChild("TopBar");
    auto& rect = bar.addComponent<UiRect>();
    rect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.setPivot({0.5f, 1.0f});
    rect.setSizeDelta({0.0f, theme::kTopBarHeight});
    rect.setAnchoredPosition({0.0f, 0.0f});

    // The title keeps clear of three buttons' room on the right.
    Node& label = bar.createChild("Title");
    // The right inset is slot 2's left edge, so a button in slot 3 would run into the title's
    // space.
    libraryui::stretch(label, {theme::kMargin, 0.0f},
                       {barSlotCentre(2) - theme::kIconButton * 0.5f, 0.0f});
    auto& text = libraryui::addLabel(label, title, theme::kTextTitle, theme::kInk, true,
                                     engine::ui::TextAlign::MiddleLeft);
    text.setStyle([&] {
        engine::ui::TextStyle style = text.style();
        style.overflow = engine::ui::TextOverflow::Ellipsis;
        return style;
    }());
    return {.node = &bar, .title = &text};
}

engine::ui::PushButton& addBarIconButton(Node& bar, const std::string& name,
                                         const engine::ui::SpriteFrame& icon, int slot) {
    Node& node = bar.createChild(name);
    // Adding half a button to the centre gives the slot's right edge; for slot 0 that is kMargin
    // in from the bar's end.
    libraryui::placeAt(node, {1.0f, 0.5f}, {barSlotCentre(slot) + theme::kIconButton * 0.5f, 0.0f},
                       {theme::kIconButton, theme::kIconButton});
    // The rim of a soft shadow lifts the disc off the paper.
    Node& shade = node.createChild("Shadow");
    libraryui::stretch(shade, {-6.0f, -10.0f}, {6.0f, 2.0f});
    libraryui::addShape(shade, art::disc(), theme::kShadow);
    Node& face = node.createChild("Face");
    libraryui::stretch(face);
    // The disc takes the pointers, and the button sits on the same node to receive them.
    libraryui::addShape(face, art::disc(), theme::kSurface).setRaycastTarget(true);
    auto& button = face.addComponent<engine::ui::PushButton>();
    Node& glyph = face.createChild("Icon");
    libraryui::placeAt(glyph, {0.5f, 0.5f}, {0.0f, 0.0f},
                       {theme::kIconButton * 0.55f, theme::kIconButton * 0.55f});
    libraryui::addShape(glyph, icon, theme::kInk);
    return button;
}

}  // namespace huebook
