/*
 * Builds the node trees of two reward popups and registers them as prefabs. Both builders follow
 * one path: the shared popup layout supplies the body and button row, a state component is added
 * to the root, and booster tiles are built into the body. Pointers to the tiles whose amounts can
 * change are then stored in the state, so that it can reach them later; they point into the node
 * tree and own nothing. One button in each popup closes it.
 */
#include "menus/rewards/rewards_prefabs.h"

#include <string>

#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_layouts.h"
#include "engine/ui/ui_rect.h"
#include "menus/rewards/claim_reward_popup.h"
#include "menus/rewards/daily_reward_popup.h"
#include "screens/popup_layout.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

namespace {

using engine::Node;
using engine::gfx::Rgba8;
using engine::ui::SpriteFrame;
using engine::ui::UiRect;

// The card art's texels per corner, to keep the theme radius when sliced.
constexpr float kCardTexels = 30.0f;

// The look of a booster, shared by its tiles in both popups. The icon is kept as a function, not a
// frame, so the artwork is fetched while a popup is built, when the GL context exists, and not
// when these constants are initialised.
struct Booster {
    const char* name;  // node name and label
    SpriteFrame (*icon)();
    Rgba8 tint;
};
const Booster kFind{"Find", art::findIcon, theme::kAccent};
const Booster kBomb{"Bomb", art::bombIcon, theme::kWarning};
const Booster kPaint{"Paint", art::paintIcon, theme::kPositive};

// A booster shown as a coloured disc with its icon, the amount under it and
// the booster's name under that.
struct TileDesc {
    float width = 240.0f;  // the height follows from the parts
    float disc = 150.0f;
    float amountSize = theme::kTextTitle;
    bool card = false;  // a muted card behind, for tiles standing side by side
};

struct Tile {
    Node* node = nullptr;
    engine::ui::TextGraphic* amount = nullptr;
};

// Adds a centred text to a node whose rectangle the caller has already set. It takes no raycasts,
// so it cannot catch a tap meant for something under it.
engine::ui::TextGraphic& text(Node& node, const std::string& content, float size, Rgba8 colour,
                              bool bold) {
    auto& graphic = node.addComponent<engine::ui::TextGraphic>(
        content,
        engine::ui::TextStyle{.typeface = std::string(bold ? engine::ui::kBoldTypefacePath
                                                           : engine::ui::kRegularTypefacePath),
                              .size = size,
                              .align = engine::ui::TextAlign::MiddleCentre});
    graphic.setColor(colour);
    graphic.setRaycastTarget(false);
    return graphic;
}

// A child spanning its parent's width at a distance from its top.
UiRect& band(Node& node, float fromTop, float height) {
    auto& rect = node.addComponent<UiRect>();
    // Stretched anchors make the width delta relative to the parent, so 0 means full width, while
    // the height is absolute. Y grows upwards, hence the negated distance.
    rect.setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.setPivot({0.5f, 1.0f});
    rect.setSizeDelta({0.0f, height});
    rect.setAnchoredPosition({0.0f, -fromTop});
    return rect;
}

// Adds the rounded card as a sliced image. The border scale turns the art's 30 texels into the
// wanted radius: a radius of 15 gives 0.5, so the corners are drawn at half size.
void cardArt(Node& node, Rgba8 colour, float radius) {
    node.addComponent<engine::ui::SpriteGraphic>(
            art::card(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced,
                                                 .borderScale = radius / kCardTexels})
        .setColor(colour);
    node.getComponent<engine::ui::SpriteGraphic>()->setRaycastTarget(false);
}

// Adds up the parts in the order boosterTile stacks them: disc, half a gap, amount, label, and
// padding above and below when there is a card. The factors 1.3 and 1.4 are repeated there, so a
// change must be made in both places, or the parts no longer fit the tile.
float tileHeight(const TileDesc& desc) {
    const float pad = desc.card ? 2.0f * theme::kPadding : 0.0f;
    return pad + desc.disc + theme::kGap * 0.5f + desc.amountSize * 1.3f +
           theme::kTextCaption * 1.4f;
}

// Builds the tile from the top down, each part placed from where the one above ends. The amount
// starts as "0" and is left to the caller, who gets it in the returned Tile.
Tile boosterTile(Node& parent, const Booster& booster, const TileDesc& desc) {
    Node& node = parent.createChild(booster.name);
    auto& rect = node.addComponent<UiRect>();
    rect.setSizeDelta({desc.width, tileHeight(desc)});
    if (desc.card)
        cardArt(node, theme::kSurfaceMuted, theme::kRadius);
    const float top = desc.card ? theme::kPadding : 0.0f;

    Node& disc = node.createChild("Icon");
    auto& discRect = disc.addComponent<UiRect>();
    discRect.setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    discRect.setPivot({0.5f, 1.0f});
    discRect.setSizeDelta({desc.disc, desc.disc});
    discRect.setAnchoredPosition({0.0f, -top});
    auto& discArt = disc.addComponent<engine::ui::SpriteGraphic>(art::disc());
    discArt.setColor(booster.tint);
    discArt.setRaycastTarget(false);
    Node& glyph = disc.createChild("Glyph");
    glyph.addComponent<UiRect>().setSizeDelta({desc.disc * 0.64f, desc.disc * 0.64f});
    auto& glyphArt = glyph.addComponent<engine::ui::SpriteGraphic>(booster.icon());
    glyphArt.setColor(theme::kOnAccent);
    glyphArt.setRaycastTarget(false);

    const float amountTop = top + desc.disc + theme::kGap * 0.5f;
    const float amountHeight = desc.amountSize * 1.3f;
    Node& amount = node.createChild("Amount");
    band(amount, amountTop, amountHeight);
    Tile tile{&node, &text(amount, "0", desc.amountSize, theme::kInk, true)};

    Node& label = node.createChild("Label");
    band(label, amountTop + amountHeight, theme::kTextCaption * 1.4f);
    text(label, booster.name, theme::kTextCaption, theme::kMuted, false);
    return tile;
}

// A panel of the body: a rounded tinted card of a fixed height.
Node& panel(Node& body, const std::string& name, float height, Rgba8 colour) {
    Node& node = body.createChild(name);
    node.addComponent<UiRect>().setSizeDelta({theme::kPopupWidth, height});
    cardArt(node, colour, theme::kRadius);
    return node;
}

// A centred row of tiles inside a panel, below a heading of the given height.
Node& tileRow(Node& parent, const std::string& name, float fromTop, float height) {
    Node& row = parent.createChild(name);
    band(row, fromTop, height);
    row.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = engine::ui::Axis::Horizontal,
                              .spacing = theme::kPadding,
                              .childAlign = engine::ui::Align::MiddleCenter});
    return row;
}

