#pragma once
// The glyphs of one typeface, rasterised on demand and packed into one RGBA8
// texture shared by every text set in that typeface.
//
// Pixels are white with the glyph's coverage in alpha, so a vertex colour tints
// them. Each glyph keeps `padding` transparent pixels on every side, so
// bilinear sampling at its edges never picks up a neighbour. Glyphs are keyed
// by (glyph, pixel size): one atlas holds all sizes of its typeface.
//
// Packing is shelf by shelf on a CPU copy. When the atlas is full it grows
// (width and height doubling in turn) up to maxSize; growth changes every
// texture coordinate, so it raises generation() and meshes laid out before it
// must be laid out again. Full at maxSize, glyph() gives nothing until clear().
// flush() sends what changed to the GPU: one upload of the changed rows, or a
// new texture after growth; call it once per frame before drawing.
//
// Main thread only; flush() and texture() need the GL context, the rest does not.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/gfx/bitmap.h"
#include "engine/ui/text/typeface.h"

namespace engine::gfx {
class Texture;
}

namespace engine::ui {

struct GlyphAtlasDesc {
    int initialSize = 256;  // width and height of the first page, in pixels
    int maxSize = 2048;     // largest width or height it grows to
    int padding = 2;        // transparent pixels around every glyph
    // Largest pixel size glyphs are rasterised at; larger text is drawn from
    // these bitmaps scaled up, so a huge size cannot need a huge atlas.
    int maxPixelSize = 256;
};

// Where a glyph sits in the atlas. An empty rect is a blank glyph (a space).
struct AtlasGlyph {
    gfx::PixelRect rect;  // the coverage pixels, padding excluded, row 0 at the bottom
    int left = 0;         // bitmap offset from the pen, as in GlyphBitmap
    int top = 0;
    int pixelSize = 0;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(std::shared_ptr<Typeface> typeface, GlyphAtlasDesc desc = {});
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    Typeface& typeface() const { return *typeface_; }
    const GlyphAtlasDesc& desc() const { return desc_; }

    // The pixel size glyphs of an em size are drawn at on a canvas of that
    // scale (screen pixels per reference pixel), capped at maxPixelSize.
    int pixelSizeFor(float size, float scale) const;
    // The glyph at a pixel size, rasterised and packed on first request;
    // nothing when the atlas is full at maxSize. A glyph that could never fit
    // is logged once and given as blank.
    std::optional<AtlasGlyph> glyph(std::uint32_t glyphIndex, int pixelSize);
    // Forgets every glyph and raises the generation; for a full atlas.
    void clear();

    // Changes whenever texture coordinates handed out before become wrong.
    std::uint64_t generation() const { return generation_; }
    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    // The CPU copy of the atlas pixels.
    const gfx::Bitmap& pixels() const { return pixels_; }
    std::size_t glyphCount() const { return glyphs_.size(); }
    // The rectangles of all packed glyphs with their padding, for checks.
    std::vector<gfx::PixelRect> paddedRects() const;

    // Uploads the changes since the last flush; false (logged) when the GPU
    // refused them, in which case the next flush tries again.
    bool flush();
    // The texture to sample, as of the last flush; null before the first.
    const std::shared_ptr<gfx::Texture>& texture() const { return texture_; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;  // next free column
    };
    std::optional<gfx::PixelRect> place(int width, int height);
    std::optional<gfx::PixelRect> placeOnShelves(int width, int height);
    bool grow();
    void markDirty(int y0, int y1);

    std::shared_ptr<Typeface> typeface_;
    GlyphAtlasDesc desc_;
    gfx::Bitmap pixels_;
    std::vector<Shelf> shelves_;
    int nextShelfY_ = 0;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::uint64_t generation_ = 1;
    int dirtyBegin_ = 0, dirtyEnd_ = 0;  // rows changed since the last flush
    bool textureStale_ = true;           // size changed: make a new texture
    std::shared_ptr<gfx::Texture> texture_;
};

}  // namespace engine::ui
