/*
 * Builds the node tree and look that popups share, and the buttons and texts that go in it.
 * buildPopupLayout creates the scrim and the card, then hands header, body and buttons to
 * PopupCardLayout, which stacks them and reports the height that the card's FitToContent applies.
 * Callers then fill the returned body and buttons through addPopupText and addPopupButton, and the
 * card grows with them. The root's Popup gets the card as its zoom container, so the scrim fades
 * without scaling.
 */
#include "screens/popup_layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_layouts.h"
#include "screens/ui_art.h"
#include "screens/ui_component.h"

namespace huebook {

namespace {

using engine::Node;
using engine::ui::UiRect;
using engine::ui::Vec2;

// The art's texel sizes, to scale slices to the theme's shapes.
constexpr float kPillTexels = 64.0f;
// How far the shadow's soft edge reaches beyond the card, and how far down.
constexpr float kShadowSpread = 28.0f;
constexpr float kShadowDrop = 12.0f;
// As tall as the close button, which is a square of kMinTouch.
constexpr float kHeaderHeight = theme::kMinTouch;
constexpr float kCloseIcon = 48.0f;

// Stacks the card's content (header, body, buttons) top down at full width
// and reports their height, while the card's own art (shadow, surface)
// stays stretched behind them.
class PopupCardLayout : public engine::ui::UiLayout {
public:
    // Listed top to bottom. Children of the card that are not in here, such as the shadow and
    // surface, are left alone by this layout.
    std::vector<engine::Ref<UiRect>> content;

    void arrange(const engine::ui::Box& rect) override {
        // The distance already used, measured down from the card's top edge.
        float y = theme::kMargin;
        // A card narrower than its two margins gives zero, not a negative width.
        const float width = std::max(0.0f, rect.width - 2.0f * theme::kMargin);
        for (UiRect* child : placed()) {
            const float height = child->size().y;
            // Anchored to the card's top left corner, so the positions below are offsets from
            // there, with y negative going down.
            child->setAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
            child->setSizeDelta({width, height});
            const Vec2 pivot = child->pivot();
            // The position is that of the child's pivot, not its corner. A child 100 high with
            // pivot y 0.5, starting 40 down, is put at -(40 + 50) = -90.
            child->setAnchoredPosition(
                {theme::kMargin + pivot.x * width, -(y + (1.0f - pivot.y) * height)});
            y += height + theme::kPadding;
        }
    }

