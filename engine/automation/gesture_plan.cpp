/*
 * Plans scripted taps, drags and pinches as lists of pointer frames, and feeds one such frame to
 * the input. The planners just compute positions; applyPointerFrame is where engine state changes.
 * A plan's frames have to be applied in order, since a Move or Up refers to a pointer id that an
 * earlier Down pressed.
 */
#include "engine/automation/gesture_plan.h"

#include <algorithm>
#include <cmath>

namespace engine::automation {

GesturePlan planTap(ui::Vec2 at) {
    return {{{.position = at, .phase = PointerPhase::Down}},
            {{.position = at, .phase = PointerPhase::Up}}};
}

GesturePlan planDrag(ui::Vec2 from, ui::Vec2 to, int frames) {
    frames = std::max(frames, 1);
    GesturePlan plan;
    plan.push_back({{.position = from, .phase = PointerPhase::Down}});
    for (int i = 1; i <= frames; ++i) {
        // Starts at 1/frames because the Down frame already holds the start: 4 frames give 0.25,
        // 0.5, 0.75 and 1.
        const float t = float(i) / float(frames);
        plan.push_back({{.position = from + (to - from) * t, .phase = PointerPhase::Move}});
    }
    plan.push_back({{.position = to, .phase = PointerPhase::Up}});
    return plan;
}

GesturePlan planPinch(ui::Vec2 centre, float factor, int frames) {
    frames = std::max(frames, 1);
    auto fingers = [centre](float spread, PointerPhase phase) {
        const ui::Vec2 half{spread * 0.5f, 0.0f};
        return PointerFrame{
            {.id = kScriptPointerId, .position = centre - half, .phase = phase},
            {.id = kScriptSecondPointerId, .position = centre + half, .phase = phase}};
    };
    GesturePlan plan;
    plan.push_back(fingers(kPinchStartSpread, PointerPhase::Down));
    // Lives outside the loop so that the Up frame reuses the last moved spread; factor 2 over 2
    // frames gives about 283, then 400.
    float spread = kPinchStartSpread;
    for (int i = 1; i <= frames; ++i) {
        // Evenly in scale, as a steady pinch zooms by the same ratio each frame.
        spread = kPinchStartSpread * std::pow(factor, float(i) / float(frames));
        plan.push_back(fingers(spread, PointerPhase::Move));
    }
    plan.push_back(fingers(spread, PointerPhase::Up));
    return plan;
}

void applyPointerFrame(Input& input, const PointerFrame& frame) {
    for (const PointerStep& step : frame) {
        // Down and Move make the same call, so a Move differs from a press just by its id being
        // down already.
        if (step.phase == PointerPhase::Up)
            input.pointerUp(step.id, step.position.x, step.position.y);
        else
            input.pointerDown(step.id, step.position.x, step.position.y);
    }
}

}  // namespace engine::automation
