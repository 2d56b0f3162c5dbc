/*
 * Checks gesture plans, which are lists of frames with each frame a list of pointer steps. The
 * drag and pinch plans are inspected as plain data, while the tap plan is played into a real Input
 * through applyPointerFrame. In that last case endFrame has to separate the plan's frames, so that
 * press and release show up in different frames.
 */
#include "engine/automation/gesture_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine::automation;
using engine::ui::Vec2;

TEST(GesturePlan, DragGoesDownMovesEvenlyToTheEndAndLiftsThere) {
    const GesturePlan plan = planDrag({100, 200}, {400, 800}, 3);
    // Three moves plus one frame for the press and one for the lift make five. This has to stop
    // the test on failure, because the loop below indexes the plan without checking.
    ASSERT_EQ(plan.size(), 5u);
    EXPECT_EQ(plan.front().front().phase, PointerPhase::Down);
    EXPECT_EQ(plan.front().front().position, (Vec2{100, 200}));
    // Move i covers (i + 1) / 3 of the way: x travels 300 in steps of 100, y travels 600 in steps
    // of 200. The last move already reaches the end point, so the lift adds no motion.
    const Vec2 expected[] = {{200, 400}, {300, 600}, {400, 800}};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(plan[i + 1].size(), 1u);
        EXPECT_EQ(plan[i + 1][0].phase, PointerPhase::Move);
        EXPECT_NEAR(plan[i + 1][0].position.x, expected[i].x, 1e-3);
        EXPECT_NEAR(plan[i + 1][0].position.y, expected[i].y, 1e-3);
    }
    EXPECT_EQ(plan.back().front().phase, PointerPhase::Up);
    EXPECT_EQ(plan.back().front().position, (Vec2{400, 800}));
}

TEST(GesturePlan, PinchMovesTwoFingersSymmetricallyToTheFactor) {
    const Vec2 centre{540, 960};
    const GesturePlan plan = planPinch(centre, 0.5f, 4);
    ASSERT_EQ(plan.size(), 6u);
    float previous = 0.0f;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        ASSERT_EQ(plan[i].size(), 2u);
        const PointerStep& left = plan[i][0];
        const PointerStep& right = plan[i][1];
        EXPECT_NE(left.id, right.id);
        EXPECT_EQ(left.phase, right.phase);
        EXPECT_NEAR((left.position.x + right.position.x) * 0.5f, centre.x, 1e-3);
        EXPECT_FLOAT_EQ(left.position.y, centre.y);
        EXPECT_FLOAT_EQ(right.position.y, centre.y);
        const float spread = right.position.x - left.position.x;
        if (i == 0) {
            EXPECT_FLOAT_EQ(spread, kPinchStartSpread);
        } else if (i < plan.size() - 1) {
            // The lift frame is exempt from this strict comparison, since it may repeat the spread
            // of the last move.
            EXPECT_LT(spread, previous);  // closing steadily
        }
        previous = spread;
    }
    EXPECT_EQ(plan.front()[0].phase, PointerPhase::Down);
    EXPECT_EQ(plan[1][0].phase, PointerPhase::Move);
    EXPECT_EQ(plan.back()[0].phase, PointerPhase::Up);
    // previous now holds the spread of the lift frame, so the factor 0.5 applies to the distance
    // between the fingers.
    EXPECT_NEAR(previous, kPinchStartSpread * 0.5f, 1e-3);
}

TEST(GesturePlan, APlanFrameReachesTheInputAsPointers) {
    engine::Input input;
    const GesturePlan plan = planTap({30, 40});
    applyPointerFrame(input, plan[0]);
    ASSERT_EQ(input.pointers().size(), 1u);
    EXPECT_TRUE(input.pointers()[0].pressedThisFrame);
    input.endFrame();
    applyPointerFrame(input, plan[1]);
    ASSERT_EQ(input.pointers().size(), 1u);
    EXPECT_TRUE(input.pointers()[0].releasedThisFrame);
    EXPECT_FLOAT_EQ(input.pointers()[0].x, 30.0f);
}

}  // namespace
