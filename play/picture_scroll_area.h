#pragma once
// The touch view that holds the picture on the play screen: taps, one-finger
// pans and two-finger pinch zooms move and scale one content rectangle, which
// is kept covering the view, and short animated zooms play on request.
//
// The component sits on the view's node (its UiRect is the view; its pivot is
// expected at its centre) and receives the pointer router's events, so that
// node or something under it needs a raycast-target graphic. The content is a
// child rectangle: its local position (relative to the view's pivot) and its
// uniform scale are the pan and zoom state; the current zoom is its x scale.
//
// What a caller can rely on:
//   - a finger that goes down and up without dragging is one OnClick at the
//     release point; a finger held still for delayTillDrag becomes a drag
//     (OnDragStart, OnDragged each frame until it moves and then per move,
//     OnDragEnd) and never taps or pans;
//   - a pan follows the finger exactly (screen pixels through the canvas scale)
//     and raises OnMove per move; a pinch follows the fingers, scaling by the
//     ratio of their distances about their midpoint within minZoom..maxZoom,
//     once a frame with both fingers where the input has them (a finger still
//     within the router's drag threshold counts), and raises OnZoom each frame
//     they moved; lifting one finger of a pinch goes on as a pan from where it
//     is, without a jump;
//   - only a finger that went down and up alone, without panning, taps: the
//     lift of a finger that panned or took part in a pinch never does, in
//     whatever order the fingers of a pinch come up;
//   - after every pan, pinch and animation frame the content covers the view
//     (centred on an axis where it is smaller than the view);
//   - when the app pauses, resumes or loses focus every finger is forgotten
//     (a drag in progress ends with OnDragEnd): releases lost meanwhile, or
//     arriving late, never become a tap, and the next finger never pinches;
//   - while an animated zoom runs, or touch is disabled, input raises nothing;
//     the animation's last frame raises OnAnimatedZoomEnd once.
// It knows nothing of pictures. Main thread only. Bad values log a
// "[PictureScrollArea]" line and are replaced or ignored; nothing throws.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_geometry.h"
#include "framework/callback.h"

namespace engine::ui {
class UiRect;
}

