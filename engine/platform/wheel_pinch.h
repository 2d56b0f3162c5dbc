#pragma once
// Turns mouse-wheel notches (or a touchpad pinch) into an ordinary two-finger
// pinch, so the pan-and-zoom view needs no desktop path of its own. A view
// whose zoom follows the ratio of the fingers' distance zooms by zoomPerNotch
// per notch, about the cursor.
//
// The first notch puts two fingers down, side by side around the cursor; each
// notch then moves them apart (zoom in, positive notches) or together (zoom
// out) over a short time. Notches that come while the fingers are down carry
// on the same pinch around the same centre. The fingers lift once no notch
// has come for a short idle time and their last move has played out.
//
// Positions are screen pixels (origin bottom-left). Fed from events, stepped
// once a frame before the engine's frame; no SDL, so tests drive it directly.

#include "engine/core/input.h"

namespace engine {

struct WheelPinchDesc {
    int firstPointerId = 1000;  // the second finger is the next id
    // Distance between the fingers as they go down: close, so both land on
    // what is under the cursor even near the edge of a view.
    float startSpread = 24.0f;
    float zoomPerNotch = 1.15f;  // how much one notch scales that distance
    double notchSeconds = 0.08;  // how long one notch's move takes
    double idleSeconds = 0.15;   // how long without notches before the fingers lift
    float minSpread = 2.0f;      // fingers never closer than this...
    float maxSpread = 4000.0f;   // ...nor further apart than this
};

class WheelPinch {
public:
    explicit WheelPinch(WheelPinchDesc desc = {});

    // Wheel notches at a screen point; positive zooms in. A new pinch centres
    // on the point, a pinch under way keeps its centre.
    void wheel(float x, float y, float notches);
    // Scales the fingers' distance by factor at once (a touchpad pinch, which
    // follows the player's fingers rather than easing); a new pinch centres on
    // the point. A factor that is not positive and finite is ignored.
    void scaleBy(float x, float y, float factor);
    // Advances the pinch by a frame's time and reports its fingers to the input.
    void step(Input& input, double seconds);
    // Lifts the fingers at once (the window lost focus, the wheel went to a drag).
    void cancel(Input& input);

    // Whether the fingers are down, or about to go down on the next step.
    bool isActive() const { return phase_ != Phase::Idle; }
    // Distance between the fingers now, in screen pixels.
    float spread() const;

private:
    enum class Phase { Idle, Starting, Down };
    void start(float x, float y);
    void report(Input& input) const;

    WheelPinchDesc desc_;
    Phase phase_ = Phase::Idle;
    float centreX_ = 0.0f;
    float centreY_ = 0.0f;
    double logSpread_ = 0.0;  // the spread's logarithm, so every notch scales alike
    double logTarget_ = 0.0;
    double idle_ = 0.0;
    // The last change came from scaleBy: the spread jumps to its target.
    bool follow_ = false;
};

}  // namespace engine
