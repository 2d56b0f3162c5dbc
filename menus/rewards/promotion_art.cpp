#include "menus/rewards/promotion_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/resources.h"
#include "engine/gfx/png_codec.h"
#include "engine/gfx/texture.h"
#include "engine/ui/text/typeface.h"
#include "engine/ui/text/typeface_library.h"
#include "engine/ui/text/utf8.h"
#include "screens/sdf_shapes.h"
#include "screens/ui_theme.h"

namespace huebook {

namespace {

using engine::gfx::Bitmap;
using engine::gfx::Rgba8;

constexpr float kPi = 3.14159265358979f;
constexpr int kW = kPromotionArtWidth;
constexpr int kH = kPromotionArtHeight;
// The banner's corner radius in texels: the theme's large radius at 900 wide.
constexpr float kCorner = theme::kRadiusLarge * float(kW) / 900.0f;
constexpr float kTextLeft = 64.0f;
constexpr float kTextWidth = 450.0f;
constexpr float kCardSide = 206.0f;
constexpr float kCardInset = 12.0f;
constexpr Rgba8 kWhite{255, 255, 255, 255};

// The texts and paths are views that own nothing. They point at string literals in the table
// below; a view of a temporary string would dangle here.
struct BannerLook {
    Rgba8 from;  // upper left
    Rgba8 to;    // lower right
    std::string_view title;
    std::string_view subtitle;
    std::string_view chip;
    // Resource paths of three line-art thumbnails: left, right, front.
    std::array<std::string_view, 3> thumbnails;
};

// Gives a at t = 0 and b at t = 1: 100 and 200 at 0.25 make 125. Keep t within 0..1, as a result
// outside 0..255 would not fit the byte. The inputs' alpha is ignored and the result is opaque.
Rgba8 mix(Rgba8 a, Rgba8 b, float t) {
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return std::uint8_t(std::lround(float(x) + (float(y) - float(x)) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

// Every look is mixed from the theme's colours, so the banners keep its palette.
const BannerLook* lookOf(PromotionID id) {
    using namespace theme;
    static const std::map<PromotionID, BannerLook> kLooks = {
        {PromotionID::Green_Revolution,
         {mix(kPositive, kGold, 0.38f),
          mix(kPositive, kInk, 0.18f),
          "Green Revolution",
          "Leaves, blooms and everything that grows",
          "New story",
          {"ContentStore/Pictures/GreenRevolution/coccinella_architetto_fr_01_thumb.png",
           "ContentStore/Pictures/GreenRevolution/cacuts_01_thumb.png",
           "ContentStore/Pictures/Flowers/sun_flower_ganson_thumb.png"}}},
        {PromotionID::Tomorrow_Land,
         {mix(kAccent, kPositive, 0.45f),
          mix(kAccent, kInk, 0.22f),
          "Tomorrow Land",
          "Journeys to the world ahead",
          "New story",
          {"ContentStore/Pictures/TomorrowLand/mars_dan_gerhards_01_thumb.png",
           "ContentStore/Pictures/TomorrowLand/jupiter_dan_gerhards_01_thumb.png",
           "ContentStore/Pictures/TomorrowLand/planet_earth_dan_gerhard_01_thumb.png"}}},
        {PromotionID::Forest_Calling,
         {mix(kPositive, kGold, 0.12f),
          mix(kPositive, kInk, 0.5f),
          "Forest Calling",
          "Meet the creatures of the woods",
          "New story",
          {"ContentStore/Pictures/ForestCalling/orso_architetto_francesc_02_thumb.png",
           "ContentStore/Pictures/ForestCalling/fall_coloured_tree_geral_01_thumb.png",
           "ContentStore/Pictures/ForestCalling/gufo_civetta_architetto__01_thumb.png"}}},
        {PromotionID::Zombie_Land,
         {mix(kAccent, kWarning, 0.3f),
          mix(kAccent, kInk, 0.62f),
          "Zombie Land",
          "Spooky scenes for brave colourists",
          "New story",
          {"ContentStore/Pictures/ZombieLand/pumpkin2_yemu_01_thumb.png",
           "ContentStore/Pictures/ZombieLand/troll_daniel_steele_r_thumb.png",
           "ContentStore/Pictures/ZombieLand/ch_teau-fort_01_thumb.png"}}},
        {PromotionID::Daily,
         {mix(kGold, kSurface, 0.12f),
          mix(kWarning, kGold, 0.25f),
          "Daily",
          "A new picture to colour every day",
          "Today",
          {"ContentStore/Pictures/Daily/daily_canguro_architetto_franc_01_thumb.png",
           "ContentStore/Pictures/Daily/daily_flat_cake_jean_victor_ba_01_thumb.png",
           "ContentStore/Pictures/Daily/daily_casa_in_campagna_archite_01_thumb.png"}}},
        {PromotionID::Halloween,
         {mix(kWarning, kGold, 0.45f),
          mix(kAccent, kInk, 0.45f),
          "Halloween",
          "Pumpkins, candy and autumn nights",
          "Event",
          {"ContentStore/Pictures/Food/candied_apples_ganson_thumb.png",
           "ContentStore/Pictures/ZombieLand/pumpkin2_yemu_01_thumb.png",
           "ContentStore/Pictures/Nature/fall_scene_in_a_circle_a_01_thumb.png"}}},
    };
    auto it = kLooks.find(id);
    return it == kLooks.end() ? nullptr : &it->second;
}

// --- Painting ------------------------------------------------------------------

// Lays colour over the pixel by coverage; the canvas stays opaque while drawn.
void blend(Bitmap& canvas, int x, int y, Rgba8 colour, float coverage) {
    // Points off the canvas are dropped here, so glyphs and shapes may hang over its edge without
    // checks of their own.
    if (coverage <= 0.0f || x < 0 || y < 0 || x >= canvas.width || y >= canvas.height)
        return;
    Rgba8& pixel = canvas.at(x, y);
    // Cover and the colour's own alpha multiply: half cover with alpha 222 lays on about 0.44 of
    // the colour.
    const float a = coverage * float(colour.a) / 255.0f;
    auto channel = [a](std::uint8_t base, std::uint8_t top) {
        return std::uint8_t(std::lround(float(base) + (float(top) - float(base)) * a));
    };
    pixel = {channel(pixel.r, colour.r), channel(pixel.g, colour.g), channel(pixel.b, colour.b),
             255};
}

void paintBackground(Bitmap& canvas, const BannerLook& look) {
    // The gradient's colours, eased, looked up rather than mixed per pixel.
    constexpr int kSteps = 1024;
    std::vector<Rgba8> ramp(kSteps);
    for (int i = 0; i < kSteps; ++i) {
        const float t = float(i) / float(kSteps - 1);
        ramp[std::size_t(i)] = mix(look.from, look.to, t * t * (3.0f - 2.0f * t));
    }
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Along the diagonal from the upper left to the lower right.
            const float t = float(x) / kW * 0.65f + (1.0f - float(y) / kH) * 0.35f;
            canvas.at(x, y) = ramp[std::size_t(std::clamp(int(t * (kSteps - 1)), 0, kSteps - 1))];
        }
    }
    // Soft circles of light give the flat gradient some depth.
    struct Glow {
        float x, y, radius, alpha;
    };
    for (const Glow& glow :
         {Glow{kW * 0.92f, kH * 1.02f, 300.0f, 0.13f}, Glow{kW * 0.08f, -kH * 0.15f, 260.0f, 0.10f},
          Glow{kW * 0.62f, kH * 0.1f, 120.0f, 0.07f}}) {
        // Only the glow's own square can change.
        const int x0 = std::max(0, int(glow.x - glow.radius) - 1);
        const int x1 = std::min(kW - 1, int(glow.x + glow.radius) + 1);
        const int y0 = std::max(0, int(glow.y - glow.radius) - 1);
        const int y1 = std::min(kH - 1, int(glow.y + glow.radius) + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float d = art::circleDistance(float(x) + 0.5f, float(y) + 0.5f, glow.x,
                                                    glow.y, glow.radius);
                blend(canvas, x, y, kWhite, glow.alpha * art::coverage(d));
            }
        }
    }
}

// A rounded square of half side h and radius r, centred at (cx, cy), turned by angle.
struct TurnedBox {
    TurnedBox(float x, float y, float halfSide, float cornerRadius, float turn)
        : cx(x),
          cy(y),
          half(halfSide),
          radius(cornerRadius),
          angle(turn),
          c(std::cos(-turn)),
          s(std::sin(-turn)) {}

