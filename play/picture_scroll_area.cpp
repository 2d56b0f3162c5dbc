/*
 * Turns pointer events and frame ticks into panning, pinch zooming, taps and hold-to-drag on a
 * content rectangle seen through a view rectangle. A first press enters Click. From there a drag
 * leads to Move, a second finger to Pinch, and holding still long enough to Drag. Pans are applied
 * as events arrive, pinches once a frame in onLateFrame, and timed zooms in onFrame, which block
 * input while they run. The handlers share state_ and pointers_, whose first entry steers a pan.
 * Pans, pinches and timed zooms all end in KeepInScrollArea, which may move the content again and
 * then resets the gesture's reference values.
 */
#include "play/picture_scroll_area.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/ui_rect.h"

namespace huebook {

namespace {

using engine::ui::Box;
using engine::ui::PointerEvent;
using engine::ui::UiRect;
using engine::ui::Vec2;

constexpr const char* kTag = "PictureScrollArea";

void complain(const std::string& what) {
    engine::log::warning(std::string("[") + kTag + "] " + what);
}

// The field if it is finite and at least low, else its default (logged).
float checked(const char* name, float value, float low, float fallback) {
    // The comparison alone would turn away NaN but let positive infinity through.
    if (std::isfinite(value) && value >= low)
        return value;
    complain(std::string(name) + " " + std::to_string(value) + " is out of range; using " +
             std::to_string(fallback));
    return fallback;
}

PictureScrollAreaDesc sanitized(PictureScrollAreaDesc desc) {
    // A default-built description supplies the fallback values.
    const PictureScrollAreaDesc d;
    constexpr float kTiny = 1e-4f;
    desc.minZoom = checked("minZoom", desc.minZoom, kTiny, d.minZoom);
    // Checked after minZoom, which is its lower bound. The fallback is raised to that bound too:
    // with a default maximum of 4 and a minZoom of 6, a bad maxZoom becomes 6.
    desc.maxZoom =
        checked("maxZoom", desc.maxZoom, desc.minZoom, std::max(d.maxZoom, desc.minZoom));
    desc.fixedZoom = checked("fixedZoom", desc.fixedZoom, kTiny, d.fixedZoom);
    desc.wideFixedZoom = checked("wideFixedZoom", desc.wideFixedZoom, kTiny, d.wideFixedZoom);
    desc.wideScreenRatio =
        checked("wideScreenRatio", desc.wideScreenRatio, 0.0f, d.wideScreenRatio);
    desc.zoomSpeed = checked("zoomSpeed", desc.zoomSpeed, 0.0f, d.zoomSpeed);
    desc.delayTillDrag = checked("delayTillDrag", desc.delayTillDrag, 0.0f, d.delayTillDrag);
    // 0 is allowed: a zoom that lands at once (reduced motion).
    desc.animDuration = checked("animDuration", desc.animDuration, 0.0f, d.animDuration);
    return desc;
}

float easeOut(float u) {
    const float v = 1.0f - u;
    return std::clamp(1.0f - v * v * v, 0.0f, 1.0f);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// The zoom fields copy from the checked desc_, so desc_ has to be declared before them: members
// are initialised in declaration order.
PictureScrollArea::PictureScrollArea(const PictureScrollAreaDesc& desc)
    : desc_(sanitized(desc)),
      minZoom_(desc_.minZoom),
      maxZoom_(desc_.maxZoom),
      fixedZoom_(desc_.fixedZoom) {}

// Picks the fixed zoom for wide screens; the height test keeps the ratio from dividing by zero. A
// missing rectangle is only logged here, and isInputBlocked then turns input away.
void PictureScrollArea::onCreate() {
    const auto& screen = engine().screen();
    if (screen.height > 0 && static_cast<float>(screen.width) / static_cast<float>(screen.height) >
                                 desc_.wideScreenRatio)
        fixedZoom_ = desc_.wideFixedZoom;
    if (!RectT())
        complain("the view's node has no UiRect; input is ignored");
    if (!content)
        complain("no content rectangle is set; input is ignored");
}

UiRect* PictureScrollArea::RectT() const {
    return node().getComponent<UiRect>();
}

float PictureScrollArea::CurrentZoom() const {
    return content ? content->scale().x : 1.0f;
}

// Sets the scale as given: neither the zoom limits nor the view's edges are applied here.
void PictureScrollArea::SetCurrentZoom(float zoom) {
    if (!std::isfinite(zoom)) {
        complain("ignoring a zoom that is not finite");
        return;
    }
    if (content)
        content->setScale(zoom);
}

void PictureScrollArea::SetMinZoom(float zoom) {
    if (!std::isfinite(zoom) || zoom <= 0.0f) {
        complain("ignoring min zoom " + std::to_string(zoom));
        return;
    }
    minZoom_ = zoom;
}

void PictureScrollArea::SetMaxZoom(float zoom) {
    // UpdatePinch clamps between the two limits, which needs the maximum to be no lower than the
    // minimum. To go from 1..4 to 0.25..0.5, set the minimum first, or the new maximum is refused.
    if (!std::isfinite(zoom) || zoom < minZoom_) {
        complain("ignoring max zoom " + std::to_string(zoom) + " (min " + std::to_string(minZoom_) +
                 ")");
        return;
    }
    maxZoom_ = zoom;
}

// Only records the start and end; onFrame does the moving. x and y are the content's target local
// position, not a point in the picture. A call during a running zoom starts over from where the
// content is now.
void PictureScrollArea::ZoomTo(float x, float y, float scale) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale) || scale <= 0.0f) {
        complain("ignoring a zoom to (" + std::to_string(x) + ", " + std::to_string(y) +
                 ") at scale " + std::to_string(scale));
        return;
    }
    if (!content)
        return;
    const Vec2 from = content->localPosition();
    isAnimating_ = true;
    fromValues_[0] = from.x;
    fromValues_[1] = from.y;
    fromValues_[2] = CurrentZoom();
    toValues_[0] = x;
    toValues_[1] = y;
    toValues_[2] = scale;
    animTimer_ = 0.0f;
    animDuration_ = desc_.animDuration;
}

