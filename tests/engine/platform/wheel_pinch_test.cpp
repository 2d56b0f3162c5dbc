/*
 * Checks WheelPinch, which turns wheel notches into two synthetic fingers in engine::Input.
 * wheel() only notes the notches; step() puts the fingers down, moves them apart or together over
 * several frames, and lifts them once no notch has come for the idle time. The helpers end the old
 * frame before they step the new one, so the pressed and released flags of the last step can still
 * be read afterwards.
 */
#include "engine/platform/wheel_pinch.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFirst = 1000;
constexpr int kSecond = 1001;

// The two synthetic fingers as the input shows them this frame.
struct Fingers {
    const engine::Pointer* first;
    const engine::Pointer* second;
    // Reads through both pointers, so both fingers must be in the input. They still are in the
    // frame in which they lift.
    float distance() const { return std::hypot(second->x - first->x, second->y - first->y); }
};

Fingers fingersOf(const engine::Input& input) {
    return {input.findPointer(kFirst), input.findPointer(kSecond)};
}

// Steps whole frames, ending each as the engine does; the input is left as the
// last frame saw it.
void stepFrames(engine::WheelPinch& pinch, engine::Input& input, int frames) {
    for (int i = 0; i < frames; ++i) {
        // With the order reversed, endFrame would remove the lifted fingers before a test could
        // measure them.
        input.endFrame();
        pinch.step(input, kFrame);
    }
}

// Steps until the fingers lift; the input is left at the frame they lifted in,
// which still shows where they ended.
void playOut(engine::WheelPinch& pinch, engine::Input& input) {
    // The limit of 600 frames, or 10 seconds of pinch time, keeps a pinch that does not end from
    // hanging the test.
    for (int i = 0; i < 600 && pinch.isActive(); ++i)
        stepFrames(pinch, input, 1);
    // ASSERT macros need a function that returns void, and a failure here leaves only this helper,
    // not the test that called it.
    ASSERT_FALSE(pinch.isActive()) << "the pinch never ended";
}

TEST(WheelPinch, FirstNotchPutsTwoFingersDownAroundTheCursor) {
    engine::WheelPinch pinch;
    engine::Input input;
    pinch.wheel(400.0f, 700.0f, 1.0f);
    pinch.step(input, kFrame);
    Fingers fingers = fingersOf(input);
    ASSERT_TRUE(fingers.first && fingers.second);
    EXPECT_EQ(input.pointers().size(), 2u);
    EXPECT_TRUE(fingers.first->pressedThisFrame && fingers.second->pressedThisFrame);
    EXPECT_FLOAT_EQ((fingers.first->x + fingers.second->x) / 2.0f, 400.0f);
    EXPECT_FLOAT_EQ(fingers.first->y, 700.0f);
    EXPECT_FLOAT_EQ(fingers.second->y, 700.0f);
    // They go down at the start distance; the move comes on later frames.
    EXPECT_FLOAT_EQ(fingers.distance(), engine::WheelPinchDesc{}.startSpread);
}

TEST(WheelPinch, ZoomInSpreadsTheFingersAndZoomOutBringsThemTogether) {
    struct Case {
        float notches;
        float expectedRatio;
    };
    // A fixed factor per notch, about 15%, so every notch zooms alike.
    const float k = 1.15f;
    EXPECT_FLOAT_EQ(engine::WheelPinchDesc{}.zoomPerNotch, k);
    // Notches multiply: three give 1.15 * 1.15 * 1.15, about 1.52, and half a notch outwards gives
    // 1 / sqrt(1.15), about 0.93.
    for (Case c : {Case{1.0f, k}, Case{-1.0f, 1.0f / k}, Case{3.0f, k * k * k},
                   Case{-0.5f, 1.0f / std::sqrt(k)}}) {
        engine::WheelPinch pinch;
        engine::Input input;
        pinch.wheel(500.0f, 500.0f, c.notches);
        pinch.step(input, kFrame);
        float start = fingersOf(input).distance();
        stepFrames(pinch, input, 2);
        // Measured before the pinch ends, to show that the distance changes gradually and in the
        // right direction.
        float midway = fingersOf(input).distance();
        playOut(pinch, input);
        Fingers fingers = fingersOf(input);
        ASSERT_TRUE(fingers.first && fingers.second) << c.notches;
        EXPECT_TRUE(fingers.first->releasedThisFrame) << c.notches;
        EXPECT_NEAR(fingers.distance() / start, c.expectedRatio, 1e-3) << c.notches;
        EXPECT_TRUE(c.notches > 0 ? midway > start : midway < start) << "moves over frames";
        EXPECT_FLOAT_EQ((fingers.first->x + fingers.second->x) / 2.0f, 500.0f) << "centre stays";
    }
}

