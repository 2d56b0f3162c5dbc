/*
 * Lays out pairs of thumbnails with captions in a grid and writes the result as one PNG. The sheet
 * is sized from the number of entries before anything is drawn, then FreeType is started, the
 * title goes into the header band and each entry fills one cell. The drawing helpers share the
 * sheet image and the font face, whose pixel size is state that must be set before the text it
 * applies to. The first thumbnail that cannot be read ends the drawing, and no sheet is written.
 */
#include "contact_sheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "model/image_io.h"

namespace huebook::tools {
using namespace huebook::authoring;
namespace {

constexpr int kThumb = 256;
constexpr int kGap = 12;
constexpr int kCaption = 56;
constexpr int kColumns = 4;
constexpr int kHeader = 64;

// Draws text in black with its baseline at (x, y).
void drawText(FT_Face face, Image& image, int x, int y, const std::string& text) {
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                int px = x + g->bitmap_left + static_cast<int>(col);
                int py = y - g->bitmap_top + static_cast<int>(row);
                // Text running past the sheet's edge is cut off here, so long names need no
                // measuring.
                if (px < 0 || py < 0 || px >= image.width || py >= image.height)
                    continue;
                int a = g->bitmap.buffer[row * g->bitmap.pitch + col];
                std::uint8_t* p = image.at(px, py);
                // Coverage a runs from 0 (paper kept) to 255 (black): a value of 236 under
                // coverage 128 becomes 236 * 127 / 255 = 117.
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>(p[c] * (255 - a) / 255);
            }
        // The advance is in 1/64 pixel, so 640 moves the pen 10 pixels.
        x += static_cast<int>(g->advance.x >> 6);
    }
}

// Copies an RGBA thumbnail, scaled to kThumb by box filter, onto the sheet at (x, y).
void paste(Image& sheet, const Image& rgba, int x, int y) {
    // A 512-pixel-wide image gives factor 2, averaging 2 x 2 blocks; one narrower than kThumb
    // keeps its size.
    int factor = std::max(1, rgba.width / kThumb);
    for (int ty = 0; ty < kThumb && ty * factor < rgba.height; ++ty)
        for (int tx = 0; tx < kThumb && tx * factor < rgba.width; ++tx)
            for (int c = 0; c < 3; ++c) {
                int sum = 0, count = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        if (ty * factor + dy < rgba.height && tx * factor + dx < rgba.width) {
                            sum += rgba.at(tx * factor + dx, ty * factor + dy)[c];
                            ++count;
                        }
                // count is at least 1, because the loop conditions keep the block's first pixel
                // inside the image.
                sheet.at(x + tx, y + ty)[c] = static_cast<std::uint8_t>(sum / count);
            }
}

}  // namespace

std::string drawContactSheet(const std::string& title,
                             const std::vector<ContactSheetEntry>& entries,
                             const std::filesystem::path& fontFile,
                             const std::filesystem::path& out) {
    // A cell is 548 x 324: two thumbnails with a gap before, between and after them, and the
    // caption beneath.
    const int cellWidth = 2 * kThumb + 3 * kGap, cellHeight = kThumb + kCaption + kGap;
    // Rounds up, so 5 entries take 2 rows; an empty list still gets one blank row.
    const int rows = std::max(1, static_cast<int>((entries.size() + kColumns - 1) / kColumns));
    Image sheet(kColumns * cellWidth, kHeader + rows * cellHeight, 3, 236);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return "FreeType could not start";
    if (FT_New_Face(library, fontFile.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return "cannot load font " + fontFile.string();
    }
    FT_Set_Pixel_Sizes(face, 0, 36);
    drawText(face, sheet, kGap, 46, title + " (" + std::to_string(entries.size()) + ")");
    FT_Set_Pixel_Sizes(face, 0, 20);
    std::string error;
    for (std::size_t k = 0; k < entries.size() && error.empty(); ++k) {
        const ContactSheetEntry& e = entries[k];
        int x = static_cast<int>(k % kColumns) * cellWidth + kGap;
        int y = kHeader + static_cast<int>(k / kColumns) * cellHeight;
        ImageResult colored = readPng(e.coloredThumbnail);
        ImageResult line = readPng(e.lineThumbnail);
        if (!colored.ok() || !line.ok()) {
            error = !colored.ok() ? colored.error : line.error;
            break;
        }
        paste(sheet, colored.image, x, y);
        paste(sheet, line.image, x + kThumb + kGap, y);
        drawText(face, sheet, x, y + kThumb + 22, e.name);
        drawText(face, sheet, x, y + kThumb + 46,
                 std::to_string(e.colors) + " colours, " + std::to_string(e.regions) + " regions");
    }
    // Reached after a bad thumbnail too, so both handles are released; the face goes before the
    // library that owns it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return error.empty() ? writePng(out, sheet) : error;
}

}  // namespace huebook::tools
