/*
 * Checks a trail that draws a ribbon along the recent path of an element, keeping only the part
 * travelled within a time window. The tests move an element by a fixed step before each engine
 * frame, then compare the trail's length and mesh with speed times window. A trail either sits on
 * the moving element itself or is told to follow another one, which may be destroyed while the
 * trail lives on. The last test draws the ribbon through the GL fixture and samples pixels around
 * it.
 */
#include "engine/ui/streak_trail.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "tests/support/ui_gl_fixture.h"

namespace {

using namespace engine::ui;
using engine::Engine;
using engine::Node;

// Twenty frames a second: a window of 0.25 s holds 5 frames of movement and one of 0.5 s holds 10.
constexpr double kFrame = 0.05;

// A headless engine with a 64 x 64 canvas, a mover and a streak node.
struct Scene {
    Engine engine{{}};
    UiRect* mover = nullptr;
    Node* streakNode = nullptr;

    Scene() {
        engine.setScreen({64, 64});
        Node& canvas = engine.createNode("canvas");
        canvas.addComponent<Canvas>(CanvasDesc{.referenceSize = {64, 64}});
        mover = &canvas.createChild("mover").addComponent<UiRect>();
        streakNode = &canvas.createChild("streak");
        streakNode->addComponent<UiRect>();
    }
    // Steps frames, moving the mover by step before each.
    void run(int frames, Vec2 step) {
        for (int i = 0; i < frames; ++i) {
            // Moves first, so that the frame about to run already sees the new position.
            mover->setAnchoredPosition(mover->anchoredPosition() + step);
            engine.step(1, kFrame);
        }
    }
};

float meshWidthInX(const UiMesh& mesh) {
    // An empty range makes the search below return end iterators, which must not be dereferenced.
    if (mesh.empty())
        return 0.0f;
    const auto [lo, hi] = std::minmax_element(
        mesh.begin(), mesh.end(), [](const UiVertex& a, const UiVertex& b) { return a.x < b.x; });
    return hi->x - lo->x;
}

TEST(StreakTrail, SteadyMoverDrawsSpeedTimesWindow) {
    struct Case {
        float window;
        float speed;  // reference pixels per second
    };
    // At 200 a second the mover goes 10 per frame, so 5 frames in the window give 50. Doubling
    // either the window or the speed gives 100.
    for (const Case c : {Case{0.25f, 200.0f}, Case{0.5f, 200.0f}, Case{0.25f, 400.0f}}) {
        Scene scene;
        auto& streak = scene.streakNode->addComponent<StreakTrail>(
            StreakDesc{.window = c.window, .startWidth = 4.0f, .endWidth = 4.0f});
        streak.follow(scene.mover);
        // Forty frames are 2 s, well beyond the longest window, so old points must have been
        // dropped. Movement is purely along x, which makes the mesh's x extent equal to the
        // length.
        scene.run(40, {c.speed * static_cast<float>(kFrame), 0.0f});
        const std::string what = std::to_string(c.window) + " s at " + std::to_string(c.speed);
        EXPECT_NEAR(streak.length(), c.speed * c.window, 0.01f) << what;
        EXPECT_NEAR(meshWidthInX(streak.mesh()), c.speed * c.window, 0.01f) << what;
    }
}

TEST(StreakTrail, StreakOfAnElementThatStopsShrinksToNothingWithinTheWindow) {
    Scene scene;
    // No call to follow here: a trail without a target tracks the element it sits on.
    scene.mover->node().addComponent<StreakTrail>(StreakDesc{.window = 0.25f});
    auto& streak = *scene.mover->node().getComponent<StreakTrail>();
    scene.run(10, {10.0f, 0.0f});
    EXPECT_NEAR(streak.length(), 50.0f, 0.01f);
    // Two still frames leave 3 moving frames in the window, 30 of the 50. Four more make six, past
    // the window's five, so nothing remains.
    scene.run(2, {});
    EXPECT_NEAR(streak.length(), 30.0f, 0.01f);
    scene.run(4, {});
    EXPECT_FLOAT_EQ(streak.length(), 0.0f);
    EXPECT_TRUE(streak.mesh().empty());
}

TEST(StreakTrail, WidthAndColourGoFromHeadToTail) {
    Scene scene;
    auto& streak =
        scene.streakNode->addComponent<StreakTrail>(StreakDesc{.window = 0.5f,
                                                               .startWidth = 12.0f,
                                                               .endWidth = 2.0f,
                                                               .startColor = {255, 255, 0, 255},
                                                               .endColor = {0, 0, 255, 0}});
    streak.follow(scene.mover);
    scene.run(20, {8.0f, 0.0f});
    const UiMesh& mesh = streak.mesh();
    ASSERT_FALSE(mesh.empty());
    // The mover only goes right, so the largest x is the head and the smallest is the tail.
    const auto [tail, head] = std::minmax_element(
        mesh.begin(), mesh.end(), [](const UiVertex& a, const UiVertex& b) { return a.x < b.x; });
    // Ribbon width at one x: the distance between the lowest and highest vertex there. It needs an
    // x at which the mesh has vertices, as both ends do.
    auto spanAt = [&](float x) {
        float lo = 1e9f, hi = -1e9f;
        for (const UiVertex& v : mesh) {
            if (std::abs(v.x - x) < 1e-3f)
                lo = std::min(lo, v.y), hi = std::max(hi, v.y);
        }
        return hi - lo;
    };
    EXPECT_NEAR(spanAt(head->x), 12.0f, 1e-3f);
    EXPECT_NEAR(spanAt(tail->x), 2.0f, 1e-3f);
    // Zero tolerance, because the two ends must carry the configured colours exactly, not blended
    // ones.
    EXPECT_TRUE(uitest::near({head->r, head->g, head->b, head->a}, {255, 255, 0, 255}, 0));
    EXPECT_TRUE(uitest::near({tail->r, tail->g, tail->b, tail->a}, {0, 0, 255, 0}, 0));
}

TEST(StreakTrail, StreakWhoseTargetIsDestroyedFadesOutAndBadSettingsAreLogged) {
    engine::log::Capture capture;
    Scene scene;
    auto& streak =
        scene.streakNode->addComponent<StreakTrail>(StreakDesc{.window = 0.25f, .startWidth = -3});
    EXPECT_TRUE(capture.contains("[StreakTrail] startWidth"));
    EXPECT_EQ(streak.desc().startWidth, 0.0f);
    streak.follow(scene.mover);
    scene.run(10, {10.0f, 0.0f});
    // Shows that there was a streak to lose, so the zero length at the end means something.
    EXPECT_GT(streak.length(), 0.0f);
    // The trail sits on a sibling node and outlives its target. Six frames, 0.3 s, then outlast
    // the 0.25 s window.
    scene.mover->node().destroy();
    scene.engine.step(6, kFrame);
    EXPECT_FLOAT_EQ(streak.length(), 0.0f);
}

using StreakRender = uitest::UiGlTest;

TEST_F(StreakRender, RibbonCoversThePathWithinItsWindowOnly) {
    Node& mover = element(canvas->node(), 0, 32, 4, 4);
    auto& rect = *mover.getComponent<UiRect>();
    // A one pixel element at the origin: the ribbon is drawn far outside the rectangle of its own
    // node.
    Node& streakNode = element(canvas->node(), 0, 0, 1, 1);
    auto& streak = streakNode.addComponent<StreakTrail>(StreakDesc{
        .window = 0.25f, .startWidth = 6.0f, .endWidth = 6.0f, .endColor = {255, 255, 255, 255}});
    streak.follow(&rect);
    for (int i = 0; i < 12; ++i) {  // 4 pixels a frame, 20 frames a second: 80 per second
        rect.setAnchoredPosition(rect.anchoredPosition() + Vec2{4.0f, 0.0f});
        engine->step(1, kFrame);
    }
    const auto pixels = draw();  // head at x 48, tail 20 pixels behind it
    // The ribbon runs from x 28 to 48 and, being 6 wide, from y 29 to 35. So x 30 is just inside
    // the tail, x 24 is behind it and y 40 is above the edge.
    EXPECT_TRUE(uitest::near(pixels.at(46, 32), {255, 255, 255, 255}));
    EXPECT_TRUE(uitest::near(pixels.at(30, 32), {255, 255, 255, 255}));
    EXPECT_TRUE(uitest::near(pixels.at(24, 32), {0, 0, 0, 255}));
    EXPECT_TRUE(uitest::near(pixels.at(46, 40), {0, 0, 0, 255}));
}

}  // namespace
