// The widget showcase. Sections:
//   1. palette and procedural art (rounded cards, soft shadow, discs, tiles)
//   2. placing helpers
//   3. the cards, one per widget
//   4. the scene: paper, header, the grid of cards
#include "app/showcase_scene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/outline_effect.h"
#include "engine/ui/pressable.h"
#include "engine/ui/spark_emitter.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/streak_trail.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_layouts.h"
#include "screens/ui_art.h"

namespace huebook {
namespace {

using engine::Node;
using engine::gfx::Bitmap;
using engine::gfx::Rgba8;
using namespace engine::ui;

// --- 1. Palette and art ------------------------------------------------------

constexpr Rgba8 kPaper{247, 243, 236, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kInk{46, 42, 58, 255};
constexpr Rgba8 kMuted{128, 120, 138, 255};
// The alpha of 34 out of 255 keeps the shadow faint; the shadow image itself is white and gets its
// strength from its own alpha as well.
constexpr Rgba8 kShadow{70, 50, 40, 34};
constexpr Rgba8 kTrack{236, 232, 240, 255};
constexpr Rgba8 kCoral{236, 112, 99, 255};
constexpr Rgba8 kIndigo{94, 104, 214, 255};
constexpr Rgba8 kTeal{52, 168, 158, 255};
constexpr Rgba8 kGold{242, 182, 64, 255};
constexpr Rgba8 kSage{128, 180, 116, 255};
constexpr Rgba8 kLilac{172, 140, 214, 255};
constexpr Rgba8 kSky{96, 170, 226, 255};
constexpr Rgba8 kRose{226, 128, 170, 255};
// The cards index this table directly: the grid reads entries 0 to 9, the stacks 0 to 7, and the
// list takes its row number modulo 10. Dropping an entry would make those reads run past the end.
constexpr Rgba8 kSwatches[] = {kCoral,
                               kGold,
                               kSage,
                               kTeal,
                               kSky,
                               kIndigo,
                               kLilac,
                               kRose,
                               {196, 140, 96, 255},
                               {120, 128, 140, 255}};

// Signed distance from a pixel centre to a rounded box centred in a w x h image.
float roundedBoxDistance(int x, int y, float w, float h, float halfW, float halfH, float radius) {
    // Symmetry folds the image into one quadrant, and qx and qy measure how far the pixel lies
    // beyond the inner box whose corners are the centres of the rounding arcs. In a 64 x 64 image
    // with half size 32 and radius 22, pixel (0, 32) gives qx = 31.5 - 10 = 21.5 and qy = 0.5 - 10
    // = -9.5.
    const float qx = std::fabs(float(x) + 0.5f - w * 0.5f) - (halfW - radius);
    const float qy = std::fabs(float(y) + 0.5f - h * 0.5f) - (halfH - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // The min term counts only where both qx and qy are negative, deep inside the box, and keeps
    // the distance falling there. For the pixel above the result is 21.5 + 0 - 22 = -0.5, just
    // inside the edge; the corner pixel (0, 0) gives about 30.4 - 22 = 8.4, well outside.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

std::uint8_t toByte(float value) {
    // Clamping comes first because the distances and fades passed in run outside 0..1, and an
    // unclamped value would wrap in the cast. Rounding to nearest sends 0.5 to 128.
    return std::uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A width x height image whose pixels a function gives.
Bitmap paint(int width, int height, const std::function<Rgba8(int, int)>& pixel) {
    Bitmap bitmap = Bitmap::filled(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            bitmap.at(x, y) = pixel(x, y);
    }
    return bitmap;
}

// White with the coverage of a rounded box, edges antialiased over a pixel.
Bitmap roundedBox(int width, int height, float inset, float radius) {
    return paint(width, height, [=](int x, int y) {
        const float d =
            roundedBoxDistance(x, y, float(width), float(height), float(width) * 0.5f - inset,
                               float(height) * 0.5f - inset, radius);
        // Coverage falls from 1 at half a pixel inside the edge to 0 at half a pixel outside. The
        // colour stays white even where alpha is 0, so the shape takes its colour from the graphic
        // that draws it and one image serves many colours.
        return Rgba8{255, 255, 255, toByte(0.5f - d)};
    });
}

// Lays colour over base by coverage.
Rgba8 over(Rgba8 base, Rgba8 colour, float coverage) {
    // Coverage must already lie in 0..1, since the result is cast to a byte without a clamp.
    // Halfway from 251 to 52 gives 151.5, which rounds to 152.
    auto mix = [coverage](std::uint8_t a, std::uint8_t b) {
        return std::uint8_t(std::lround(float(a) + (float(b) - float(a)) * coverage));
    };
    // Alpha never drops below the base's, so painting over an opaque base stays opaque. The
    // colour's own alpha enters only here, not in the mix of the three channels.
    return {mix(base.r, colour.r), mix(base.g, colour.g), mix(base.b, colour.b),
            std::max(base.a, toByte(coverage * float(colour.a) / 255.0f))};
}

// The images the cards share, painted once per build of the scene. The struct is a local of
// buildShowcaseScene, so a card may read it while building, but anything needed later has to be
// copied, as PictureRows does with its disc.
struct Art {
    SpriteFrame card;    // rounded corners that keep their radius
    SpriteFrame shadow;  // a soft blurred card, drawn beneath one
    SpriteFrame pill;    // fully round ends
    SpriteFrame disc;
    SpriteFrame glow;  // a soft dot for sparks
    SpriteFrame tile;
    std::shared_ptr<engine::gfx::Texture> rainbow;
    std::shared_ptr<engine::gfx::Texture> stripes;
    SpriteFrame switchOff;
    SpriteFrame switchOn;
};

std::shared_ptr<engine::gfx::Texture> texture(const Bitmap& bitmap) {
    return engine::gfx::Texture::fromBitmap(bitmap);
}

// A pastel hue wheel colour, hue in 0..1.
Rgba8 hue(float h) {
    // Each channel is a triangle wave over the wheel, cut to 0..1 by soft. Hue 0 gives 2, 0 and
    // -2, so red is full and the others are empty; hue 1 gives red 2 again, which closes the
    // circle.
    const float r = std::fabs(h * 6.0f - 3.0f) - 1.0f;
    const float g = 2.0f - std::fabs(h * 6.0f - 2.0f);
    const float b = 2.0f - std::fabs(h * 6.0f - 4.0f);
    // Squeezing the channels into 0.45..0.95 makes the pastel: an empty channel still gives 115
    // and a full one stops at 242, so hue 0 becomes (242, 115, 115).
    auto soft = [](float c) { return toByte(0.45f + 0.5f * std::clamp(c, 0.0f, 1.0f)); };
    return {soft(r), soft(g), soft(b), 255};
}

Art makeArt() {
    Art art;
    // The 24 pixel borders are wider than the 22 pixel radius, so the whole curve lies in the
    // corners that slicing leaves unstretched. Only the middle 16 pixels of each side are flat
    // filler.
    art.card = {.texture = texture(roundedBox(64, 64, 0.0f, 22.0f)), .borders = {24, 24, 24, 24}};
    art.shadow = {
        .texture = texture(paint(112, 112,
                                 [](int x, int y) {
                                     // The box is 56 pixels wide in a 112 pixel image, which
                                     // leaves 28 pixels on each side for the blur to run out.
                                     const float d = roundedBoxDistance(x, y, 112, 112, 28, 28, 22);
                                     // The fade is 1 up to 6 pixels inside the edge and reaches 0
                                     // at 24 pixels outside, before the image ends at 28. Squaring
                                     // softens the tail: on the edge itself fade is 0.8, so the
                                     // alpha is 0.64, or 163.
                                     const float fade =
                                         1.0f - std::clamp((d + 6.0f) / 30.0f, 0.0f, 1.0f);
                                     return Rgba8{255, 255, 255, toByte(fade * fade)};
                                 })),
        .borders = {56, 56, 56, 56}};
    // A radius of half the image makes the shape a full circle, and the 32 pixel borders split it
    // into four quarter rounds with no middle of their own.
    art.pill = {.texture = texture(roundedBox(64, 64, 0.0f, 32.0f)), .borders = {32, 32, 32, 32}};
    art.disc = {.texture = texture(roundedBox(128, 128, 0.0f, 64.0f))};
    art.glow = {.texture = texture(paint(32, 32, [](int x, int y) {
                    // Pixel indices run 0 to 31, so 15.5 is the exact centre. Past 16 pixels the
                    // clamp below holds alpha at 0, which keeps the image's corners empty.
                    const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f) / 16.0f;
                    const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                    return Rgba8{255, 255, 255, toByte(a * a)};
                }))};
    // Four dots, two colours on the diagonals, so whole tiles repeat cleanly.
    art.tile = {.texture = texture(paint(80, 80, [](int x, int y) {
                    // The remainder by 40 splits the image into four cells and measures from the
                    // centre of the pixel's own cell, so each dot stays clear of the image's
                    // edges.
                    const float d =
                        std::hypot(float(x % 40) + 0.5f - 20.0f, float(y % 40) + 0.5f - 20.0f);
                    // Cells whose column and row add up to an even number, (0, 0) and (1, 1), get
                    // teal; the other two get coral.
                    const Rgba8 dot = ((x / 40 + y / 40) % 2) ? kCoral : kTeal;
                    // 8.5 - d gives a dot of radius 8 with a one pixel soft edge: full up to 7.5
                    // from the centre, gone at 8.5. The clamp also keeps the coverage in the range
                    // that over needs.
                    return over({251, 238, 218, 255}, dot, std::clamp(8.5f - d, 0.0f, 1.0f));
                }))};
    // Dividing by 256 rather than 255 stops the last column one step short of hue 1, which would
    // repeat the first column's colour.
    art.rainbow = texture(paint(256, 4, [](int x, int) { return hue(float(x) / 256.0f); }));
    // Supersampled, so the stripes' edges stay smooth when the mask scales them up.
    art.stripes = texture(paint(128, 128, [](int x, int y) {
        // The share of the pixel that is gold, added up from 16 samples of 1/16 each, so it stays
        // in 0..1.
        float gold = 0.0f;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // x + y is constant along a diagonal, which is what slants the stripes. They
                // repeat every 64, half gold and half indigo, so the 128 pixel image holds whole
                // periods. Where x + y is 31, a sample is gold only when i + j is at most 2; that
                // is 6 of 16, so the pixel is 37.5% gold.
                const float s = float(x) + (float(i) + 0.5f) / 4 + float(y) + (float(j) + 0.5f) / 4;
                gold += std::fmod(s, 64.0f) < 32.0f ? 1.0f / 16 : 0.0f;
            }
        }
        return over(kIndigo, kGold, gold);
    }));
    // The game's own switch art: the same track colours and knob.
    art.switchOff = huebook::art::switchOff();
    art.switchOn = huebook::art::switchOn();
    return art;
}

// --- 2. Placing ---------------------------------------------------------------

// A rectangle whose pivot and anchors are the same point of the parent, offset by at.
UiRect& place(Node& node, Vec2 anchor, Vec2 at, Vec2 size) {
    auto& rect = node.addComponent<UiRect>();
    rect.setAnchors(anchor, anchor);
    rect.setPivot(anchor);
    rect.setAnchoredPosition(at);
    // With both anchors on one point the parent's size adds nothing, so the size delta is the
    // element's full size.
    rect.setSizeDelta(size);
    return rect;
}

// A rectangle over the parent, its corners moved by the offsets.
UiRect& stretch(Node& node, Vec2 offsetMin = {}, Vec2 offsetMax = {}) {
    auto& rect = node.addComponent<UiRect>();
    rect.setAnchors({0, 0}, {1, 1});
    // Positive minimum offsets and negative maximum offsets move the edges inwards; the opposite
    // signs let the element reach beyond its parent, as a card's shadow does.
    rect.setOffsets(offsetMin, offsetMax);
    return rect;
}

constexpr Vec2 kLeft{0.0f, 0.5f};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kRight{1.0f, 0.5f};

// Leaves the graphic open to pointer hits, so this is the helper for an element that must be
// tapped, such as the button's face or the switch's track. Everything that is only looked at goes
// through decor.
SpriteGraphic& sprite(Node& node, const SpriteFrame& frame, Rgba8 colour,
                      SpriteDraw draw = SpriteDraw::Simple) {
    auto& graphic = node.addComponent<SpriteGraphic>(frame, SpriteStyle{.draw = draw});
    graphic.setColor(colour);
    return graphic;
}

// A decoration: drawn, never hit by pointers.
SpriteGraphic& decor(Node& node, const SpriteFrame& frame, Rgba8 colour,
                     SpriteDraw draw = SpriteDraw::Simple) {
    auto& graphic = sprite(node, frame, colour, draw);
    graphic.setRaycastTarget(false);
    return graphic;
}

TextGraphic& label(Node& node, std::string text, float size, Rgba8 colour,
                   TextAlign align = TextAlign::MiddleLeft, bool bold = false) {
    auto& graphic = node.addComponent<TextGraphic>(
        std::move(text),
        TextStyle{.typeface = std::string(bold ? kBoldTypefacePath : kRegularTypefacePath),
                  .size = size,
                  .align = align});
    graphic.setColor(colour);
    // Captions lie over buttons and other controls; as a pointer target the text would catch the
    // tap meant for the control below.
    graphic.setRaycastTarget(false);
    return graphic;
}

// A card: soft shadow, white rounded face, caption at the top; returns the
// node its demonstration goes in.
Node& card(Node& cards, const Art& art, std::string name, std::string caption) {
    Node& card = cards.createChild(std::move(name));
    card.addComponent<UiRect>();  // the grid places it
    // The shadow is the first child and the face the second, because later children are drawn over
    // earlier ones.
    Node& shadow = card.createChild("Shadow");
    // The rectangle reaches 30 past the card on the left and right, 38 below and 22 above. That is
    // an even 30 all round moved down by 8, so the shadow falls beneath the card.
    stretch(shadow, {-30, -38}, {30, 22});
    decor(shadow, art.shadow, kShadow, SpriteDraw::Sliced);
    decor(stretch(card.createChild("Face")).node(), art.card, kWhite, SpriteDraw::Sliced);
    Node& title = card.createChild("Caption");
    auto& titleRect = title.addComponent<UiRect>();
    titleRect.setAnchors({0, 1}, {1, 1});
    titleRect.setPivot({0.5f, 1.0f});
    // The anchors span the card's width, so -56 means 28 free on each side, while 36 is the plain
    // height. Together with the 20 above it the caption ends 56 below the top, and the
    // demonstration starts at 66.
    titleRect.setSizeDelta({-56, 36});
    titleRect.setAnchoredPosition({0, -20});
    label(title, std::move(caption), 24, kMuted, TextAlign::MiddleLeft, true);
    Node& demo = card.createChild("Demo");
    // In a card 492 wide this leaves 436 for the demonstration. The fixed offsets and sizes in the
    // builders below are chosen against that width, as in 132 + 304 = 436.
    stretch(demo, {28, 20}, {-28, -66});
    return demo;
}

// --- 3. The cards -------------------------------------------------------------

// Moves its element round an ellipse, for the streak to follow.
class Orbit : public engine::Component {
public:
    Orbit(Vec2 radius, float turnsPerSecond) : radius_(radius), speed_(turnsPerSecond) {}

protected:
    void onFrame() override {
        // Scaling by the frame's time keeps the pace independent of the frame rate; 6.2831853 is a
        // full turn in radians. At 0.45 turns per second one lap takes about 2.2 seconds.
        angle_ += engine().clock().deltaTime() * speed_ * 6.2831853f;
        // The position is relative to the element's anchor, so the ellipse is centred there. An
        // element without a rectangle is left alone.
        if (auto* rect = node().getComponent<UiRect>())
            rect->setAnchoredPosition({std::cos(angle_) * radius_.x, std::sin(angle_) * radius_.y});
    }

private:
    Vec2 radius_;
    float speed_;
    float angle_ = 0.6f;
};

void simpleCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Simple", "SPRITE \u00b7 SIMPLE");
    // One round image at three sizes. A simple sprite scales as a whole, so the 180 x 64 one turns
    // into an ellipse, where the sliced card that follows keeps its corners.
    decor(place(demo.createChild("Disc"), kLeft, {0, 0}, {96, 96}).node(), art.disc, kTeal);
    decor(place(demo.createChild("Stretched"), kLeft, {124, 0}, {180, 64}).node(), art.disc,
          kCoral);
    decor(place(demo.createChild("Small"), kLeft, {332, 0}, {48, 48}).node(), art.disc, kGold);
}

void slicedCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Sliced", "SPRITE \u00b7 SLICED");
    decor(place(demo.createChild("Square"), kLeft, {0, 0}, {92, 92}).node(), art.card, kGold,
          SpriteDraw::Sliced);
    decor(place(demo.createChild("Wide"), kLeft, {116, 0}, {184, 60}).node(), art.card, kLilac,
          SpriteDraw::Sliced);
    decor(place(demo.createChild("Tall"), kLeft, {324, 0}, {112, 100}).node(), art.card, kSage,
          SpriteDraw::Sliced);
}

void tiledCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Tiled", "SPRITE \u00b7 TILED");
    // Whole tiles across and up, so no dot is cut at the edges.
    decor(place(demo.createChild("Pattern"), kCentre, {0, 0}, {400, 80}).node(), art.tile, kWhite,
          SpriteDraw::Tiled);
}

void radialCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Radial", "RADIAL FILL \u00b7 70%");
    // The ring is three layers: the track disc, the coloured sector over it and a white disc over
    // both. The hole has to be created after the fill to cover its middle, and leaves a band of
    // (104 - 72) / 2 = 16.
    Node& ring = place(demo.createChild("Ring"), kLeft, {0, 0}, {104, 104}).node();
    decor(ring, art.disc, kTrack);
    Node& fill = ring.createChild("Fill");
    stretch(fill);
    // The style is given again as a whole to add the fill's settings, so the draw mode is repeated
    // in it. An amount of 0.7 sweeps 252 degrees.
    decor(fill, art.disc, kCoral, SpriteDraw::Filled)
        .setStyle({.draw = SpriteDraw::Filled,
                   .fillMethod = FillMethod::Radial360,
                   .fillOrigin = FillOrigin::Top,
                   .fillAmount = 0.7f});
    Node& hole = place(ring.createChild("Hole"), kCentre, {0, 0}, {72, 72}).node();
    decor(hole, art.disc, kWhite);
    label(stretch(hole.createChild("Percent")).node(), "70%", 22, kInk, TextAlign::MiddleCentre,
          true);
    // The style set afterwards is a complete one, so size and alignment are repeated beside the
    // word wrap.
    label(place(demo.createChild("Note"), kLeft, {132, 0}, {304, 80}).node(),
          "Swept clockwise from the top, as the hint timer fills.", 22, kMuted)
        .setStyle({.size = 22, .align = TextAlign::MiddleLeft, .wrap = TextWrap::Words});
}

void textureCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Texture", "RAW IMAGE \u00b7 WHOLE AND CROPPED");
    auto& whole = place(demo.createChild("Whole"), {0.5f, 1.0f}, {0, -4}, {436, 44})
                      .node()
                      .addComponent<TextureGraphic>(art.rainbow);
    whole.setRaycastTarget(false);
    auto& part = place(demo.createChild("Cropped"), {0.5f, 0.0f}, {0, 4}, {436, 44})
                     .node()
                     .addComponent<TextureGraphic>(art.rainbow);
    // The rectangle is an origin followed by a size, in fractions of the image: a quarter of the
    // width from 0.3 on, which shows hues 0.3 to 0.55 stretched over the same 436 as the whole
    // strip.
    part.setUvRect({0.3f, 0.0f, 0.25f, 1.0f});
    part.setRaycastTarget(false);
}

void maskCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Mask", "MASK \u00b7 CHILDREN CLIPPED");
    // The square must stay larger than its mask after the 20 degree turn, or its corners would
    // leave gaps. It covers a circle of half its size at any angle: 90 against the disc's radius
    // of 52, and 210 against the 159 from the centre to a corner of the 304 x 92 box.
    auto stripes = [&](Node& parent, float size) {
        Node& inner = place(parent.createChild("Stripes"), kCentre, {0, 0}, {size, size}).node();
        inner.getComponent<UiRect>()->setRotation(20.0f);
        inner.addComponent<TextureGraphic>(art.stripes).setRaycastTarget(false);
    };
    Node& circle = place(demo.createChild("Circle"), kLeft, {0, 0}, {104, 104}).node();
    // This graphic gives the mask its shape. MaskGraphic::Hide keeps it from being drawn itself,
    // so its white never shows and only the stripes do.
    decor(circle, art.disc, kWhite);
    circle.addComponent<ClipMask>(MaskGraphic::Hide);
    stripes(circle, 180);
    Node& rounded = place(demo.createChild("Rounded"), kLeft, {132, 0}, {304, 92}).node();
    decor(rounded, art.card, kWhite, SpriteDraw::Sliced);
    rounded.addComponent<ClipMask>(MaskGraphic::Hide);
    stripes(rounded, 420);
}

void outlineCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Outline", "OUTLINE EFFECT");
    Node& word = stretch(demo.createChild("Word")).node();
    label(word, "Huebook", 64, kGold, TextAlign::MiddleCentre, true);
    word.addComponent<OutlineEffect>(OutlineDesc{.color = kInk, .distance = {2.5f, 2.5f}});
}

void stacksCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Stacks", "STACKS \u00b7 ROW AND COLUMN");
    Node& row = place(demo.createChild("Row"), kLeft, {0, 0}, {250, 100}).node();
    // The layout places the dots, which therefore set only a size: 5 x 38 plus 4 gaps of 12 is
    // 238, inside the row's 250.
    row.addComponent<StackLayout>(
        StackDesc{.axis = Axis::Horizontal, .spacing = 12, .childAlign = Align::MiddleLeft});
    for (int i = 0; i < 5; ++i) {
        Node& dot = row.createChild(engine::str("Dot", i + 1));
        dot.addComponent<UiRect>().setSizeDelta({38, 38});
        decor(dot, art.disc, kSwatches[i]);
    }
    Node& column = place(demo.createChild("Column"), kRight, {0, 0}, {160, 100}).node();
    column.addComponent<StackLayout>(
        StackDesc{.axis = Axis::Vertical, .spacing = 8, .childAlign = Align::MiddleCenter});
    const float widths[] = {160, 120, 80};
    for (int i = 0; i < 3; ++i) {
        Node& bar = column.createChild(engine::str("Bar", i + 1));
        bar.addComponent<UiRect>().setSizeDelta({widths[i], 24});
        // Starting at 5 continues after the row's five colours, so no colour appears twice on this
        // card.
        decor(bar, art.pill, kSwatches[5 + i], SpriteDraw::Sliced);
    }
}

void gridCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Grid", "GRID \u00b7 A NUMBERED PALETTE");
    Node& grid = stretch(demo.createChild("Palette")).node();
    // Five columns take 5 x 78 + 4 x 8.5 = 424 of the 436 available, and two rows take 2 x 44 + 12
    // = 100.
    grid.addComponent<CellGridLayout>(GridDesc{.cellSize = {78, 44},
                                               .spacing = {8.5f, 12},
                                               .childAlign = Align::MiddleCenter,
                                               .constraint = GridConstraint::FixedColumns,
                                               .count = 5});
    for (int i = 0; i < 10; ++i) {
        Node& swatch = grid.createChild(engine::str("Colour", i + 1));
        swatch.addComponent<UiRect>();
        // At full size the image's two 24 pixel borders would need 48, more than the 44 high cell
        // has, so they are scaled down.
        decor(swatch, art.card, kSwatches[i], SpriteDraw::Sliced)
            .setStyle({.draw = SpriteDraw::Sliced, .borderScale = 0.6f});
        label(stretch(swatch.createChild("Number")).node(), std::to_string(i + 1), 24, kWhite,
              TextAlign::MiddleCentre, true);
    }
}

void opacityCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Opacity", "OPACITY GROUP \u00b7 50%");
    // Returns the chip's node, so that the caller can put an opacity group on it. A group there
    // fades the pill and the label inside it together, with neither colour changed.
    auto chip = [&](Node& parent, std::string name, Vec2 anchor, const char* text) {
        Node& node = place(parent.createChild(std::move(name)), anchor, {0, 0}, {200, 68}).node();
        decor(node, art.pill, kIndigo, SpriteDraw::Sliced);
        Node& word = stretch(node.createChild("Label")).node();
        label(word, text, 28, kWhite, TextAlign::MiddleCentre, true);
        return &node;
    };
    chip(demo, "Full", kLeft, "100%");
    chip(demo, "Half", kRight, "50%")->addComponent<OpacityGroup>(OpacityGroupDesc{.alpha = 0.5f});
}

void buttonCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Button", "PUSH BUTTON");
    Node& tap = place(demo.createChild("Tap"), kLeft, {0, 0}, {196, 76}).node();
    // Built with sprite instead of decor because the button needs a graphic that pointers can hit.
    sprite(tap, art.pill, kCoral, SpriteDraw::Sliced);
    auto& button = tap.addComponent<PushButton>(PressableDesc{.pressed = {214, 200, 200, 255}});
    label(stretch(tap.createChild("Label")).node(), "Tap me", 30, kWhite, TextAlign::MiddleCentre,
          true);
    // A Ref rather than a bare pointer, as the click handler keeps it; the handler checks it
    // before use in case the label is gone.
    engine::Ref<TextGraphic> status =
        &label(place(demo.createChild("Status"), kLeft, {224, 0}, {212, 76}).node(),
               "Not tapped yet", 28, kInk);
    // The count lives inside the handler, which is why the lambda is mutable, and starts from 0
    // whenever the scene is built.
    button.onClick.add([status, taps = 0]() mutable {
        ++taps;
        if (TextGraphic* text = status.get())
            text->setText(engine::str("Tapped ", taps, taps == 1 ? " time" : " times"));
    });
}

void toggleCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Toggle", "TOGGLE");
    Node& track = place(demo.createChild("Switch"), kLeft, {0, 0}, {120, 60}).node();
    sprite(track, art.switchOff, kWhite);
    Node& on = stretch(track.createChild("On")).node();
    // The switched-on look covers the whole track, so it must not be a pointer target; taps fall
    // through to the track, which carries the toggle.
    auto& onLook = decor(on, art.switchOn, kWhite);
    auto& toggle = track.addComponent<ToggleSwitch>(PressableDesc{.pressed = {225, 225, 225, 255}});
    toggle.setCheckmark(&onLook);
    label(place(demo.createChild("Name"), kLeft, {148, 0}, {200, 60}).node(), "Sound effects", 28,
          kInk);
    engine::Ref<TextGraphic> state =
        &label(place(demo.createChild("State"), kRight, {0, 0}, {80, 60}).node(), "On", 26, kMuted,
               TextAlign::MiddleRight, true);
    toggle.onValueChanged.add([state](bool isOn) {
        if (TextGraphic* text = state.get())
            text->setText(isOn ? "On" : "Off");
    });
    // The state label was created reading "On", so the starting value is set without notifying and
    // the two already agree.
    toggle.setOn(true, Notify::No);
}

void textCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Text", "TEXT LABEL \u00b7 WRAPPED");
    label(stretch(demo.createChild("Paragraph")).node(),
          "Pick a colour, tap every region that carries its number and watch the picture fill "
          "in.",
          25, kInk)
        .setStyle({.size = 25, .align = TextAlign::MiddleLeft, .wrap = TextWrap::Words});
}

void sparksCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Sparks", "PARTICLES \u00b7 SPARKS");
    Node& emitter = place(demo.createChild("Emitter"), {0.5f, 0.0f}, {0, 6}, {10, 10}).node();
    // The end colour is kGold with an alpha of 0, so sparks turn from coral to gold while they
    // fade out. The emitter sits at the bottom of the card, and the downward gravity slows the
    // sparks as they rise.
    auto& sparks = emitter.addComponent<SparkEmitter>(SparkDesc{.rate = 60,
                                                                .lifetime = {0.9f, 1.4f},
                                                                .speed = {70, 150},
                                                                .direction = 90,
                                                                .spread = 110,
                                                                .emitRadius = 10,
                                                                .gravity = {0, -70},
                                                                .startSize = 28,
                                                                .endSize = 8,
                                                                .startColor = kCoral,
                                                                .endColor = {242, 182, 64, 0},
                                                                .seed = 7},
                                                      art.glow);
    sparks.setRaycastTarget(false);
    sparks.play();
}

void streakCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "Streak", "TRAIL \u00b7 A STREAK BEHIND A DOT");
    // The trail is created before the comet so that it is drawn beneath the dot. It spans the
    // whole area and does not move with the comet, whose path it follows.
    Node& trail = stretch(demo.createChild("Trail")).node();
    Node& comet = place(demo.createChild("Comet"), kCentre, {0, 0}, {26, 26}).node();
    decor(comet, art.disc, kIndigo);
    // The radii keep the dot on the card: 2 x 170 plus its own 26 is 366 of the 436 width.
    comet.addComponent<Orbit>(Vec2{170, 30}, 0.45f);
    // The end colour is kLilac with no alpha, so the tail fades without changing hue.
    auto& streak = trail.addComponent<StreakTrail>(StreakDesc{.window = 0.45f,
                                                              .startWidth = 20,
                                                              .endWidth = 2,
                                                              .startColor = kLilac,
                                                              .endColor = {172, 140, 214, 0}});
    streak.setRaycastTarget(false);
    streak.follow(comet.getComponent<UiRect>());
}