// Stops a running zoom without raising OnAnimatedZoomEnd.
void PictureScrollArea::ResetObj() {
    isAnimating_ = false;
    if (!content)
        return;
    content->setScale(1.0f);
    content->setLocalPosition({0.0f, 0.0f});
}

void PictureScrollArea::ResetAllPointer() {
    state_ = State::None;
    pointers_.clear();
}

void PictureScrollArea::forgetLostPointers() {
    // Read before the reset wipes it. Only a drag is reported as ended; a lost press must not
    // count as a tap.
    const bool dragging = state_ == State::Drag;
    ResetAllPointer();
    if (dragging)
        OnDragEnd.invoke(kTag);
}

void PictureScrollArea::onAppPause(bool) {
    // Going to the background or back drops touches without their releases.
    forgetLostPointers();
}

void PictureScrollArea::onAppFocus(bool focused) {
    if (!focused)
        forgetLostPointers();
}

void PictureScrollArea::CancelAllPointers() {
    // A copy, because each release erases from pointers_ while the loop runs. A lone press still
    // raises OnClick here, and a pinch ends by way of Move without a tap.
    const auto tracked = pointers_;
    for (const Pointer& pointer : tracked)
        HandlePointerUp(pointer.id, pointer.position);
}

bool PictureScrollArea::isInputBlocked() const {
    // Handlers that pass this check may use content without testing it again.
    return !isActiveAndEnabled() || isAnimating_ || disableTouch_ || !content || !RectT();
}

