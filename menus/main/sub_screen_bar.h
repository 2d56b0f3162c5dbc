#pragma once
// The top bar the daily and my-works sub-screens share: the sub-screen's
// title on the left, round icon buttons on the right. Needs the GL context
// (the shapes' textures). Main thread only.

#include <string>

#include "engine/ui/sprite_graphic.h"

namespace engine {
class Node;
namespace ui {
class PushButton;
class TextGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

struct SubScreenBar {
    engine::Node* node = nullptr;
    engine::ui::TextGraphic* title = nullptr;
};

// A bar of theme::kTopBarHeight across the top of screen, named "TopBar",
// with the title in it ("TopBar/Title").
SubScreenBar buildSubScreenBar(engine::Node& screen, const std::string& title);

// A round button of theme::kIconButton with the icon on a white disc, named
// name, slot buttons in from the bar's right edge (0 is the rightmost).
engine::ui::PushButton& addBarIconButton(engine::Node& bar, const std::string& name,
                                         const engine::ui::SpriteFrame& icon, int slot);

// Where the centre of a slot lies, from the bar's right edge (negative x).
float barSlotCentre(int slot);

}  // namespace huebook
