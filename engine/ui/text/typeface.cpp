/*
 * Wraps a FreeType face to answer two kinds of question: metrics and advances, computed from
 * unscaled design units, and coverage bitmaps, drawn at whole pixel sizes. Loading by path ends in
 * the same place as loading from memory unless the resource is absent. Whatever goes wrong on the
 * way, the result is a typeface with a null face, and each query tests for that first. Measuring
 * leaves the face's current pixel size alone, so it can be mixed freely with rasterising.
 */
#include "engine/ui/text/typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdlib>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/text.h"

namespace engine::ui {

struct Typeface::Face {
    std::vector<std::uint8_t> bytes;  // read by FreeType for the face's whole life
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Zero until the first rasterize(), which refuses sizes below 1, so the first bitmap has to
    // set a size.
    int currentPixelSize = 0;
    // Keyed by glyph index and stored unscaled, so one entry serves every size.
    mutable std::unordered_map<std::uint32_t, FT_Fixed> advances;  // design units

    // The body runs before the members are destroyed, so bytes still exists while FreeType closes
    // the face. The face must go before the library it came from, and either can be null after a
    // failed load.
    ~Face() {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    // With 1000 units per em, size 24 gives 0.024 per unit. fromBytes() rejects a face with zero
    // units per em, so the division holds.
    float scale(float size) const { return size / static_cast<float>(face->units_per_EM); }
};

Typeface::Typeface(std::unique_ptr<Face> face, std::string name)
    : face_(std::move(face)), name_(std::move(name)) {}

// Defined here because unique_ptr needs the complete Face to delete it.
Typeface::~Typeface() = default;

std::shared_ptr<Typeface> Typeface::load(const Resources& resources, std::string_view path) {
    auto bytes = resources.loadBytes(path);
    if (!bytes) {
        log::error(str("[Typeface] Cannot load the font '", path,
                       "': no such resource; its text will not be drawn"));
        return std::shared_ptr<Typeface>(new Typeface(nullptr, std::string(path)));
    }
    return fromBytes(std::move(*bytes), std::string(path));
}

std::shared_ptr<Typeface> Typeface::fromBytes(std::vector<std::uint8_t> bytes, std::string name) {
    auto face = std::make_unique<Face>();
    // Stored before the face is opened, because FreeType keeps a pointer into this buffer instead
    // of copying it.
    face->bytes = std::move(bytes);
    const char* problem = nullptr;
    if (FT_Init_FreeType(&face->library) != 0) {
        // Null keeps ~Face from closing a library that never opened.
        face->library = nullptr;
        problem = "the font engine did not start";
    } else if (face->bytes.empty() ||
               FT_New_Memory_Face(face->library, face->bytes.data(),
                                  static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0) {
        face->face = nullptr;
        problem = "not a font file the font engine can read";
    } else if (!FT_IS_SCALABLE(face->face) || face->face->units_per_EM == 0) {
        problem = "not a scalable font";
    }
    if (problem) {
        log::error(str("[Typeface] Cannot use the font '", name, "': ", problem,
                       "; its text will not be drawn"));
        // Frees whatever was opened; the null pointer passed on below is what marks the typeface
        // as failed.
        face.reset();
    }
    return std::shared_ptr<Typeface>(new Typeface(std::move(face), std::move(name)));
}

TypefaceMetrics Typeface::metrics(float size) const {
    if (!face_)
        return {};
    const FT_Face f = face_->face;
    const float k = face_->scale(size);
    // The descender is negative, so ascender minus descender is the full height. At k = 0.02,
    // units of 1000, -300 and 1200 give 20, -6 and 24, and the line height is then raised to 26.
    TypefaceMetrics m{
        .ascender = f->ascender * k, .descender = f->descender * k, .lineHeight = f->height * k};
    // Some fonts leave the line gap out of `height`; lines must not overlap.
    if (m.lineHeight < m.ascender - m.descender)
        m.lineHeight = m.ascender - m.descender;
    return m;
}

std::uint32_t Typeface::glyphIndex(char32_t character) const {
    if (!face_)
        return 0;
    return FT_Get_Char_Index(face_->face, character);
}

float Typeface::advance(std::uint32_t glyph, float size) const {
    if (!face_)
        return 0.0f;
    auto found = face_->advances.find(glyph);
    if (found == face_->advances.end()) {
        // A glyph whose advance cannot be read is cached as zero, so FreeType is not asked again.
        // Otherwise 600 units at 1000 per em and size 24 move the pen 14.4.
        FT_Fixed units = 0;
        if (FT_Get_Advance(face_->face, glyph, FT_LOAD_NO_SCALE, &units) != 0)
            units = 0;
        found = face_->advances.emplace(glyph, units).first;
    }
    return static_cast<float>(found->second) * face_->scale(size);
}

GlyphBitmap Typeface::rasterize(std::uint32_t glyph, int pixelSize) {
    if (!face_ || pixelSize < 1)
        return {};
    FT_Face f = face_->face;
    // The pixel size is state of the face, so it is set only when it differs. After a failure the
    // old value stays recorded and the new size is tried again next time.
    if (face_->currentPixelSize != pixelSize) {
        if (FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            log::error(str("[Typeface] '", name_, "' cannot be set to ", pixelSize, " px"));
            return {};
        }
        face_->currentPixelSize = pixelSize;
    }
    // Light hinting moves outlines only vertically, so advances measured in
    // design units still match the drawn glyphs.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0 ||
        f->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        log::warning(str("[Typeface] Cannot draw glyph ", glyph, " of '", name_, "' at ", pixelSize,
                         " px; it is left blank"));
        return {};
    }
    // This points into the face's glyph slot, which the next load overwrites, so the pixels are
    // copied out.
    const FT_Bitmap& source = f->glyph->bitmap;
    GlyphBitmap out{.width = static_cast<int>(source.width),
                    .height = static_cast<int>(source.rows),
                    .left = f->glyph->bitmap_left,
                    .top = f->glyph->bitmap_top};
    if (out.empty())
        return {};
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    // The pitch is the byte distance between rows and can exceed the width. With width 5 and pitch
    // 8, row 2 is read at byte 16 and written at 10.
    const int pitch = source.pitch;
    for (int row = 0; row < out.height; ++row) {
        // A negative pitch means the rows are stored bottom row first.
        const int sourceRow = pitch >= 0 ? row : out.height - 1 - row;
        const unsigned char* from =
            source.buffer + static_cast<std::ptrdiff_t>(sourceRow) * std::abs(pitch);
        std::copy(from, from + out.width,
                  out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
    }
    return out;
}

}  // namespace engine::ui
