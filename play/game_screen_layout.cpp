// The play screen's layout. Sections: small pieces (rectangles, texts,
// round buttons, the fit icon, the spinner and the coin balance), the top
// bar, the play controls, the complete panel, the banner, the assembly.
#include "play/game_screen_layout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/gfx/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/pressable.h"
#include "engine/ui/spark_emitter.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_layouts.h"
#include "engine/ui/ui_rect.h"
#include "framework/button_sound.h"
#include "game/accessibility_options.h"
#include "game/currency_manager.h"
#include "game/screen_ids.h"
#include "play/color_list.h"
#include "play/color_numbers.h"
#include "play/game_screen.h"
#include "play/hint_button.h"
#include "play/picture_area.h"
#include "play/picture_scroll_area.h"
#include "play/play_art.h"
#include "play/projectile.h"
#include "screens/screen.h"
#include "screens/screen_manager.h"
#include "screens/ui_art.h"
#include "screens/ui_component.h"
#include "screens/ui_theme.h"

namespace huebook {

namespace {

using engine::Node;
using engine::gfx::Rgba8;
using engine::ui::PushButton;
using engine::ui::SpriteDraw;
using engine::ui::SpriteFrame;
using engine::ui::SpriteGraphic;
using engine::ui::TextAlign;
using engine::ui::TextGraphic;
using engine::ui::TextStyle;
using engine::ui::UiRect;
using engine::ui::Vec2;

// The row of booster buttons between the picture and the palette.
constexpr float kBoosterRowHeight = 212.0f;
// Centres of neighbouring boosters in the centred row, which therefore sit at -220, 0 and 220. The
// left-handed row only divides by it, to turn those offsets back into slots.
constexpr float kBoosterSpacing = 220.0f;
// Shared by the coin balance and the banner, so changing it resizes both.
constexpr float kPillHeight = theme::kMinTouch;
// Gap between the complete card and the left, right and bottom edges of its panel.
constexpr float kCardInset = 24.0f;
// Two of these and one kContinueGap take 460 + 32 + 460 = 952 units. At the 1080 reference width
// the card is 1080 - 2 * 24 = 1032 wide, so both buttons fit with 40 to spare on each side.
constexpr float kContinueWidth = 460.0f;
constexpr float kContinueGap = 32.0f;
// Three of these with two gaps take 3 * 300 + 2 * 32 = 964 units, which also fits the 1032 of the
// card. A fourth button would not.
constexpr float kShareWidth = 300.0f;
constexpr float kRowGap = 24.0f;
constexpr float kNotificationWidth = 820.0f;
constexpr float kSpinnerSide = 168.0f;
// How far the palette bar reaches past the bottom of the safe area.
constexpr float kBleed = 400.0f;
// The picture's margin inside the view, in view units.
constexpr float kPictureEdgePadding = 36.0f;

// --- Small pieces ------------------------------------------------------------------------

UiRect& stretched(Node& node) {
    // Adds the node's UiRect, as placed() and band() do, so a node gets one of the three and not a
    // second. The reference is returned so that a caller can still shift the edges, as the palette
    // bar does.
    auto& rect = node.addComponent<UiRect>();
    rect.stretchOverParent();
    return rect;
}

// A rectangle of a fixed size at a point of its parent (anchor and pivot alike).
UiRect& placed(Node& node, Vec2 anchor, Vec2 position, Vec2 size) {
    // With the pivot equal to the anchor, position is the distance between the same point on the
    // node and on its parent. Anchor {1, 1} with position {-40, -20} puts the top right corner 40
    // left of and 20 below the parent's top right corner. Y grows upwards, so moving in from the
    // top takes a negative y.
    auto& rect = node.addComponent<UiRect>();
    rect.setAnchors(anchor, anchor);
    rect.setPivot(anchor);
    rect.setAnchoredPosition(position);
    rect.setSizeDelta(size);
    return rect;
}

// Which edge of the parent a band runs along.
enum class Edge { Top, Bottom };

// A band along the parent's bottom (or top) edge, offset from it.
UiRect& band(Node& node, Edge side, float offset, float height) {
    // A positive offset moves the band inwards from either edge, hence the sign change for the
    // top. Edge::Top with offset 36 and height 76 covers the strip from 36 to 112 units below the
    // parent's top.
    const bool top = side == Edge::Top;
    auto& rect = node.addComponent<UiRect>();
    const float edge = top ? 1.0f : 0.0f;
    // The anchors span the parent's full width, so the zero width in the size delta means exactly
    // as wide as the parent.
    rect.setAnchors({0, edge}, {1, edge});
    rect.setPivot({0.5f, edge});
    rect.setAnchoredPosition({0, top ? -offset : offset});
    rect.setSizeDelta({0, height});
    return rect;
}

// For decoration: the sprite ignores pointers, so taps reach what lies behind it. A surface that
// has to catch taps adds its SpriteGraphic directly or turns the raycast target back on
// afterwards.
SpriteGraphic& graphic(Node& node, SpriteFrame frame, Rgba8 colour,
                       SpriteDraw draw = SpriteDraw::Simple) {
    auto& made =
        node.addComponent<SpriteGraphic>(std::move(frame), engine::ui::SpriteStyle{.draw = draw});
    made.setColor(colour);
    made.setRaycastTarget(false);
    return made;
}

// A pill as tall as height, with fully round ends (the art's ends are 32 texels).
SpriteGraphic& pill(Node& node, Rgba8 colour, float height) {
    // The two 32-texel ends make 64 texels, so height / 64 scales each end to half the height. At
    // a height of 128 the scale is 2 and each end is drawn 64 units deep, which closes the half
    // circle.
    auto& made = node.addComponent<SpriteGraphic>(
        art::pill(),
        engine::ui::SpriteStyle{.draw = SpriteDraw::Sliced, .borderScale = height / 64.0f});
    // Pointers are ignored here too. The row buttons of the complete panel switch them back on,
    // because there the pill is the touch surface.
    made.setColor(colour);
    made.setRaycastTarget(false);
    return made;
}

// A soft shadow under a card or a disc of the parent's size.
void shadowUnder(Node& parent, float spread) {
    // Call this before creating the face: later siblings draw over earlier ones, so a shadow added
    // afterwards would cover the card or disc.
    Node& shadow = parent.createChild("Shadow");
    auto& rect = shadow.addComponent<UiRect>();
    rect.setAnchors({0, 0}, {1, 1});
    // The shadow grows by twice the spread in both directions but sits 0.3 of it lower. A spread
    // of 30 reaches 30 past each side, 39 below and 21 above.
    rect.setOffsets({-spread, -spread * 1.3f}, {spread, spread * 0.7f});
    graphic(shadow, art::shadow(), theme::kShadow, SpriteDraw::Sliced);
}

// The typeface a label is set in.
enum class Weight { Regular, Bold };

// Labels ignore pointers, so a tap on a button's caption lands on the face behind it.
TextGraphic& text(Node& node, std::string content, float size, Rgba8 colour, Weight weight,
                  TextAlign align = TextAlign::MiddleCentre) {
    auto& made = node.addComponent<TextGraphic>(
        std::move(content),
        TextStyle{
            .typeface = std::string(weight == Weight::Bold ? engine::ui::kBoldTypefacePath
                                                           : engine::ui::kRegularTypefacePath),
            .size = size,
            .align = align});
    made.setColor(colour);
    made.setRaycastTarget(false);
    return made;
}

// A round white button with a shadow and a tinted icon.
PushButton& roundButton(Node& node, SpriteFrame icon, float iconShare) {
    // The node needs its own rectangle first, since the shadow and the face stretch over it. The
    // icon is sized from theme::kIconButton and not from the node, so a node of another size would
    // get an icon out of proportion.
    shadowUnder(node, 26.0f);
    Node& face = node.createChild("Face");
    stretched(face);
    // Added directly and not through graphic(), so the disc keeps its raycast target and takes the
    // taps for the button. The icon above it lets them through.
    auto& faceGraphic = face.addComponent<SpriteGraphic>(art::disc());
    faceGraphic.setColor(theme::kSurface);
    Node& glyph = node.createChild("Icon");
    const float side = theme::kIconButton * iconShare;
    placed(glyph, {0.5f, 0.5f}, {0, 0}, {side, side});
    graphic(glyph, std::move(icon), theme::kInk);
    auto& button =
        node.addComponent<PushButton>(engine::ui::PressableDesc{.pressed = {228, 228, 232, 255}});
    // The pressed colour is applied to the disc alone; the icon and the shadow keep theirs.
    button.setTargetGraphic(&faceGraphic);
    node.addComponent<GameCore::ButtonSound>();
    return button;
}

// Four corner brackets round a small frame: "show the whole picture".
SpriteFrame fitIcon() {
    // Draws the icon pixel by pixel from distances to its shapes. The bitmap stays white
    // throughout and only its alpha is written, so the colour set on the graphic decides the final
    // tint. Each call makes a new texture.
    constexpr int kSide = 128;
    engine::gfx::Bitmap bitmap = engine::gfx::Bitmap::filled(kSide, kSide, {255, 255, 255, 0});
    // The corners mirror each other about the middle, as 26 + 102 = 128. Along one side the arms
    // run from 26 to 52 and from 102 back to 76, which leaves 24 pixels between their centre
    // lines. A longer arm narrows that gap.
    const float lo = 26.0f, hi = 102.0f, arm = 26.0f, width = 11.0f;
    struct Segment {
        float ax, ay, bx, by;
    };
    // Two segments per corner, one horizontal and one vertical, both starting at the corner point
    // so that they join there.
    const Segment segments[] = {{lo, lo, lo + arm, lo}, {lo, lo, lo, lo + arm},
                                {hi, lo, hi - arm, lo}, {hi, lo, hi, lo + arm},
                                {lo, hi, lo + arm, hi}, {lo, hi, lo, hi - arm},
                                {hi, hi, hi - arm, hi}, {hi, hi, hi, hi - arm}};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Samples the middle of the pixel, which keeps the brackets symmetric: the first
            // centre is 0.5 and the last 127.5, equally far from the edges.
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Starts beyond any real distance. Taking the smallest distance over the segments
            // merges them into one shape without darker spots where they overlap.
            float d = 1e9f;
            for (const Segment& s : segments)
                d = std::min(d, art::segmentDistance(px, py, s.ax, s.ay, s.bx, s.by, width));
            // A faint picture frame in the middle.
            const float frame =
                std::abs(art::roundedBoxDistance(x, y, kSide, kSide, 22.0f, 18.0f, 5.0f)) - 3.0f;
            // Coverage fades over one pixel at an edge: a distance of -0.5 or less gives 1, 0
            // gives 0.5, and 0.5 or more gives 0. For the frame, the absolute distance less 3
            // leaves an outline reaching 3 pixels to either side of the box edge, at no more than
            // 0.55 alpha. The maximum keeps the stronger shape where the two meet.
            const float a = std::max(std::clamp(0.5f - d, 0.0f, 1.0f),
                                     std::clamp(0.5f - frame, 0.0f, 1.0f) * 0.55f);
            bitmap.at(x, y).a = art::toByte(a);
        }
    }
    return SpriteFrame{.texture = engine::gfx::Texture::fromBitmap(bitmap)};
}

