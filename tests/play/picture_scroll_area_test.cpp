/*
 * Drives a PictureScrollArea through simulated fingers, wheel notches and animations and checks
 * what it reports and where its content ends up. Scene builds a real engine with a canvas, a
 * pointer router, a view and a content node. Input goes in either straight to the engine's input
 * or through the desktop pointer feed, and a helper runs the frame that makes the area react.
 * Listeners write each event's name to a journal, so a test can compare the events raised and
 * their order. Positions are read in reference units or screen pixels, which differ by a factor of
 * two here.
 */
#include "play/picture_scroll_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/platform/pointer_feed.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/ui_rect.h"

namespace huebook {
namespace {

using engine::ui::Vec2;
using State = PictureScrollArea::State;

// A 540 x 960 screen under a 1080 x 1920 canvas (0.5 screen pixels per
// reference pixel), a 1000 x 1000 view in its middle (screen x 20..520,
// y 230..730) and a 2000 x 2000 content, so a pan can go 500 either way at zoom 1.
struct Scene {
    using Node = engine::Node;
    engine::Engine engine{{}};
    // Both pointers are filled in by the constructor's build callback and point at components on
    // the engine's nodes, so they are of use only while this scene's engine lives.
    PictureScrollArea* area = nullptr;
    engine::ui::UiRect* content = nullptr;
    // Event names in the order they were raised. Tests mostly compare the whole list, so an extra,
    // absent or swapped event fails them.
    std::vector<std::string> journal;
    Vec2 lastClick, lastDragged;
    // The platform's fingers and wheel, through the desktop's pointer feed (window points, y down).
    engine::PointerFeed feed{engine::ScreenMapping({540, 960}, {540, 960})};

    // The listeners capture this, so a Scene has to stay where it was built and must not be copied
    // or moved. The feed keeps its 540 x 960 mapping whatever screen is passed, so the finger and
    // wheel helpers fit only the default screen size.
    explicit Scene(PictureScrollAreaDesc desc = {}, engine::ScreenSize screen = {540, 960},
                   Vec2 contentSize = {2000, 2000}) {
        engine.setScreen(screen);
        Node& canvas = engine.createNode("canvas");
        canvas.addComponent<engine::ui::Canvas>();
        engine.createNode("router").addComponent<engine::ui::PointerRouter>();
        engine.buildDeferred(canvas, [&](Node& root) {
            Node& view = root.createChild("view");
            view.addComponent<engine::ui::UiRect>().setSizeDelta({1000, 1000});
            view.addComponent<engine::ui::SpriteGraphic>();
            // The area is added before its content node exists, which is why area->content is
            // assigned last, still inside the build callback.
            area = &view.addComponent<PictureScrollArea>(desc);
            content = &view.createChild("content").addComponent<engine::ui::UiRect>();
            content->setSizeDelta(contentSize);
            area->content = content;
        });
        area->OnClick.add([this](Vec2 p) {
            note("click");
            lastClick = p;
        });
        area->OnZoom.add([this](Vec2) { note("zoom"); });
        area->OnMove.add([this](Vec2) { note("move"); });
        area->OnDragStart.add([this](Vec2) { note("dragStart"); });
        area->OnDragged.add([this](Vec2 p) {
            note("dragged");
            lastDragged = p;
        });
        area->OnDragEnd.add([this] { note("dragEnd"); });
    }