    // Must add up the same heights and gaps that arrange uses, or the content would not fit the
    // card. Three placed children have two gaps between them. The width is just the card's current
    // one, as the card's fit leaves the horizontal axis unconstrained.
    Vec2 preferredSize() const override {
        float height = 2.0f * theme::kMargin;
        const auto children = placed();
        for (UiRect* child : children)
            height += child->size().y;
        // size() is unsigned, so taking 1 from an empty list would wrap to a huge number.
        if (!children.empty())
            height += theme::kPadding * static_cast<float>(children.size() - 1);
        const auto* own = node().getComponent<UiRect>();
        return {own ? own->size().x : 0.0f, height};
    }

private:
    // Active content with some height: an empty body leaves no gap.
    std::vector<UiRect*> placed() const {
        // Used by both arrange and preferredSize, so that they agree on which children count.
        std::vector<UiRect*> children;
        for (const auto& ref : content) {
            UiRect* child = ref.get();
            if (child && child->node().isActiveSelf() && child->size().y > 0.0f)
                children.push_back(child);
        }
        return children;
    }
};

// Fills the parent, with the edges moved by the offsets: offsetMin moves the left and bottom ones,
// offsetMax the right and top ones. To inset a side, use a positive min or a negative max.
UiRect& stretched(Node& node, Vec2 offsetMin = {}, Vec2 offsetMax = {}) {
    auto& rect = node.addComponent<UiRect>();
    rect.stretchOverParent();
    rect.setOffsets(offsetMin, offsetMax);
    return rect;
}

engine::ui::TextGraphic& label(Node& node, const std::string& text, float size,
                               engine::gfx::Rgba8 colour, bool bold,
                               engine::ui::TextAlign align = engine::ui::TextAlign::MiddleCentre) {
    auto& graphic = node.addComponent<engine::ui::TextGraphic>(
        text,
        engine::ui::TextStyle{.typeface = std::string(bold ? engine::ui::kBoldTypefacePath
                                                           : engine::ui::kRegularTypefacePath),
                              .size = size,
                              .align = align,
                              .wrap = engine::ui::TextWrap::Words});
    graphic.setColor(colour);
    // Labels lie on top of buttons and must not take the press meant for them.
    graphic.setRaycastTarget(false);
    return graphic;
}

// Shared by the close button and the pill buttons. A disabled one keeps its colour but drops to
// 110 of 255 alpha, about 43 percent.
engine::ui::PressableDesc pressLook() {
    return {.look = engine::ui::PressLook::ColorTint,
            .normal = {255, 255, 255, 255},
            .pressed = {214, 210, 222, 255},
            .disabled = {255, 255, 255, 110}};
}

engine::ui::PushButton& closeButton(Node& header) {
    Node& close = header.createChild("Close");
    auto& rect = close.addComponent<UiRect>();
    // Anchor and pivot are both the middle of the right edge, so the button sits flush with the
    // header's right end.
    rect.setAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    rect.setPivot({1.0f, 0.5f});
    rect.setSizeDelta({theme::kMinTouch, theme::kMinTouch});
    close.addComponent<engine::ui::SpriteGraphic>(art::disc()).setColor(theme::kSurfaceMuted);
    auto& button = close.addComponent<engine::ui::PushButton>(pressLook());

    // The cross has a node of its own, so it can be smaller than the touch area around it.
    Node& icon = close.createChild("Icon");
    icon.addComponent<UiRect>().setSizeDelta({kCloseIcon, kCloseIcon});
    auto& cross = icon.addComponent<engine::ui::SpriteGraphic>(art::cross());
    cross.setColor(theme::kMuted);
    cross.setRaycastTarget(false);
    return button;
}

}  // namespace

PopupLayout buildPopupLayout(Node& root, const PopupLayoutDesc& desc) {
    // The result holds plain pointers into the tree under root, valid only while those nodes live.
    // A callback that may outlast them should keep an engine::Ref.
    PopupLayout layout;
    layout.root = &root;
    root.addComponent<engine::ui::Canvas>(engine::ui::CanvasDesc{.sortOrder = desc.sortOrder});
    if (!root.getComponent<UiRect>())
        root.addComponent<UiRect>();

    // The scrim dims the screen and, as a raycast target over all of it,
    // keeps every pointer from reaching what lies under the popup.
    layout.scrim = &root.createChild("Scrim");
    stretched(*layout.scrim);
    layout.scrim->addComponent<engine::ui::SpriteGraphic>().setColor(theme::kScrim);

    Node& card = root.createChild("Card");
    layout.card = &card;
    auto& cardRect = card.addComponent<UiRect>();
    // This starting height is what PopupCardLayout reports for no content; the fit below replaces
    // it as parts are added.
    cardRect.setSizeDelta({desc.width, 2.0f * theme::kMargin});
    // Kept in a variable because its content can be filled in only after the three parts exist.
    auto& cardLayout = card.addComponent<PopupCardLayout>();
    card.addComponent<BannerClearance>();
    card.addComponent<engine::ui::FitToContent>(
        engine::ui::FitDesc{.horizontal = engine::ui::FitMode::Unconstrained,
                            .vertical = engine::ui::FitMode::Preferred});

    Node& shadow = card.createChild("Shadow");
    // With a spread of 28 and a drop of 12, the shadow reaches 28 past each side, 40 below the
    // card and 16 above it.
    stretched(shadow, {-kShadowSpread, -kShadowSpread - kShadowDrop},
              {kShadowSpread, kShadowSpread - kShadowDrop});
    auto& shadowArt = shadow.addComponent<engine::ui::SpriteGraphic>(
        art::shadow(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced});
    shadowArt.setColor(theme::kShadow);
    // The shadow extends past the card, and taps there belong to the scrim.
    shadowArt.setRaycastTarget(false);

    // The surface catches taps that miss the buttons, so they do not fall
    // through to the scrim's side of the card.
    Node& surface = card.createChild("Surface");
    stretched(surface);
    surface
        .addComponent<engine::ui::SpriteGraphic>(
            art::card(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced})
        .setColor(theme::kSurface);

    // The same width PopupCardLayout gives its children, so the parts start at their final width.
    const float inner = desc.width - 2.0f * theme::kMargin;
    Node& header = card.createChild("Header");
    header.addComponent<UiRect>().setSizeDelta({inner, kHeaderHeight});
    Node& title = header.createChild("Title");
    // Inset on both sides alike, so the title stays centred beside the close button.
    const float titleInset = desc.closeButton ? theme::kMinTouch + theme::kGap : 0.0f;
    stretched(title, {titleInset, 0.0f}, {-titleInset, 0.0f});
    layout.title = &label(title, desc.title, theme::kTextTitle, theme::kInk, true);
    if (desc.closeButton)
        layout.close = &closeButton(header);

    Node& body = card.createChild("Body");
    layout.body = &body;
    // The height comes from the body's own fit. While it is zero, the card skips the body and its
    // gap.
    body.addComponent<UiRect>().setSizeDelta({inner, 0.0f});
    body.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = engine::ui::Axis::Vertical,
                              .spacing = theme::kPadding,
                              .controlWidth = true,
                              .controlHeight = true,
                              .expandWidth = true});
    body.addComponent<engine::ui::FitToContent>();

    Node& buttons = card.createChild("Buttons");
    layout.buttons = &buttons;
    buttons.addComponent<UiRect>().setSizeDelta({inner, theme::kButtonHeight});
    const bool row = desc.buttonsAxis == engine::ui::Axis::Horizontal;
    // The stack controls the width on either axis: buttons in a row share it, and in a column each
    // takes all of it.
    buttons.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.axis = desc.buttonsAxis,
                              .spacing = row ? theme::kPadding : theme::kGap,
                              .controlWidth = true,
                              .expandWidth = true});
    buttons.addComponent<engine::ui::FitToContent>();

    // The order here is the order on screen, top to bottom.
    cardLayout.content = {header.getComponent<UiRect>(), body.getComponent<UiRect>(),
                          buttons.getComponent<UiRect>()};

    // A Popup added to root beforehand, also one of a derived class, is kept, so its own OnShowing
    // and OnHiding go on working.
    layout.popup = root.getComponent<Popup>();
    if (!layout.popup)
        layout.popup = &root.addComponent<Popup>();
    layout.popup->animType = desc.animType;
    layout.popup->animContainer = &cardRect;
    return layout;
}