// Turns its element steadily while shown.
class LoadingSpinner : public engine::Component {
protected:
    // Scaling by the frame time keeps the speed at 300 degrees a second whatever the frame rate,
    // so a turn takes 1.2 seconds. The remainder keeps the angle between -360 and 360; left to
    // grow, it would lose precision over a long wait. Without a UiRect on the node nothing
    // happens.
    void onFrame() override {
        if (auto* rect = node().getComponent<UiRect>())
            rect->setRotation(
                std::fmod(rect->rotation() - 300.0f * engine().clock().deltaTime(), 360.0f));
    }
};

// The coin balance in the top bar: the "coins" amount, kept current.
class CoinBalance : public engine::Component {
public:
    // Set by the builder after the component is added, so it is null until then and show() tests
    // it. The text belongs to a child node, not to this component.
    TextGraphic* amountText = nullptr;

protected:
    // Looks the manager up once. If there is none at this point, the balance reads 0 and stays
    // there, as nothing subscribes later.
    void onFirstFrame() override {
        CurrencyManager* currencies =
            CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr;
        currencies_ = currencies;
        if (currencies) {
            // The callback holds a reference it can test, not a bare pointer, so a change reported
            // after the component is gone does nothing.
            engine::Ref<CoinBalance> self(this);
            // Kept in a field because onDestroy needs the same callback to unsubscribe. The
            // manager reports every currency by id, so changes to finds, bombs or paints are
            // filtered out here.
            listener_ = GameCore::Callback<const std::string&>([self](const std::string& id) {
                if (self && id == currency::kCoins)
                    self->show();
            });
            currencies->OnCurrencyChanged.add(listener_);
        }
        // The event brings only later changes, so the present amount has to be written once by
        // hand.
        show();
    }
    // The manager may be gone before the bar is. Its reference then gives null and there is
    // nothing left to unsubscribe from; the same holds when there was no manager to begin with.
    void onDestroy() override {
        if (CurrencyManager* currencies = currencies_.get())
            currencies->OnCurrencyChanged.remove(listener_);
    }

private:
    void show() {
        CurrencyManager* currencies = currencies_.get();
        if (amountText)
            amountText->setText(
                std::to_string(currencies ? currencies->GetAmount(currency::kCoins) : 0));
    }
    engine::Ref<CurrencyManager> currencies_;
    GameCore::Callback<const std::string&> listener_;
};

