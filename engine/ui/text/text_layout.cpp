/*
 * Turns a UTF-8 string into positioned glyph quads, and keeps recent results for reuse. The text
 * is decoded into items carrying advances and atlas glyphs, the items are broken into lines, lines
 * are dropped or shortened to fit, and what remains is aligned and emitted. Lines are index ranges
 * over one item list, so breaking and cutting only move their ends. All glyphs must be packed
 * before any texture coordinate is computed, because packing can grow or clear the atlas. The
 * cache hands out a stored layout only while the atlas generation it was built with is current.
 */
#include "engine/ui/text/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/ui/text/utf8.h"

namespace engine::ui {

namespace {

constexpr float kSlack = 1e-3f;  // rounding room when comparing widths
constexpr char32_t kEllipsis = U'\u2026';

enum class ItemKind { Glyph, Space, Newline };

// One decoded character with what layout needs of it.
struct Item {
    char32_t character = 0;
    // Place in the decoded text, -1 for an ellipsis item. It can differ from the place in the item
    // list, as control characters get no item.
    int index = 0;
    ItemKind kind = ItemKind::Glyph;
    // In reference pixels, while the glyph's rectangle and offsets are in raster pixels.
    float advance = 0.0f;
    AtlasGlyph glyph;
};

// Items [begin, end) of the text, the closing newline left out. The width ignores spaces at the
// end and, once fitEllipsis() has run, includes the ellipsis.
struct Line {
    int begin = 0;
    int end = 0;
    float width = 0.0f;
    bool ellipsis = false;
};

struct Items {
    std::vector<Item> text;
    std::vector<Item> ellipsis;
    float ellipsisWidth = 0.0f;
};

bool isControl(char32_t c) {
    // Carriage return is among these, so a CR LF pair breaks the line once, at the LF.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Packs each glyph on the way; false when the atlas ran full.
bool gatherItems(const TextLayoutSettings& settings, const std::u32string& characters,
                 int pixelSize, Items& out) {
    GlyphAtlas& font = *settings.font;
    const Typeface& face = font.typeface();
    bool fits = true;
    auto make = [&](char32_t c, int index) {
        const bool space = c == U' ' || c == U'\t';
        // A tab is measured and drawn as one space.
        const std::uint32_t glyph = face.glyphIndex(c == U'\t' ? U' ' : c);
        Item item{.character = c,
                  .index = index,
                  .kind = space ? ItemKind::Space : ItemKind::Glyph,
                  .advance = face.advance(glyph, settings.size)};
        // Gathering goes on after a failure, so each item still has its advance; one without a
        // glyph keeps an empty rectangle and is not drawn.
        if (auto packed = font.glyph(glyph, pixelSize))
            item.glyph = *packed;
        else
            fits = false;
        return item;
    };
    // Starts empty because layOutText() may gather twice into the same object.
    out = {};
    out.text.reserve(characters.size());
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const int index = static_cast<int>(i);
        if (c == U'\n')
            out.text.push_back({.character = c, .index = index, .kind = ItemKind::Newline});
        else if (c == U'\t' || !isControl(c))
            out.text.push_back(make(c, index));
    }
    // Packed before it is known whether a line will be cut, since packing later could change the
    // atlas size or generation.
    if (settings.overflow == TextOverflow::Ellipsis) {
        // Three full stops stand in where the font has no ellipsis character.
        if (face.hasGlyph(kEllipsis))
            out.ellipsis.push_back(make(kEllipsis, -1));
        else
            out.ellipsis.assign({make(U'.', -1), make(U'.', -1), make(U'.', -1)});
        for (const Item& item : out.ellipsis)
            out.ellipsisWidth += item.advance;
    }
    return fits;
}

// The width of items [begin, end) without the spaces at its end.
float measure(const std::vector<Item>& items, int begin, int end) {
    while (end > begin && items[end - 1].kind == ItemKind::Space)
        --end;
    float width = 0.0f;
    for (int i = begin; i < end; ++i)
        width += items[i].advance;
    return width;
}

// Lines of items; maxWidth 0 breaks only at newlines.
std::vector<Line> breakLines(const std::vector<Item>& items, float maxWidth) {
    std::vector<Line> lines;
    const int count = static_cast<int>(items.size());
    int start = 0;
    // One pass for each paragraph. Empty text gives one empty line, and a newline at the very end
    // gives an empty last line.
    for (;;) {
        int paragraphEnd = start;
        while (paragraphEnd < count && items[paragraphEnd].kind != ItemKind::Newline)
            ++paragraphEnd;
        int lineStart = start;
        if (maxWidth > 0.0f) {
            float width = 0.0f;
            int breakAt = -1;  // a space after some content on this line
            bool content = false;
            for (int i = lineStart; i < paragraphEnd;) {
                const Item& item = items[i];
                if (item.kind == ItemKind::Space) {
                    // Spaces at the start of a line are no place to break, as that would leave a
                    // line without content.
                    if (content)
                        breakAt = i;
                    width += item.advance;
                    ++i;
                    continue;
                }
                // Requiring content puts at least one glyph on each line. Without it, a glyph
                // wider than maxWidth would break at the same item for ever.
                if (content && width + item.advance > maxWidth + kSlack) {
                    // Break at the last space, or inside a word too long for a line.
                    int end = i, next = i;
                    // With advances of 10 and a limit of 35, "ab cd" reaches 40 at the c: the line
                    // ends at the space, item 2, and the next begins at item 3. "abcd" has no
                    // space and is split before the d.
                    if (breakAt >= 0) {
                        end = next = breakAt;
                        while (next < paragraphEnd && items[next].kind == ItemKind::Space)
                            ++next;
                    }
                    lines.push_back({.begin = lineStart, .end = end});
                    // Goes back to the first item of the new line, so the part of a word already
                    // passed is measured again there.
                    lineStart = i = next;
                    width = 0.0f;
                    breakAt = -1;
                    content = false;
                    continue;
                }
                width += item.advance;
                content = true;
                ++i;
            }
        }
        // The rest of the paragraph, or all of it when nothing wraps.
        lines.push_back({.begin = lineStart, .end = paragraphEnd});
        if (paragraphEnd >= count)
            break;
        start = paragraphEnd + 1;
    }
    for (Line& line : lines)
        line.width = measure(items, line.begin, line.end);
    return lines;
}

// Cuts characters off the line's end until it and the ellipsis fit.
void fitEllipsis(Line& line, const Items& items, float maxWidth) {
    if (maxWidth > 0.0f && items.ellipsisWidth > maxWidth + kSlack) {
        line.ellipsis = false;  // not even the ellipsis fits: plain truncation
        return;
    }
    // With an ellipsis 30 wide, a limit of 100 and nine glyphs of 10, the total of 120 shrinks to
    // 100 once two glyphs are gone. A maxWidth of 0 means no limit, so nothing is cut.
    while (line.end > line.begin && maxWidth > 0.0f &&
           measure(items.text, line.begin, line.end) + items.ellipsisWidth > maxWidth + kSlack)
        --line.end;
    // The pen moves over spaces that measure() ignores, so any left here would push the ellipsis
    // away from the text and past the line's width.
    while (line.end > line.begin && items.text[line.end - 1].kind == ItemKind::Space)
        --line.end;
    line.width = measure(items.text, line.begin, line.end) + items.ellipsisWidth;
}

// Relies on the alignments being numbered left to right, then top to bottom: value 5 is row 1,
// column 2, the right end of the middle row.
int column(TextAlign align) {
    return static_cast<int>(align) % 3;
}
int row(TextAlign align) {
    return static_cast<int>(align) / 3;
}

}  // namespace

TextLayout layOutText(const TextLayoutSettings& settings) {
    TextLayout out;
    if (!settings.font)
        return out;
    GlyphAtlas& font = *settings.font;
    const Typeface& face = font.typeface();
    // Written as a negation so that a size that is not a number ends here too.
    if (!face.isReady() || !(settings.size > 0.0f)) {
        out.atlasGeneration = font.generation();
        return out;
    }
    const std::u32string characters = decodeUtf8(settings.text);
    const int pixelSize = font.pixelSizeFor(settings.size, settings.scale);

    Items items;
    if (!gatherItems(settings, characters, pixelSize, items)) {
        // Full: start the atlas afresh with this text; other texts see the new
        // generation and lay themselves out again.
        font.clear();
        if (!gatherItems(settings, characters, pixelSize, items))
            log::error(str("[TextLayout] The glyph atlas of '", face.name(),
                           "' cannot hold all glyphs of one text; some are left blank"));
    }
    // Read after gathering, which may have raised it by growing or clearing the atlas.
    out.atlasGeneration = font.generation();
    // breakLines() would report one empty line for empty text.
    if (characters.empty())
        return out;

    const TypefaceMetrics metrics = face.metrics(settings.size);
    const float lineAdvance = metrics.lineHeight * settings.lineSpacing;
    const float lineBox = metrics.ascender - metrics.descender;
    auto blockHeight = [&](std::size_t lines) {
        // The first line takes its full box and each further one adds an advance: with ascender
        // 12, descender -4 and advance 20, three lines are 2 * 20 + 16 = 56 high.
        return lines == 0 ? 0.0f : static_cast<float>(lines - 1) * lineAdvance + lineBox;
    };

    const float wrapWidth = settings.wrap == TextWrap::Words ? settings.width : 0.0f;
    std::vector<Line> lines = breakLines(items.text, wrapWidth);
    // The preferred width comes from the text without wrapping, the preferred height from the
    // wrapped lines. Both are taken before overflow drops any line.
    for (const Line& line : breakLines(items.text, 0.0f))
        out.preferredWidth = std::max(out.preferredWidth, line.width);
    out.preferredHeight = blockHeight(lines.size());

    if (settings.overflow != TextOverflow::Overflow) {
        std::size_t fit = lines.size();
        if (settings.height + kSlack < lineBox) {
            fit = 0;
        } else if (lineAdvance > 0.0f) {
            // Counted in floats, so a huge height cannot overflow the count.
            const float room = std::floor((settings.height - lineBox) / lineAdvance + kSlack) + 1;
            // A height of 60 with a line box of 16 and an advance of 20 gives floor(2.2) + 1 = 3
            // lines. When the advance is not positive this is skipped and all lines are kept.
            if (room < static_cast<float>(lines.size()))
                fit = static_cast<std::size_t>(std::max(room, 0.0f));
        }
        if (fit < lines.size()) {
            lines.resize(fit);
            out.truncated = true;
            // The last line kept gets the ellipsis even if it is short, to show that text follows.
            if (settings.overflow == TextOverflow::Ellipsis && !lines.empty())
                lines.back().ellipsis = true;
        }
        // Without wrapping, each line that is too wide is shortened on its own. Wrapped lines were
        // already broken to the width.
        if (settings.overflow == TextOverflow::Ellipsis && settings.wrap == TextWrap::None &&
            settings.width > 0.0f) {
            for (Line& line : lines) {
                if (line.width > settings.width + kSlack) {
                    line.ellipsis = true;
                    out.truncated = true;
                }
            }
        }
        // Cutting waits until all flags are set, so a line flagged for both reasons is cut once.
        for (Line& line : lines) {
            if (line.ellipsis)
                fitEllipsis(line, items, settings.width);
        }
    }
    out.lineCount = static_cast<int>(lines.size());

    // Coordinates are relative to the pivot: a width of 200 with pivot 0.5 puts the left edge at
    // -100.
    const float left = -settings.pivotX * settings.width;
    const float bottom = -settings.pivotY * settings.height;
    const float block = blockHeight(lines.size());
    // y points up. With bottom -50, height 100 and a block of 56, the top is at 50 for the top
    // row, 28 for the middle one and 6 for the bottom one.
    const float blockTop = row(settings.align) == 0   ? bottom + settings.height
                           : row(settings.align) == 1 ? bottom + (settings.height + block) / 2.0f
                                                      : bottom + block;
    const float atlasWidth = static_cast<float>(font.width());
    const float atlasHeight = static_cast<float>(font.height());
    const gfx::Rgba8 colour = settings.colour;

    auto emit = [&](const Item& item, float penX, float baseline, int line) {
        const AtlasGlyph& glyph = item.glyph;
        // Also guards the division below, as an item whose glyph was not packed has a pixel size
        // of 0.
        if (item.kind != ItemKind::Glyph || glyph.rect.width <= 0)
            return;
        // Reference pixels per raster pixel; the pen snaps to the raster grid
        // so glyphs drawn at the screen's pixel size stay crisp.
        const float unit = settings.size / static_cast<float>(glyph.pixelSize);
        const float x0 = std::round(penX / unit) * unit + static_cast<float>(glyph.left) * unit;
        const float y1 = std::round(baseline / unit) * unit + static_cast<float>(glyph.top) * unit;
        const float x1 = x0 + static_cast<float>(glyph.rect.width) * unit;
        const float y0 = y1 - static_cast<float>(glyph.rect.height) * unit;
        const float u0 = static_cast<float>(glyph.rect.x) / atlasWidth;
        const float u1 = static_cast<float>(glyph.rect.x + glyph.rect.width) / atlasWidth;
        const float v0 = static_cast<float>(glyph.rect.y) / atlasHeight;
        const float v1 = static_cast<float>(glyph.rect.y + glyph.rect.height) / atlasHeight;
        // Recorded before the quad is appended, so firstVertex is the index that the quad's first
        // vertex will get.
        out.glyphs.push_back({.character = item.character,
                              .characterIndex = item.index,
                              .line = line,
                              .firstVertex = static_cast<int>(out.mesh.size()),
                              .x0 = x0,
                              .y0 = y0,
                              .x1 = x1,
                              .y1 = y1});
        appendQuad(out.mesh, x0, y0, x1, y1, u0, v0, u1, v1, colour.r, colour.g, colour.b,
                   colour.a);
    };

    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const float baseline = blockTop - metrics.ascender - static_cast<float>(i) * lineAdvance;
        // As line.width leaves out spaces at the end, right-aligned text ends at its last visible
        // character.
        float penX = column(settings.align) == 0   ? left
                     : column(settings.align) == 1 ? left + (settings.width - line.width) / 2.0f
                                                   : left + settings.width - line.width;
        const int lineIndex = static_cast<int>(i);
        for (int k = line.begin; k < line.end; ++k) {
            emit(items.text[k], penX, baseline, lineIndex);
            // The pen adds up unrounded advances; only emit() rounds, so rounding errors do not
            // build up along the line.
            penX += items.text[k].advance;
        }
        if (line.ellipsis) {
            for (const Item& item : items.ellipsis) {
                emit(item, penX, baseline, lineIndex);
                penX += item.advance;
            }
        }
    }
    return out;
}

std::shared_ptr<const TextLayout> TextLayoutCache::layOut(const TextLayoutSettings& settings) {
    const std::uint64_t generation = settings.font ? settings.font->generation() : 0;
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
        // A linear search, from the most recently used entry to the oldest.
        if (!(entry->settings == settings))
            continue;
        if (entry->layout->atlasGeneration == generation) {
            // Moves the entry to the front without copying it, so the entry at the back is the one
            // unused for longest.
            entries_.splice(entries_.begin(), entries_, entry);
            return entries_.front().layout;
        }
        // Built for an older generation, so its texture coordinates may be wrong. Settings occur
        // at most once in the list, so the search can stop.
        entries_.erase(entry);
        break;
    }
    auto layout = std::make_shared<const TextLayout>(layOutText(settings));
    entries_.push_front({settings, layout});
    if (entries_.size() > capacity_)
        entries_.pop_back();
    // The shared pointer keeps the layout alive for the caller even after its entry has been
    // dropped.
    return layout;
}

}  // namespace engine::ui
