/*
 * Turns the list's collapse fraction into a vertical shift of the matched rectangle. While
 * enabled, a listener on the list's collapse signal and a comparison made each late frame both end
 * in follow(), which clamps the amount, places the rectangle and toggles the top panel. Without a
 * list the amount stays zero.
 */
#include "menus/main/header_shift_follower.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/ui_rect.h"

namespace huebook {

float HeaderShiftFollower::maximum() const {
    if (!Scroller)
        return 0.0f;
    const auto& header = Scroller->desc().header;
    return std::max(header.full - std::clamp(header.minimum, 0.0f, header.full), 0.0f);
}

float HeaderShiftFollower::currentAmount() const {
    return Scroller ? Scroller->headerCollapse() * maximum() : 0.0f;
}

void HeaderShiftFollower::follow(float amount) {
    amount_ = std::clamp(amount, 0.0f, maximum());
    float at = Offset + amount_;
    if (at < 0.0f && Offset < 0.0f)
        at = 0.0f;
    if (matched)
        matched->setAnchoredPosition({matched->anchoredPosition().x, at});
    if (topPanel) {
        // With Offset 0 and a maximum of 520 the panel shows from an amount of 470; a header that
        // cannot collapse never shows it.
        const bool docked = maximum() > 0.0f && maximum() <= at + kTopPanelLead;
        if (topPanel->isActiveSelf() != docked)
            topPanel->setActive(docked);
    }
}

void HeaderShiftFollower::resetPosition() {
    if (Scroller)
        Scroller->setScrollPosition(0.0f);
    amount_ = 0.0f;
    // Clears x too, which follow() would keep; follow() then puts Offset back.
    if (matched)
        matched->setAnchoredPosition({0.0f, 0.0f});
    follow(0.0f);
}

void HeaderShiftFollower::onEnable() {
    UIComponent::onEnable();
    if (Scroller) {
        engine::Ref<HeaderShiftFollower> self(this);
        listener_ = Scroller->onHeaderCollapse.add([self](float collapse) {
            if (self)
                self->follow(collapse * self->maximum());
        });
    }
    follow(currentAmount());
}

void HeaderShiftFollower::onDisable() {
    if (Scroller && listener_)
        Scroller->onHeaderCollapse.remove(listener_);
    listener_ = 0;
    UIComponent::onDisable();
}

void HeaderShiftFollower::onLateFrame() {
    // A header the list changed without moving (a new desc, a reload) is
    // caught here as well as through the signal.
    const float now = currentAmount();
    if (now != amount_)
        follow(now);
}

}  // namespace huebook