// Feeds the list card: pictures of the library, one row each, views reused.
class PictureRows : public engine::Component, public CellListDelegate {
public:
    // Copies the disc because rows can be built after the scene's Art has gone.
    explicit PictureRows(const Art& art) : disc_(art.disc) {}
    int cellCount() override { return 24; }
    // Three rows fill the card exactly.
    float cellSize(int) override { return 31.0f; }
    // Makes only the parts a row consists of, with a placeholder colour and an empty text. What
    // depends on the index belongs in showCell, since a view serves different rows over its life.
    void buildView(int, Node& view) override {
        decor(place(view.createChild("Dot"), kLeft, {4, 0}, {24, 24}).node(), disc_, kWhite);
        label(stretch(view.createChild("Name"), {40, 0}, {0, 0}).node(), "", 23, kInk);
    }
    // Must set everything that differs between rows, or a reused view would keep its last row's
    // look. The child names have to match those in buildView, as the lookups are not checked.
    // Colours repeat after ten rows, so index 10 has the first colour again and reads "Picture
    // 11".
    void showCell(Node& view, int index) override {
        view.findChild("Dot")->getComponent<SpriteGraphic>()->setColor(kSwatches[index % 10]);
        view.findChild("Name")->getComponent<TextGraphic>()->setText(
            engine::str("Picture ", index + 1));
    }

protected:
    // After the list's own onCreate, which makes the node its views go under.
    void onCreate() override {
        if (auto* list = node().getComponent<CellList>())
            list->setDelegate(this);
    }

private:
    SpriteFrame disc_;
};

void listCard(Node& cards, const Art& art) {
    Node& demo = card(cards, art, "List", "RECYCLING LIST \u00b7 DRAG IT");
    Node& list = stretch(demo.createChild("Pictures")).node();
    // The list has to be added before PictureRows, whose onCreate looks for it on the same node
    // and would otherwise find nothing to feed.
    list.addComponent<CellList>(CellListDesc{.spacing = 4});
    list.addComponent<PictureRows>(art);
}

// --- 4. The scene -------------------------------------------------------------

}  // namespace

void buildShowcaseScene(Node& root) {
    const Art art = makeArt();
    Node& canvas = root.createChild("Showcase");
    canvas.addComponent<Canvas>(CanvasDesc{.referenceSize = {1080, 1920}});
    // An empty frame leaves a flat area of colour. It is the canvas's first child, so everything
    // else is drawn over it.
    decor(stretch(canvas.createChild("Paper")).node(), {}, kPaper);

    Node& header = canvas.createChild("Header");
    auto& headerRect = header.addComponent<UiRect>();
    headerRect.setAnchors({0, 1}, {1, 1});
    headerRect.setPivot({0.5f, 1.0f});
    // The header is 72 narrower than the canvas, which gives the 1008 that both labels use as
    // their width.
    headerRect.setSizeDelta({-72, 200});
    label(place(header.createChild("Title"), {0, 1}, {0, -58}, {1008, 80}).node(),
          "Huebook widgets", 64, kInk, TextAlign::MiddleLeft, true);
    label(place(header.createChild("Subtitle"), {0, 1}, {0, -140}, {1008, 44}).node(),
          "Every piece of the UI toolkit on one page", 30, kMuted);

    // 216 stays free at the top for the header and 40 at the bottom; the row height below
    // subtracts their sum of 256, so the numbers must change together.
    Node& cards = stretch(canvas.createChild("Cards"), {0, 40}, {0, -216}).node();
    // The order here is the order on the page, since the grid lays out its children as they were
    // created, two to a row.
    const std::vector<void (*)(Node&, const Art&)> builders = {
        simpleCard,  slicedCard, tiledCard,  radialCard,  textureCard, maskCard,
        outlineCard, stacksCard, gridCard,   opacityCard, buttonCard,  toggleCard,
        textCard,    sparksCard, streakCard, listCard};
    for (auto build : builders)
        build(cards, art);
    // Adding one before halving gives an odd last card a row of its own: 16 cards make 8 rows, 17
    // would make 9.
    const int rows = int(builders.size() + 1) / 2;
    constexpr float kSpacing = 22.0f;
    // With 8 rows this is (1920 - 256 - 154) / 8 = 188.75, of which a card's demonstration keeps
    // 102.75. A ninth row would cut that to about 79, too low for the contents around 100 high
    // that several cards place.
    const float height = (1920.0f - 256.0f - kSpacing * float(rows - 1)) / float(rows);
    // The widths add up to the canvas's 1080: 36 + 492 + 24 + 492 + 36. A change to one of them
    // has to be balanced by the others.
    cards.addComponent<CellGridLayout>(GridDesc{.cellSize = {492, height},
                                                .spacing = {24, kSpacing},
                                                .padding = {.left = 36, .right = 36},
                                                .childAlign = Align::UpperCenter,
                                                .constraint = GridConstraint::FixedColumns,
                                                .count = 2});
}

}  // namespace huebook
