/*
 * Turns one draw from 0 to 99 into a booster gift, fills the panel with it, grants it together
 * with the fixed bonus and pushes the popup. The order matters: a missing currency manager stops
 * Show before the panel or the balances change, while a missing state machine is noticed only
 * after the grant, which then stands without a popup.
 */
#include "menus/rewards/daily_reward_popup.h"

#include <algorithm>
#include <random>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"
#include "game/currency_manager.h"

namespace huebook {

namespace {

int drawUniform() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 99)(generator);
}

void setActive(const engine::Ref<engine::Node>& node, bool active) {
    if (engine::Node* target = node.get())
        target->setActive(active);
}

void setAmount(const engine::Ref<engine::ui::TextGraphic>& text, int amount) {
    if (engine::ui::TextGraphic* target = text.get())
        target->setText(std::to_string(amount));
}

}  // namespace

// A draw takes the first band whose upper bound it does not exceed. For example, 10 is past 2 and
// 8 but within 14, so it gives 3 bombs; that band covers 9 to 14, a chance of 6 in 100. Bounds
// must rise and the last must stay 99.
DailyRewardPopup::Gift DailyRewardPopup::giftFor(int r) {
    // Upper bounds of the bands, rarest first; the chances are their widths.
    struct Band {
        int last;
        Gift gift;
    };
    static constexpr Band kBands[] = {
        {2, {.paints = 2}}, {8, {.paints = 1}}, {14, {.bombs = 3}}, {23, {.bombs = 2}},
        {41, {.bombs = 1}}, {61, {.finds = 2}}, {99, {.finds = 1}},
    };
    const int drawn = std::clamp(r, 0, 99);
    for (const Band& band : kBands) {
        if (drawn <= band.last)
            return band.gift;
    }
    return kBands[std::size(kBands) - 1].gift;
}

void DailyRewardPopup::Show(bool firstGift) {
    int r = drawNumber ? drawNumber() : drawUniform();
    // giftFor clamps as well; doing it here puts a bad draw from drawNumber in the log.
    if (r < 0 || r > 99) {
        engine::log::warning("[DailyRewardPopup] Draw " + std::to_string(r) +
                             " is outside 0..99; taken as the nearest end");
        r = std::clamp(r, 0, 99);
    }
    const Gift gift = giftFor(r);

    // The gift is granted before the popup opens; without a currency manager
    // it cannot be, and a gift the player would not get is not shown.
    CurrencyManager* currencies = CurrencyManager::Instance();
    if (!currencies) {
        engine::log::error("[DailyRewardPopup] No currency manager to grant the daily gift");
        return;
    }

    if (_greeting)
        _greeting->setText(firstGift ? kFirstGreeting : kReturnGreeting);
    setActive(_freeReward, true);
    setActive(_premiumReward, true);
    // Hides all three first, since an earlier Show may have left another booster's icon on.
    setActive(_iconFindAmount, false);
    setActive(_iconBombAmount, false);
    setActive(_iconPaintAmount, false);
    if (gift.finds > 0) {
        setAmount(_textFindAmount, gift.finds);
        setActive(_iconFindAmount, true);
    } else if (gift.bombs > 0) {
        setAmount(_textBombAmount, gift.bombs);
        setActive(_iconBombAmount, true);
    } else if (gift.paints > 0) {
        setAmount(_textPaintAmount, gift.paints);
        setActive(_iconPaintAmount, true);
    }

    // Gift and bonus go out in one sum: a gift of 2 bombs gives 4 finds and 4 bombs. Paints have
    // no bonus, so they are given only when drawn.
    currencies->Give(currency::kFinds, gift.finds + kBonusFinds);
    currencies->Give(currency::kBombs, gift.bombs + kBonusBombs);
    if (gift.paints > 0)
        currencies->Give(currency::kPaints, gift.paints);

    StateMachine* machine = StateMachine::Instance();
    if (!machine) {
        engine::log::error("[DailyRewardPopup] No state machine to show the popup on");
        return;
    }
    machine->PushState(*this, false);
}

}  // namespace huebook