    void note(const char* what) { journal.emplace_back(what); }
    // One frame is 1/60 s for the feed. The feed steps first so that what it passes on reaches the
    // engine step of the same frame, and endFrame closes the input only after the engine has read
    // it.
    void frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            feed.step(engine.input(), 1.0 / 60.0);
            engine.step();
            engine.input().endFrame();
        }
    }
    // Puts a finger down or moves it, then runs a frame.
    void touch(int id, float x, float y) {
        // Goes past the feed, so x and y are screen pixels with y up. A second call with the same
        // id while the finger is down is a move.
        engine.input().pointerDown(id, x, y);
        frame();
    }
    void lift(int id, float x, float y) {
        engine.input().pointerUp(id, x, y);
        frame();
    }
    // The three finger helpers take points with y up, like the rest of the scene, and flip them
    // for the feed: y 600 becomes window y 360.
    void fingerDown(std::int64_t finger, Vec2 at) {
        feed.fingerDown(engine.input(), finger, at.x, 960.0f - at.y);
        frame();
    }
    void fingerMove(std::int64_t finger, Vec2 at) {
        feed.fingerMove(engine.input(), finger, at.x, 960.0f - at.y);
        frame();
    }
    void fingerUp(std::int64_t finger, Vec2 at) {
        feed.fingerUp(engine.input(), finger, at.x, 960.0f - at.y);
        frame();
    }
    // Reference units: a 30 pixel pan reads as 60 here, but as 30 in screenPosition.
    Vec2 position() const { return content->localPosition(); }
    Vec2 screenPosition() const { return content->screenPosition(); }
};

