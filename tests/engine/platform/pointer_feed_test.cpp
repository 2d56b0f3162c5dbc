/*
 * Drives PointerFeed with mouse, finger, wheel and touchpad events in window points and reads the
 * resulting pointers from engine::Input in screen pixels, where y goes up. Button and finger
 * events change the input at once, while wheel and touchpad pinches appear only when step() is
 * called. endFrame() closes a frame: it clears the pressed flags and drops released pointers, so
 * the tests look at a release before calling it.
 */
#include "engine/platform/pointer_feed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// A half-size phone window: one window point is two screen pixels.
engine::PointerFeed halfSizePhone() {
    // Window point (100, 200) becomes x = 100 * 2 = 200 and y = 1920 - 200 * 2 = 1520.
    return engine::PointerFeed(engine::ScreenMapping({540, 960}, {1080, 1920}));
}

TEST(PointerFeed, MouseButtonIsPointerZeroInScreenPixelsWhileHeld) {
    engine::PointerFeed feed = halfSizePhone();
    engine::Input input;
    feed.mouseMove(input, 10.0f, 10.0f);
    EXPECT_TRUE(input.pointers().empty()) << "hovering is no touch";

    feed.mouseDown(input, 100.0f, 200.0f);
    const engine::Pointer* mouse = input.findPointer(engine::kMousePointerId);
    ASSERT_TRUE(mouse);
    EXPECT_TRUE(mouse->pressedThisFrame);
    EXPECT_FLOAT_EQ(mouse->x, 200.0f);
    EXPECT_FLOAT_EQ(mouse->y, 1520.0f);

    input.endFrame();
    feed.mouseMove(input, 110.0f, 150.0f);
    mouse = input.findPointer(engine::kMousePointerId);
    EXPECT_FLOAT_EQ(mouse->x, 220.0f);
    EXPECT_FLOAT_EQ(mouse->y, 1620.0f);

    feed.mouseUp(input, 120.0f, 100.0f);
    // A released pointer stays in the input until endFrame, so its last position can still be read
    // here.
    EXPECT_TRUE(mouse->releasedThisFrame);
    EXPECT_FLOAT_EQ(mouse->y, 1720.0f);
    input.endFrame();
    feed.mouseMove(input, 130.0f, 100.0f);
    EXPECT_TRUE(input.pointers().empty());
}

TEST(PointerFeed, PressInTheBarsIsIgnoredAndAHeldPointerStaysOnTheEdge) {
    // A wider window: bars of 230 points left and right of the screen.
    engine::PointerFeed feed(engine::ScreenMapping({1000, 960}, {1080, 1920}));
    engine::Input input;
    // The screen shows from x = 230 to 770 in this window, so 100 lies in the left bar and 900 in
    // the right one.
    feed.mouseDown(input, 100.0f, 480.0f);
    feed.fingerDown(input, 7, 900.0f, 480.0f);
    EXPECT_TRUE(input.pointers().empty());

    feed.mouseDown(input, 240.0f, 480.0f);
    // The press at 240 was on the screen, so the pointer is held. This move maps to (50 - 230) * 2
    // = -360 and 1920 + 80 = 2000, which are clamped to 0 and 1920.
    feed.mouseMove(input, 50.0f, -40.0f);
    const engine::Pointer* mouse = input.findPointer(engine::kMousePointerId);
    ASSERT_TRUE(mouse);
    EXPECT_FLOAT_EQ(mouse->x, 0.0f);
    EXPECT_FLOAT_EQ(mouse->y, 1920.0f);
}

TEST(PointerFeed, FingersGetTheirOwnIdsApartFromTheMouseAndThePinch) {
    engine::PointerFeed feed = halfSizePhone();
    engine::Input input;
    // The low 32 bits of this id are all zero, so a feed that cut ids to 32 bits would mix this
    // finger up with finger 0 below.
    const std::int64_t bigFinger = std::int64_t(1) << 40;
    feed.mouseDown(input, 10.0f, 10.0f);
    feed.fingerDown(input, bigFinger, 100.0f, 100.0f);
    feed.fingerDown(input, 0, 200.0f, 300.0f);
    ASSERT_EQ(input.pointers().size(), 3u);
    // Pointer ids follow the order in which the fingers land, not the device's ids: the big id
    // gets the first one and finger 0 the second.
    const engine::Pointer* first = input.findPointer(engine::kFirstFingerPointerId);
    const engine::Pointer* second = input.findPointer(engine::kFirstFingerPointerId + 1);
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(first->x, 200.0f);
    EXPECT_FLOAT_EQ(first->y, 1720.0f);
    EXPECT_FLOAT_EQ(second->x, 400.0f);
    EXPECT_FLOAT_EQ(second->y, 1320.0f);

    feed.fingerMove(input, 0, 210.0f, 300.0f);
    EXPECT_FLOAT_EQ(second->x, 420.0f);
    feed.fingerUp(input, bigFinger, 100.0f, 100.0f);
    EXPECT_TRUE(first->releasedThisFrame);
    input.endFrame();
    // The freed id goes to the next finger; the held one keeps its own.
    feed.fingerDown(input, 99, 50.0f, 50.0f);
    ASSERT_TRUE(input.findPointer(engine::kFirstFingerPointerId));
    EXPECT_TRUE(input.findPointer(engine::kFirstFingerPointerId)->pressedThisFrame);
    // endFrame cleared this flag. A finger that is still held must not look newly pressed when
    // another one lands.
    EXPECT_FALSE(input.findPointer(engine::kFirstFingerPointerId + 1)->pressedThisFrame);
    // An unknown finger's move or lift changes nothing.
    feed.fingerMove(input, 12345, 1.0f, 1.0f);
    feed.fingerUp(input, 12345, 1.0f, 1.0f);
    // The three are the mouse, finger 0 and finger 99.
    EXPECT_EQ(input.pointers().size(), 3u);
}