TEST(WheelPinch, FingersLiftAfterTheIdleTimeAndNotBefore) {
    engine::WheelPinch pinch;  // idle time 0.15 s
    engine::Input input;
    pinch.wheel(300.0f, 300.0f, 1.0f);
    for (double seconds : {0.05, 0.05, 0.04}) {  // 0.14 s after the notch
        input.endFrame();
        pinch.step(input, seconds);
        ASSERT_TRUE(fingersOf(input).first);
        EXPECT_FALSE(fingersOf(input).first->releasedThisFrame);
    }
    EXPECT_TRUE(pinch.isActive());

    input.endFrame();
    // 0.14 + 0.02 = 0.16 s passes the limit of 0.15 s. The lift shows in this frame, and the
    // pointers are gone in the next.
    pinch.step(input, 0.02);  // 0.16 s
    Fingers fingers = fingersOf(input);
    ASSERT_TRUE(fingers.first && fingers.second);
    EXPECT_TRUE(fingers.first->releasedThisFrame && fingers.second->releasedThisFrame);
    EXPECT_FALSE(pinch.isActive());
    stepFrames(pinch, input, 1);
    EXPECT_TRUE(input.pointers().empty());
}

TEST(WheelPinch, SecondNotchDuringAPinchCarriesItOnAroundTheSameCentre) {
    engine::WheelPinch pinch;
    engine::Input input;
    pinch.wheel(300.0f, 600.0f, 1.0f);
    pinch.step(input, kFrame);
    float start = fingersOf(input).distance();
    // Seven frames are about 0.117 s, still under the idle time, so the second notch finds the
    // pinch active.
    stepFrames(pinch, input, 6);
    // The cursor drifted; the pinch keeps its centre so the view sees no pan.
    pinch.wheel(340.0f, 640.0f, 1.0f);
    stepFrames(pinch, input, 1);
    Fingers fingers = fingersOf(input);
    ASSERT_TRUE(fingers.first && fingers.second);
    EXPECT_FALSE(fingers.first->pressedThisFrame) << "the same fingers, not a new press";
    // Fourteen frames, about 0.23 s, have now passed since the first notch. The fingers are still
    // down only because the second notch started the idle time again.
    stepFrames(pinch, input, 6);
    fingers = fingersOf(input);
    EXPECT_FALSE(fingers.first->releasedThisFrame);
    // The second notch builds on the first, so the distance is 1.15 * 1.15 = 1.3225 times the
    // start.
    EXPECT_NEAR(fingers.distance() / start, 1.15f * 1.15f, 1e-3);
    EXPECT_FLOAT_EQ(fingers.first->y, 600.0f);
    EXPECT_FLOAT_EQ((fingers.first->x + fingers.second->x) / 2.0f, 300.0f);
}

TEST(WheelPinch, SpreadStaysWithinItsBoundsAndNoNotchesStartNothing) {
    engine::WheelPinch pinch({.minSpread = 50.0f, .maxSpread = 300.0f});
    engine::Input input;
    pinch.wheel(0.0f, 0.0f, 0.0f);
    // A NaN must be refused before it reaches the spread, where it would spoil the finger
    // positions.
    pinch.wheel(0.0f, 0.0f, std::nanf(""));
    pinch.step(input, kFrame);
    EXPECT_FALSE(pinch.isActive());
    EXPECT_TRUE(input.pointers().empty());

    // 40 notches are a factor of about 268, far enough to run into the lower bound. The 80 notches
    // below do the same for the upper one.
    pinch.wheel(0.0f, 0.0f, -40.0f);
    playOut(pinch, input);
    EXPECT_NEAR(fingersOf(input).distance(), 50.0f, 1e-2);
    // Clears the lifted fingers, so the next pinch starts with an empty input.
    stepFrames(pinch, input, 1);
    pinch.wheel(0.0f, 0.0f, 80.0f);
    playOut(pinch, input);
    EXPECT_NEAR(fingersOf(input).distance(), 300.0f, 1e-2);
}

TEST(WheelPinch, CancelLiftsTheFingersAtOnce) {
    engine::WheelPinch pinch;
    engine::Input input;
    pinch.wheel(10.0f, 10.0f, 1.0f);
    pinch.step(input, kFrame);
    // There is no step after this call: cancel itself has to mark both fingers as released in the
    // current frame.
    pinch.cancel(input);
    EXPECT_FALSE(pinch.isActive());
    EXPECT_TRUE(fingersOf(input).first->releasedThisFrame);
    EXPECT_TRUE(fingersOf(input).second->releasedThisFrame);
}

}  // namespace