// Each axis has its own check. The text names the case, since most callers run in a loop.
void expectNear(Vec2 actual, Vec2 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// The content's screen box contains the view's, so no edge shows what is behind.
bool contentCoversView(const Scene& s) {
    // Both boxes are compared in screen space, so the pan and the zoom of the content are
    // included. The epsilon lets a content pushed exactly against an edge pass despite rounding.
    const auto c = s.content->rect();
    const auto v = s.area->RectT()->rect();
    const Vec2 cMin = s.content->localToScreen(c.min()), cMax = s.content->localToScreen(c.max());
    const Vec2 vMin = s.area->RectT()->localToScreen(v.min());
    const Vec2 vMax = s.area->RectT()->localToScreen(v.max());
    constexpr float kEpsilon = 1e-3f;
    return cMin.x <= vMin.x + kEpsilon && cMin.y <= vMin.y + kEpsilon &&
           cMax.x >= vMax.x - kEpsilon && cMax.y >= vMax.y - kEpsilon;
}

using Journal = std::vector<std::string>;

TEST(PictureScrollArea, ATapIsOneClickAtItsPointAndMovesNothing) {
    struct Case {
        const char* name;
        bool powerUp;
        Vec2 press, release, click;
    };
    // The second case moves about 3.2 pixels and clicks where the finger lifted. The third moves
    // about 71 pixels, far enough to pan in normal mode, yet clicks at the press and leaves the
    // content alone.
    for (const Case& c :
         {Case{"still", false, {300, 400}, {300, 400}, {300, 400}},
          Case{"within the drag threshold", false, {300, 400}, {303, 401}, {303, 401}},
          Case{"power-up: at the press", true, {300, 400}, {350, 450}, {300, 400}}}) {
        Scene s;
        s.area->SetPowerUpMode(c.powerUp);
        s.touch(1, c.press.x, c.press.y);
        s.touch(1, c.release.x, c.release.y);
        s.lift(1, c.release.x, c.release.y);
        EXPECT_EQ(s.journal, Journal{"click"}) << c.name;
        EXPECT_EQ(s.lastClick, c.click) << c.name;
        EXPECT_EQ(s.position(), (Vec2{0, 0})) << c.name;
        EXPECT_EQ(s.area->state(), State::None) << c.name;
        // The third case switched the mode on, so this shows that the tap itself ends it.
        EXPECT_FALSE(s.area->PowerUpMode()) << c.name;
    }
}

TEST(PictureScrollArea, OneFingerPansByTheDraggedDistanceUpToTheEdges) {
    // Screen pixels are two reference pixels; at zoom 1 the content may move 500.
    struct Case {
        Vec2 drag, expected;
    };
    // The whole distance from the press counts, including the part inside the drag threshold: 30
    // pixels give 60 units. A drag of 400 would give 800 and stops at 500. In the last case only y
    // is held back, while x still moves its full 40.
    for (const Case& c :
         {Case{{30, -10}, {60, -20}}, Case{{400, 0}, {500, 0}}, Case{{-400, 0}, {-500, 0}},
          Case{{0, 400}, {0, 500}}, Case{{20, -400}, {40, -500}}}) {
        Scene s;
        const std::string what =
            "drag " + std::to_string(c.drag.x) + ", " + std::to_string(c.drag.y);
        s.touch(1, 270, 480);
        s.touch(1, 270 + c.drag.x, 480 + c.drag.y);
        expectNear(s.position(), c.expected, 1e-3f, what);
        EXPECT_TRUE(contentCoversView(s)) << what;
        // Back towards the centre: the content follows at once, with no dead zone
        // left over from pushing against the edge.
        s.touch(1, 270 + c.drag.x * 0.9f, 480 + c.drag.y * 0.9f);
        // The finger returns a tenth of the drag, which is 0.2 of it in reference units. After the
        // 400 pixel drag that is 80 units, so the content goes from 500 to 420.
        expectNear(s.position(), c.expected - c.drag * 0.2f, 1e-3f, what + " back");
        s.lift(1, 270 + c.drag.x * 0.9f, 480 + c.drag.y * 0.9f);
        EXPECT_EQ(s.journal, (Journal{"move", "move"})) << what;  // a pan never taps
        EXPECT_EQ(s.area->state(), State::None) << what;
    }
}

// One step of a gesture as the platform reports it: a finger goes down, moves or lifts.
struct FingerStep {
    enum Kind { Down, Move, Up } kind;
    std::int64_t finger;
    Vec2 at;  // screen pixels, origin bottom-left
};

// Plays each sequence through the pointer feed, one frame per step, and then looks for clicks. The
// sequences vary which finger lifts first, because the last one left alone is the one that could
// be mistaken for a tap.
TEST(PictureScrollArea, NoLiftOfAFingerThatPannedOrPinchedTaps) {
    using S = FingerStep;
    struct Case {
        const char* name;
        std::vector<FingerStep> steps;
    };
    // a and b are 100 pixels apart. bApart widens that to about 201, a clear spread, and aAside
    // lies about 41 pixels from a, enough to count as a pan.
    const Vec2 a{220, 480}, b{320, 480}, c{270, 600};
    const Vec2 bApart{420, 500}, aAside{180, 470};
    const Case cases[] = {
        {"down A, down B, up A, up B",
         {{S::Down, 1, a}, {S::Down, 2, b}, {S::Up, 1, a}, {S::Up, 2, b}}},
        {"down A, down B, up B, up A",
         {{S::Down, 1, a}, {S::Down, 2, b}, {S::Up, 2, b}, {S::Up, 1, a}}},
        {"spread, then up A, up B",
         {{S::Down, 1, a},
          {S::Down, 2, b},
          {S::Move, 2, bApart},
          {S::Up, 1, a},
          {S::Up, 2, bApart}}},
        {"spread, then up B, up A",
         {{S::Down, 1, a},
          {S::Down, 2, b},
          {S::Move, 2, bApart},
          {S::Up, 2, bApart},
          {S::Up, 1, a}}},
        {"spread, up B, pan on with A, up A",
         {{S::Down, 1, a},
          {S::Down, 2, b},
          {S::Move, 2, bApart},
          {S::Up, 2, bApart},
          {S::Move, 1, aAside},
          {S::Up, 1, aAside}}},
        {"pan, then lift", {{S::Down, 1, a}, {S::Move, 1, aAside}, {S::Up, 1, aAside}}},
        {"a third finger lifted first",
         {{S::Down, 1, a},
          {S::Down, 2, b},
          {S::Down, 3, c},
          {S::Up, 3, c},
          {S::Up, 1, a},
          {S::Up, 2, b}}},
        {"a third finger lifted last",
         {{S::Down, 1, a},
          {S::Down, 2, b},
          {S::Down, 3, c},
          {S::Up, 1, a},
          {S::Up, 2, b},
          {S::Up, 3, c}}},
        {"up A, a new finger pinches with B",
         {{S::Down, 1, a},
          {S::Down, 2, b},
          {S::Up, 1, a},
          {S::Down, 3, c},
          {S::Up, 2, b},
          {S::Up, 3, c}}},
        {"a pan joined by a second finger",
         {{S::Down, 1, a},
          {S::Move, 1, aAside},
          {S::Down, 2, b},
          {S::Up, 1, aAside},
          {S::Up, 2, b}}},
    };
    for (const Case& k : cases) {
        Scene s;
        for (const FingerStep& step : k.steps) {
            switch (step.kind) {
                case S::Down:
                    s.fingerDown(step.finger, step.at);
                    break;
                case S::Move:
                    s.fingerMove(step.finger, step.at);
                    break;
                case S::Up:
                    s.fingerUp(step.finger, step.at);
                    break;
            }
        }
        const Journal journal = s.journal;
        // Only clicks are counted, since the zoom and move entries differ from case to case.
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "click"), 0) << k.name;
        EXPECT_EQ(s.area->state(), State::None) << k.name;
        EXPECT_TRUE(s.area->pointers().empty()) << k.name;
        // The next lone finger taps as ever.
        s.journal.clear();
        // Finger 9 occurs in none of the sequences. If the area still held a finger or a no-tap
        // mark from the gesture, this click would not come.
        s.fingerDown(9, {300, 400});
        s.fingerUp(9, {300, 400});
        EXPECT_EQ(s.journal, Journal{"click"}) << k.name;
    }
}