    // The centre may be moved after construction, as the card's shadow does. The angle may not: c
    // and s are worked out once in the constructor and would no longer match it.
    float cx, cy, half, radius, angle;
    float c, s;  // of the turn back

    // Local coordinates of a canvas point (origin at the centre, unturned).
    std::pair<float, float> local(float x, float y) const {
        return {(x - cx) * c - (y - cy) * s, (x - cx) * s + (y - cy) * c};
    }
    float distance(float lx, float ly, float inset = 0.0f) const {
        const float h = half - inset, r = std::max(0.0f, radius - inset);
        return art::boxDistance(lx, ly, 0.0f, 0.0f, h, h, r);
    }
    // The canvas pixels it may touch, with a margin.
    std::array<int, 4> bounds(float margin) const {
        const float reach = half * (std::fabs(std::cos(angle)) + std::fabs(std::sin(angle)));
        return {std::max(0, int(cx - reach - margin)), std::max(0, int(cy - reach - margin)),
                std::min(kW - 1, int(cx + reach + margin)),
                std::min(kH - 1, int(cy + reach + margin))};
    }
};

// Halves the bitmap by 2 x 2 averages while it is over twice the side, so the
// final bilinear step samples without skipping lines of the drawing.
Bitmap shrinkTowards(Bitmap bitmap, int side) {
    // With a side of 206, a bitmap of 1000 x 1000 goes to 500 and then 250, and stops as 250 is
    // not over 412. Both dimensions must be over the limit, so neither ends below the side.
    while (bitmap.width > 2 * side && bitmap.height > 2 * side) {
        // An odd width or height loses its last column or row, which keeps the 2 x 2 reads below
        // inside the source.
        Bitmap half = Bitmap::filled(bitmap.width / 2, bitmap.height / 2);
        for (int y = 0; y < half.height; ++y) {
            for (int x = 0; x < half.width; ++x) {
                int sum[4] = {0, 0, 0, 0};
                for (int dy = 0; dy < 2; ++dy) {
                    for (int dx = 0; dx < 2; ++dx) {
                        const Rgba8 p = bitmap.at(2 * x + dx, 2 * y + dy);
                        sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, sum[3] += p.a;
                    }
                }
                // Four bytes add up to at most 1020, so the quarter fits a byte again; fractions
                // are cut off.
                half.at(x, y) = {std::uint8_t(sum[0] / 4), std::uint8_t(sum[1] / 4),
                                 std::uint8_t(sum[2] / 4), std::uint8_t(sum[3] / 4)};
            }
        }
        bitmap = std::move(half);
    }
    return bitmap;
}

// How dark the line art is at (u, v) in 0..1 (v up): 0 paper, 1 ink.
float inkAt(const Bitmap& art, float u, float v) {
    // Texel centres lie at half positions, hence the 0.5: at width 256, u = 0.5 gives 127.5,
    // midway between texels 127 and 128. The clamp repeats the border instead of reading past it.
    const float fx = std::clamp(u * float(art.width) - 0.5f, 0.0f, float(art.width - 1));
    const float fy = std::clamp(v * float(art.height) - 0.5f, 0.0f, float(art.height - 1));
    // The clamp above rules out negative values, so cutting off the fraction is the same as
    // rounding down.
    const int x0 = int(fx), y0 = int(fy);
    const int x1 = std::min(x0 + 1, art.width - 1), y1 = std::min(y0 + 1, art.height - 1);
    auto dark = [&](int x, int y) {
        const Rgba8 p = art.at(x, y);
        const float luma = (0.3f * p.r + 0.59f * p.g + 0.11f * p.b) / 255.0f;
        // Alpha scales the darkness, so a transparent pixel counts as paper whatever colour it
        // holds.
        return (1.0f - luma) * float(p.a) / 255.0f;
    };
    const float tx = fx - float(x0), ty = fy - float(y0);
    // v points up, so the row with the larger y is the upper one.
    const float top = dark(x0, y1) + (dark(x1, y1) - dark(x0, y1)) * tx;
    const float bottom = dark(x0, y0) + (dark(x1, y0) - dark(x0, y0)) * tx;
    return bottom + (top - bottom) * ty;
}

void paintCard(Bitmap& canvas, const TurnedBox& card, const Bitmap* art) {
    // The shadow: a soft copy of the card, dropped a little.
    TurnedBox shade = card;
    shade.cy -= 10.0f;
    const auto [sx0, sy0, sx1, sy1] = shade.bounds(30.0f);
    for (int y = sy0; y <= sy1; ++y) {
        for (int x = sx0; x <= sx1; ++x) {
            const auto [lx, ly] = shade.local(float(x) + 0.5f, float(y) + 0.5f);
            const float fade =
                1.0f - std::clamp((shade.distance(lx, ly) + 4.0f) / 26.0f, 0.0f, 1.0f);
            blend(canvas, x, y, theme::kInk, 0.28f * fade * fade);
        }
    }
    const auto [x0, y0, x1, y1] = card.bounds(2.0f);
    const float inner = card.half - kCardInset;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const auto [lx, ly] = card.local(float(x) + 0.5f, float(y) + 0.5f);
            const float cover = art::coverage(card.distance(lx, ly));
            if (cover <= 0.0f)
                continue;
            Rgba8 surface = theme::kSurface;
            if (art && std::fabs(lx) < inner && std::fabs(ly) < inner) {
                const float ink =
                    inkAt(*art, (lx + inner) / (2.0f * inner), (ly + inner) / (2.0f * inner));
                // Thin lines thin out further when shrunk; a lift keeps them legible.
                surface = mix(surface, theme::kInk, std::clamp(ink * 1.7f, 0.0f, 1.0f));
            }
            blend(canvas, x, y, surface, cover);
        }
    }
}

