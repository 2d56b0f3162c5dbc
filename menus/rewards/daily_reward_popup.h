#pragma once
// The once-a-day gift: a random booster on top of the fixed daily bonus of 4
// finds and 2 bombs. Show draws the gift, fills the panel, grants it all
// through the currency manager and then opens the popup, so the gift is kept
// however the popup is closed. When to show it (once per day, shortly after
// the menu opens) is the main screen's call. Main thread only.

#include <functional>

#include "engine/core/object.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace engine {
class Node;
namespace ui {
class TextGraphic;
}
}  // namespace engine

namespace huebook {

class DailyRewardPopup : public IStateOf<DailyRewardPopup, PopupState> {
public:
    // One booster of the random gift; the other two amounts are 0.
    struct Gift {
        int finds = 0;
        int bombs = 0;
        int paints = 0;
        bool operator==(const Gift&) const = default;
    };
    static constexpr int kBonusFinds = 4;
    static constexpr int kBonusBombs = 2;

    engine::Ref<engine::ui::TextGraphic> _textFindAmount, _textBombAmount, _textPaintAmount;
    // Only the random gift's booster is shown.
    engine::Ref<engine::Node> _iconFindAmount, _iconBombAmount, _iconPaintAmount;
    engine::Ref<engine::Node> _freeReward;     // the random gift's panel
    engine::Ref<engine::Node> _premiumReward;  // the daily bonus panel
    engine::Ref<engine::Node> _claimButton;    // closes the popup
    // The line over the gift: a welcome on the first gift, a welcome back after.
    engine::Ref<engine::ui::TextGraphic> _greeting;
    static constexpr const char* kFirstGreeting =
        "Welcome to Huebook! Here is a gift to start with.";
    static constexpr const char* kReturnGreeting = "Welcome back! Here is today's gift.";
    // Draws the number 0..99 the gift is picked by; uniform random unless set (tests).
    std::function<int()> drawNumber;

    // The gift for a draw r (0..99; others are clamped into range).
    static Gift giftFor(int r);
    // Draws, fills, grants and pushes the popup over the current state;
    // firstGift greets a player who never had a gift before.
    void Show(bool firstGift = false);
};

}  // namespace huebook