// The result points into pointers_, so it is good only until that list changes.
PictureScrollArea::Pointer* PictureScrollArea::findPointer(std::int32_t id) {
    const auto it = std::find_if(pointers_.begin(), pointers_.end(),
                                 [id](const Pointer& p) { return p.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

float PictureScrollArea::pinchDistance() const {
    if (pointers_.size() < 2)
        return 0.0f;
    return (pointers_[1].position - pointers_[0].position).length();
}

void PictureScrollArea::OnPointerDown(const PointerEvent& event) {
    if (isInputBlocked())
        return;
    switch (state_) {
        case State::Click:
        case State::Move:
            // From here the gesture can only end through Move, so a press joined by a second
            // finger never becomes a tap.
            state_ = State::Pinch;
            pointers_.push_back({event.pointerId, event.position});
            lastPinchDist_ = pinchDistance();
            break;
        case State::None:
            if (powerUpMode_) {
                // Works for one press: the click is raised on the way down and the finger is not
                // tracked, so its release does nothing. Cleared before the event, so a handler may
                // switch the mode on again.
                powerUpMode_ = false;
                OnClick.invoke(kTag, event.position);
                break;
            }
            state_ = State::Click;
            pointers_.push_back({event.pointerId, event.position});
            timeTillDrag_ = desc_.delayTillDrag;
            break;
        default:
            break;  // a third finger, or a finger during a drag
    }
}

void PictureScrollArea::OnPointerUp(const PointerEvent& event) {
    // A release that is ignored must still end its finger's tracking, or the
    // gesture would outlive the finger and swallow the touches that follow.
    releasePointer(event.pointerId, event.position, !isInputBlocked());
}

void PictureScrollArea::HandlePointerUp(std::int32_t id, Vec2 position) {
    releasePointer(id, position, true);
}

// Ends tracking for one finger and steps the state back. The state is set before any event, so
// handlers already see the gesture as over. Fingers that were never tracked, such as a third one,
// are ignored.
void PictureScrollArea::releasePointer(std::int32_t id, Vec2 position, bool raiseEvents) {
    const auto it = std::find_if(pointers_.begin(), pointers_.end(),
                                 [id](const Pointer& p) { return p.id == id; });
    if (it == pointers_.end())
        return;
    // When the first finger of a pinch lifts, the other one moves to index 0, the entry a pan
    // follows.
    pointers_.erase(it);
    switch (state_) {
        case State::Click:
            state_ = State::None;
            if (raiseEvents)
                OnClick.invoke(kTag, position);
            break;
        case State::Drag:
            state_ = State::None;
            if (raiseEvents)
                OnDragEnd.invoke(kTag);
            break;
        case State::Pinch:
            state_ = State::Move;
            // The pan needs the remaining finger's offset or the content would jump. With content
            // at 50 and that finger at 300, the offset becomes 250 and the content stays at 50.
            ResertStartingValues();
            break;
        case State::Move:
            // A pan, or what is left of a pinch: moving the picture is never a tap.
            state_ = State::None;
            break;
        case State::None:
            break;
    }
}

void PictureScrollArea::OnBeginDrag(const PointerEvent& event) {
    if (isInputBlocked() || !findPointer(event.pointerId))
        return;
    // A pinch finger leaving the drag threshold changes nothing: the pinch has
    // followed it from its press (onLateFrame).
    if (state_ == State::Click) {
        state_ = State::Move;
        // Taken from the tracked press position, not the event's, so the first OnDrag also makes
        // up the distance covered before the drag was recognised.
        moveOffset_ = pointers_[0].position - content->screenPosition();
    }
}

void PictureScrollArea::OnDrag(const PointerEvent& event) {
    if (isInputBlocked())
        return;
    Pointer* pointer = findPointer(event.pointerId);
    if (!pointer)
        return;
    pointer->position = event.position;
    // The new position is already stored, so onLateFrame would see no difference from the input;
    // this flag tells it that the finger moved.
    pinchMoved_ = state_ == State::Pinch;
    switch (state_) {
        case State::Move:
            UpdateMove();
            OnMove.invoke(kTag, content->localPosition());
            break;
        case State::Pinch:
            break;  // applied once a frame, with both fingers where they are (onLateFrame)
        case State::Drag:
            // Stops onFrame from repeating OnDragged at the finger's resting place.
            hasFirstDragHappened_ = true;
            OnDragged.invoke(kTag, event.position);
            break;
        default:
            break;
    }
}

void PictureScrollArea::UpdateMove() {
    content->setScreenPosition(pointers_[0].position - moveOffset_);
    KeepInScrollArea();
}

// Zooms about the midpoint of the two fingers, covering only part of the way to the target each
// time. With scale 1 and the distance going from 100 to 150, the target is 1.5; at k = 0.5 the
// scale becomes 1.25.
void PictureScrollArea::UpdatePinch() {
    if (pointers_.size() < 2)
        return;
    const float d = pinchDistance();
    const float s = CurrentZoom();
    if (!(d > 0.0f) || !(lastPinchDist_ > 0.0f)) {
        lastPinchDist_ = d;  // fingers on one point have no ratio to follow yet
        return;
    }
    // The fingers' distance ratio is the zoom ratio, so the picture stays under them.
    const float target = std::clamp(s * d / lastPinchDist_, minZoom_, maxZoom_);
    // Held to 1 so that a long frame cannot overshoot the target. A zoomSpeed of 0 leaves the
    // scale unchanged.
    const float k = std::clamp(desc_.zoomSpeed * engine().clock().deltaTime(), 0.0f, 1.0f);
    const float next = s + (target - s) * k;
    const Vec2 mid = (pointers_[0].position + pointers_[1].position) * 0.5f;
    // Must be read before the scale changes, as it gives the content point now under the fingers.
    const auto p = content->screenToLocal(mid);
    if (!p)
        return;  // a content scaled to nothing has no point under the fingers
    content->setScale(next);
    // A point 100 from the content's origin shifts by 25 when the scale goes from 1 to 1.25, so
    // the content moves back by 25 to hold it still.
    content->setLocalPosition(content->localPosition() - *p * (next - s));
    KeepInScrollArea();
    // Keeps the unfinished part of the zoom: 150 * 1.25 / 1.5 = 125, and 150 / 125 again leads
    // from 1.25 to 1.5. Must follow KeepInScrollArea, which may set this field to the full
    // distance.
    lastPinchDist_ = d * next / target;
}

// Moves the content so that it covers the view, each axis on its own. With a view from -500 to 500
// and content from -1000 to 1000 placed at 600, the left edge is at -400, so the content goes back
// to 500.
void PictureScrollArea::KeepInScrollArea() {
    const UiRect* view = RectT();
    if (!content || !view)
        return;
    const Box v = view->rect();
    const Box c = content->rect();
    const Vec2 s = content->scale();
    const Vec2 start = content->localPosition();
    const float left = start.x + c.x * s.x, right = start.x + c.xMax() * s.x;
    const float bottom = start.y + c.y * s.y, top = start.y + c.yMax() * s.y;
    Vec2 next = start;
    // A content narrower (or lower) than the view cannot cover it: centre it,
    // where pushing it to both edges in turn would make it flip between them.
    if (right - left < v.width) {
        next.x = start.x + (v.center().x - (left + right) * 0.5f);
    } else if (left > v.x) {
        next.x = start.x + (v.x - left);
    } else if (right < v.xMax()) {
        next.x = start.x + (v.xMax() - right);
    }
    if (top - bottom < v.height) {
        next.y = start.y + (v.center().y - (bottom + top) * 0.5f);
    } else if (top < v.yMax()) {
        next.y = start.y + (v.yMax() - top);
    } else if (bottom > v.y) {
        next.y = start.y + (v.y - bottom);
    }
    if (next == start)
        return;
    content->setLocalPosition(next);
    // Takes the finger's hold anew after a push back from an edge. Otherwise a finger that had
    // gone past the edge would have to come all the way back before the content moved.
    ResertStartingValues();
}

void PictureScrollArea::ResertStartingValues() {
    if (state_ == State::Pinch) {
        lastPinchDist_ = pinchDistance();
    } else if (state_ == State::Move && !pointers_.empty() && content) {
        moveOffset_ = pointers_[0].position - content->screenPosition();
    }
}

void PictureScrollArea::onLateFrame() {
    // Cleared even when the frame is then skipped, so an old movement cannot set off a later
    // pinch.
    const bool dragged = std::exchange(pinchMoved_, false);
    if (state_ != State::Pinch || isInputBlocked())
        return;
    // The fingers as the input has them now: a finger still within the router's
    // drag threshold moves the pinch too, and both move before the zoom is
    // worked out, so the point between them stays put.
    bool moved = false;
    for (Pointer& pointer : pointers_) {
        const engine::Pointer* now = engine().input().findPointer(pointer.id);
        // A finger that is gone or just lifted keeps its last known position.
        if (!now || now->releasedThisFrame)
            continue;
        const Vec2 at{now->x, now->y};
        moved = moved || !(at == pointer.position);
        pointer.position = at;
    }
    if (!moved && !dragged)
        return;
    UpdatePinch();
    OnZoom.invoke(kTag, content->scale());
}

void PictureScrollArea::onFrame() {
    const float dt = engine().clock().deltaTime();
    if (isAnimating_) {
        animTimer_ += dt;
        if (animTimer_ >= animDuration_) {
            animTimer_ = animDuration_;
            // Cleared before the events below, so a handler of OnAnimatedZoomEnd can start another
            // zoom with ZoomTo.
            isAnimating_ = false;
        }
        // A zoom of no length (reduced motion) lands at once.
        const float t = animDuration_ > 0.0f ? easeOut(animTimer_ / animDuration_) : 1.0f;
        if (content) {
            content->setLocalPosition(
                {lerp(fromValues_[0], toValues_[0], t), lerp(fromValues_[1], toValues_[1], t)});
            content->setScale(lerp(fromValues_[2], toValues_[2], t));
            KeepInScrollArea();
            // What follows the zoom (the numbers' threshold) catches up once, at the end.
            if (!isAnimating_)
                OnAnimatedZoomEnd.invoke(kTag, content->scale());
        }
        // Gestures stand still during a timed zoom, and so does the hold timer.
        return;
    }
    if (disableTouch_ || pointers_.empty())
        return;
    // A delay of 0 turns hold-to-drag off. With a delay of 0.25 and frames of 0.125, the drag
    // starts on the second frame.
    if (state_ == State::Click && desc_.delayTillDrag != 0.0f) {
        timeTillDrag_ -= dt;
        if (timeTillDrag_ <= 0.0f) {
            state_ = State::Drag;
            hasFirstDragHappened_ = false;
            OnDragStart.invoke(kTag, pointers_[0].position);
        }
    }
    // Until the finger first moves, listeners get its resting position every frame, starting with
    // the frame that raised OnDragStart.
    if (state_ == State::Drag && !hasFirstDragHappened_)
        OnDragged.invoke(kTag, pointers_[0].position);
}

}  // namespace huebook