// Goes through the screen manager and needs no GameScreen, so the continue button can call it
// without holding a reference. Without a manager it does nothing.
void leaveGame() {
    if (ScreenManager* manager = ScreenManager::Exists() ? ScreenManager::Instance() : nullptr)
        manager->Back();
}

// --- The top bar -----------------------------------------------------------------------------

void buildTopBar(Node& content, GameScreen& game) {
    // Positions here are measured from the bar's top edge with y growing upwards, so the bar's
    // middle line lies at minus half its height. An element with a top pivot is centred by adding
    // half its own height: in a bar of 200, a button of 100 gets y = -100 + 50 = -50 and covers
    // -50 to -150.
    Node& bar = content.createChild("TopBar");
    band(bar, Edge::Top, 0.0f, theme::kTopBarHeight);
    const float middle = -theme::kTopBarHeight * 0.5f;
    const float button = theme::kIconButton;

    Node& back = bar.createChild("BackButton");
    placed(back, {0, 1}, {theme::kMargin, middle + button * 0.5f}, {button, button});
    roundButton(back, art::chevronLeft(), 0.42f);
    back.addComponent<ScreenBackButton>();

    Node& zoom = bar.createChild("ZoomButton");
    placed(zoom, {1, 1}, {-theme::kMargin, middle + button * 0.5f}, {button, button});
    // Click handlers hold the screen by a testable reference, so a click that arrives after the
    // screen is destroyed is ignored.
    engine::Ref<GameScreen> self(&game);
    roundButton(zoom, fitIcon(), 0.5f).onClick.add([self] {
        if (self)
            self->OnZoomFullScreenButtonClicked();
    });

    // The pill sits left of the zoom button and grows with the amount.
    constexpr float kPillWidth = 236.0f;
    Node& coins = bar.createChild("Coins");
    // Counted from the right edge: the margin, the zoom button, then kPadding of space. Changing
    // the zoom button's size or margin has to be followed here.
    placed(coins, {1, 1}, {-theme::kMargin - button - theme::kPadding, middle + kPillHeight * 0.5f},
           {kPillWidth, kPillHeight});
    shadowUnder(coins, 22.0f);
    Node& face = coins.createChild("Face");
    stretched(face);
    pill(face, theme::kSurface, kPillHeight);
    Node& icon = coins.createChild("Icon");
    placed(icon, {0, 0.5f}, {18.0f, 0}, {80, 80});
    graphic(icon, play_art::coin(), theme::kGold);
    Node& amount = coins.createChild("Amount");
    auto& amountRect = amount.addComponent<UiRect>();
    amountRect.setAnchors({0, 0}, {1, 1});
    // The icon starts at 18 and is 80 wide, so it ends at 98, and the number's area begins 10
    // units after it. The 28 on the right keeps the digits off the round end.
    amountRect.setOffsets({108, 0}, {-28, 0});
    // The component sits on the pill while the text sits on a child, so the two are joined by
    // pointer. The "0" stands until the component's first frame.
    auto& balance = coins.addComponent<CoinBalance>();
    balance.amountText =
        &text(amount, "0", theme::kTextButton, theme::kInk, Weight::Bold, TextAlign::MiddleRight);
}