TEST(PointerFeed, WheelPinchesAroundTheCursorInScreenPixelsButNotDuringADrag) {
    engine::PointerFeed feed = halfSizePhone();
    engine::Input input;
    feed.mouseDown(input, 10.0f, 10.0f);
    feed.wheel(100.0f, 200.0f, 1.0f);
    feed.step(input, 1.0 / 60.0);
    EXPECT_EQ(input.pointers().size(), 1u) << "no pinch while the button is held";
    // The release and the endFrame clear the drag, so the next wheel notch can start a pinch.
    feed.mouseUp(input, 10.0f, 10.0f);
    input.endFrame();

    feed.wheel(100.0f, 200.0f, 1.0f);
    feed.step(input, 1.0 / 60.0);
    // The two pinch fingers use the ids 1000 and 1001.
    const engine::Pointer* left = input.findPointer(1000);
    const engine::Pointer* right = input.findPointer(1001);
    ASSERT_TRUE(left && right);
    EXPECT_FLOAT_EQ((left->x + right->x) / 2.0f, 200.0f);
    EXPECT_FLOAT_EQ(left->y, 1520.0f);

    // A click ends the pinch instead of adding a third finger.
    input.endFrame();
    feed.mouseDown(input, 10.0f, 10.0f);
    // No step() comes in between: mouseDown itself has to lift the pinch fingers.
    EXPECT_TRUE(input.findPointer(1000)->releasedThisFrame);
    EXPECT_TRUE(input.findPointer(1001)->releasedThisFrame);
}

TEST(PointerFeed, ATouchpadPinchFollowsTheFingersAroundTheCursorAndMovesNoPointer) {
    engine::PointerFeed feed = halfSizePhone();
    engine::Input input;
    // Gives 0 while a finger is absent, so the ASSERT_GT below stops the test before a null
    // pointer is read.
    auto spread = [&] {
        const engine::Pointer* left = input.findPointer(1000);
        const engine::Pointer* right = input.findPointer(1001);
        return left && right ? right->x - left->x : 0.0f;
    };
    feed.padFingerDown(1, 0.4f, 0.5f);
    feed.padFingerDown(2, 0.6f, 0.5f);
    feed.step(input, 1.0 / 60.0);
    EXPECT_TRUE(input.pointers().empty()) << "resting fingers are no touch";
    // Twice as far apart, in small moves within one frame: the pinch doubles at once.
    feed.padFingerMove(2, 0.7f, 0.5f, 100.0f, 200.0f);
    // The pad fingers were 0.2 apart and are now 0.7 - 0.3 = 0.4 apart, a ratio of 2.
    feed.padFingerMove(1, 0.3f, 0.5f, 100.0f, 200.0f);
    feed.step(input, 1.0 / 60.0);  // the fingers go down
    const float down = spread();
    ASSERT_GT(down, 0.0f);
    feed.step(input, 1.0 / 60.0);
    EXPECT_NEAR(spread() / down, 2.0f, 1e-3f);
    const engine::Pointer* left = input.findPointer(1000);
    EXPECT_FLOAT_EQ((left->x + input.findPointer(1001)->x) / 2.0f, 200.0f);
    EXPECT_FLOAT_EQ(left->y, 1520.0f);
    // Back together by a quarter, and a third finger changes nothing.
    feed.padFingerDown(3, 0.1f, 0.1f);
    feed.padFingerMove(3, 0.9f, 0.9f, 100.0f, 200.0f);
    feed.padFingerMove(1, 0.4f, 0.5f, 100.0f, 200.0f);
    feed.step(input, 1.0 / 60.0);
    // The distance is now 0.7 - 0.4 = 0.3, or 1.5 times the first 0.2. The ratio is taken from the
    // start of the pinch, not from the last move.
    EXPECT_NEAR(spread() / down, 1.5f, 1e-3f);
    EXPECT_EQ(input.pointers().size(), 2u);
}

}  // namespace
