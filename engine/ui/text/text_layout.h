#pragma once
// Laying out a text: settings in, glyph quads out.
//
// Units are reference pixels, y up, positions relative to the rect's pivot:
// the rect spans x from -pivotX * width to (1 - pivotX) * width, and likewise
// in y. Each drawn glyph is one quad of six vertices in the order of
// ui_vertex.h, sampling font->texture(); spaces and control characters move
// the pen but add no vertices. Lines are (lineCount - 1) line advances plus
// one ascender-to-descender height tall, and "\n" starts a new line.
//
// Layout rasterises missing glyphs into the atlas, and the texture coordinates
// it hands out hold until font->generation() changes: compare it with
// TextLayout::atlasGeneration before drawing and lay out again when it moved.
// A null font, a failed typeface or a size of zero gives an empty layout.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/bitmap.h"
#include "engine/ui/text/glyph_atlas.h"
#include "engine/ui/ui_vertex.h"

namespace engine::ui {

// Where the block of lines sits in the rect: vertical, then horizontal.
enum class TextAlign {
    UpperLeft,
    UpperCentre,
    UpperRight,
    MiddleLeft,
    MiddleCentre,
    MiddleRight,
    LowerLeft,
    LowerCentre,
    LowerRight,
};

// Words moves a word that would cross the rect's right edge to the next line
// and splits a word longer than a line; None breaks only at "\n".
enum class TextWrap { None, Words };

// What happens to lines below the rect: Overflow draws them; Truncate drops
// every line that does not fit whole; Ellipsis also drops them and ends the
// last kept line with "…", and cuts a line wider than the rect the same way
// when wrapping is off. The "…" is added only where it fits.
enum class TextOverflow { Overflow, Truncate, Ellipsis };

struct TextLayoutSettings {
    std::string text;  // UTF-8; malformed bytes show as U+FFFD
    std::shared_ptr<GlyphAtlas> font;
    float size = 24.0f;  // em size, reference pixels
    float width = 0.0f;  // the rect; a wrap needs a width above 0
    float height = 0.0f;
    float pivotX = 0.5f;  // 0 left, 1 right
    float pivotY = 0.5f;  // 0 bottom, 1 top
    TextAlign align = TextAlign::UpperLeft;
    TextWrap wrap = TextWrap::None;
    TextOverflow overflow = TextOverflow::Overflow;
    float lineSpacing = 1.0f;  // times the font's line height
    gfx::Rgba8 colour{255, 255, 255, 255};
    float scale = 1.0f;  // screen pixels per reference pixel; glyphs are drawn at size x scale

    bool operator==(const TextLayoutSettings&) const = default;
};

// One drawn glyph, so a hook can rewrite its geometry.
struct LaidOutGlyph {
    char32_t character = 0;
    int characterIndex = 0;  // position among the decoded characters; -1 for an added "…"
    int line = 0;
    int firstVertex = 0;                               // its six vertices start here in the mesh
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // the quad, lower-left to upper-right
};

struct TextLayout {
    UiMesh mesh;
    std::vector<LaidOutGlyph> glyphs;
    // Widest line with no wrapping, and the height of all lines as wrapped at
    // the rect's width, before truncation: what a layout group should give it.
    float preferredWidth = 0.0f;
    float preferredHeight = 0.0f;
    int lineCount = 0;       // lines drawn
    bool truncated = false;  // lines or characters were left out to fit
    std::uint64_t atlasGeneration = 0;
};

// Lays out the text; the same settings and atlas generation give the same result.
TextLayout layOutText(const TextLayoutSettings& settings);

// The last few layouts, so a text that did not change is not laid out again.
class TextLayoutCache {
public:
    explicit TextLayoutCache(std::size_t capacity = 8) : capacity_(capacity ? capacity : 1) {}

    // The layout of these settings, reused while the settings and the font's
    // generation are unchanged.
    std::shared_ptr<const TextLayout> layOut(const TextLayoutSettings& settings);
    void clear() { entries_.clear(); }

private:
    struct Entry {
        TextLayoutSettings settings;
        std::shared_ptr<const TextLayout> layout;
    };
    std::size_t capacity_;
    std::list<Entry> entries_;  // most recent first
};

}  // namespace engine::ui