// --- The play controls -----------------------------------------------------------------------

void buildGameplay(Node& content, GameScreen& game) {
    // The boosters and the palette share one opacity group, so the screen can fade or block both
    // through the single gameplayUI pointer.
    Node& gameplay = content.createChild("GameplayUI");
    stretched(gameplay);
    game.gameplayUI = &gameplay.addComponent<engine::ui::OpacityGroup>();
    engine::Ref<GameScreen> self(&game);

    Node& boosters = gameplay.createChild("Boosters");
    // Starts where the palette ends. The picture view's lower offset is the sum of the same two
    // heights, so the three areas meet without gaps or overlap.
    band(boosters, Edge::Bottom, theme::kPaletteHeight, kBoosterRowHeight);
    struct Booster {
        const char* name;
        SpriteFrame icon;
        const char* currency;
        float x;
    };
    const Booster row[] = {
        {"FindButton", play_art::magnifier(), currency::kFinds, -kBoosterSpacing},
        {"BombButton", play_art::bomb(), currency::kBombs, 0.0f},
        {"PaintButton", play_art::paintBucket(), currency::kPaints, kBoosterSpacing}};
    // Left-handed, the row gathers at the left end, the find booster nearest the thumb.
    const bool leftHanded = accessibility::current().leftHanded;
    // A little closer together there, so the three stay within the thumb's reach.
    constexpr float kLeftHandedSpacing = 176.0f;
    // Half a button in from the margin, so the first button's left edge lines up with the margin.
    const float leftStart = theme::kMargin + theme::kBoosterButton * 0.5f;
    for (const Booster& booster : row) {
        BoosterButtonParts parts =
            buildBoosterButton(boosters, booster.name, booster.icon, booster.currency);
        const float anchor = leftHanded ? 0.0f : 0.5f;
        // The anchor decides what x is measured from: the row's middle normally, its left end for
        // left-handed play. Anchor and x have to be switched together.
        parts.rect->setAnchors({anchor, 0.5f}, {anchor, 0.5f});
        // Dividing by the spacing and adding 1 turns -220, 0 and 220 into slots 0, 1 and 2, which
        // gives leftStart, leftStart + 176 and leftStart + 352. The order of the row is the same
        // in both layouts.
        const float x = leftHanded
                            ? leftStart + (booster.x / kBoosterSpacing + 1.0f) * kLeftHandedSpacing
                            : booster.x;
        parts.rect->setAnchoredPosition({x, -6.0f});
        // A std::string makes the comparisons below go by content; two const char pointers would
        // be compared by address. The handler takes its own copy, as it outlives this loop.
        const std::string name = booster.name;
        parts.button->onClick.add([self, name] {
            if (!self)
                return;
            if (name == "FindButton")
                self->OnHintButtonClicked();
            else if (name == "BombButton")
                self->OnBombBoosterClicked();
            else
                self->OnPaintBoosterClicked();
        });
        // The name is the key that ties a button to its handler and to its pointers in the screen.
        // Both chains end in a plain else, so a renamed or added booster that matches neither test
        // would act as the paint booster and overwrite its pointers.
        if (name == "FindButton") {
            game.findButton = parts.rect;
            game.hintFindButton = parts.hint;
        } else if (name == "BombButton") {
            game.bombButton = parts.rect;
            game.hintBombButton = parts.hint;
        } else {
            game.paintButton = parts.rect;
            game.hintPaintButton = parts.hint;
        }
    }

    Node& palette = gameplay.createChild("Palette");
    band(palette, Edge::Bottom, 0.0f, theme::kPaletteHeight);
    // Only the lower edge moves, by 400 units downwards. The palette node keeps its height, so the
    // line and the colour list stay in place.
    Node& paletteFace = palette.createChild("Bar");
    // Runs on below the safe area, so a home-bar band under it is the bar's white too.
    stretched(paletteFace).setOffsets({0.0f, -kBleed}, {0.0f, 0.0f});
    // The bar catches taps between swatches, so they do not reach the picture.
    paletteFace.addComponent<SpriteGraphic>().setColor(theme::kSurface);
    Node& line = palette.createChild("Line");
    band(line, Edge::Top, 0.0f, 2.0f);
    graphic(line, {}, theme::kLine);
    // Created after the bar, so the swatches lie above it and get their taps first.
    Node& list = palette.createChild("ColorList");
    stretched(list);
    game.colorList = &ColorList::create(list);
}