namespace {

// Dims a button's label while the button cannot be pressed; the pill's own
// tint alone leaves a pale button looking much like an enabled one.
class DisabledLabelDim : public engine::Component {
public:
    DisabledLabelDim(engine::ui::PushButton& button, engine::ui::TextGraphic& label,
                     engine::gfx::Rgba8 ink)
        : button_(&button), label_(&label), ink_(ink) {}

protected:
    // Compares every frame, so whoever switches the button on or off need not tell the label. It
    // also means that a colour set on the label from elsewhere is replaced at the next frame; ink_
    // is the one that counts.
    void onLateFrame() override {
        engine::ui::PushButton* button = button_.get();
        engine::ui::TextGraphic* label = label_.get();
        if (!button || !label)
            return;
        // Starts from ink_ and not from the label's present colour, or the alpha would shrink
        // again each frame.
        engine::gfx::Rgba8 colour = ink_;
        if (!button->isInteractable())
            colour.a = static_cast<std::uint8_t>(colour.a * kDisabledLabelAlpha / 255);
        if (label->color() != colour)
            label->setColor(colour);
    }

private:
    engine::Ref<engine::ui::PushButton> button_;
    engine::Ref<engine::ui::TextGraphic> label_;
    engine::gfx::Rgba8 ink_;
};

}  // namespace

engine::ui::PushButton& addPopupButton(Node& parent, const std::string& text,
                                       PopupButtonStyle style, const std::string& name) {
    // The Primary colours are the default. Destructive changes the fill alone and keeps the same
    // ink.
    engine::gfx::Rgba8 fill = theme::kAccent;
    engine::gfx::Rgba8 ink = theme::kOnAccent;
    if (style == PopupButtonStyle::Secondary) {
        fill = theme::kSurfaceMuted;
        ink = theme::kInk;
    } else if (style == PopupButtonStyle::Destructive) {
        fill = theme::kWarning;
    }
    // Automation paths use this name, so give one when the label's text can change.
    Node& node = parent.createChild(name.empty() ? text : name);
    // The width is a starting value, which a stack that controls widths, like Buttons, replaces.
    node.addComponent<UiRect>().setSizeDelta({theme::kPopupWidth / 2.0f, theme::kButtonHeight});
    // Scales the sliced borders from the art's 64 texels to the button's height, so the round ends
    // fit it. A button 128 high would use a scale of 2.
    node.addComponent<engine::ui::SpriteGraphic>(
            art::pill(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced,
                                                 .borderScale = theme::kButtonHeight / kPillTexels})
        .setColor(fill);
    auto& button = node.addComponent<engine::ui::PushButton>(pressLook());
    Node& caption = node.createChild("Label");
    stretched(caption, {theme::kPadding, 0.0f}, {-theme::kPadding, 0.0f});
    engine::ui::TextGraphic& captionText = label(caption, text, theme::kTextButton, ink, true);
    node.addComponent<DisabledLabelDim>(button, captionText, ink);
    return button;
}

engine::ui::TextGraphic& addPopupText(Node& body, const std::string& text,
                                      const std::string& name) {
    Node& node = body.createChild(name);
    // No size is set, as the Body's stack controls both width and height. The text may start empty
    // and be filled in later.
    node.addComponent<UiRect>();
    return label(node, text, theme::kTextBody, theme::kInk, false);
}

}  // namespace huebook
