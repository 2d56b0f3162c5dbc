/*
 * Rasterises glyphs on first request, packs them into a CPU bitmap and mirrors that bitmap in a
 * texture. A request goes from the glyph map to the rasteriser, then to a shelf, and enlarges the
 * bitmap when no shelf has room. Packing only marks rows as dirty or the texture as stale; flush()
 * acts on those marks later, so new glyphs are not in the texture until it has run. Growing and
 * clearing both raise the generation, which tells holders of older coordinates to ask again.
 */
#include "engine/ui/text/glyph_atlas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/gfx/texture.h"

namespace engine::ui {

namespace {

// White everywhere, so bilinear filtering at a glyph's edge blends towards
// transparent white rather than darkening the tint.
constexpr gfx::Rgba8 kEmptyPixel{255, 255, 255, 0};

std::uint64_t keyOf(std::uint32_t glyph, int pixelSize) {
    // The glyph index fills the upper 32 bits and the size the lower 32, so no two pairs share a
    // key.
    return (static_cast<std::uint64_t>(glyph) << 32) | static_cast<std::uint32_t>(pixelSize);
}

}  // namespace

GlyphAtlas::GlyphAtlas(std::shared_ptr<Typeface> typeface, GlyphAtlasDesc desc)
    : typeface_(std::move(typeface)), desc_(desc) {
    // maxSize is settled first because it is the upper bound of the next clamp, which needs a
    // bound of at least 16.
    desc_.maxSize = std::max(desc_.maxSize, 16);
    desc_.initialSize = std::clamp(desc_.initialSize, 16, desc_.maxSize);
    desc_.padding = std::max(desc_.padding, 0);
    desc_.maxPixelSize = std::max(desc_.maxPixelSize, 1);
    pixels_ = gfx::Bitmap::filled(desc_.initialSize, desc_.initialSize, kEmptyPixel);
}

GlyphAtlas::~GlyphAtlas() = default;

int GlyphAtlas::pixelSizeFor(float size, float scale) const {
    const float pixels = size * scale;
    if (!std::isfinite(pixels) || pixels <= 0.0f)
        return 0;
    // Capping before rounding keeps the value in int range: size 300 at scale 2 gives 600, capped
    // to 256 by default. A size of 0.3 rounds to 0 and is raised to 1, since 0 stands for nothing
    // to draw.
    const float capped = std::min(pixels, static_cast<float>(desc_.maxPixelSize));
    return std::max(static_cast<int>(std::lround(capped)), 1);
}

std::optional<AtlasGlyph> GlyphAtlas::glyph(std::uint32_t glyphIndex, int pixelSize) {
    const AtlasGlyph blank{.pixelSize = pixelSize};
    if (pixelSize < 1)
        return blank;
    const std::uint64_t key = keyOf(glyphIndex, pixelSize);
    if (auto found = glyphs_.find(key); found != glyphs_.end())
        return found->second;

    const GlyphBitmap bitmap = typeface_->rasterize(glyphIndex, pixelSize);
    // Blank results are stored as well, so a space is not rasterised again at each request.
    if (bitmap.empty())
        return glyphs_.emplace(key, blank).first->second;
    const int pad = desc_.padding;
    const int slotWidth = bitmap.width + 2 * pad, slotHeight = bitmap.height + 2 * pad;
    // Tested before place(), which would otherwise grow the atlas to its limit in vain. Storing
    // the blank also keeps the error from repeating until clear().
    if (slotWidth > desc_.maxSize || slotHeight > desc_.maxSize) {
        log::error(str("[GlyphAtlas] Glyph ", glyphIndex, " of '", typeface_->name(), "' at ",
                       pixelSize, " px is larger than the largest atlas; it is left blank"));
        return glyphs_.emplace(key, blank).first->second;
    }
    const auto slot = place(slotWidth, slotHeight);
    // Nothing is stored here, so the same glyph can be tried again after clear().
    if (!slot)
        return std::nullopt;

    // The slot includes the padding, the stored rectangle does not.
    const gfx::PixelRect rect{slot->x + pad, slot->y + pad, bitmap.width, bitmap.height};
    for (int row = 0; row < bitmap.height; ++row) {
        // Coverage comes top row first; the atlas keeps row 0 at the bottom.
        const int y = rect.y + bitmap.height - 1 - row;
        for (int column = 0; column < bitmap.width; ++column)
            pixels_.at(rect.x + column, y).a =
                bitmap.coverage[static_cast<std::size_t>(row) * bitmap.width + column];
    }
    // Covers the slot's padding rows too.
    markDirty(slot->y, slot->y + slot->height);
    const AtlasGlyph packed{
        .rect = rect, .left = bitmap.left, .top = bitmap.top, .pixelSize = pixelSize};
    return glyphs_.emplace(key, packed).first->second;
}

std::optional<gfx::PixelRect> GlyphAtlas::place(int width, int height) {
    // Ends because each grow() enlarges a side until both reach maxSize, and glyph() has already
    // turned away slots larger than that.
    for (;;) {
        if (auto spot = placeOnShelves(width, height))
            return spot;
        if (!grow())
            return std::nullopt;
    }
}

std::optional<gfx::PixelRect> GlyphAtlas::placeOnShelves(int width, int height) {
    // The lowest shelf that fits and wastes at most half its height; a new
    // shelf before a loose one, so small glyphs do not fill tall shelves.
    Shelf* tight = nullptr;
    Shelf* loose = nullptr;
    for (Shelf& shelf : shelves_) {
        if (shelf.height < height || pixels_.width - shelf.x < width)
            continue;
        // For a height of 10, shelves up to 20 high are tight and higher ones loose. The reference
        // selects which of the two candidates the next lines update.
        Shelf*& pick = shelf.height <= height * 2 ? tight : loose;
        if (!pick || shelf.height < pick->height)
            pick = &shelf;
    }
    Shelf* use = tight;
    if (!use && nextShelfY_ + height <= pixels_.height && width <= pixels_.width) {
        shelves_.push_back({.y = nextShelfY_, .height = height, .x = 0});
        nextShelfY_ += height;
        // push_back may move the shelves, so loose must not be read after this; setting use makes
        // the next step skip it.
        use = &shelves_.back();
    }
    if (!use)
        use = loose;
    if (!use)
        return std::nullopt;
    const gfx::PixelRect spot{use->x, use->y, width, height};
    use->x += width;
    return spot;
}

bool GlyphAtlas::grow() {
    int newWidth = pixels_.width, newHeight = pixels_.height;
    // The width goes first while it is not the larger side: 256 x 256 becomes 512 x 256, then 512
    // x 512.
    if (newWidth <= newHeight && newWidth < desc_.maxSize)
        newWidth = std::min(newWidth * 2, desc_.maxSize);
    else if (newHeight < desc_.maxSize)
        newHeight = std::min(newHeight * 2, desc_.maxSize);
    else if (newWidth < desc_.maxSize)
        newWidth = std::min(newWidth * 2, desc_.maxSize);
    else
        return false;
    gfx::Bitmap grown = gfx::Bitmap::filled(newWidth, newHeight, kEmptyPixel);
    // Each row keeps its x and y, so stored rectangles and shelves stay valid in pixels. Only
    // coordinates divided by the atlas size change.
    for (int y = 0; y < pixels_.height; ++y)
        std::copy_n(pixels_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * pixels_.width,
                    pixels_.width,
                    grown.pixels.begin() + static_cast<std::ptrdiff_t>(y) * newWidth);
    pixels_ = std::move(grown);
    textureStale_ = true;
    ++generation_;
    return true;
}

void GlyphAtlas::clear() {
    glyphs_.clear();
    shelves_.clear();
    nextShelfY_ = 0;
    // The bitmap keeps its grown size. It must be emptied because packing writes only coverage
    // pixels and relies on the padding being transparent already.
    std::fill(pixels_.pixels.begin(), pixels_.pixels.end(), kEmptyPixel);
    markDirty(0, pixels_.height);
    ++generation_;
}

void GlyphAtlas::markDirty(int y0, int y1) {
    // Equal ends mean that nothing is dirty. Otherwise the range widens to span both: rows 0 to 10
    // and 200 to 210 become 0 to 210.
    if (dirtyBegin_ == dirtyEnd_) {
        dirtyBegin_ = y0;
        dirtyEnd_ = y1;
    } else {
        dirtyBegin_ = std::min(dirtyBegin_, y0);
        dirtyEnd_ = std::max(dirtyEnd_, y1);
    }
}

std::vector<gfx::PixelRect> GlyphAtlas::paddedRects() const {
    std::vector<gfx::PixelRect> rects;
    const int pad = desc_.padding;
    for (const auto& [key, glyph] : glyphs_) {
        // Blank glyphs take no slot and have no width.
        if (glyph.rect.width > 0)
            rects.push_back({glyph.rect.x - pad, glyph.rect.y - pad, glyph.rect.width + 2 * pad,
                             glyph.rect.height + 2 * pad});
    }
    return rects;
}

bool GlyphAtlas::flush() {
    if (textureStale_ || !texture_) {
        auto fresh = gfx::Texture::fromBitmap(pixels_, gfx::Filter::Bilinear);
        if (!fresh) {
            log::error(str("[GlyphAtlas] Cannot make the ", pixels_.width, " x ", pixels_.height,
                           " texture of '", typeface_->name(), "'"));
            return false;
        }
        texture_ = std::move(fresh);
        textureStale_ = false;
    } else if (dirtyBegin_ != dirtyEnd_) {
        // Whole rows are sent, so the changed pixels lie in one run: at width 256, rows 10 to 20
        // start at pixel 2560 and count 2560.
        const auto first = static_cast<std::size_t>(dirtyBegin_) * pixels_.width;
        const auto count = static_cast<std::size_t>(dirtyEnd_ - dirtyBegin_) * pixels_.width;
        if (!texture_->uploadRegion({0, dirtyBegin_, pixels_.width, dirtyEnd_ - dirtyBegin_},
                                    std::span(pixels_.pixels).subspan(first, count)))
            return false;
    }
    // Reached only on success; the early returns leave the marks set, so the next flush sends the
    // same changes.
    dirtyBegin_ = dirtyEnd_ = 0;
    return true;
}

}  // namespace engine::ui