// --- The complete panel ----------------------------------------------------------------------

void buildCompletePanel(Node& content, GameScreen& game) {
    // Covers the whole content and is created above the play controls and the top bar. It
    // therefore starts transparent, not interactable and not blocking input; otherwise it would
    // swallow taps meant for the controls during play.
    Node& panel = content.createChild("LevelCompleteUI");
    stretched(panel);
    game.levelCompleteUI = &panel.addComponent<engine::ui::OpacityGroup>(
        engine::ui::OpacityGroupDesc{.alpha = 0.0f, .interactable = false, .blocksInput = false});

    // Tall enough for the share row over the continue row.
    const float height =
        theme::kPaletteHeight + kBoosterRowHeight - kCardInset + theme::kButtonHeight + kRowGap;
    Node& card = panel.createChild("Card");
    auto& cardRect = card.addComponent<UiRect>();
    cardRect.setAnchors({0, 0}, {1, 0});
    cardRect.setPivot({0.5f, 0.0f});
    // Both anchors lie on the panel's bottom edge, so the lower and the upper offset are both
    // measured from there. The inset subtracted in the height cancels the one added here: the
    // card's top ends one button height and one row gap above the top of the booster row.
    cardRect.setOffsets({kCardInset, kCardInset}, {-kCardInset, kCardInset + height});
    game.levelCompleteCard = &cardRect;
    shadowUnder(card, 30.0f);
    Node& face = card.createChild("Face");
    stretched(face);
    // The card is solid: taps on it stay off the picture.
    auto& faceGraphic = face.addComponent<SpriteGraphic>(
        art::card(), engine::ui::SpriteStyle{.draw = SpriteDraw::Sliced});
    faceGraphic.setColor(theme::kSurface);

    Node& title = card.createChild("Title");
    // The title takes 36 to 112 below the card's top, and the awards start at 126, 14 units lower.
    // Move one and the other has to follow.
    band(title, Edge::Top, 36.0f, 76.0f);
    text(title, "Well done!", theme::kTextTitle, theme::kInk, Weight::Bold);

    // The award lines share one row under the title, centred together: each
    // hides on its own and the other moves to the middle.
    Node& awards = card.createChild("Awards");
    band(awards, Edge::Top, 126.0f, 72.0f);
    // With both lines shown the row is 420 + 64 + 200 = 684 units wide. The layout arranges the
    // lines, so their own zero positions are not where they end up.
    awards.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = engine::ui::Axis::Horizontal,
                              .spacing = 64.0f,
                              .childAlign = engine::ui::Align::MiddleCenter});
    Node& hint = awards.createChild("HintLine");
    placed(hint, {0.5f, 0.5f}, {0, 0}, {420, 72});
    Node& hintIcon = hint.createChild("Icon");
    placed(hintIcon, {0, 0.5f}, {0, 0}, {60, 60});
    graphic(hintIcon, play_art::magnifier(), theme::kAccent);
    Node& hintText = hint.createChild("Text");
    auto& hintRect = hintText.addComponent<UiRect>();
    hintRect.setAnchors({0, 0}, {1, 1});
    // Leaves 16 units between the 60-wide icon and the text.
    hintRect.setOffsets({76, 0}, {0, 0});
    text(hintText, "A hint was awarded", theme::kTextBody, theme::kMuted, Weight::Regular,
         TextAlign::MiddleLeft);
    // The container is kept and not just its text, so switching it off removes the icon along with
    // the words.
    game.awardedHintTextContainer = &hint;

    Node& coins = awards.createChild("CoinsLine");
    placed(coins, {0.5f, 0.5f}, {0, 0}, {200, 72});
    Node& coinIcon = coins.createChild("Icon");
    placed(coinIcon, {0, 0.5f}, {0, 0}, {64, 64});
    graphic(coinIcon, play_art::coin(), theme::kGold);
    Node& plus = coins.createChild("Plus");
    // Stands 12 units after the 64-wide coin. The sign is a label of its own, so the amount text
    // holds nothing but the number.
    placed(plus, {0, 0.5f}, {76, 0}, {30, 72});
    text(plus, "+", theme::kTextButton, theme::kInk, Weight::Bold, TextAlign::MiddleLeft);
    Node& amount = coins.createChild("Amount");
    auto& amountRect = amount.addComponent<UiRect>();
    amountRect.setAnchors({0, 0}, {1, 1});
    amountRect.setOffsets({104, 0}, {0, 0});
    game.awardedCoinsAmountText =
        &text(amount, "0", theme::kTextButton, theme::kInk, Weight::Bold, TextAlign::MiddleLeft);
    game.awardedCoinsTextContainer = &coins;

    // Continue and, when the category has one, the next picture: centred
    // together, continue alone in the middle.
    Node& continues = card.createChild("ContinueButtons");
    band(continues, Edge::Bottom, 32.0f, theme::kButtonHeight);
    continues.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = engine::ui::Axis::Horizontal,
                              .spacing = kContinueGap,
                              .childAlign = engine::ui::Align::MiddleCenter});
    // Builds one button for either row and returns it, leaving the caller to add the click
    // handler. The row's StackLayout decides the final place, so only the size given here matters.
    auto rowButton = [](Node& row, const char* name, const char* label, float width, Rgba8 fill,
                        Rgba8 ink) -> PushButton& {
        Node& node = row.createChild(name);
        placed(node, {0.5f, 0.5f}, {0, 0}, {width, theme::kButtonHeight});
        Node& face = node.createChild("Face");
        stretched(face);
        auto& faceGraphic = pill(face, fill, theme::kButtonHeight);
        // pill() turns pointers off and the caption ignores them as well, so without this line
        // nothing in the button would catch a tap.
        faceGraphic.setRaycastTarget(true);
        // The child's name is looked up again below to find the caption of the video button, so
        // the two strings have to stay the same.
        Node& caption = node.createChild("Label");
        stretched(caption);
        text(caption, label, theme::kTextButton, ink, Weight::Bold);
        auto& button = node.addComponent<PushButton>();
        button.setTargetGraphic(&faceGraphic);
        node.addComponent<GameCore::ButtonSound>();
        return button;
    };
    // Captures the row by reference, which holds because it is used only while this function runs.
    auto completeButton = [&](const char* name, const char* label, Rgba8 fill,
                              Rgba8 ink) -> PushButton& {
        return rowButton(continues, name, label, kContinueWidth, fill, ink);
    };
    // Captures nothing, since leaving works through the screen manager alone.
    completeButton("ContinueButton", "Continue", theme::kAccent, theme::kOnAccent).onClick.add([] {
        leaveGame();
    });
    PushButton& nextPicture =
        completeButton("NextPictureButton", "Next picture", theme::kGold, theme::kInk);
    engine::Ref<GameScreen> self(&game);
    nextPicture.onClick.add([self] {
        if (self)
            self->OnNextPictureClicked();
    });
    nextPicture.node().setActive(false);
    // The screen gets the node and not the button, because showing or hiding it is done on the
    // node. While it is inactive, the stack centres the continue button by itself.
    game.nextPictureButton = &nextPicture.node();
    game.continueButtonsContainer = &continues;

    // Sharing needs the platform's share bridge; the row stays hidden without one.
    Node& share = card.createChild("ShareButtons");
    // Clears the continue row below it: 32 for that row's offset, its height, then the row gap.
    // The card's height allows for exactly one such extra row.
    band(share, Edge::Bottom, 32.0f + theme::kButtonHeight + kRowGap, theme::kButtonHeight);
    share.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = engine::ui::Axis::Horizontal,
                              .spacing = kContinueGap,
                              .childAlign = engine::ui::Align::MiddleCenter});
    rowButton(share, "ShareButton", "Share", kShareWidth, theme::kAccentSoft, theme::kAccent)
        .onClick.add([self] {
            if (self)
                self->OnShareOtherButtonClicked();
        });
    rowButton(share, "SaveButton", "Save", kShareWidth, theme::kAccentSoft, theme::kAccent)
        .onClick.add([self] {
            if (self)
                self->OnSaveToDevice();
        });
    // Held in a variable, unlike the other two, because its caption is needed afterwards.
    PushButton& video = rowButton(share, "SaveVideoButton", "Save video", kShareWidth,
                                  theme::kAccentSoft, theme::kAccent);
    video.onClick.add([self] {
        if (self)
            self->OnSaveVideoClicked();
    });
    // Neither lookup is tested for null. That holds because rowButton has just created a child
    // named "Label" with a TextGraphic on it; change that there and this line has to change too.
    game.saveVideoLabel = video.node().findChild("Label")->getComponent<TextGraphic>();
    share.setActive(false);
    game.shareButtonsContainer = &share;
}

