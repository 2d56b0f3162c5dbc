#pragma once
// How a scroll position moves: following a finger, coasting after a fling
// with decaying speed, settling back from beyond an edge, and easing towards
// a target. Positions are reference pixels along the scroll axis, speeds
// pixels per second; time only advances through step(). Pure arithmetic.
//
// Inside the bounds a drag moves the position by exactly the finger's
// distance; beyond an elastic edge it moves less and less (rubber band), and
// once released it springs back without overshooting. A clamped edge stops
// the position and the speed. Open bounds (a looping list) have no edges.

namespace engine::ui {

enum class ScrollEdges { Elastic, Clamped };

struct MotionDesc {
    ScrollEdges edges = ScrollEdges::Elastic;
    float elasticity = 0.1f;          // seconds, about how long springing back takes
    bool inertia = true;              // coast after a fling
    float decelerationRate = 0.135f;  // share of the speed kept after one second
};

class ScrollMotion {
public:
    explicit ScrollMotion(const MotionDesc& desc = {}) : desc_(desc) {}
    void setDesc(const MotionDesc& desc) { desc_ = desc; }

    // Where the position may rest; open bounds allow anything.
    void setBounds(float min, float max);
    void setOpenBounds();
    // The viewport's length, which scales the rubber band.
    void setViewLength(float length) { viewLength_ = length; }

    float position() const { return position_; }
    float velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }
    bool isAnimating() const { return animating_; }
    // Neither dragged, animated, coasting nor springing back.
    bool isAtRest() const;
    bool isOutOfBounds() const { return position_ < min_ || position_ > max_; }
    float clamped(float position) const;

    // Puts the position somewhere at once and stops any motion.
    void jumpTo(float position);
    // Stops coasting and easing where the position is now.
    void stop();
    // Moves the position and every target by the same amount (a looping
    // list folding its position back into one lap).
    void shift(float amount);

    void beginDrag();
    // The finger is this far (along the scroll) from where the drag began.
    void dragTo(float distance);
    void endDrag();

    // Eases to target over seconds (ease-out); 0 seconds jumps.
    void animateTo(float target, float seconds);
    float animationTarget() const { return to_; }

    void step(float seconds);

private:
    float rubber(float overshoot) const;
    float unrubber(float overshoot) const;
    void applyDrag();

    MotionDesc desc_;
    float min_ = 0.0f;
    float max_ = 0.0f;
    float viewLength_ = 1.0f;
    float position_ = 0.0f;
    float velocity_ = 0.0f;

    bool dragging_ = false;
    float dragStart_ = 0.0f;  // unstretched position when the drag began
    float dragDistance_ = 0.0f;
    float lastDragPosition_ = 0.0f;

    bool animating_ = false;
    float from_ = 0.0f;
    float to_ = 0.0f;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
};

}  // namespace engine::ui
