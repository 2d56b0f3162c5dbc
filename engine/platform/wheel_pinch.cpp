/*
 * Plays a two-finger pinch into the input from wheel notches or scale factors. wheel and scaleBy
 * only set a target and restart the idle time; step, called once a frame, moves the spread towards
 * it and sends both pointers. The phase goes from Idle through Starting to Down, and back to Idle
 * in cancel.
 */
#include "engine/platform/wheel_pinch.h"

#include <algorithm>
#include <cmath>

namespace engine {

WheelPinch::WheelPinch(WheelPinchDesc desc) : desc_(desc) {}

float WheelPinch::spread() const {
    return isActive() ? static_cast<float>(std::exp(logSpread_)) : 0.0f;
}

void WheelPinch::start(float x, float y) {
    if (phase_ != Phase::Idle)
        return;
    phase_ = Phase::Starting;
    centreX_ = x;
    centreY_ = y;
    logSpread_ = logTarget_ = std::log(desc_.startSpread);
}

void WheelPinch::wheel(float x, float y, float notches) {
    if (notches == 0.0f || !std::isfinite(notches))
        return;
    start(x, y);
    follow_ = false;
    // Adding logarithms multiplies spreads: two notches of 1.15 take 24 to 31.74.
    logTarget_ += notches * std::log(desc_.zoomPerNotch);
    logTarget_ = std::clamp(logTarget_, double(std::log(desc_.minSpread)),
                            double(std::log(desc_.maxSpread)));
    idle_ = 0.0;
}

void WheelPinch::scaleBy(float x, float y, float factor) {
    // Written as a negated test so that NaN is refused too.
    if (!(factor > 0.0f) || !std::isfinite(factor) || factor == 1.0f)
        return;
    start(x, y);
    follow_ = true;
    logTarget_ = std::clamp(logTarget_ + std::log(double(factor)),
                            double(std::log(desc_.minSpread)), double(std::log(desc_.maxSpread)));
    idle_ = 0.0;
}

void WheelPinch::step(Input& input, double seconds) {
    switch (phase_) {
        case Phase::Idle:
            return;
        case Phase::Starting:
            // The fingers go down where they start and move from the next frame,
            // so the view sees the pinch's first distance.
            phase_ = Phase::Down;
            report(input);
            idle_ += seconds;
            return;
        case Phase::Down:
            break;
    }
    // Log units per second, at least one notch per notchSeconds: by default about 1.75, so a 1/60
    // s frame covers 0.029 of a notch's 0.14 and the notch takes five frames.
    double rate = std::abs(std::log(desc_.zoomPerNotch)) / std::max(desc_.notchSeconds, 1e-6);
    double gap = logTarget_ - logSpread_;
    double reach = rate * std::max(seconds, 0.0);
    // The fingers lift on a step of their own after their last move, so the view
    // sees that move rather than a release that jumps to it.
    if (gap == 0.0) {
        idle_ += seconds;
        if (idle_ >= desc_.idleSeconds) {
            cancel(input);
            return;
        }
    } else if (follow_ || std::abs(gap) <= reach) {
        // Assigned rather than added up, so the next step finds a gap of exactly 0 and can lift
        // the fingers.
        logSpread_ = logTarget_;
    } else {
        logSpread_ += gap < 0.0 ? -reach : reach;
    }
    report(input);
    // Time spent moving counts as idle too, so after a long move the fingers lift on the very next
    // step.
    if (gap != 0.0)
        idle_ += seconds;
}

void WheelPinch::cancel(Input& input) {
    // While Starting no finger has been reported, so there is none to lift. The phase changes last
    // because spread() is 0 once Idle.
    if (phase_ == Phase::Down) {
        float half = spread() * 0.5f;
        input.pointerUp(desc_.firstPointerId, centreX_ - half, centreY_);
        input.pointerUp(desc_.firstPointerId + 1, centreX_ + half, centreY_);
    }
    phase_ = Phase::Idle;
}

void WheelPinch::report(Input& input) const {
    float half = spread() * 0.5f;
    input.pointerDown(desc_.firstPointerId, centreX_ - half, centreY_);
    input.pointerDown(desc_.firstPointerId + 1, centreX_ + half, centreY_);
}

}  // namespace engine
