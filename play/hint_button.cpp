/*
 * Builds round booster buttons and keeps the count in their badge in step with a currency.
 * buildBoosterButton makes the node tree from back to front, then attaches a HintButton and hands
 * it the text, the badge and the currency name. On its first frame the HintButton subscribes to
 * the currency manager, and each signal after that leads to UpdateUI, which reads the amount
 * afresh. The three fields have to be set before that frame, because it draws with them. onDestroy
 * removes the subscription.
 */
#include "play/hint_button.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/button_sound.h"
#include "game/currency_manager.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"
#include "play/play_art.h"

namespace huebook {

using engine::Node;
using engine::ui::SpriteGraphic;
using engine::ui::UiRect;
using engine::ui::Vec2;

namespace {

// Also the least width of the badge, so a single character sits in a circle.
constexpr float kBadgeHeight = 56.0f;
constexpr float kBadgeBorder = 5.0f;
// The badge's middle sits this far in from the button's upper-right corner.
constexpr float kBadgeInset = 26.0f;
constexpr float kIconShare = 0.56f;

UiRect& centred(Node& node, Vec2 at, Vec2 size) {
    auto& rect = node.addComponent<UiRect>();
    rect.setAnchoredPosition(at);
    rect.setSizeDelta(size);
    return rect;
}

SpriteGraphic& sliced(Node& node, const engine::ui::SpriteFrame& frame, engine::gfx::Rgba8 colour) {
    auto& graphic = node.addComponent<SpriteGraphic>(
        frame, engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced});
    graphic.setColor(colour);
    // Decoration lets the touch through, so a press on the badge still reaches the button.
    graphic.setRaycastTarget(false);
    return graphic;
}

}  // namespace

void HintButton::ShowNotification(bool state) {
    if (notification)
        notification->setActive(state);
}

void HintButton::UpdateUI() {
    // Before the first frame the manager is looked up, so an early call shows the right amount.
    const CurrencyManager* currencies = currencies_.get();
    if (!currencies && CurrencyManager::Exists())
        currencies = CurrencyManager::Instance();
    const std::int32_t amount = currencies ? currencies->GetAmount(current) : 0;
    const std::string text = amount <= 0 ? "+" : std::to_string(amount);
    if (hintAmountText)
        hintAmountText->setText(text);
    if (auto* badge = notification ? notification->getComponent<UiRect>() : nullptr) {
        // Each digit adds 19 units to a base of 26, but the badge does not get narrower than it is
        // high: one digit gives 45 and so 56, two give 64, three give 83.
        const float width = std::max(kBadgeHeight, 26.0f + 19.0f * float(text.size()));
        badge->setSizeDelta({width, kBadgeHeight});
    }
}

void HintButton::onFirstFrame() {
    CurrencyManager* currencies = CurrencyManager::Instance();
    if (!currencies) {
        engine::log::warning("[HintButton] No currency manager: \"" + current +
                             "\" shows as none left");
    } else {
        currencies_ = currencies;
        engine::Ref<HintButton> self(this);
        // The argument is ignored, so a change of another currency refreshes this badge as well;
        // that costs one extra read. The callback is kept in listener_ because onDestroy needs the
        // same one to remove it.
        listener_ = GameCore::Callback<const std::string&>([self](const std::string&) {
            if (HintButton* alive = self.get())
                alive->UpdateUI();
        });
        currencies->OnCurrencyChanged.add(listener_);
    }
    UpdateUI();
}

void HintButton::onDestroy() {
    // Empty when no manager was found or the first frame did not come; there is then nothing to
    // remove.
    if (CurrencyManager* currencies = currencies_.get())
        currencies->OnCurrencyChanged.remove(listener_);
    currencies_.reset();
}

BoosterButtonParts buildBoosterButton(Node& parent, std::string name, engine::ui::SpriteFrame icon,
                                      std::string currency) {
    BoosterButtonParts parts;
    Node& root = parent.createChild(std::move(name));
    parts.root = &root;
    parts.rect = &centred(root, {0, 0}, {theme::kBoosterButton, theme::kBoosterButton});

    Node& shadow = root.createChild("Shadow");
    centred(shadow, {0, -8}, {theme::kBoosterButton * 1.4f, theme::kBoosterButton * 1.4f});
    auto& shadowGraphic = shadow.addComponent<SpriteGraphic>(play_art::roundShadow());
    shadowGraphic.setColor(theme::kShadow);
    shadowGraphic.setRaycastTarget(false);

    Node& face = root.createChild("Face");
    face.addComponent<UiRect>().stretchOverParent();
    // The one graphic here whose raycast target is not switched off, so it is what takes the
    // press.
    auto& faceGraphic = face.addComponent<SpriteGraphic>(art::disc());
    faceGraphic.setColor(theme::kSurface);

    Node& iconNode = root.createChild("Icon");
    const float iconSide = theme::kBoosterButton * kIconShare;
    centred(iconNode, {0, 0}, {iconSide, iconSide});
    parts.icon = &iconNode.addComponent<SpriteGraphic>(std::move(icon));
    parts.icon->setColor(theme::kAccent);
    parts.icon->setRaycastTarget(false);

    // Measured from the button's centre: a button 160 across puts the badge at 80 - 26 = 54 to the
    // right and up.
    const float corner = theme::kBoosterButton * 0.5f - kBadgeInset;
    Node& badge = root.createChild("Counter");
    centred(badge, {corner, corner}, {kBadgeHeight, kBadgeHeight});
    Node& border = badge.createChild("Border");
    auto& borderRect = border.addComponent<UiRect>();
    // Anchored to the whole badge and pushed out by kBadgeBorder, so it follows when UpdateUI
    // widens the badge: 64 x 56 gives a border of 74 x 66. Created before the fill, so that just
    // its rim shows.
    borderRect.setAnchors({0, 0}, {1, 1});
    borderRect.setOffsets({-kBadgeBorder, -kBadgeBorder}, {kBadgeBorder, kBadgeBorder});
    sliced(border, art::pill(), theme::kSurface);
    Node& fill = badge.createChild("Fill");
    fill.addComponent<UiRect>().stretchOverParent();
    sliced(fill, art::pill(), theme::kAccent);
    Node& amount = badge.createChild("Amount");
    amount.addComponent<UiRect>().stretchOverParent();
    auto& amountText = amount.addComponent<engine::ui::TextGraphic>(
        "", engine::ui::TextStyle{.typeface = std::string(engine::ui::kBoldTypefacePath),
                                  .size = theme::kTextCaption,
                                  .align = engine::ui::TextAlign::MiddleCentre});
    amountText.setColor(theme::kOnAccent);
    amountText.setRaycastTarget(false);

    parts.button = &root.addComponent<engine::ui::PushButton>(
        engine::ui::PressableDesc{.pressed = {228, 228, 232, 255}});
    parts.button->setTargetGraphic(&faceGraphic);
    root.addComponent<GameCore::ButtonSound>();

    parts.hint = &root.addComponent<HintButton>();
    parts.hint->hintAmountText = &amountText;
    parts.hint->current = std::move(currency);
    parts.hint->notification = &badge;
    return parts;
}

}  // namespace huebook