// --- The finish's celebration -------------------------------------------------------------------

// Confetti over the finished picture: a burst from each top corner falling
// towards the middle and one from the middle, in the theme's bright colours.
// Light and short (about two seconds); it never catches a pointer.
void buildCelebration(Node& screenNode, GameScreen& game) {
    // A child of the screen node and not of Content, so the burst spans the full screen and is not
    // confined to the safe area.
    Node& layer = screenNode.createChild("Celebration");
    stretched(layer);
    layer.addComponent<engine::ui::OpacityGroup>(
        engine::ui::OpacityGroupDesc{.interactable = false, .blocksInput = false});
    struct Source {
        const char* name;
        Vec2 anchor;
        float direction;
        float spread;
        Rgba8 colour;
        std::uint32_t seed;
    };
    // Anchors are shares of the layer's size, and directions are in degrees with 90 straight up.
    // The side bursts mirror each other, as 145 = 180 - 35, and so lean inwards. The middle ones
    // spread over the full 360. Two emitters share the middle point, and their different seeds
    // keep one from repeating the other's pattern.
    const Source sources[] = {
        {"Left", {0.08f, 0.78f}, 35.0f, 50.0f, theme::kAccent, 21},
        {"Right", {0.92f, 0.78f}, 145.0f, 50.0f, theme::kWarning, 22},
        {"Middle", {0.5f, 0.6f}, 90.0f, 360.0f, theme::kGold, 23},
        {"MiddleSoft", {0.5f, 0.6f}, 90.0f, 360.0f, theme::kPositive, 24},
    };
    for (const Source& source : sources) {
        Node& node = layer.createChild(source.name);
        placed(node, source.anchor, {0, 0}, {8, 8});
        // With a rate of 0 the sparks come from the two bursts alone: 40 + 24 = 64 per emitter,
        // 256 in all. The duration has to stay above 0.45 so that the second burst falls within
        // it. Its longest sparks end at 0.45 + 1.6 = 2.05 seconds. The end colour keeps the same
        // red, green and blue with alpha 0, so sparks fade without changing hue. OnPlay means
        // building the screen shows nothing yet.
        auto& sparks = node.addComponent<engine::ui::SparkEmitter>(
            engine::ui::SparkDesc{
                .rate = 0.0f,
                .duration = 0.5f,
                .bursts = {{.at = 0.0f, .count = 40}, {.at = 0.45f, .count = 24}},
                .lifetime = {1.1f, 1.6f},
                .speed = {420.0f, 900.0f},
                .direction = source.direction,
                .spread = source.spread,
                .emitRadius = 12.0f,
                .gravity = {0.0f, -900.0f},
                .startSize = 48.0f,
                .endSize = 22.0f,
                .startColor = source.colour,
                .endColor = {source.colour.r, source.colour.g, source.colour.b, 0},
                .start = engine::ui::SparkStart::OnPlay,
                .seed = source.seed},
            art::glow());
        sparks.setRaycastTarget(false);
        // The screen starts the emitters through this list; an emitter left out of it would have
        // no other handle here. The components remain the property of their nodes.
        game.celebrationSparks.push_back(&sparks);
    }
}

