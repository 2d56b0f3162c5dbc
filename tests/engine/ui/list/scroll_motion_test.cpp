/*
 * Steps the scroll physics by hand, with no engine or list, to check what happens past the bounds.
 * A drag is opened with beginDrag, fed offsets measured from where it began, and closed with
 * endDrag, after which step carries the fling or the spring back.
 */
#include "engine/ui/list/scroll_motion.h"

#include <gtest/gtest.h>

namespace {

using engine::ui::MotionDesc;
using engine::ui::ScrollEdges;
using engine::ui::ScrollMotion;

constexpr float kFrame = 1.0f / 60.0f;

// Drags 600 pixels past the lower edge of [0, 1000] in a 500-pixel view,
// then lets go and runs two seconds.
struct PastTheEdge {
    ScrollMotion motion;
    float heldAt = 0.0f;
    float lowest = 0.0f;
    explicit PastTheEdge(ScrollEdges edges) : motion(MotionDesc{.edges = edges}) {
        motion.setBounds(0.0f, 1000.0f);
        motion.setViewLength(500.0f);
        motion.jumpTo(100.0f);
        motion.beginDrag();
        for (int i = 1; i <= 10; ++i) {
            // Offsets are totals, not increments: the last one, -700 from a start at 100, asks for
            // position -600.
            motion.dragTo(-70.0f * static_cast<float>(i));
            motion.step(kFrame);
        }
        heldAt = motion.position();
        motion.endDrag();
        // Starts from the held position, so it records how much further the fling carries after
        // the release.
        lowest = heldAt;
        for (int i = 0; i < 120; ++i) {
            motion.step(kFrame);
            lowest = std::min(lowest, motion.position());
        }
    }
};

TEST(ScrollMotion, AnElasticEdgeStretchesLessThanTheFingerAndSpringsBack) {
    PastTheEdge drag(ScrollEdges::Elastic);
    EXPECT_LT(drag.heldAt, 0.0f);
    // The finger asked for -600, and the stretch has to stay short of 55 percent of that, -330.
    EXPECT_GT(drag.heldAt, -600.0f * 0.55f);
    EXPECT_GE(drag.lowest, drag.heldAt - 40.0f) << "the fling carried far past the stretch";
    EXPECT_EQ(drag.motion.position(), 0.0f);
    EXPECT_TRUE(drag.motion.isAtRest());
}

TEST(ScrollMotion, AClampedEdgeHoldsTheFingerAndTheFlingAtTheBound) {
    PastTheEdge drag(ScrollEdges::Clamped);
    EXPECT_EQ(drag.heldAt, 0.0f);
    EXPECT_EQ(drag.lowest, 0.0f);
    EXPECT_TRUE(drag.motion.isAtRest());
}

TEST(ScrollMotion, GrabbingTheStretchedContentCarriesOnFromWhereItIs) {
    ScrollMotion motion;
    motion.setBounds(0.0f, 1000.0f);
    motion.setViewLength(500.0f);
    motion.beginDrag();
    motion.dragTo(-300.0f);
    const float stretched = motion.position();
    motion.endDrag();
    motion.beginDrag();
    // The finger has not moved yet. Taking the stretched position for plain finger travel would
    // apply the resistance twice and make the content jump toward the bound.
    motion.dragTo(0.0f);
    EXPECT_NEAR(motion.position(), stretched, 1e-2f);
    motion.dragTo(-100.0f);
    EXPECT_LT(motion.position(), stretched);
}

}  // namespace