// Adds the popup's state component and links it to the nodes both popups have. The fields that
// differ are filled in by each builder afterwards.
template <class State>
State& addState(Node& root, const PopupLayout& layout) {
    auto& state = root.addComponent<State>();
    state.guiMain = &root;
    state.popup = layout.popup;
    return state;
}

// Makes a button close the popup. The handler holds a Ref instead of a raw pointer and checks it
// on every click, so a click after the state is gone does nothing.
template <class State>
void closeOnClick(engine::ui::PushButton& button, State& state) {
    engine::Ref<State> ref(&state);
    button.onClick.add([ref] {
        if (State* target = ref.get())
            target->Close();
    });
}

}  // namespace

void buildDailyRewardPopup(Node& root) {
    PopupLayout layout = buildPopupLayout(root, {.title = "Daily gift"});
    auto& state = addState<DailyRewardPopup>(root, layout);
    state._greeting = &addPopupText(*layout.body, DailyRewardPopup::kReturnGreeting);

    // The random gift: one booster, big, on the accent's soft tint.
    const TileDesc giftTile{.width = 300.0f, .disc = 160.0f};
    // Room for one tile only, since the three share the same spot. The padding is added here
    // because a tile without a card brings none itself.
    const float giftHeight = tileHeight(giftTile) + 2.0f * theme::kPadding;
    Node& gift = panel(*layout.body, "Gift", giftHeight, theme::kAccentSoft);
    state._freeReward = &gift;
    // Only one of the three shows at a time, in the middle of the panel.
    Tile find = boosterTile(gift, kFind, giftTile);
    Tile bomb = boosterTile(gift, kBomb, giftTile);
    Tile paint = boosterTile(gift, kPaint, giftTile);
    // Centre anchors with a zero offset put the three tiles on top of each other. The panel has no
    // StackLayout, so they are not spread into a row.
    for (Tile* tile : {&find, &bomb, &paint}) {
        auto* rect = tile->node->getComponent<UiRect>();
        rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->setAnchoredPosition({0.0f, 0.0f});
    }
    state._iconFindAmount = find.node;
    state._textFindAmount = find.amount;
    state._iconBombAmount = bomb.node;
    state._textBombAmount = bomb.amount;
    state._iconPaintAmount = paint.node;
    state._textPaintAmount = paint.amount;

    // The fixed daily bonus that comes with every gift.
    const TileDesc bonusTile{.width = 240.0f, .disc = 112.0f, .amountSize = theme::kTextButton};
    const float headingHeight = theme::kMinTouch * 0.6f;
    // The first three terms are also the row's offset below, so the row ends exactly one padding
    // above the panel's lower edge.
    const float bonusHeight =
        theme::kPadding + headingHeight + theme::kGap + tileHeight(bonusTile) + theme::kPadding;
    Node& bonus = panel(*layout.body, "Bonus", bonusHeight, theme::kSurfaceMuted);
    state._premiumReward = &bonus;
    Node& heading = bonus.createChild("Heading");
    band(heading, theme::kPadding, headingHeight);
    text(heading, "Daily bonus", theme::kTextBody, theme::kInk, true);
    Node& bonusRow =
        tileRow(bonus, "Row", theme::kPadding + headingHeight + theme::kGap, tileHeight(bonusTile));
    // These amounts are constants, so they are written once here and the tiles are not stored in
    // the state.
    boosterTile(bonusRow, kFind, bonusTile)
        .amount->setText(std::to_string(DailyRewardPopup::kBonusFinds));
    boosterTile(bonusRow, kBomb, bonusTile)
        .amount->setText(std::to_string(DailyRewardPopup::kBonusBombs));

    auto& claim = addPopupButton(*layout.buttons, "Claim", PopupButtonStyle::Primary);
    state._claimButton = &claim.node();
    closeOnClick(claim, state);
}