// --- The banner and the loading indicator ------------------------------------------------------

void buildBanner(Node& content, GameScreen& game) {
    // Hangs kGap below the top bar, centred. It is the last child built in Content, so it shows
    // above the complete panel as well.
    Node& banner = content.createChild("Notification");
    placed(banner, {0.5f, 1.0f}, {0, -theme::kTopBarHeight - theme::kGap},
           {kNotificationWidth, kPillHeight});
    // Starts invisible and lets taps through to the picture, which it overlaps.
    game.notificationContainer = &banner.addComponent<engine::ui::OpacityGroup>(
        engine::ui::OpacityGroupDesc{.alpha = 0.0f, .interactable = false, .blocksInput = false});
    shadowUnder(banner, 24.0f);
    Node& face = banner.createChild("Face");
    stretched(face);
    pill(face, theme::kInk, kPillHeight);
    Node& label = banner.createChild("Text");
    stretched(label);
    game.notificationText = &text(label, "", theme::kTextBody, theme::kOnAccent, Weight::Regular);
}

void buildLoadingIndicator(Node& view, GameScreen& game) {
    // A child of the picture view, so it is centred on the picture's area and not on the screen,
    // and it is created after the scrolled content to lie above it.
    Node& indicator = view.createChild("LoadingIndicator");
    placed(indicator, {0.5f, 0.5f}, {0, 0}, {kSpinnerSide, kSpinnerSide});
    Node& track = indicator.createChild("Track");
    stretched(track);
    graphic(track, art::ring(), theme::kLine);
    Node& sweep = indicator.createChild("Sweep");
    stretched(sweep);
    auto& arc = graphic(sweep, art::progressRing(), theme::kAccent);
    // The style is copied, changed and set back as a whole, so the fields not named here keep what
    // graphic() gave them.
    auto style = arc.style();
    style.draw = SpriteDraw::Filled;
    style.fillMethod = engine::ui::FillMethod::Radial360;
    style.fillOrigin = engine::ui::FillOrigin::Top;
    // An arc of 0.28 * 360, about 101 degrees.
    style.fillAmount = 0.28f;
    arc.setStyle(style);
    // Only the arc turns; the track behind it is a separate node and stays still.
    sweep.addComponent<LoadingSpinner>();
    indicator.setActive(false);
    game.levelLoadingIndicator = &indicator;
}

}  // namespace

// --- The assembly ------------------------------------------------------------------------------