TEST(PictureScrollArea, EachWheelNotchZoomsByTheSameFactorAboutThePointer) {
    struct Case {
        float notches;
        Vec2 pointer;
    };
    for (const Case& c : {Case{1, {300, 400}}, Case{-1, {120, 650}}, Case{2, {500, 300}},
                          Case{-2, {270, 480}}, Case{3, {40, 700}}}) {
        const std::string what = std::to_string(c.notches) + " notches at " +
                                 std::to_string(c.pointer.x) + ", " + std::to_string(c.pointer.y);
        // Three notches from 1.5 reach about 2.28, above the default limit of 2, so the maximum is
        // raised to keep clamping out of the result. Two notches down give about 1.13, still above
        // the minimum of 1.
        Scene s({.maxZoom = 4.0f});
        s.area->SetCurrentZoom(1.5f);
        // Remembers which content point lies under the pointer. After the zoom that same point
        // must map back to the pointer.
        const Vec2 under = *s.content->screenToLocal(c.pointer);
        s.feed.wheel(c.pointer.x, 960.0f - c.pointer.y, c.notches);
        // The zoom is read after a full second of frames, so the test checks where it settles and
        // not the way there.
        s.frame(60);
        // Notches multiply: two give 1.5 x 1.3225 = 1.98375, and one back gives 1.5 / 1.15, about
        // 1.304.
        EXPECT_NEAR(s.area->CurrentZoom(), 1.5f * std::pow(1.15f, c.notches), 1e-4f) << what;
        expectNear(s.content->localToScreen(under), c.pointer, 0.5f, what);
        EXPECT_EQ(std::count(s.journal.begin(), s.journal.end(), "click"), 0) << what;
        EXPECT_TRUE(s.area->pointers().empty()) << what;
    }
}