// --- Text ----------------------------------------------------------------------

struct Font {
    std::shared_ptr<engine::ui::Typeface> face;

    // Adds up the same advances that draw steps by, so a line measured here takes just that much
    // room when drawn. Changes to spacing must go into both.
    float width(std::u32string_view text, float size) const {
        float pen = 0.0f;
        for (char32_t c : text)
            pen += face->advance(face->glyphIndex(c), size);
        return pen;
    }
    // Draws text with its baseline at y (from the bottom), starting at x.
    void draw(Bitmap& canvas, std::u32string_view text, float size, float x, float y,
              Rgba8 colour) const {
        // Glyphs are rasterized at a whole pixel size, while the pen moves by advances at the
        // exact size.
        const int pixels = int(std::lround(size));
        float pen = x;
        for (char32_t c : text) {
            const std::uint32_t glyph = face->glyphIndex(c);
            const engine::ui::GlyphBitmap bitmap = face->rasterize(glyph, pixels);
            // The pen keeps its fraction and only the glyph's position is rounded, so rounding
            // errors do not add up along the line.
            const int left = int(std::lround(pen)) + bitmap.left;
            const int top = int(std::lround(y)) + bitmap.top;
            for (int gy = 0; gy < bitmap.height; ++gy) {
                for (int gx = 0; gx < bitmap.width; ++gx) {
                    const float cover =
                        float(bitmap.coverage[std::size_t(gy * bitmap.width + gx)]) / 255.0f;
                    // Glyph rows run downwards and the canvas upwards, so row 0 lands just below
                    // top and later rows beneath it.
                    blend(canvas, left + gx, top - 1 - gy, colour, cover);
                }
            }
            pen += face->advance(glyph, size);
        }
    }
};

