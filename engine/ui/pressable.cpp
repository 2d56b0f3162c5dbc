/*
 * Counts the pointers held on an element, derives one of three looks from that count and the
 * interactable state, and hands accepted clicks to the subclass through onPressed(). Pointer
 * events, setDesc() and the late frame all go through applyLook(), where shown_ makes repeat calls
 * cheap. A toggle's click leads to setOn(), which settles its group before emitting the change.
 */
#include "engine/ui/pressable.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/ui/opacity_group.h"

namespace engine::ui {

bool Pressable::isInteractable() const {
    return interactable_ && isInteractableAt(node());
}

void Pressable::setDesc(const PressableDesc& desc) {
    desc_ = desc;
    // The state may stay the same while its colours or sprites are new; without the reset
    // applyLook() would return early.
    shown_.reset();
    applyLook();
}

void Pressable::onCreate() {
    applyLook();
}

void Pressable::onDisable() {
    pressedBy_ = 0;
    applyLook();
}

void Pressable::onPointerPress(const PointerEvent&) {
    if (!isInteractable())
        return;
    ++pressedBy_;
    applyLook();
}

void Pressable::onPointerRelease(const PointerEvent&) {
    // A release can follow a press that was refused or that onDisable() wiped; the count then
    // stays 0 instead of -1, which isPressed() would read as held.
    pressedBy_ = std::max(0, pressedBy_ - 1);
    applyLook();
}

void Pressable::onPointerClick(const PointerEvent&) {
    if (isInteractable())
        onPressed();
}

UiGraphic* Pressable::target() const {
    if (UiGraphic* set = target_.get())
        return set;
    return node().getComponent<UiGraphic>();
}

void Pressable::applyLook() {
    const State state = !isInteractable() ? State::Disabled
                        : isPressed()     ? State::Pressed
                                          : State::Normal;
    // An empty shown_ equals no state, so the first call gets through. setInteractable() just
    // stores its flag; the late frame's call here makes it visible.
    if (shown_ == state)
        return;
    // With no graphic yet, shown_ stays as it was, so a later call tries again.
    UiGraphic* graphic = target();
    if (!graphic)
        return;
    switch (desc_.look) {
        case PressLook::ColorTint:
            graphic->setTint(state == State::Disabled  ? desc_.disabled
                             : state == State::Pressed ? desc_.pressed
                                                       : desc_.normal);
            break;
        case PressLook::SpriteSwap:
            if (auto* sprite = dynamic_cast<SpriteGraphic*>(graphic)) {
                // The game may change the normal sprite while it shows; take it
                // each time the look leaves normal.
                if (!shown_ || *shown_ == State::Normal)
                    normalSprite_ = sprite->sprite();
                const SpriteFrame& swap =
                    state == State::Pressed ? desc_.pressedSprite : desc_.disabledSprite;
                sprite->setSprite(state != State::Normal && swap.texture ? swap : normalSprite_);
            }
            break;
        case PressLook::None:
            break;
    }
    shown_ = state;
}

void ToggleSwitch::setOn(bool on, Notify notify) {
    if (on == on_)
        return;
    on_ = on;
    if (on_) {
        if (ToggleSwitchGroup* group = group_.get())
            group->turnOthersOff(*this);
    }
    showCheckmark();
    if (notify == Notify::Yes)
        onValueChanged.emit(on_);
}

void ToggleSwitch::setCheckmark(UiGraphic* graphic) {
    checkmark_ = graphic;
    showCheckmark();
}

void ToggleSwitch::showCheckmark() {
    if (UiGraphic* graphic = checkmark_.get())
        graphic->setEnabled(on_);
}

void ToggleSwitch::setGroup(ToggleSwitchGroup* group) {
    // Leaving the old group first also keeps a toggle from being listed twice when it joins the
    // same group again.
    if (ToggleSwitchGroup* old = group_.get())
        std::erase_if(old->members_, [this](const Ref<ToggleSwitch>& m) { return m == this; });
    group_ = group;
    if (group) {
        group->members_.push_back(this);
        if (on_)
            group->turnOthersOff(*this);
    }
}

void ToggleSwitch::onPressed() {
    const ToggleSwitchGroup* group = group_.get();
    if (on_ && group && !group->allowsNone())
        return;  // the group keeps one on
    setOn(!on_);
}

void ToggleSwitchGroup::turnOthersOff(ToggleSwitch& keep) {
    // Works on a copy, because setOn() emits onValueChanged and a listener may change members_
    // during the loop.
    const auto members = members_;
    for (const Ref<ToggleSwitch>& member : members) {
        if (ToggleSwitch* toggle = member.get(); toggle && toggle != &keep)
            toggle->setOn(false);
    }
}

}  // namespace engine::ui
