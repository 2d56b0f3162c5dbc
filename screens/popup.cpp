/*
 * Runs a popup's life from hidden to shown and back, with tweens for opacity and for the scale of
 * its card. state_ decides which calls take effect, and each tween's end handler checks it again,
 * so a tween overtaken by a later show or hide changes nothing. Show stores the callback, Hide
 * takes it out, and HideAnimation runs it before the fade out starts. That callback may destroy
 * the popup, so the code after it checks isAlive first.
 */
#include "screens/popup.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_rect.h"
#include "screens/ui_animation.h"

namespace huebook {

void Popup::onCreate() {
    UIComponent::onCreate();
    Initialize();
}

void Popup::Initialize() {
    opacityGroup().setAlpha(0.0f);
    state_ = State::Hidden;
    node().setActive(false);
}

bool Popup::Show(std::any inData, PopupClosed closed) {
    if (state_ != State::Hidden)
        return false;
    // Stored before OnShowing runs, so a popup that hides itself from there still answers its
    // opener.
    callback = std::move(closed);
    ShowAnimation();
    OnShowing(inData);
    return true;
}

void Popup::ShowAnimation() {
    state_ = State::Showing;
    node().setActive(true);
    startShowAnimation();
}

void Popup::startShowAnimation() {
    // A show may interrupt a hide still fading; its tweens must not finish it.
    UIAnimation::DestroyAllAnimations(node());
    engine::ui::UiRect* container = animContainer.get();
    // The scale tweens belong to the card's node and not to the popup's, so both nodes are
    // cleared.
    if (container)
        UIAnimation::DestroyAllAnimations(container->node());

    engine::Ref<Popup> self(this);
    auto shown = [self](engine::Node&) {
        if (Popup* popup = self.get(); popup && popup->state_ == State::Showing)
            popup->state_ = State::Shown;
    };
    UIAnimation& fade = UIAnimation::Alpha(opacityGroup(), 0.0f, 1.0f, animDuration);
    fade.startOnFirstFrame = true;
    fade.OnAnimationFinished = nullptr;
    if (animType == AnimType::Zoom && !container) {
        engine::log::warning("[Popup] " + node().name() +
                             " zooms without an animContainer; it fades instead");
    }
    // A zoom without a card takes this path too, so the fade is what moves the popup to Shown
    // here. In a real zoom the vertical scale does it.
    if (animType == AnimType::Fade || !container) {
        fade.style = UIAnimation::Style::Linear;
        fade.OnAnimationFinished = shown;
        fade.Play();
        return;
    }
    fade.style = UIAnimation::Style::EaseOut;
    fade.Play();
    auto curve = animCurve ? animCurve : std::function<float(float)>(&Popup::backOut);
    UIAnimation& scaleX = UIAnimation::ScaleX(*container, 0.0f, 1.0f, animDuration);
    UIAnimation& scaleY = UIAnimation::ScaleY(*container, 0.0f, 1.0f, animDuration);
    for (UIAnimation* scale : {&scaleX, &scaleY}) {
        scale->style = UIAnimation::Style::Custom;
        scale->animationCurve = curve;
        scale->startOnFirstFrame = true;
        scale->OnAnimationFinished = nullptr;
    }
    // Both scales last equally long, so one of them is enough to report the end.
    scaleY.OnAnimationFinished = shown;
    scaleX.Play();
    scaleY.Play();
}

void Popup::HideAnimation(bool cancelled, std::vector<std::any> outData, PopupClosed getCallback) {
    if (state_ == State::Hidden || state_ == State::Hidding)
        return;
    if (state_ == State::Showing) {
        UIAnimation::DestroyAllAnimations(node());
        if (engine::ui::UiRect* container = animContainer.get())
            UIAnimation::DestroyAllAnimations(container->node());
    }
    // Set before the callback runs: a Hide called from inside it then returns at the top, and the
    // answer is not given twice.
    state_ = State::Hidding;
    if (getCallback) {
        // The answer goes to code of other layers; its failure must not leave
        // the popup half closed.
        try {
            getCallback(cancelled, std::move(outData));
        } catch (const std::exception& e) {
            engine::log::error("[Popup] " + node().name() + " closed callback failed: " + e.what());
        }
    }
    // The callback may have destroyed the popup (a level starting frees it).
    if (!isAlive() || state_ != State::Hidding)
        return;
    engine::Ref<Popup> self(this);
    UIAnimation& fade = UIAnimation::Alpha(opacityGroup(), 1.0f, 0.0f, animDuration);
    fade.style = UIAnimation::Style::EaseOut;
    fade.startOnFirstFrame = true;
    fade.OnAnimationFinished = [self](engine::Node& node) {
        // A ShowAnimation during the fade sets Showing, and the node must then stay active.
        if (Popup* popup = self.get(); popup && popup->state_ == State::Hidding) {
            popup->state_ = State::Hidden;
            node.setActive(false);
        }
    };
    fade.Play();
}

void Popup::Hide(bool cancelled, std::vector<std::any> outData) {
    if (state_ == State::Hidden || state_ == State::Hidding)
        return;
    // Taken, not copied: one show answers once, even when the next show is a
    // ShowAnimation that sets no callback of its own.
    PopupClosed closed = std::exchange(callback, nullptr);
    HideAnimation(cancelled, std::move(outData), std::move(closed));
    // OnHiding comes after the callback and the start of the fade, and is skipped when the
    // callback destroyed the popup.
    if (isAlive())
        OnHiding(cancelled);
}

void Popup::HideWithAction(std::any action) {
    std::vector<std::any> outData;
    outData.push_back(std::move(action));
    Hide(false, std::move(outData));
}

float Popup::backOut(float t) {
    constexpr float kOvershoot = 1.2f;
    // u runs from -1 to 0. At t = 0 the result is 1 - 2.2 + 1.2 = 0, at t = 0.5 it is 1 - 0.275 +
    // 0.3 = 1.025, it peaks near 1.05 at about t = 0.64, and at t = 1 it is exactly 1.
    const float u = t - 1.0f;
    return 1.0f + (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
}

}  // namespace huebook