TEST(PictureScrollArea, AFingerHeldStillBecomesADragThatNeitherPansNorTaps) {
    Scene s;
    s.touch(1, 300, 400);
    // With the frame of the press this makes 65 frames, about 1.08 seconds.
    s.frame(64);  // past the one-second delay
    ASSERT_EQ(s.area->state(), State::Drag);
    // Has to stop the test when it fails, because front and back on an empty vector are undefined.
    ASSERT_FALSE(s.journal.empty());
    EXPECT_EQ(s.journal.front(), "dragStart");
    EXPECT_EQ(s.journal.back(), "dragged");  // every frame until the finger moves
    EXPECT_EQ(s.lastDragged, (Vec2{300, 400}));
    s.touch(1, 360, 420);
    EXPECT_EQ(s.lastDragged, (Vec2{360, 420}));
    s.journal.clear();
    s.frame(5);
    EXPECT_TRUE(s.journal.empty());  // once moved, only moves report
    s.lift(1, 360, 420);
    EXPECT_EQ(s.journal, Journal{"dragEnd"});
    // The finger moved 60 pixels to the right, but a drag leaves the content where it was.
    EXPECT_EQ(s.position(), (Vec2{0, 0}));
    EXPECT_EQ(s.area->state(), State::None);
}

TEST(PictureScrollArea, PinchFollowsTheFingersAboutTheirMidpointWithSmoothingAndCarryOver) {
    // Smoothing of 30 per second: half the step at 60 frames a second.
    Scene s({.zoomSpeed = 30.0f});
    const float k = 0.5f;
    s.touch(1, 170, 480);
    s.touch(2, 370, 480);
    ASSERT_EQ(s.area->state(), State::Pinch);
    // The test's own model of the pinch: the zoom so far, and the finger distance it is measured
    // against, at first 370 - 170 = 200.
    float scale = 1.0f, last = 200.0f;
    const Vec2 a{170, 480};
    for (Vec2 b : {Vec2{420, 530}, Vec2{440, 540}, Vec2{400, 560}}) {
        const Vec2 mid = (a + b) * 0.5f;
        // Taken before the fingers move but at their new midpoint. That content point must still
        // be there afterwards, so the zoom turns about the new midpoint.
        const Vec2 under = *s.content->screenToLocal(mid);
        const float d = (b - a).length();
        const float target = std::clamp(scale * d / last, 1.0f, 2.0f);
        const float next = scale + (target - scale) * k;
        // Carries the unfinished part over. In the first step the distance is about 254.95, the
        // target 1.275 and the smoothed zoom 1.137, so last becomes about 227.5. Fingers held at
        // that distance would then still aim at 1.275, as 1.137 x 254.95 / 227.5 shows.
        last = d * next / target;
        scale = next;

        s.touch(2, b.x, b.y);
        const std::string what = "finger at " + std::to_string(b.x) + ", " + std::to_string(b.y);
        EXPECT_NEAR(s.area->CurrentZoom(), scale, 1e-5f) << what;
        EXPECT_EQ(s.content->scale().y, s.content->scale().x) << what;
        expectNear(s.content->localToScreen(under), mid, 1e-2f, what);
    }
    EXPECT_GT(scale, 1.0f);
    // One zoom for each move of the second finger. Putting it down reports nothing.
    EXPECT_EQ(s.journal, (Journal{"zoom", "zoom", "zoom"}));
}

TEST(PictureScrollArea, PinchStopsAtTheZoomLimitsAndKeepsTheViewCovered) {
    struct Case {
        const char* name;
        Vec2 a, b, bTo;
        float expected;
    };
    // Unclamped, the first pinch would reach 1.5 x 480 / 20 = 36 and the second about 0.06. The
    // first also ends at x 700, outside both view and screen, so a finger pressed in the view must
    // still be followed there.
    for (const Case& c : {Case{"apart", {220, 480}, {240, 480}, {700, 480}, 2.0f},
                          Case{"together", {25, 480}, {515, 480}, {45, 480}, 1.0f}}) {
        Scene s;
        s.area->SetCurrentZoom(1.5f);
        s.touch(1, c.a.x, c.a.y);
        s.touch(2, c.b.x, c.b.y);
        // Moving in four steps checks the covering on the way as well as at the limit.
        for (int step = 1; step <= 4; ++step) {
            const Vec2 b = c.b + (c.bTo - c.b) * (static_cast<float>(step) / 4.0f);
            s.touch(2, b.x, b.y);
            EXPECT_TRUE(contentCoversView(s)) << c.name << " step " << step;
        }
        EXPECT_FLOAT_EQ(s.area->CurrentZoom(), c.expected) << c.name;
    }
}

