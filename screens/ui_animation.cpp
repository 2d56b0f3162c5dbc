/*
 * Moves one property of a node from a start value to an end value over time, and manages the
 * tweens that do so. A factory finds or adds the node's tween and fills in its fields; Play then
 * checks the target, settles the start value and begins a run at once or after a delay routine.
 * From there the frame step adds up time, eases it and writes the value through apply, and finish
 * ends the run, repeats it or turns it round. isDestroyed_ marks a tween that is being removed, so
 * the frame step and the get-or-add lookup both pass it by.
 */
#include "screens/ui_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/ui/graphic.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"

namespace huebook {

using engine::ui::OpacityGroup;
using engine::ui::UiGraphic;
using engine::ui::UiRect;

namespace {

const char* typeName(UIAnimation::Type type) {
    switch (type) {
        case UIAnimation::Type::PositionX:
            return "PositionX";
        case UIAnimation::Type::PositionY:
            return "PositionY";
        case UIAnimation::Type::ScaleX:
            return "ScaleX";
        case UIAnimation::Type::ScaleY:
            return "ScaleY";
        case UIAnimation::Type::RotationZ:
            return "RotationZ";
        case UIAnimation::Type::Width:
            return "Width";
        case UIAnimation::Type::Height:
            return "Height";
        case UIAnimation::Type::Color:
            return "Color";
        case UIAnimation::Type::Alpha:
            return "Alpha";
    }
    return "?";
}

// What kind of component a type animates, for the missing-target message.
const char* targetKind(UIAnimation::Type type) {
    switch (type) {
        case UIAnimation::Type::Color:
            return "graphic";
        case UIAnimation::Type::Alpha:
            return "group-opacity component";
        default:
            return "rectangle";
    }
}

// Dividing by 255 here and multiplying with rounding in toRgba8 makes the round trip exact: 51
// becomes 0.2 and comes back as 51.
ColorF toColorF(engine::gfx::Rgba8 c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Clamps first because a channel beyond 0..1 would not fit a byte: 1.2 gives 255, not 306. Rounds
// to nearest, so 0.5 gives 127.5 and then 128.
engine::gfx::Rgba8 toRgba8(ColorF c) {
    auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace

// --- Playing ------------------------------------------------------------------

bool UIAnimation::hasTarget() const {
    // The component tested for a type must be the one readValue or readColor fetches for it, since
    // those two use it without a null check.
    switch (type) {
        case Type::Color:
            return node().getComponent<UiGraphic>() != nullptr;
        case Type::Alpha:
            return node().getComponent<OpacityGroup>() != nullptr;
        default:
            return node().getComponent<UiRect>() != nullptr;
    }
}

void UIAnimation::Play() {
    play(ReadCurrent::AsConfigured);
}

// ReadCurrent::No keeps the stored start value even when useCurrentFrom is set, which finish needs
// for repeats. The order matters: the target test protects the readers, and the start value must
// be settled before apply(0) writes it.
void UIAnimation::play(ReadCurrent readCurrent) {
    if (!hasTarget()) {
        engine::log::error(engine::str("[UIAnimation] Cannot play ", typeName(type), " on \"",
                                       node().name(), "\": it has no ", targetKind(type)));
        return;
    }
    if (useCurrentFrom && readCurrent == ReadCurrent::AsConfigured) {
        if (type == Type::Color) {
            fromColor = readColor();
        } else {
            fromValue = readValue();
        }
    }
    // Shows the start value during the start delay instead of whatever the node has now. With a
    // duration of 0 or less the progress is already 1 at time 0, so this writes the end of the
    // curve.
    if (startOnFirstFrame)
        apply(0.0f);
    // A delay still pending from an earlier Play would otherwise fire as well and set the new run
    // back to time 0.
    stopRoutine(delay_);
    delay_ = {};
    if (startDelay > 0.0f) {
        delay_ = startRoutine(delayThenStart());
    } else {
        startRun();
    }
}

// Drops its own handle once the wait is over, so a later Play or Stop has no finished wait to
// cancel. startRun sets isPlaying_, not this wait, so a tween first played with a delay reports
// not playing until the delay ends.
engine::Routine UIAnimation::delayThenStart() {
    co_await engine::waitSeconds(startDelay);
    delay_ = {};
    startRun();
}

void UIAnimation::startRun() {
    isPlaying_ = true;
    elapsedTime_ = 0.0f;
}

// Cancels a pending start as well as a run, and does not call OnAnimationFinished. A later Play
// begins at time 0 again rather than resuming.
void UIAnimation::Stop() {
    isPlaying_ = false;
    stopRoutine(delay_);
    delay_ = {};
}

void UIAnimation::onFirstFrame() {
    if (playOnStart)
        Play();
}

void UIAnimation::onFrame() {
    // The isDestroyed_ test keeps a tween that is being removed from overwriting a value that its
    // replacement now drives.
    if (!isPlaying_ || isDestroyed_)
        return;
    elapsedTime_ += engine().clock().deltaTime();
    // The value is written before the end test and progress is capped, so the last frame lands
    // exactly on the end of the curve: with duration 1 and elapsed time 1.02, t is 1. The extra
    // 0.02 is dropped, as a looping run restarts at 0.
    apply(elapsedTime_);
    if (elapsedTime_ >= duration)
        finish();
}

// isPlaying_ is cleared first so that a looping tween rests through its start delay, which applies
// again before each repeat or reversal.
void UIAnimation::finish() {
    isPlaying_ = false;
    switch (loopType) {
        case LoopType::None:
            // isDestroyed_ is set before the callback runs, so a callback that asks a factory for
            // the same type on this node does not get this ending tween back. SwapText depends on
            // that order.
            if (destroyOnFinish) {
                isDestroyed_ = true;
                destroy();
            }
            if (OnAnimationFinished)
                OnAnimationFinished(node());
            break;
        // From the same start again: reading the current value here would
        // start each repeat at the end and freeze the loop.
        case LoopType::Repeat:
            play(ReadCurrent::No);
            break;
        // Exchanges the ends, so 0 to 1 is followed by 1 to 0 and then 0 to 1 again. Only the
        // first run may read its start from the node; that value then serves as the end of the way
        // back, so it must not be read anew.
        case LoopType::Reverse:
            useCurrentFrom = false;
            std::swap(fromValue, toValue);
            std::swap(fromColor, toColor);
            Play();
            break;
    }
}

// --- Values -------------------------------------------------------------------

float UIAnimation::easedProgress(float time) const {
    // A duration of 0 or less counts as finished, which also avoids a division by zero. At t = 0.5
    // EaseIn gives 0.125 and EaseOut 0.875. A custom curve's result is returned as it is and may
    // leave 0..1; an empty curve acts as Linear.
    float t = duration > 0.0f ? std::min(time, duration) / duration : 1.0f;
    switch (style) {
        case Style::Linear:
            return t;
        case Style::EaseIn:
            return t * t * t;
        case Style::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        case Style::Custom:
            return animationCurve ? animationCurve(t) : t;
    }
    return t;
}

// Needs hasTarget to have passed, as play ensures. For Alpha the rectangle may be null, but that
// case does not touch it.
float UIAnimation::readValue() const {
    const UiRect* rect = node().getComponent<UiRect>();
    switch (type) {
        case Type::PositionX:
            return rect->anchoredPosition().x;
        case Type::PositionY:
            return rect->anchoredPosition().y;
        case Type::ScaleX:
            return rect->scale().x;
        case Type::ScaleY:
            return rect->scale().y;
        case Type::RotationZ:
            return rect->rotation();
        case Type::Width:
            return rect->sizeDelta().x;
        case Type::Height:
            return rect->sizeDelta().y;
        case Type::Alpha:
            return node().getComponent<OpacityGroup>()->alpha();
        case Type::Color:
            return 0.0f;
    }
    return 0.0f;
}

ColorF UIAnimation::readColor() const {
    return toColorF(node().getComponent<UiGraphic>()->color());
}

// Tests the component for null on each write, unlike the readers, because it may leave the node
// during a run; the write is then skipped while time goes on.
void UIAnimation::apply(float time) {
    float eased = easedProgress(time);
    if (type == Type::Color) {
        // Colours stay between their ends even when a custom curve overshoots.
        float t = std::clamp(eased, 0.0f, 1.0f);
        auto lerp = [t](float a, float b) { return a + (b - a) * t; };
        if (auto* graphic = node().getComponent<UiGraphic>()) {
            graphic->setColor(
                toRgba8({lerp(fromColor.r, toColor.r), lerp(fromColor.g, toColor.g),
                         lerp(fromColor.b, toColor.b), lerp(fromColor.a, toColor.a)}));
        }
        return;
    }
    // Not clamped, so a custom curve can overshoot: from 10 to 30 with a factor of 1.1 gives 32.
    float value = fromValue + (toValue - fromValue) * eased;
    if (type == Type::Alpha) {
        if (auto* group = node().getComponent<OpacityGroup>())
            group->setAlpha(value);
        return;
    }
    UiRect* rect = node().getComponent<UiRect>();
    if (!rect)
        return;
    // The setters take both axes, so the axis that is not animated is read afresh and written back
    // unchanged. That lets an X tween and a Y tween run together on one node.
    engine::ui::Vec2 position = rect->anchoredPosition(), scale = rect->scale(),
                     size = rect->sizeDelta();
    switch (type) {
        case Type::PositionX:
            rect->setAnchoredPosition({value, position.y});
            break;
        case Type::PositionY:
            rect->setAnchoredPosition({position.x, value});
            break;
        case Type::ScaleX:
            rect->setScale(engine::ui::Vec2{value, scale.y});
            break;
        case Type::ScaleY:
            rect->setScale(engine::ui::Vec2{scale.x, value});
            break;
        case Type::RotationZ:
            rect->setRotation(value);
            break;
        case Type::Width:
            rect->setSizeDelta({value, size.y});
            break;
        case Type::Height:
            rect->setSizeDelta({size.x, value});
            break;
        default:
            break;
    }
}

// --- Factories and queries ----------------------------------------------------

UIAnimation* UIAnimation::GetAnimation(engine::Node& node, Type type) {
    for (auto* animation : node.getComponents<UIAnimation>()) {
        if (animation->type == type)
            return animation;
    }
    return nullptr;
}

// Skips tweens marked as destroyed, since onFrame would never advance a run started on one. A
// reused tween keeps its style, loop type, delay, id and callback unless the caller sets them.
UIAnimation& UIAnimation::GetUIAnimation(engine::Node& node, Type type) {
    for (auto* animation : node.getComponents<UIAnimation>()) {
        if (animation->type == type && !animation->isDestroyed_)
            return *animation;
    }
    UIAnimation& added = node.addComponent<UIAnimation>();
    added.type = type;
    return added;
}

UIAnimation& UIAnimation::CreateUIAnimation(engine::Node& node, Type type, float duration,
                                            bool useCurrentFrom) {
    UIAnimation& animation = GetUIAnimation(node, type);
    animation.duration = duration;
    // Makes factory tweens one-shot: the component is destroyed when a run that does not loop
    // ends, so callers must not keep the reference beyond that point.
    animation.destroyOnFinish = true;
    animation.useCurrentFrom = useCurrentFrom;
    return animation;
}

UIAnimation& UIAnimation::CreateAnimation(Type type, engine::Node& node, bool useCurrentFrom,
                                          float from, float to, float duration) {
    UIAnimation& animation = CreateUIAnimation(node, type, duration, useCurrentFrom);
    animation.toValue = to;
    // With useCurrentFrom the from argument is ignored, because play reads the start from the
    // node.
    if (!useCurrentFrom)
        animation.fromValue = from;
    return animation;
}

UIAnimation& UIAnimation::CreateColorAnimation(engine::Node& node, bool useCurrentFrom, ColorF from,
                                               ColorF to, float duration) {
    UIAnimation& animation = CreateUIAnimation(node, Type::Color, duration, useCurrentFrom);
    animation.toColor = to;
    animation.fromColor = from;
    return animation;
}

// Each expansion defines two overloads whose name is also the Type enumerator. The one without
// from passes 0 as a filler that CreateAnimation ignores.
#define HUEBOOK_RECT_FACTORY(Name)                                                         \
    UIAnimation& UIAnimation::Name(UiRect& target, float to, float duration) {             \
        return CreateAnimation(Type::Name, target.node(), true, 0.0f, to, duration);       \
    }                                                                                      \
    UIAnimation& UIAnimation::Name(UiRect& target, float from, float to, float duration) { \
        return CreateAnimation(Type::Name, target.node(), false, from, to, duration);      \
    }
HUEBOOK_RECT_FACTORY(PositionX)
HUEBOOK_RECT_FACTORY(PositionY)
HUEBOOK_RECT_FACTORY(ScaleX)
HUEBOOK_RECT_FACTORY(ScaleY)
HUEBOOK_RECT_FACTORY(RotationZ)
HUEBOOK_RECT_FACTORY(Width)
HUEBOOK_RECT_FACTORY(Height)
#undef HUEBOOK_RECT_FACTORY

UIAnimation& UIAnimation::Alpha(OpacityGroup& target, float to, float duration) {
    return CreateAnimation(Type::Alpha, target.node(), true, 0.0f, to, duration);
}

UIAnimation& UIAnimation::Alpha(OpacityGroup& target, float from, float to, float duration) {
    return CreateAnimation(Type::Alpha, target.node(), false, from, to, duration);
}

UIAnimation& UIAnimation::Color(UiGraphic& target, ColorF to, float duration) {
    return CreateColorAnimation(target.node(), true, ColorF{}, to, duration);
}

UIAnimation& UIAnimation::Color(UiGraphic& target, ColorF from, ColorF to, float duration) {
    return CreateColorAnimation(target.node(), false, from, to, duration);
}

void UIAnimation::SwapText(engine::ui::TextGraphic& text, std::string newText, float duration) {
    ColorF shown = toColorF(text.color());
    // The text may be partway through a fade, so its present alpha must not become the opacity it
    // ends with.
    shown.a = 1.0f;
    ColorF hidden = shown;
    hidden.a = 0.0f;
    UIAnimation& out = Color(text, shown, hidden, duration / 2);
    out.style = Style::EaseOut;
    out.OnAnimationFinished = [newText = std::move(newText), shown, hidden,
                               duration](engine::Node& node) {
        auto* label = node.getComponent<engine::ui::TextGraphic>();
        if (!label)
            return;
        label->setText(newText);
        // The finished tween is on its way out, so this adds a fresh one.
        UIAnimation& in = Color(*label, hidden, shown, duration / 2);
        in.style = Style::EaseOut;
        // If another live colour tween is on the label, the factory returns that one, and its old
        // callback must not run after this fade-in.
        in.OnAnimationFinished = nullptr;
        in.Play();
    };
    out.Play();
}

std::vector<UIAnimation*> UIAnimation::GetAnimationsById(engine::Node& node,
                                                         const std::string& id) {
    std::vector<UIAnimation*> found;
    for (auto* animation : node.getComponents<UIAnimation>()) {
        if (animation->id == id)
            found.push_back(animation);
    }
    return found;
}

void UIAnimation::PlayAllById(engine::Node& node, const std::string& id) {
    for (auto* animation : GetAnimationsById(node, id))
        animation->Play();
}

void UIAnimation::StopAllById(engine::Node& node, const std::string& id) {
    for (auto* animation : GetAnimationsById(node, id))
        animation->Stop();
}

// Marking each tween at once makes a factory call right after this add a fresh one with default
// settings. Completion callbacks do not run.
void UIAnimation::DestroyAllAnimations(engine::Node& node) {
    for (auto* animation : node.getComponents<UIAnimation>()) {
        animation->isDestroyed_ = true;
        animation->isPlaying_ = false;
        animation->destroy();
    }
}

}  // namespace huebook