GameScreen& buildGameScreen(Node& parent, const GameScreenLayoutDesc& desc) {
    engine::Resources& resources = parent.engine().resources();
    Node& canvasNode = parent.createChild("GameScreenCanvas");
    // The sizes and positions used throughout the layout are units of this 1080 by 1920 reference,
    // not device pixels.
    canvasNode.addComponent<engine::ui::Canvas>(
        engine::ui::CanvasDesc{.referenceSize = {1080, 1920}, .sortOrder = desc.sortOrder});

    Node& root = canvasNode.createChild("GameScreen");
    stretched(root);
    // The pointers of the screen are filled in step by step after this call returns, so GameScreen
    // cannot rely on them while it is being added.
    auto& game = root.addComponent<GameScreen>();

    Node& screenNode = root.createChild("Screen");
    stretched(screenNode);
    auto& screen = screenNode.addComponent<Screen>();
    screen.id = screen_ids::kGame;
    // The backdrop runs under the notch; Content below keeps the controls clear of it.
    screen._disableWithContain = true;
    game.screen = &screen;

    // Outside Content on purpose of its extent: the safe area adjustment applies to Content and
    // what is inside it, so the backdrop still reaches the screen's edges.
    Node& backdrop = screenNode.createChild("Backdrop");
    stretched(backdrop);
    graphic(backdrop, {}, theme::kPictureBackdrop);

    Node& content = screenNode.createChild("Content");
    stretched(content);
    content.addComponent<SafeAreaAdjuster>();

    // The view fills the space between the top bar and the boosters.
    Node& view = content.createChild("PictureView");
    auto& viewRect = view.addComponent<UiRect>();
    viewRect.setAnchors({0, 0}, {1, 1});
    viewRect.setOffsets({0, theme::kPaletteHeight + kBoosterRowHeight}, {0, -theme::kTopBarHeight});
    // Added directly so that it keeps its raycast target; graphic() would turn that off and let
    // touches on the view fall through.
    view.addComponent<SpriteGraphic>().setColor(theme::kPictureBackdrop);
    // A zoomed picture stays inside its view, off the controls round it.
    view.addComponent<engine::ui::ClipMask>();
    // Read once while building, and nothing here listens for changes, so a new setting shows when
    // the screen is built again.
    const AccessibilityOptions options = accessibility::current();
    // Reduced motion: zooms jump to where they go.
    auto& scroll = view.addComponent<PictureScrollArea>(
        PictureScrollAreaDesc{.animDuration = options.reducedMotion ? 0.0f : 0.5f});
    // Sits inside the view and is therefore clipped by its mask. The scroll area moves this
    // rectangle, so whatever should pan and zoom with the picture belongs under it.
    Node& scrollContent = view.createChild("Content");
    scroll.content = &stretched(scrollContent);

    Node& areaNode = content.createChild("PictureArea");
    stretched(areaNode);
    auto& area = areaNode.addComponent<PictureArea>(PictureAreaDesc{
        .edgePadding = kPictureEdgePadding,
        .maxScale = desc.pictureMaxScale,
        .borderColor = theme::kPictureBorder,
        .numberTextColor = theme::kNumbers,
        .numberScale = options.largerNumbers ? accessibility::kLargerNumberScale : 1.0f});
    // The area gets its scroll area and shaders after it is added, so it cannot use them during
    // its own creation.
    area.pictureScrollArea = &scroll;
    area.pictureShaders = loadPictureShaders(resources);
    area.ColorNumbersShader = loadColorNumbersMaskShader(resources);
    game.pictureArea = &area;
    buildLoadingIndicator(view, game);

    // The order of these calls is the drawing order. The complete panel has to follow the controls
    // to cover the boosters and the palette, and the banner comes last to stay readable over all
    // of them.
    buildGameplay(content, game);
    buildTopBar(content, game);
    buildCompletePanel(content, game);
    buildBanner(content, game);

    // Effects fly over everything but the blocker and never catch a pointer.
    Node& effects = screenNode.createChild("Effects");
    game.effectLayer = &stretched(effects);
    effects.addComponent<engine::ui::OpacityGroup>(
        engine::ui::OpacityGroupDesc{.interactable = false, .blocksInput = false});
    // Reduced motion: no flights and no sparks; the paint booster colours its
    // regions in turn where they are, the bomb without its burst.
    if (!options.reducedMotion) {
        // Neither function captures anything, so both can be called at any time while the layer
        // they are given exists. The first returns the projectile so the caller can direct it; the
        // second hands nothing back.
        game.missileColor = [](Node& layer, Vec2 start) -> Projectile& {
            return Projectile::create(layer, start);
        };
        game.boosterBombProjectile = [](Node& layer, Vec2 at) {
            BoosterBombTile::create(layer, at);
        };
    }

    buildCelebration(screenNode, game);

    // The blocker works by catching pointers, not by being seen: its graphic is fully transparent
    // but keeps its raycast target. It has to remain the last child of the screen node to lie
    // above everything else, and it starts inactive, or no tap would get through.
    Node& wait = screenNode.createChild("Wait");
    stretched(wait);
    wait.addComponent<SpriteGraphic>().setColor(
        {theme::kPaper.r, theme::kPaper.g, theme::kPaper.b, 0});
    wait.setActive(false);
    game.wait = &wait;
    // The component belongs to its node under the given parent, so the reference holds only as
    // long as that node does.
    return game;
}

}  // namespace huebook