TEST(PictureScrollArea, LiftingOneFingerOfAPinchPansOnWithoutAJump) {
    Scene s;
    s.touch(1, 220, 480);
    s.touch(2, 320, 480);
    s.touch(2, 380, 500);
    // The fingers went from 100 to about 161 pixels apart. Without a real zoom the rest would not
    // test the end of a pinch.
    ASSERT_GT(s.area->CurrentZoom(), 1.0f);
    const Vec2 atLift = s.screenPosition();
    s.lift(2, 380, 500);
    EXPECT_EQ(s.area->state(), State::Move);
    // Compared exactly: the lift must not shift the content at all. The remaining finger then
    // moves it pixel for pixel, whatever the zoom.
    EXPECT_EQ(s.screenPosition(), atLift);
    s.touch(1, 190, 500);
    expectNear(s.screenPosition(), atLift + Vec2{-30, 20}, 1e-3f, "pan after the pinch");
    s.lift(1, 190, 500);
    EXPECT_EQ(s.journal, (Journal{"zoom", "move"}));
}

TEST(PictureScrollArea, GesturesReportInTheirOrder) {
    Scene s;
    s.touch(1, 270, 480);
    s.touch(1, 300, 480);
    s.touch(1, 310, 480);
    s.touch(2, 400, 480);
    s.touch(2, 450, 480);
    s.lift(2, 450, 480);
    s.touch(1, 320, 480);
    s.lift(1, 320, 480);
    // Two pans, one pinch step, then one pan with the finger that is left. The second finger's
    // press and both lifts add no entry.
    EXPECT_EQ(s.journal, (Journal{"move", "move", "zoom", "move"}));
}

TEST(PictureScrollArea, AnimatedZoomEasesToItsTargetSilentlyAndBlocksInput) {
    struct Case {
        Vec2 to;
        float scale;
        Vec2 expected;  // kept in view at the end
    };
    // At zoom 2 the content may move 1500 units, so the first target is reached as given. At zoom
    // 1 the limit is 500, so 900 ends there.
    for (const Case& c : {Case{{-300, 200}, 2.0f, {-300, 200}}, Case{{900, 0}, 1.0f, {500, 0}}}) {
        Scene s;
        std::vector<float> ends;  // the scale each end reports
        s.area->OnAnimatedZoomEnd.add([&](Vec2 scale) { ends.push_back(scale.x); });
        s.area->ZoomTo(c.to.x, c.to.y, c.scale);
        EXPECT_TRUE(s.area->isAnimating());
        s.frame(5);
        s.engine.input().pointerDown(1, 300, 400);  // ignored while animating
        s.frame(10);
        EXPECT_TRUE(ends.empty());
        // A quarter second of half a second: eased 1 - 0.5^3 of the way.
        const float t = 0.875f;
        // Only a target that needs no clamping has a simple half-way point: after 15 frames the
        // first case is near (-262.5, 175) at zoom 1.875.
        if (c.expected == c.to) {
            expectNear(s.position(), c.to * t, 0.5f, "half-way position");
            EXPECT_NEAR(s.area->CurrentZoom(), 1.0f + (c.scale - 1.0f) * t, 1e-2f);
        }
        // Makes 35 frames, about 0.58 seconds, just past the end of the animation.
        s.frame(20);
        EXPECT_FALSE(s.area->isAnimating());
        expectNear(s.position(), c.expected, 1e-3f, "end position");
        EXPECT_FLOAT_EQ(s.area->CurrentZoom(), c.scale);
        EXPECT_EQ(ends, std::vector<float>{c.scale});  // once, at the end
        EXPECT_TRUE(contentCoversView(s));
        s.lift(1, 300, 400);  // the press was never tracked
        // Empty for two reasons: the animation raises neither zoom nor move, and the ignored press
        // gives no click when it lifts.
        EXPECT_TRUE(s.journal.empty());
        EXPECT_EQ(s.area->state(), State::None);
    }
}

