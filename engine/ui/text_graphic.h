#pragma once
// A graphic that draws a text: one quad per glyph, sampling the glyph atlas of
// its typeface.
//
// The text is laid out (layOutText) in the element's rectangle at the canvas's
// scale, so glyphs are rasterised at the pixels they cover on the screen, and
// again only when a setting, the rectangle, the canvas scale or the atlas
// generation changed. The colour is the graphic's color(). New glyphs reach the
// GPU when the canvas draws, after every mesh is built and before any is drawn.
//
// Mesh modifiers on the same node see the laid-out mesh, six vertices per glyph
// in the order of ui_vertex.h, and can read glyphs() to learn which character
// each quad is (the colour numbers overlay copies digit quads this way).
//
// Typefaces come by resource path from the engine's shared library
// (uiTypefaces); a font that fails to load draws nothing, with one log line
// from the typeface. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text/text_layout.h"
#include "engine/ui/text/typeface_library.h"
#include "engine/ui/ui_layouts.h"

namespace engine {
class Engine;
}

namespace engine::ui {

struct TextStyle {
    std::string typeface{kRegularTypefacePath};  // kBoldTypefacePath for bold
    float size = 36.0f;                          // em size, reference pixels
    TextAlign align = TextAlign::UpperLeft;
    TextWrap wrap = TextWrap::None;
    TextOverflow overflow = TextOverflow::Overflow;
    float lineSpacing = 1.0f;  // times the font's line height

    bool operator==(const TextStyle&) const = default;
};

class TextGraphic : public UiGraphic, public PreferredSize {
public:
    explicit TextGraphic(std::string text = {}, TextStyle style = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const TextStyle& style() const { return style_; }
    // A size below zero or not a number is logged and set to zero (draws nothing).
    void setStyle(TextStyle style);
    void setFontSize(float size);
    void setAlign(TextAlign align);

    // The glyphs of the current layout, in mesh order; empty before the first build.
    const std::vector<LaidOutGlyph>& glyphs() const;
    // The current layout (lines, truncation), or null before the first build.
    const TextLayout* layout() const { return layout_.get(); }

    // The widest line unwrapped, and the height of the lines wrapped at width.
    Vec2 preferredSizeAt(float width) override;

    std::shared_ptr<gfx::TextureSource> mainTexture() const override;
    void syncTexture() override;

protected:
    void populateMesh(UiMesh& mesh, const Box& rect) override;
    bool isMeshStale() const override;

private:
    GlyphAtlas& font();
    float canvasScale() const;
    TextLayoutSettings settingsFor(const Box& rect);

    std::string text_;
    TextStyle style_;
    std::shared_ptr<GlyphAtlas> font_;  // the atlas of style_.typeface, looked up on first use
    TextLayoutCache cache_{4};
    std::shared_ptr<const TextLayout> layout_;
    float builtScale_ = 0.0f;
};

// The typefaces every text of this engine shares, made on first use and kept
// until the engine shuts down.
TypefaceLibrary& uiTypefaces(Engine& engine);

}  // namespace engine::ui
