/*
 * Turns a text, its style and a rectangle into glyph quads and tells when those quads are out of
 * date. The setters mark the graphic dirty only on a real change; populateMesh() then gathers the
 * settings, takes a layout from the cache and records the scale it was built at for isMeshStale()
 * to compare. Measuring uses the same settings and cache but leaves the current layout alone.
 */
#include "engine/ui/text_graphic.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

namespace {

constexpr std::string_view kTypefaceNode = "UiTypefaces";

// Keeps the engine's typeface library among the kept objects, so its atlases
// go with the engine's other GPU objects at shutdown.
class TypefaceHolder : public Component {
public:
    explicit TypefaceHolder(const Resources& resources) : library(resources) {}
    TypefaceLibrary library;
};

// Turning NaN into zero also keeps style comparison working: NaN never equals itself, so
// setStyle() would see a change on every call.
float checkedSize(float size) {
    if (std::isfinite(size) && size >= 0.0f)
        return size;
    log::warning(str("[TextGraphic] Font size ", size, " is not a size; the text draws nothing"));
    return 0.0f;
}

}  // namespace

// Looks for the node, then for its component, and creates whichever is absent. The reference
// points into the component, so it is good only as long as that lives.
TypefaceLibrary& uiTypefaces(Engine& engine) {
    Node* holderNode = engine.keptRoot().findChild(kTypefaceNode);
    if (!holderNode)
        holderNode = &engine.keptRoot().createChild(std::string(kTypefaceNode));
    if (auto* holder = holderNode->getComponent<TypefaceHolder>())
        return holder->library;
    return holderNode->addComponent<TypefaceHolder>(engine.resources()).library;
}

TextGraphic::TextGraphic(std::string text, TextStyle style)
    : text_(std::move(text)), style_(std::move(style)) {
    style_.size = checkedSize(style_.size);
}

void TextGraphic::setText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    markDirty();
}

void TextGraphic::setStyle(TextStyle style) {
    // Checked before comparing, so a bad size given to a style already at zero counts as no
    // change.
    style.size = checkedSize(style.size);
    if (style == style_)
        return;
    // Compared while style_ still holds the old path. Other style changes keep the atlas.
    if (style.typeface != style_.typeface)
        font_.reset();
    style_ = std::move(style);
    markDirty();
}

void TextGraphic::setFontSize(float size) {
    TextStyle style = style_;
    style.size = size;
    setStyle(std::move(style));
}

void TextGraphic::setAlign(TextAlign align) {
    TextStyle style = style_;
    style.align = align;
    setStyle(std::move(style));
}

const std::vector<LaidOutGlyph>& TextGraphic::glyphs() const {
    // Static, so the returned reference stays valid when there is no layout.
    static const std::vector<LaidOutGlyph> kNone;
    return layout_ ? layout_->glyphs : kNone;
}

GlyphAtlas& TextGraphic::font() {
    if (!font_)
        font_ = uiTypefaces(engine()).atlas(style_.typeface);
    return *font_;
}

float TextGraphic::canvasScale() const {
    const auto* rect = node().getComponent<UiRect>();
    const Canvas* canvas = rect ? rect->canvas() : nullptr;
    return canvas ? canvas->scaleFactor() : 1.0f;
}

TextLayoutSettings TextGraphic::settingsFor(const Box& rect) {
    // Called for its effect: it fills font_, which is read below.
    font();
    // The rect's origin is the pivot, so the pivot is where 0 falls across it.
    const float pivotX = rect.width > 0.0f ? -rect.x / rect.width : 0.5f;
    // A height of 40 starting at y = -10 gives 0.25. An empty side has no ratio, so the middle is
    // used.
    const float pivotY = rect.height > 0.0f ? -rect.y / rect.height : 0.5f;
    return {.text = text_,
            .font = font_,
            .size = style_.size,
            .width = rect.width,
            .height = rect.height,
            .pivotX = pivotX,
            .pivotY = pivotY,
            .align = style_.align,
            .wrap = style_.wrap,
            .overflow = style_.overflow,
            .lineSpacing = style_.lineSpacing,
            .scale = canvasScale()};
}

void TextGraphic::populateMesh(UiMesh& mesh, const Box& rect) {
    const TextLayoutSettings settings = settingsFor(rect);
    layout_ = cache_.layOut(settings);
    builtScale_ = settings.scale;
    // A copy, because the layout is shared with the cache and must stay as laid out when the mesh
    // is changed later.
    mesh = layout_->mesh;
}

bool TextGraphic::isMeshStale() const {
    if (!layout_ || !font_)
        return false;  // nothing built yet: the dirty flag covers it
    // Another text can move the generation of a shared atlas, so this can turn true with no setter
    // called here.
    return font_->generation() != layout_->atlasGeneration || canvasScale() != builtScale_;
}

Vec2 TextGraphic::preferredSizeAt(float width) {
    const auto* rect = node().getComponent<UiRect>();
    Box box = rect ? rect->rect() : Box{};
    // Places the box so that settingsFor() recovers the same pivot: pivot 0.25 and width 200 give
    // x = -50, and 50 / 200 is 0.25 again.
    box.x = -(rect ? rect->pivot().x : 0.5f) * width;
    box.width = width;
    const auto measured = cache_.layOut(settingsFor(box));
    return {measured->preferredWidth, measured->preferredHeight};
}

std::shared_ptr<gfx::TextureSource> TextGraphic::mainTexture() const {
    return font_ ? font_->texture() : nullptr;
}

void TextGraphic::syncTexture() {
    // Cheap when nothing changed, so every text of a shared atlas may call it.
    if (font_)
        font_->flush();
}

}  // namespace engine::ui