TEST(PictureScrollArea, BlockedInputRaisesNothingAndLeavesNoFingerBehind) {
    Scene s;
    // A second finger during an animation is not tracked.
    s.touch(1, 300, 400);
    s.area->ZoomTo(0, 0, 1.5f);
    s.touch(2, 350, 400);
    // The one left is finger 1, which was down before the animation began and stays tracked
    // through it.
    EXPECT_EQ(s.area->pointers().size(), 1u);
    // A finger lifted while touch is off is forgotten without a tap, so the next
    // press starts afresh instead of pinching with a finger that is gone.
    s.frame(40);
    // The first finger has been down for 42 frames, 0.7 seconds, by now. A wait beyond the
    // one-second hold could add a drag to the journal.
    s.area->SetDisableTouch(true);
    s.lift(1, 300, 400);
    s.lift(2, 350, 400);
    s.touch(3, 300, 400);
    EXPECT_TRUE(s.area->pointers().empty());
    s.lift(3, 300, 400);
    s.area->SetDisableTouch(false);
    s.touch(4, 300, 400);
    // Click means one finger waiting to become a tap or a pan. A leftover finger would have made
    // this press a pinch.
    EXPECT_EQ(s.area->state(), State::Click);
    EXPECT_EQ(s.area->pointers().size(), 1u);
    EXPECT_TRUE(s.journal.empty());
}

TEST(PictureScrollArea, ResetAndCancelEndTheGesture) {
    Scene s;
    s.touch(1, 300, 400);
    s.area->CancelAllPointers();
    EXPECT_EQ(s.journal, Journal{"click"});  // as if lifted
    s.touch(2, 300, 400);
    s.touch(3, 350, 400);
    // Unlike the cancel above, this is called with two fingers down, and both must be dropped.
    s.area->ResetAllPointer();
    EXPECT_EQ(s.area->state(), State::None);
    EXPECT_TRUE(s.area->pointers().empty());
    s.area->SetCurrentZoom(1.7f);
    s.area->ResetObj();
    EXPECT_EQ(s.area->CurrentZoom(), 1.0f);
    EXPECT_EQ(s.position(), (Vec2{0, 0}));
}

TEST(PictureScrollArea, APauseOrLostFocusForgetsEveryFingerSoALostReleaseNeverTaps) {
    struct Notice {
        const char* name;
        std::function<void(engine::Engine&)> send;
    };
    struct Gesture {
        const char* name;
        std::function<void(Scene&)> start;
        Journal before;  // what the gesture reported before the notice
    };
    // Coming back counts as well as leaving: each of the three notices must clear the fingers by
    // itself.
    const Notice notices[] = {{"pause", [](engine::Engine& e) { e.notifyPause(true); }},
                              {"resume", [](engine::Engine& e) { e.notifyPause(false); }},
                              {"focus lost", [](engine::Engine& e) { e.notifyFocus(false); }}};
    const Gesture gestures[] = {{"finger down", [](Scene& s) { s.touch(1, 300, 400); }, {}},
                                {"pan",
                                 [](Scene& s) {
                                     s.touch(1, 300, 400);
                                     s.touch(1, 330, 420);
                                 },
                                 {"move"}},
                                {"held still",
                                 [](Scene& s) {
                                     s.touch(1, 300, 400);
                                     s.frame(64);
                                 },
                                 {}}};
    for (const Notice& notice : notices) {
        for (const Gesture& gesture : gestures) {
            const std::string what = std::string(gesture.name) + ", then " + notice.name;
            Scene s;
            gesture.start(s);
            // Read before the notice is sent, because the notice sets the state back to None.
            const bool wasDrag = s.area->state() == State::Drag;
            s.journal.clear();
            notice.send(s.engine);
            EXPECT_EQ(s.area->state(), State::None) << what;
            EXPECT_TRUE(s.area->pointers().empty()) << what;
            // A drag cut short still ends, so whoever follows it is not left dragging.
            EXPECT_EQ(s.journal, wasDrag ? Journal{"dragEnd"} : Journal{}) << what;
            s.journal.clear();
            // A new finger starts afresh instead of pinching with the lost one, and the
            // lost finger's late release is not a tap.
            s.touch(2, 350, 400);
            EXPECT_EQ(s.area->state(), State::Click) << what;
            EXPECT_EQ(s.area->pointers().size(), 1u) << what;
            // Finger 1 is no longer known, so its release must neither click nor disturb finger 2,
            // which is still waiting.
            s.lift(1, 330, 420);
            EXPECT_EQ(s.area->state(), State::Click) << what;
            EXPECT_TRUE(s.journal.empty()) << what;
            s.lift(2, 350, 400);
            EXPECT_EQ(s.journal, Journal{"click"}) << what;  // the new finger's own tap
        }
    }
}

