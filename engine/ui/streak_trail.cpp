/*
 * Samples the followed element's position into a newest-first history and turns that history into
 * a triangle ribbon. record() adds and drops points, visiblePoints() derives from them the list
 * cut at the window, and length() and populateMesh() both read that list, so the measured and the
 * drawn ribbon agree. Points stay in canvas space until the mesh is built, which keeps the ribbon
 * in place while the element moves on. Ages count from the last record(), not from the clock at
 * drawing time.
 */
#include "engine/ui/streak_trail.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/ui/effect_space.h"
#include "engine/ui/ui_rect.h"

namespace engine::ui {

namespace {

StreakDesc checked(StreakDesc desc) {
    detail::requireNonNegative(desc.window, "StreakTrail", "window");
    detail::requireNonNegative(desc.startWidth, "StreakTrail", "startWidth");
    detail::requireNonNegative(desc.endWidth, "StreakTrail", "endWidth");
    detail::requireNonNegative(desc.minDistance, "StreakTrail", "minDistance");
    return desc;
}

std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t) {
    // The difference is taken in int, so a falling channel works too: 255 to 0 at t 0.25 gives
    // 191.25, rounded to 191.
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

StreakTrail::StreakTrail(const StreakDesc& desc) : desc_(checked(desc)) {
    setRaycastTarget(false);  // an effect over the picture must not catch its taps
}

void StreakTrail::setDesc(const StreakDesc& desc) {
    // The history is kept, but points already dropped do not come back, so a longer window fills
    // up only as new points arrive.
    desc_ = checked(desc);
    markDirty();
}

void StreakTrail::follow(UiRect* target) {
    target_ = target;
    // Remembered apart from target_, so that record() can tell a target that has gone from one
    // that was never set.
    followsOther_ = target != nullptr;
    clear();
}

void StreakTrail::clear() {
    kept_.clear();
    hasHead_ = false;
    markDirty();
}

void StreakTrail::onEnable() {
    UiGraphic::onEnable();
    // A streak re-enabled (a pooled projectile) starts where its element is now.
    clear();
}

void StreakTrail::record() {
    const double now = engine().clock().time();
    if (followsOther_ && !target_) {
        // Only the time moves on: the head stays at the last known place while the kept points
        // grow older against it.
        head_.time = now;  // the target is gone: no new points, the old ones age out
    } else {
        const Node& followed = target_ ? target_->node() : node();
        const Vec2 at = detail::canvasFromLocal(followed).apply({});
        // The head follows every call, but a point is kept only after minDistance: at 1 pixel a
        // call and a distance of 4, about every fourth call adds one.
        if (kept_.empty() || (at - kept_.front().at).length() >= desc_.minDistance)
            kept_.push_front({at, now});
        head_ = {at, now};
        hasHead_ = true;
    }
    // Keep one point past the window: the tail is cut between it and the next.
    while (kept_.size() >= 2 && now - kept_[kept_.size() - 2].time >= desc_.window)
        kept_.pop_back();
    // Ages change even when the element rests, so the mesh is out of date after each call.
    markDirty();
}

std::deque<StreakTrail::Point> StreakTrail::visiblePoints() const {
    std::deque<Point> points;
    if (!hasHead_)
        return points;
    const double now = head_.time;
    points.push_back(head_);
    for (const Point& point : kept_) {
        const Point& newer = points.back();
        const double age = now - point.time;
        if (age >= desc_.window) {
            const double newerAge = now - newer.time;
            const double span = age - newerAge;
            // With a window of 0.25, a newer point aged 0.2 and this one aged 0.3, t is 0.05 / 0.1
            // = 0.5, so the tail ends halfway between them. The span can be zero only with a zero
            // window, as otherwise the newer point is inside the window and this one is not.
            const auto t = static_cast<float>(span > 0.0 ? (desc_.window - newerAge) / span : 0.0);
            points.push_back(
                {lerp(newer.at, point.at, std::clamp(t, 0.0f, 1.0f)), now - desc_.window});
            break;
        }
        points.push_back(point);
    }
    return points;
}

float StreakTrail::length() const {
    const std::deque<Point> points = visiblePoints();
    float total = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += (points[i].at - points[i - 1].at).length();
    return total;
}

void StreakTrail::populateMesh(UiMesh& mesh, const Box& /*rect*/) {
    const std::deque<Point> points = visiblePoints();
    const std::optional<Affine2> toLocal = detail::localFromCanvas(node());
    // A segment needs two points, and the window divides the ages below, so a zero window draws
    // nothing.
    if (points.size() < 2 || !toLocal || desc_.window <= 0.0f)
        return;
    struct Station {
        Vec2 at;
        float age;  // 0 at the head, 1 at the tail
    };
    // Points closer than this make no direction; the newer one stands for both.
    constexpr float kSamePoint = 1e-4f;
    std::vector<Station> stations;
    const double now = points.front().time;
    for (const Point& point : points) {
        const Vec2 at = toLocal->apply(point.at);
        if (!stations.empty() && (at - stations.back().at).length() < kSamePoint)
            continue;
        const auto age = static_cast<float>((now - point.time) / desc_.window);
        stations.push_back({at, std::clamp(age, 0.0f, 1.0f)});
    }
    if (stations.size() < 2)
        return;

    struct Side {
        UiVertex left, right;
    };
    std::vector<Side> sides;
    sides.reserve(stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i) {
        // Across the ribbon: square to the line through the neighbours.
        const Vec2 ahead = stations[i > 0 ? i - 1 : i].at;
        // An end station stands in for its own missing neighbour, so its direction comes from one
        // segment only.
        const Vec2 behind = stations[i + 1 < stations.size() ? i + 1 : i].at;
        const Vec2 along = ahead - behind;
        const float len = along.length();
        // A path that turns straight back can put both neighbours on one spot; the fixed upward
        // direction then avoids dividing by zero.
        const Vec2 across = len > 0.0f ? Vec2{-along.y / len, along.x / len} : Vec2{0.0f, 1.0f};
        const float t = stations[i].age;
        const float half = (desc_.startWidth + (desc_.endWidth - desc_.startWidth) * t) * 0.5f;
        const gfx::Rgba8 c{mix(desc_.startColor.r, desc_.endColor.r, t),
                           mix(desc_.startColor.g, desc_.endColor.g, t),
                           mix(desc_.startColor.b, desc_.endColor.b, t),
                           mix(desc_.startColor.a, desc_.endColor.a, t)};
        const Vec2 l = stations[i].at + across * half, r = stations[i].at - across * half;
        sides.push_back(
            {{l.x, l.y, t, 1.0f, c.r, c.g, c.b, c.a}, {r.x, r.y, t, 0.0f, c.r, c.g, c.b, c.a}});
    }
    mesh.reserve((sides.size() - 1) * 6);
    for (std::size_t i = 0; i + 1 < sides.size(); ++i) {
        const Side& a = sides[i];
        const Side& b = sides[i + 1];
        // Two triangles a segment, without indices, sharing the diagonal from b.left to a.right.
        // Neighbouring segments reuse the same side points, so no gap opens at a bend.
        mesh.insert(mesh.end(), {a.right, a.left, b.left, b.left, b.right, a.right});
    }
}

}  // namespace engine::ui