// Breaks text into at most maxLines lines of at most width at size; empty
// when the words do not fit that way.
std::vector<std::u32string> wrap(const Font& font, const std::u32string& text, float size,
                                 float width, std::size_t maxLines) {
    std::vector<std::u32string> lines;
    std::u32string line;
    std::size_t start = 0;
    // The last word ends at the text's size, which puts start one past it and ends the loop. Empty
    // text passes through once and yields no lines, which callers can't tell from text that does
    // not fit.
    while (start <= text.size()) {
        std::size_t end = text.find(U' ', start);
        if (end == std::u32string::npos)
            end = text.size();
        const std::u32string word = text.substr(start, end - start);
        const std::u32string tried = line.empty() ? word : line + U" " + word;
        // Greedy: a word joins the current line while the whole still fits, otherwise it starts
        // the next one.
        if (font.width(tried, size) <= width) {
            line = tried;
        } else {
            // A word wider than the line is not broken; the size as a whole counts as too large,
            // and fit goes on to a smaller one.
            if (line.empty() || font.width(word, size) > width)
                return {};
            lines.push_back(line);
            line = word;
        }
        start = end + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    if (lines.size() > maxLines)
        return {};
    return lines;
}

// Two lines of about the same width read better than a long one over a
// short one: moves the break to where the longer line is shortest.
std::vector<std::u32string> balanced(const Font& font, std::vector<std::u32string> lines,
                                     float size) {
    // One line has no break to move, and three or more are left as they were wrapped.
    if (lines.size() != 2)
        return lines;
    const std::u32string all = lines[0] + U" " + lines[1];
    float best = std::max(font.width(lines[0], size), font.width(lines[1], size));
    // Tries each space as the break. With letters of equal width, "one two three" over "four" is
    // 13 wide, while "one two" over "three four" is 10 and wins.
    for (std::size_t at = all.find(U' '); at != std::u32string::npos; at = all.find(U' ', at + 1)) {
        const std::u32string first = all.substr(0, at), second = all.substr(at + 1);
        const float longer = std::max(font.width(first, size), font.width(second, size));
        // Only a shorter longest line replaces the current pair, so the result is never wider than
        // the input and still fits where that did.
        if (longer < best) {
            best = longer;
            lines = {first, second};
        }
    }
    return lines;
}

// The largest size from start down to smallest at which text wraps into maxLines.
std::pair<float, std::vector<std::u32string>> fit(const Font& font, const std::u32string& text,
                                                  float start, float smallest, float width,
                                                  std::size_t maxLines) {
    // Steps down by 2 and leaves out the smallest size, which is tried after the loop: a title
    // goes 92, 90 and so on to 58, then 56.
    for (float size = start; size > smallest; size -= 2.0f) {
        auto lines = wrap(font, text, size, width, maxLines);
        if (!lines.empty())
            return {size, balanced(font, std::move(lines), size)};
    }
    auto lines = wrap(font, text, smallest, width, maxLines);
    // Nothing fitted even at the smallest size: the text goes on one line and may run past the
    // width, rather than being lost.
    if (lines.empty())
        lines = {text};
    return {smallest, balanced(font, std::move(lines), smallest)};
}

void paintTexts(Bitmap& canvas, const BannerLook& look, const engine::Resources& resources) {
    const Font bold{engine::ui::Typeface::load(resources, engine::ui::kBoldTypefacePath)};
    const Font regular{engine::ui::Typeface::load(resources, engine::ui::kRegularTypefacePath)};
    if (!bold.face->isReady() || !regular.face->isReady())
        return;  // logged by the typeface; the banner still reads by its art

    const auto [titleSize, titleLines] =
        fit(bold, engine::ui::decodeUtf8(look.title), 92.0f, 56.0f, kTextWidth, 2);
    const auto [subSize, subLines] =
        fit(regular, engine::ui::decodeUtf8(look.subtitle), 36.0f, 28.0f, kTextWidth, 2);
    const std::u32string chip = engine::ui::decodeUtf8(look.chip);
    constexpr float kChipSize = 28.0f, kChipHeight = 54.0f, kChipPadding = 24.0f;
    constexpr float kTitleGap = 24.0f;

    const float titleLine = titleSize * 1.08f;
    const float subLine = subSize * 1.32f;
    const float block = kChipHeight + 30.0f + titleLine * float(titleLines.size()) + kTitleGap +
                        subLine * float(subLines.size());
    float top = (float(kH) + block) * 0.5f;  // y of the block's upper edge, from the bottom

    // The chip: a translucent pill with the banner's kind.
    const float chipWidth = regular.width(chip, kChipSize) + 2.0f * kChipPadding;
    const float chipMid = top - kChipHeight * 0.5f;
    for (int y = int(top - kChipHeight) - 1; y <= int(top) + 1; ++y) {
        for (int x = int(kTextLeft) - 1; x <= int(kTextLeft + chipWidth) + 1; ++x) {
            const float dist =
                art::boxDistance(float(x) + 0.5f, float(y) + 0.5f, kTextLeft + chipWidth * 0.5f,
                                 chipMid, chipWidth * 0.5f, kChipHeight * 0.5f, kChipHeight * 0.5f);
            blend(canvas, x, y, kWhite, 0.24f * art::coverage(dist));
        }
    }
    const engine::ui::TypefaceMetrics chipMetrics = bold.face->metrics(kChipSize);
    bold.draw(canvas, chip, kChipSize, kTextLeft + kChipPadding,
              chipMid - (chipMetrics.ascender + chipMetrics.descender) * 0.5f, kWhite);
    top -= kChipHeight + 30.0f;

    const engine::ui::TypefaceMetrics titleMetrics = bold.face->metrics(titleSize);
    for (const auto& line : titleLines) {
        bold.draw(canvas, line, titleSize, kTextLeft, top - titleMetrics.ascender, kWhite);
        top -= titleLine;
    }
    top -= kTitleGap;
    const engine::ui::TypefaceMetrics subMetrics = regular.face->metrics(subSize);
    const Rgba8 soft{255, 255, 255, 222};
    for (const auto& line : subLines) {
        regular.draw(canvas, line, subSize, kTextLeft, top - subMetrics.ascender, soft);
        top -= subLine;
    }
}

// --- Banner --------------------------------------------------------------------

std::optional<Bitmap> thumbnail(const engine::Resources& resources, std::string_view path) {
    auto bytes = resources.loadBytes(path);
    // A missing or unreadable picture gives no value and is not an error here; paintCards makes do
    // with the others.
    if (!bytes)
        return std::nullopt;
    auto bitmap = engine::gfx::decodePng(*bytes);
    if (!bitmap || bitmap->empty())
        return std::nullopt;
    // Shrunk once here, before painting, so the card's pixel loop samples a bitmap already near
    // its final size.
    return shrinkTowards(std::move(*bitmap), int(kCardSide));
}

void paintCards(Bitmap& canvas, const BannerLook& look, const engine::Resources& resources) {
    std::vector<Bitmap> arts;
    for (std::string_view path : look.thumbnails) {
        if (auto art = thumbnail(resources, path))
            arts.push_back(std::move(*art));
    }
    // Leaves the banner without cards; this also keeps the remainder below from dividing by zero.
    if (arts.empty()) {
        engine::log::warning(std::string("[PromotionArt] No thumbnails for the banner ") +
                             std::string(look.title));
        return;
    }
    const float half = kCardSide * 0.5f;
    const float degrees = kPi / 180.0f;
    // A fan: two cards behind, turned outwards, and one in front.
    const std::array<TurnedBox, 3> cards = {
        TurnedBox{648.0f, 292.0f, half, theme::kRadius, 11.0f * degrees},
        TurnedBox{842.0f, 292.0f, half, theme::kRadius, -10.0f * degrees},
        TurnedBox{745.0f, 250.0f, half, theme::kRadius, -2.0f * degrees},
    };
    // Pictures repeat when some failed to load: with two, the cards show the first, the second and
    // the first again. The front card comes last in the array because later cards cover earlier
    // ones.
    for (std::size_t i = 0; i < cards.size(); ++i)
        paintCard(canvas, cards[i], &arts[i % arts.size()]);
}

// Cuts the banner's rounded outline: outside it is transparent.
void cutCorners(Bitmap& canvas) {
    // Only the four corner squares hold anything but full cover.
    const int corner = int(std::ceil(kCorner)) + 1;
    for (int y = 0; y < kH; ++y) {
        const bool edgeRow = y < corner || y >= kH - corner;
        for (int x = 0; x < kW; ++x) {
            if (!edgeRow || (x >= corner && x < kW - corner))
                continue;
            const float d =
                art::roundedBoxDistance(x, y, float(kW), float(kH), kW * 0.5f, kH * 0.5f, kCorner);
            canvas.at(x, y).a = art::toByte(art::coverage(d));
        }
    }
}

// Holds the banners drawn so far for the rest of the run.
class PromotionArtCache : public engine::Component {
public:
    // Shared pointers, so a frame given out earlier keeps its texture alive even after this
    // component is gone.
    std::map<PromotionID, std::shared_ptr<engine::gfx::Texture>> textures;
};

}  // namespace