void buildClaimRewardPopup(Node& root) {
    PopupLayout layout = buildPopupLayout(root, {.title = "Your reward"});
    auto& state = addState<ClaimRewardPopup>(root, layout);
    state._textGuide = &addPopupText(*layout.body, "You have received", "Caption");

    // Three tiles of 232 take 696 units, plus two gaps of kPadding between them. The card flag
    // also adds padding to the tile height, which the row takes over.
    const TileDesc tile{.width = 232.0f, .disc = 128.0f, .card = true};
    Node& rewards = layout.body->createChild("Rewards");
    rewards.addComponent<UiRect>().setSizeDelta({theme::kPopupWidth, tileHeight(tile)});
    rewards.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = engine::ui::Axis::Horizontal,
                              .spacing = theme::kPadding,
                              .childAlign = engine::ui::Align::MiddleCenter});
    state._rewards = &rewards;
    Tile find = boosterTile(rewards, kFind, tile);
    Tile bomb = boosterTile(rewards, kBomb, tile);
    Tile paint = boosterTile(rewards, kPaint, tile);
    state._objectFind = find.node;
    state._textFindAmount = find.amount;
    state._objectBomb = bomb.node;
    state._textBombAmount = bomb.amount;
    state._objectPaint = paint.node;
    state._textPaintAmount = paint.amount;

    closeOnClick(addPopupButton(*layout.buttons, "OK", PopupButtonStyle::Primary), state);
}

void registerRewardPrefabs(engine::Resources& resources) {
    resources.registerPrefab("Menu/MenuPopupDailyReward", buildDailyRewardPopup);
    resources.registerPrefab("Menu/MenuPopupClaimReward", buildClaimRewardPopup);
}

}  // namespace huebook