namespace huebook {

// The view's tunables; the defaults are the shipped feel.
struct PictureScrollAreaDesc {
    float minZoom = 1.0f;
    float maxZoom = 2.0f;
    // Scale of the whole-picture view, and the one used on wide screens
    // (width / height above wideScreenRatio).
    float fixedZoom = 1.0f;
    float wideFixedZoom = 1.1f;
    float wideScreenRatio = 0.65f;
    // Smoothing speed of the pinch, per second (times frame time, at most 1).
    float zoomSpeed = 90.0f;
    // Seconds a still finger waits before its press becomes a drag; 0 turns it off.
    float delayTillDrag = 1.0f;
    // Length of an animated zoom, seconds; 0 lands a zoom on the next frame.
    float animDuration = 0.5f;
};

class PictureScrollArea : public engine::Component,
                          public engine::ui::PressReceiver,
                          public engine::ui::ReleaseReceiver,
                          public engine::ui::DragReceiver {
public:
    enum class State { None = 0, Click = 1, Drag = 2, Pinch = 3, Move = 4 };
    // A tracked finger: the router's pointer id and its last screen position.
    struct Pointer {
        std::int32_t id = 0;
        engine::ui::Vec2 position;
    };

    explicit PictureScrollArea(const PictureScrollAreaDesc& desc = {});

    // The panned and scaled rectangle, a child of the view; set before the first frame.
    engine::ui::UiRect* content = nullptr;
    GameCore::Event<engine::ui::Vec2> OnClick;      // screen position
    GameCore::Event<engine::ui::Vec2> OnZoom;       // content scale
    GameCore::Event<engine::ui::Vec2> OnMove;       // content local position
    GameCore::Event<engine::ui::Vec2> OnDragStart;  // screen position
    GameCore::Event<engine::ui::Vec2> OnDragged;    // screen position
    GameCore::Event<> OnDragEnd;
    // Content scale, once an animated zoom has reached its target (not when ResetObj stops it).
    GameCore::Event<engine::ui::Vec2> OnAnimatedZoomEnd;

    // The content's x scale; setting it scales the content uniformly.
    float CurrentZoom() const;
    void SetCurrentZoom(float zoom);
    float MinZoom() const { return minZoom_; }
    // Ignored (logged) unless positive and finite.
    void SetMinZoom(float zoom);
    float MaxZoom() const { return maxZoom_; }
    // Ignored (logged) unless finite and at least MinZoom().
    void SetMaxZoom(float zoom);
    float FixedZoom() const { return fixedZoom_; }
    engine::ui::UiRect* Content() const { return content; }
    // The view's rectangle.
    engine::ui::UiRect* RectT() const;
    // When set, the next press is a tap at once.
    bool PowerUpMode() const { return powerUpMode_; }
    void SetPowerUpMode(bool on) { powerUpMode_ = on; }
    // Ignores all input while set.
    bool DisableTouch() const { return disableTouch_; }
    void SetDisableTouch(bool on) { disableTouch_ = on; }

    // Animates the content to local position (x, y) and the given scale; input
    // is ignored until it ends. A scale that is not positive and finite is ignored.
    void ZoomTo(float x, float y, float scale);
    // Stops any animation; content scale 1 at position (0, 0).
    void ResetObj();
    // Back to no gesture, forgetting every finger (releases that were lost).
    void ResetAllPointer();
    // Releases every tracked finger at its last position, as if it were lifted.
    void CancelAllPointers();

    // The router's press, release, begin-drag and drag events.
    void OnPointerDown(const engine::ui::PointerEvent& event);
    void OnPointerUp(const engine::ui::PointerEvent& event);
    void OnBeginDrag(const engine::ui::PointerEvent& event);
    void OnDrag(const engine::ui::PointerEvent& event);
    // Forgets the finger and ends or changes the gesture it belonged to.
    void HandlePointerUp(std::int32_t id, engine::ui::Vec2 position);

    State state() const { return state_; }
    const std::vector<Pointer>& pointers() const { return pointers_; }
    bool isAnimating() const { return isAnimating_; }

    void onPointerPress(const engine::ui::PointerEvent& event) override { OnPointerDown(event); }
    void onPointerRelease(const engine::ui::PointerEvent& event) override { OnPointerUp(event); }
    void onDragBegin(const engine::ui::PointerEvent& event) override { OnBeginDrag(event); }
    void onDrag(const engine::ui::PointerEvent& event) override { OnDrag(event); }

protected:
    void onCreate() override;
    void onFrame() override;
    void onLateFrame() override;
    void onAppPause(bool paused) override;
    void onAppFocus(bool focused) override;

private:
    bool isInputBlocked() const;
    Pointer* findPointer(std::int32_t id);
    float pinchDistance() const;
    void UpdateMove();
    void UpdatePinch();
    void KeepInScrollArea();
    void ResertStartingValues();
    // ResetAllPointer for fingers whose releases may be lost; a drag still ends.
    void forgetLostPointers();
    // Forgets the finger; with raiseEvents false nothing is reported (input blocked).
    void releasePointer(std::int32_t id, engine::ui::Vec2 position, bool raiseEvents);

    PictureScrollAreaDesc desc_;
    float minZoom_;
    float maxZoom_;
    float fixedZoom_;
    State state_ = State::None;
    std::vector<Pointer> pointers_;
    engine::ui::Vec2 moveOffset_;
    float lastPinchDist_ = 0.0f;
    // A pinch finger's drag came this frame (its position is already stored).
    bool pinchMoved_ = false;
    float timeTillDrag_ = 0.0f;
    bool hasFirstDragHappened_ = false;
    bool isAnimating_ = false;
    // Animation ends: x, y = content position, z = scale.
    float fromValues_[3] = {0.0f, 0.0f, 1.0f};
    float toValues_[3] = {0.0f, 0.0f, 1.0f};
    float animTimer_ = 0.0f;
    float animDuration_ = 0.0f;
    bool powerUpMode_ = false;
    bool disableTouch_ = false;
};

}  // namespace huebook
