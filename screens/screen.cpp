/*
 * Turns each show or hide request into opacity and input changes, either at once or through a
 * tween of opacity or position. Show and Hide hand their own TransitionInfo to transition, then
 * call the virtual hook and the stored callback without waiting for the tween to finish. The
 * shared shown_ flag records the latest request; the finish callback of a hide reads it, so a late
 * callback cannot blank a screen that has been shown again.
 */
#include "screens/screen.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_rect.h"

namespace huebook {

void Screen::Show(bool back, bool immediate) {
    transition(showTransition, Direction::Show, back ? Back::Yes : Back::No,
               immediate ? Immediate::Yes : Immediate::No);
    OnShowing();
    if (OnShow)
        OnShow();
}

void Screen::Hide(bool back, bool immediate) {
    transition(hideTransition, Direction::Hide, back ? Back::Yes : Back::No,
               immediate ? Immediate::Yes : Immediate::No);
    OnHiding();
    if (OnHide)
        OnHide();
}

void Screen::transition(TransitionInfo& info, Direction direction, Back back, Immediate immediate) {
    const bool show = direction == Direction::Show;
    shown_ = show;
    if (!info.animate) {
        setVisible(show);
        info.onTransition.invoke("Screen");
        return;
    }
    // A swipe tweens position alone, so opacity left at 0 by an earlier hide has to be restored
    // before it starts.
    setVisible(true);
    const float duration = immediate == Immediate::Yes ? 0.0f : info.animationDuration;
    UIAnimation* tween = nullptr;
    if (info.animationType == TransitionInfo::AnimationType::Fade) {
        tween =
            &UIAnimation::Alpha(opacityGroup(), show ? 0.0f : 1.0f, show ? 1.0f : 0.0f, duration);
    } else if (engine::ui::UiRect* area = rect()) {
        const float width = area->size().x;
        // Back travels rightwards (enter from the left, leave to the right);
        // forward travels leftwards.
        const float from = show ? (back == Back::Yes ? -width : width) : 0.0f;
        // With a width of 800, a forward show runs 800 to 0 and a forward hide 0 to -800; going
        // back, they run -800 to 0 and 0 to 800.
        const float to = show ? 0.0f : (back == Back::Yes ? width : -width);
        tween = &UIAnimation::PositionX(*area, from, to, duration);
    }
    if (tween) {
        tween->style = info.animationStyle;
        tween->animationCurve = info.animationCurve;
        tween->startOnFirstFrame = true;
        // A reused tween keeps its old callback, so both directions set theirs.
        if (show) {
            tween->OnAnimationFinished = nullptr;
        } else {
            engine::Ref<Screen> self(this);
            tween->OnAnimationFinished = [self](engine::Node&) {
                if (Screen* screen = self.get(); screen && !screen->shown_)
                    screen->setVisible(false);
            };
        }
        tween->Play();
    } else {
        engine::log::warning("[Screen] " + id + " has no rectangle to swipe; it switches at once");
        setVisible(show);
    }
    // An immediate hide does not wait for the zero-length tween's callback: opacity and input are
    // off before onTransition is raised.
    if (immediate == Immediate::Yes && !show)
        setVisible(false);
    info.onTransition.invoke("Screen");
}

void Screen::setVisible(bool visible) {
    engine::ui::OpacityGroup& group = opacityGroup();
    group.setAlpha(visible ? 1.0f : 0.0f);
    group.setInteractable(visible);
    group.setBlocksInput(visible);
}

}  // namespace huebook
