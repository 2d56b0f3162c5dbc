#pragma once
// The UI's one tween: a component that drives one property of its node (a
// position, scale, rotation, size, colour or opacity) from a start value to an
// end value over a duration, with easing, a start delay, looping and a
// completion callback. Screen transitions, popups, fades and notifications are
// built from it; one component per animated property.
//
// Values are written every frame while playing, on the main thread. Factories
// reuse a live tween of the same type on the node, so a new tween of a type
// that is still running retargets it; callers that must not inherit its
// settings destroy the node's tweens first.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Node;
namespace ui {
class UiRect;
class UiGraphic;
class OpacityGroup;
class TextGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

// A colour with channels 0..1.
struct ColorF {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const ColorF&) const = default;
};

class UIAnimation : public engine::Component {
public:
    enum class Type {
        PositionX = 0,
        PositionY,
        ScaleX,
        ScaleY,
        RotationZ,
        Width,
        Height,
        Color,
        Alpha
    };
    enum class LoopType { None = 0, Repeat, Reverse };
    enum class Style { Linear = 0, EaseIn, EaseOut, Custom };

    std::string id;
    Type type = Type::PositionX;
    LoopType loopType = LoopType::None;
    Style style = Style::Linear;
    float duration = 1.0f;
    float startDelay = 0.0f;
    bool startOnFirstFrame = false;
    bool useCurrentFrom = false;
    bool playOnStart = false;
    // The easing of the Custom style: maps t in 0..1 to a factor.
    std::function<float(float)> animationCurve;
    float fromValue = 0.0f;
    float toValue = 0.0f;
    ColorF fromColor;
    ColorF toColor;
    bool destroyOnFinish = false;
    // Runs with the animated node at the end of a run that does not loop.
    std::function<void(engine::Node&)> OnAnimationFinished;

    // Starts a run (after startDelay); logs and does nothing when the node
    // lacks the component the type animates.
    void Play();
    // Halts the run; the value stays where it is.
    void Stop();
    bool IsPlaying() const { return isPlaying_; }
    bool isDestroyed() const { return isDestroyed_; }
    float elapsedTime() const { return elapsedTime_; }

    // --- Factories: get-or-add the node's tween of the type and set it up, not played.
    static UIAnimation& PositionX(engine::ui::UiRect& target, float to, float duration);
    static UIAnimation& PositionX(engine::ui::UiRect& target, float from, float to, float duration);
    static UIAnimation& PositionY(engine::ui::UiRect& target, float to, float duration);
    static UIAnimation& PositionY(engine::ui::UiRect& target, float from, float to, float duration);
    static UIAnimation& ScaleX(engine::ui::UiRect& target, float to, float duration);
    static UIAnimation& ScaleX(engine::ui::UiRect& target, float from, float to, float duration);
    static UIAnimation& ScaleY(engine::ui::UiRect& target, float to, float duration);
    static UIAnimation& ScaleY(engine::ui::UiRect& target, float from, float to, float duration);
    static UIAnimation& RotationZ(engine::ui::UiRect& target, float to, float duration);
    static UIAnimation& RotationZ(engine::ui::UiRect& target, float from, float to, float duration);
    static UIAnimation& Width(engine::ui::UiRect& target, float to, float duration);
    static UIAnimation& Width(engine::ui::UiRect& target, float from, float to, float duration);
    static UIAnimation& Height(engine::ui::UiRect& target, float to, float duration);
    static UIAnimation& Height(engine::ui::UiRect& target, float from, float to, float duration);
    static UIAnimation& Alpha(engine::ui::OpacityGroup& target, float to, float duration);
    static UIAnimation& Alpha(engine::ui::OpacityGroup& target, float from, float to,
                              float duration);
    static UIAnimation& Color(engine::ui::UiGraphic& target, ColorF to, float duration);
    static UIAnimation& Color(engine::ui::UiGraphic& target, ColorF from, ColorF to,
                              float duration);

    // Fades the text out over half the duration, puts newText in, and fades it
    // back in over the other half (both ease-out, same colour, full opacity).
    static void SwapText(engine::ui::TextGraphic& text, std::string newText, float duration);

    // --- Building blocks and queries.
    static UIAnimation& CreateAnimation(Type type, engine::Node& node, bool useCurrentFrom,
                                        float from, float to, float duration);
    static UIAnimation& CreateUIAnimation(engine::Node& node, Type type, float duration,
                                          bool useCurrentFrom);
    static UIAnimation& CreateColorAnimation(engine::Node& node, bool useCurrentFrom, ColorF from,
                                             ColorF to, float duration);
    // The node's live tween of the type, added when there is none.
    static UIAnimation& GetUIAnimation(engine::Node& node, Type type);
    // The first tween of the type on the node (live or not), or null.
    static UIAnimation* GetAnimation(engine::Node& node, Type type);
    static std::vector<UIAnimation*> GetAnimationsById(engine::Node& node, const std::string& id);
    static void PlayAllById(engine::Node& node, const std::string& id);
    static void StopAllById(engine::Node& node, const std::string& id);
    static void DestroyAllAnimations(engine::Node& node);

    // The eased progress for a time: what the frame step writes.
    float easedProgress(float time) const;

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    enum class ReadCurrent { AsConfigured, No };
    void play(ReadCurrent readCurrent);
    bool hasTarget() const;
    float readValue() const;
    ColorF readColor() const;
    void apply(float time);
    void startRun();
    void finish();
    engine::Routine delayThenStart();

    float elapsedTime_ = 0.0f;
    bool isPlaying_ = false;
    bool isDestroyed_ = false;
    engine::RoutineHandle delay_;
};

}  // namespace huebook
