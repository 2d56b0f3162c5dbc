/*
 * Pushes the popup, then writes the amounts and the caption into it. Without a state machine it
 * logs an error and still fills the fields.
 */
#include "menus/rewards/claim_reward_popup.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/text_graphic.h"

namespace huebook {

namespace {

// The text is written even when the row is hidden: 3 shows the row with "3", while 0 or less hides
// it. An unset reference is skipped.
void showAmount(const engine::Ref<engine::ui::TextGraphic>& text,
                const engine::Ref<engine::Node>& object, int amount) {
    if (engine::ui::TextGraphic* target = text.get())
        target->setText(std::to_string(amount));
    if (engine::Node* row = object.get())
        row->setActive(amount > 0);
}

}  // namespace

void ClaimRewardPopup::Show(int findAmount, int bombAmount, int paintAmount,
                            const std::string& message, std::function<void()> callback) {
    (void)callback;
    if (StateMachine* machine = StateMachine::Instance())
        machine->PushState(*this, false);
    else
        engine::log::error("[ClaimRewardPopup] No state machine to show the popup on");
    showAmount(_textFindAmount, _objectFind, findAmount);
    showAmount(_textBombAmount, _objectBomb, bombAmount);
    showAmount(_textPaintAmount, _objectPaint, paintAmount);
    // The same rule for the whole row: (0, 2, 0) keeps it, with the bomb object alone inside.
    if (engine::Node* row = _rewards.get())
        row->setActive(findAmount > 0 || bombAmount > 0 || paintAmount > 0);
    if (engine::ui::TextGraphic* guide = _textGuide.get())
        guide->setText(message);
}

}  // namespace huebook
