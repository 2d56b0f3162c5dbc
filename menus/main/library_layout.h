#pragma once
// Small building blocks the library's views share: placing a rectangle,
// a theme text, a tinted shape, a card with its soft shadow. Needs the GL
// context (the shapes' textures). Main thread only.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gfx/bitmap.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text/text_layout.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Node;
namespace ui {
class TextGraphic;
}
}  // namespace engine

namespace huebook {
class MainScreen;
}

namespace huebook::libraryui {

// The scene's main screen, or null; never creates one (a gallery in a test
// or a tool has none). Looked up once per frame at most while there is none.
MainScreen* findMainScreen();

// A rectangle of a fixed size whose pivot sits at anchor, moved by position.
engine::ui::UiRect& placeAt(engine::Node& node, engine::ui::Vec2 anchor, engine::ui::Vec2 position,
                            engine::ui::Vec2 size);
// A rectangle over its parent, inset by the offsets (min: lower-left, max: upper-right).
engine::ui::UiRect& stretch(engine::Node& node, engine::ui::Vec2 offsetMin = {},
                            engine::ui::Vec2 offsetMax = {});
// A text that pointers pass through.
engine::ui::TextGraphic& addLabel(
    engine::Node& node, const std::string& text, float size, engine::gfx::Rgba8 colour, bool bold,
    engine::ui::TextAlign align = engine::ui::TextAlign::MiddleCentre);
// A shape tinted colour, drawn sliced when the frame has borders; pointers pass through.
engine::ui::SpriteGraphic& addShape(engine::Node& node, const engine::ui::SpriteFrame& frame,
                                    engine::gfx::Rgba8 colour);
// The texture itself when it has mip levels (or is not a plain texture), else
// a copy with them, made once and shared while anything shows it.
std::shared_ptr<engine::gfx::TextureSource> withMipmaps(
    std::shared_ptr<engine::gfx::TextureSource> texture);
// Keeps the texture graphic on its node inside the parent's rectangle with
// the texture's aspect, centred (the whole parent while it has no texture).
class AspectFit : public engine::Component {
public:
    // Fits now (after a new texture); also done each frame the parent's size changed.
    void refit();

protected:
    void onLateFrame() override;

private:
    engine::ui::Vec2 fittedTo_{};
    const void* fittedTexture_ = nullptr;
};

// A soft shadow for a card that fills parent: a child of parent stretched
// past it, to be added before the card so it draws beneath.
engine::Node& addCardShadow(engine::Node& parent, float spread);

}  // namespace huebook::libraryui
