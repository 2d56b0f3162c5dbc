#pragma once
// A font file turned into glyph shapes, metrics and coverage bitmaps.
//
// Sizes are em sizes: `size` in reference pixels for layout, `pixelSize` in
// screen pixels for rasterising. Layout measures from the font's design units,
// so a text measures the same at every canvas scale; only the bitmaps change.
//
// The font's bytes are kept by the typeface for as long as it lives, since the
// font engine reads them lazily. A missing, corrupt or non-scalable font file
// logs one "[Typeface]" line and gives a typeface in the Failed state: zero
// metrics, no glyphs, zero advances and empty bitmaps, so text set in it lays
// out to nothing instead of crashing. Main thread only (rasterising changes
// the font engine's state).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace engine::ui {

enum class TypefaceState { Ready, Failed };

// Vertical metrics at one size, in the unit of that size; y up, so the
// descender is zero or negative.
struct TypefaceMetrics {
    float ascender = 0.0f;
    float descender = 0.0f;
    // Baseline to baseline distance of single-spaced lines.
    float lineHeight = 0.0f;
};

// One glyph's coverage at a pixel size. The bitmap's top-left pixel sits
// `left` pixels right of the pen and `top` pixels above the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    // width x height coverage values 0..255, top row first.
    std::vector<std::uint8_t> coverage;

    bool empty() const { return width <= 0 || height <= 0; }
};

class Typeface {
public:
    // The font file at a resource path (e.g. kRegularTypefacePath); never null.
    static std::shared_ptr<Typeface> load(const Resources& resources, std::string_view path);
    // A font from bytes in memory; name is used in log lines. Never null.
    static std::shared_ptr<Typeface> fromBytes(std::vector<std::uint8_t> bytes, std::string name);
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    TypefaceState state() const { return face_ ? TypefaceState::Ready : TypefaceState::Failed; }
    bool isReady() const { return state() == TypefaceState::Ready; }
    const std::string& name() const { return name_; }

    // Metrics at an em size; all zero for a failed typeface.
    TypefaceMetrics metrics(float size) const;
    // The font's glyph for a character; 0, the font's own "missing" glyph, when
    // it has none.
    std::uint32_t glyphIndex(char32_t character) const;
    bool hasGlyph(char32_t character) const { return glyphIndex(character) != 0; }
    // How far the pen moves after a glyph at an em size.
    float advance(std::uint32_t glyph, float size) const;
    // The glyph's 8-bit coverage at a pixel size; empty for blank glyphs
    // (spaces), a failed typeface or a size below 1.
    GlyphBitmap rasterize(std::uint32_t glyph, int pixelSize);

private:
    struct Face;
    Typeface(std::unique_ptr<Face> face, std::string name);
    std::unique_ptr<Face> face_;
    std::string name_;
};

}  // namespace engine::ui