TEST(PictureScrollArea, FixedZoomGrowsOnWideScreens) {
    struct Case {
        engine::ScreenSize screen;
        float expected;
    };
    for (const Case& c : {Case{{1080, 1920}, 1.0f}, Case{{1536, 2048}, 1.1f}}) {
        Scene s({}, c.screen);
        EXPECT_FLOAT_EQ(s.area->FixedZoom(), c.expected)
            << c.screen.width << "x" << c.screen.height;
    }
}

TEST(PictureScrollArea, AContentSmallerThanTheViewStaysCentred) {
    Scene s({}, {540, 960}, {800, 1600});
    s.touch(1, 270, 480);
    // The height leaves (1600 - 1000) / 2 = 300 units of pan. The three points ask for 40, -120
    // and -200, so y is never clamped, while x stays at 0 although the finger moves sideways.
    for (Vec2 p : {Vec2{300, 500}, Vec2{320, 420}, Vec2{200, 380}}) {
        s.touch(1, p.x, p.y);
        EXPECT_NEAR(s.position().x, 0.0f, 1e-3f);                // narrower: centred
        EXPECT_NEAR(s.position().y, (p.y - 480) * 2.0f, 1e-3f);  // taller: pans
    }
}

TEST(PictureScrollArea, BadValuesAreLoggedAndIgnored) {
    std::vector<std::string> lines;
    // Registered before the scene is built, since the bad limits in the description are already
    // logged during construction.
    const int listener = engine::log::addListener(
        [&](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
    Scene s({.minZoom = -1.0f, .maxZoom = std::nanf("")});
    // The rejected limits fall back to the defaults, 1 and 2. The later maximum of 0.5 lies below
    // that minimum and leaves the 2 in place.
    EXPECT_EQ(s.area->MinZoom(), 1.0f);
    EXPECT_EQ(s.area->MaxZoom(), 2.0f);
    s.area->SetMaxZoom(0.5f);
    s.area->ZoomTo(0, 0, 0.0f);
    s.area->SetCurrentZoom(std::nanf(""));
    EXPECT_EQ(s.area->MaxZoom(), 2.0f);
    EXPECT_FALSE(s.area->isAnimating());
    EXPECT_EQ(s.area->CurrentZoom(), 1.0f);
    // The listener writes to a local vector, so it is removed before the assertion below, which
    // can leave the test early.
    engine::log::removeListener(listener);
    // One line for each bad value: two limits in the description, then the maximum, the
    // animation's scale and the current zoom.
    ASSERT_EQ(lines.size(), 5u);
    for (const auto& line : lines)
        EXPECT_EQ(line.rfind("[PictureScrollArea] ", 0), 0u) << line;
}

}  // namespace
}  // namespace huebook
