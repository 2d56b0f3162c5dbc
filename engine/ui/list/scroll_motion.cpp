/*
 * Moves one scroll position by dragging, timed easing, an edge spring or coasting. step runs the
 * first of these that applies, in that order, so a drag overrides the rest. During a drag
 * applyDrag sets the position while step only measures the speed, which endDrag leaves for the
 * spring or the coasting to use up.
 */
#include "engine/ui/list/scroll_motion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui {

namespace {
constexpr float kStretch = 0.55f;  // how stiff the rubber band is
constexpr float kStopSpeed = 1.0f;
constexpr float kSettled = 0.1f;
// How quickly the drag speed follows the finger (seconds).
constexpr float kSpeedSmoothing = 0.05f;
}  // namespace

void ScrollMotion::setBounds(float min, float max) {
    min_ = min;
    // A maximum below min collapses onto min, which keeps the range valid for std::clamp.
    max_ = std::max(min, max);
    // A running drag is left alone and meets the new bounds at its next dragTo; elastic edges
    // leave the correction to the spring in step.
    if (desc_.edges == ScrollEdges::Clamped && !dragging_)
        position_ = clamped(position_);
}

void ScrollMotion::setOpenBounds() {
    min_ = -std::numeric_limits<float>::infinity();
    max_ = std::numeric_limits<float>::infinity();
}

bool ScrollMotion::isAtRest() const {
    return !dragging_ && !animating_ && velocity_ == 0.0f && !isOutOfBounds();
}

float ScrollMotion::clamped(float position) const {
    return std::clamp(position, min_, max_);
}

void ScrollMotion::jumpTo(float position) {
    stop();
    position_ = position;
    if (dragging_) {
        dragStart_ = position;
        dragDistance_ = 0.0f;
        // Without this, step would take the jump for finger movement and turn it into speed.
        lastDragPosition_ = position;
    }
}

void ScrollMotion::stop() {
    velocity_ = 0.0f;
    animating_ = false;
}

// All stored positions move together, so the measured drag speed and the progress of an easing do
// not change.
void ScrollMotion::shift(float amount) {
    position_ += amount;
    dragStart_ += amount;
    lastDragPosition_ += amount;
    from_ += amount;
    to_ += amount;
}

// A finger beyond an edge by d moves the content by less than d, never more
// than one view length.
float ScrollMotion::rubber(float overshoot) const {
    const float length = std::max(viewLength_, 1.0f);
    // With a view length of 100 and the finger 100 beyond the edge, this gives (1 - 1 / 1.55) *
    // 100, about 35.5.
    const float stretched =
        (1.0f - 1.0f / (std::fabs(overshoot) * kStretch / length + 1.0f)) * length;
    return std::copysign(stretched, overshoot);
}

// The inverse of rubber: about 35.5 in a view of 100 gives 100 again. The cap on share keeps the
// divisor above zero when the overshoot reaches a full view length.
float ScrollMotion::unrubber(float overshoot) const {
    const float length = std::max(viewLength_, 1.0f);
    const float share = std::min(std::fabs(overshoot) / length, 0.999f);
    return std::copysign((1.0f / (1.0f - share) - 1.0f) * length / kStretch, overshoot);
}

void ScrollMotion::beginDrag() {
    stop();
    dragging_ = true;
    // A drag that catches the content beyond an edge carries on from there.
    float start = position_;
    // position_ is already stretched, and applyDrag will stretch again, so the start is converted
    // back; otherwise the content would jump at the first dragTo.
    if (desc_.edges == ScrollEdges::Elastic) {
        if (position_ < min_)
            start = min_ + unrubber(position_ - min_);
        else if (position_ > max_)
            start = max_ + unrubber(position_ - max_);
    }
    dragStart_ = start;
    dragDistance_ = 0.0f;
    lastDragPosition_ = position_;
}

void ScrollMotion::dragTo(float distance) {
    if (!dragging_)
        return;
    dragDistance_ = distance;
    applyDrag();
}

void ScrollMotion::applyDrag() {
    // Worked out from the whole distance each time, so a finger that returns retraces the same
    // positions.
    const float raw = dragStart_ + dragDistance_;
    if (desc_.edges == ScrollEdges::Clamped)
        position_ = clamped(raw);
    else if (raw < min_)
        position_ = min_ + rubber(raw - min_);
    else if (raw > max_)
        position_ = max_ + rubber(raw - max_);
    else
        position_ = raw;
}

void ScrollMotion::endDrag() {
    if (!dragging_)
        return;
    dragging_ = false;
    if (!desc_.inertia)
        velocity_ = 0.0f;
}

// The target is not clamped: one beyond an elastic edge is reached first, then the spring pulls
// the position back.
void ScrollMotion::animateTo(float target, float seconds) {
    velocity_ = 0.0f;
    if (seconds <= 0.0f) {
        animating_ = false;
        position_ = target;
        return;
    }
    animating_ = true;
    from_ = position_;
    to_ = target;
    elapsed_ = 0.0f;
    duration_ = seconds;
}

void ScrollMotion::step(float seconds) {
    if (seconds <= 0.0f)
        return;
    if (dragging_) {
        // The speed a release would fling with: the finger's recent speed.
        const float instant = (position_ - lastDragPosition_) / seconds;
        // Weighting by elapsed time makes the smoothing independent of frame rate; 0.05 seconds
        // closes about 63% of the gap. A finger held still therefore loses its fling speed.
        const float follow = 1.0f - std::exp(-seconds / kSpeedSmoothing);
        velocity_ += (instant - velocity_) * follow;
        lastDragPosition_ = position_;
        return;
    }
    if (animating_) {
        elapsed_ += seconds;
        const float t = std::min(elapsed_ / duration_, 1.0f);
        // Cubic ease-out: at half the time, 1 - 0.125 = 0.875 of the way is done.
        const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
        position_ = from_ + (to_ - from_) * eased;
        if (t >= 1.0f)
            animating_ = false;
        return;
    }
    if (isOutOfBounds() && desc_.edges == ScrollEdges::Elastic) {
        // A critically damped spring towards the edge, solved exactly for this
        // step, so it settles at any frame rate without overshooting much.
        const float edge = position_ < min_ ? min_ : max_;
        const float omega = 2.0f / std::max(desc_.elasticity, 0.001f);
        const float decay = std::exp(-omega * seconds);
        const float x = position_ - edge;
        const float carried = (velocity_ + omega * x) * seconds;
        velocity_ = (velocity_ - omega * carried) * decay;
        position_ = edge + (x + carried) * decay;
        // Both must be small, since a position passing the edge at speed has not settled.
        if (std::fabs(position_ - edge) < kSettled && std::fabs(velocity_) < kStopSpeed * 10.0f) {
            position_ = edge;
            velocity_ = 0.0f;
        }
        return;
    }
    if (velocity_ == 0.0f)
        return;
    if (!desc_.inertia) {
        velocity_ = 0.0f;
        return;
    }
    // The power makes the decay independent of step length: at a rate of 0.135, a speed of 1000 is
    // 135 after one second, however it is divided.
    velocity_ *= std::pow(desc_.decelerationRate, seconds);
    // Decay alone would only approach zero, and isAtRest needs exactly zero.
    if (std::fabs(velocity_) < kStopSpeed)
        velocity_ = 0.0f;
    position_ += velocity_ * seconds;
    if (desc_.edges == ScrollEdges::Clamped && isOutOfBounds()) {
        position_ = clamped(position_);
        velocity_ = 0.0f;
    }
}

}  // namespace engine::ui