std::string promotionTitle(PromotionID id) {
    const BannerLook* look = lookOf(id);
    return look ? std::string(look->title) : std::string();
}

bool hasPromotionArt(PromotionID id) {
    return lookOf(id) != nullptr;
}

Bitmap drawPromotionBanner(PromotionID id, const engine::Resources& resources) {
    const BannerLook* look = lookOf(id);
    if (!look)
        return {};
    // The order is the layering: background over the whole canvas, cards on it, texts on top, and
    // the corners cut once nothing more is drawn.
    Bitmap canvas = Bitmap::filled(kW, kH, look->from);
    paintBackground(canvas, *look);
    paintCards(canvas, *look, resources);
    paintTexts(canvas, *look, resources);
    cutCorners(canvas);
    return canvas;
}

engine::ui::SpriteFrame promotionBanner(PromotionID id) {
    // Checked first, so an id without art neither logs a warning nor leaves an empty entry in the
    // cache.
    if (!hasPromotionArt(id))
        return {};
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running) {
        engine::log::warning("[PromotionArt] No engine to draw the banner with");
        return {};
    }
    // Drawing takes tens of milliseconds, and the menu comes back after every
    // picture, so each banner is drawn once per run and kept on a node that
    // survives scene reloads (and goes, with the engine, before the GL context).
    auto* cache = running->findComponent<PromotionArtCache>(engine::Inactive::Include);
    if (!cache) {
        engine::Node& node = running->createNode("PromotionArt");
        node.keepAcrossReloads();
        cache = &node.addComponent<PromotionArtCache>();
    }
    // The first request for an id creates an empty entry, and the reference lets the assignment
    // below fill it in place. An entry that is still null is drawn again at the next call.
    std::shared_ptr<engine::gfx::Texture>& texture = cache->textures[id];
    if (!texture) {
        texture = engine::gfx::Texture::fromBitmap(drawPromotionBanner(id, running->resources()),
                                                   engine::gfx::Filter::Bilinear,
                                                   engine::gfx::Mipmaps::Yes);
    }
    // The frame shares the cached texture and makes no copy of the pixels.
    return {.texture = texture};
}

}  // namespace huebook
