/*
 * Feeds pointer input to a real canvas and checks which element receives which events, and in what
 * order. Input is queued on the engine, and a frame then steps the engine, where the router turns
 * it into presses, drags, releases and clicks. Recorder components journal what reaches them, so a
 * test compares whole sequences, including events that must not appear. The later tests put
 * buttons and switches on the same path and check their clicks, tints and grouping.
 */
#include "engine/ui/pointer_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"

namespace {

using namespace engine::ui;
using engine::Engine;
using engine::Node;

// Writes every event it receives as "kind:pointer" into a journal.
class Recorder : public engine::Component,
                 public PressReceiver,
                 public ReleaseReceiver,
                 public ClickReceiver,
                 public DragReceiver {
public:
    std::vector<std::string> events;
    // Full copies of the drag events, for tests that check positions and deltas as well as the
    // order.
    std::vector<PointerEvent> drags;
    void onPointerPress(const PointerEvent& e) override { note("press", e); }
    void onPointerRelease(const PointerEvent& e) override { note("release", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }
    void onDragBegin(const PointerEvent& e) override { note("begin", e); }
    void onDrag(const PointerEvent& e) override {
        note("drag", e);
        drags.push_back(e);
    }
    void onDragEnd(const PointerEvent& e) override { note("end", e); }

private:
    void note(const char* kind, const PointerEvent& e) {
        events.push_back(std::string(kind) + ":" + std::to_string(e.pointerId));
    }
};

using Journal = std::vector<std::string>;

// A 1080 x 1920 canvas at scale 1 with a router; elements are placed by their
// lower-left corner in screen pixels.
struct Scene {
    Engine engine{{}};
    Canvas* canvas;
    Scene() {
        engine.setScreen({1080, 1920});
        canvas = &engine.createNode("canvas").addComponent<Canvas>();
        engine.createNode("router").addComponent<PointerRouter>();
    }
    // The anchors and the pivot sit at the lower-left corner, so the size delta is the element's
    // size and the screen position is that corner. The sprite gives the pointer something to hit.
    Node& element(Node& parent, Box box) {
        Node& node = parent.createChild("element");
        auto& rect = node.addComponent<UiRect>();
        rect.setAnchors({0, 0}, {0, 0});
        rect.setPivot({0, 0});
        rect.setSizeDelta(box.size());
        rect.setScreenPosition(box.min());
        node.addComponent<SpriteGraphic>();
        return node;
    }
    Recorder& recorded(Box box) { return element(canvas->node(), box).addComponent<Recorder>(); }
    void down(int id, float x, float y) {
        engine.input().pointerDown(id, x, y);
        frame();
    }
    void up(int id, float x, float y) {
        engine.input().pointerUp(id, x, y);
        frame();
    }
    // Input has to be queued before this call: the step consumes it, and endFrame then closes the
    // input's frame.
    void frame() {
        engine.step();
        engine.input().endFrame();
    }
};

TEST(PointerRouter, ReleaseOnThePressedElementWithoutMovingIsAClick) {
    Scene s;
    Recorder& r = s.recorded({100, 100, 200, 200});
    s.down(1, 150, 150);
    // A pointerDown for an id that is already down counts as a move, not as a second press.
    s.engine.input().pointerDown(1, 155, 150);  // within the drag threshold
    s.frame();
    s.up(1, 155, 150);
    EXPECT_EQ(r.events, (Journal{"press:1", "release:1", "click:1"}));
}

TEST(PointerRouter, MovingPastTheThresholdDragsAndGivesNoClick) {
    Scene s;
    Recorder& r = s.recorded({100, 100, 200, 200});
    s.down(1, 150, 150);
    s.engine.input().pointerDown(1, 170, 150);
    s.frame();
    s.engine.input().pointerDown(1, 180, 160);
    s.frame();
    s.up(1, 180, 160);
    // One move past the threshold gives both begin and drag in the same frame. At the end, release
    // comes before end, and the drag rules out a click.
    EXPECT_EQ(r.events, (Journal{"press:1", "begin:1", "drag:1", "drag:1", "release:1", "end:1"}));
    ASSERT_EQ(r.drags.size(), 2u);
    // The delta is measured from the previous frame's position, (170, 150) to (180, 160), while
    // the press position stays where the finger first landed.
    EXPECT_EQ(r.drags[1].delta, (Vec2{10, 10}));
    EXPECT_EQ(r.drags[1].pressPosition, (Vec2{150, 150}));
}

TEST(PointerRouter, ReleaseOverAnotherElementIsNoClick) {
    Scene s;
    Recorder& a = s.recorded({0, 0, 100, 100});
    Recorder& b = s.recorded({100, 0, 100, 100});
    s.down(2, 98, 50);
    s.engine.input().pointerDown(2, 102, 50);  // across the edge, within the threshold
    s.frame();
    s.up(2, 102, 50);
    // The release goes to the element that was pressed, though the pointer is now over its
    // neighbour. The click is dropped because the two differ.
    EXPECT_EQ(a.events, (Journal{"press:2", "release:2"}));
    EXPECT_TRUE(b.events.empty());
}

TEST(PointerRouter, TwoPointersDragTwoElementsAtOnce) {
    Scene s;
    Recorder& left = s.recorded({0, 0, 500, 500});
    Recorder& right = s.recorded({580, 0, 500, 500});
    // Both presses arrive in one frame, so the router must keep a separate press and drag state
    // for each pointer id.
    s.engine.input().pointerDown(1, 100, 100);
    s.engine.input().pointerDown(2, 700, 100);
    s.frame();
    s.engine.input().pointerDown(1, 100, 150);
    s.engine.input().pointerDown(2, 650, 100);
    s.frame();
    s.engine.input().pointerUp(1, 100, 150);
    s.engine.input().pointerUp(2, 650, 100);
    s.frame();
    EXPECT_EQ(left.events, (Journal{"press:1", "begin:1", "drag:1", "release:1", "end:1"}));
    EXPECT_EQ(right.events, (Journal{"press:2", "begin:2", "drag:2", "release:2", "end:2"}));
    EXPECT_EQ(right.drags.at(0).delta, (Vec2{-50, 0}));
}

TEST(PointerRouter, GroupThatDoesNotBlockInputLetsPointersThroughToWhatIsBeneath) {
    for (bool blocks : {true, false}) {
        Scene s;
        Recorder& below = s.recorded({0, 0, 400, 400});
        // Created after the recorder below and covering the same area, so it lies on top and would
        // normally take the press.
        Node& cover = s.element(s.canvas->node(), {0, 0, 400, 400});
        Recorder& above = cover.addComponent<Recorder>();
        cover.addComponent<OpacityGroup>(OpacityGroupDesc{.blocksInput = blocks});
        s.down(1, 50, 50);
        s.up(1, 50, 50);
        // Three events are press, release and click: one element gets the full set and the other
        // gets nothing.
        EXPECT_EQ(above.events.size(), blocks ? 3u : 0u) << blocks;
        EXPECT_EQ(below.events.size(), blocks ? 0u : 3u) << blocks;
    }
}

TEST(PointerRouter, HitsGoToTheNearestReceiverAboveAndStayInsideMasks) {
    Scene s;
    Node& panel = s.element(s.canvas->node(), {0, 0, 200, 200});
    Recorder& r = panel.addComponent<Recorder>();
    panel.addComponent<ClipMask>();
    // A child reaching outside the mask: only its part inside can be hit.
    s.element(panel, {100, 100, 300, 300});
    // The point lies on the child, which is on top but receives nothing itself, so the events
    // climb to the panel.
    s.down(1, 150, 150);
    s.up(1, 150, 150);
    EXPECT_EQ(r.events.size(), 3u);
    // Inside the child, which reaches to 400, but outside the panel's mask, which ends at 200.
    EXPECT_FALSE(hitTest(s.engine, {300, 300}).has_value());
    // Outside both elements, so nothing is hit with or without the mask.
    EXPECT_FALSE(hitTest(s.engine, {500, 500}).has_value());
}

TEST(PointerRouter, HigherSortOrderCanvasIsHitFirst) {
    Scene s;
    Recorder& low = s.recorded({0, 0, 100, 100});
    Node& popupRoot = s.engine.createNode("popups");
    // A second root canvas. Its order of 5 puts it above the first, which keeps the default.
    popupRoot.addComponent<Canvas>(CanvasDesc{.sortOrder = 5});
    Recorder& high = s.element(popupRoot, {0, 0, 100, 100}).addComponent<Recorder>();
    s.down(1, 50, 50);
    s.up(1, 50, 50);
    EXPECT_TRUE(low.events.empty());
    EXPECT_EQ(high.events.size(), 3u);
}

TEST(PushButton, ClicksOnlyWhenItAndItsGroupsAreInteractable) {
    struct Case {
        const char* name;
        bool button;
        bool group;
        int clicks;
    };
    // The button's own flag and its group's flag must both be on; either one alone is enough to
    // stop the click.
    for (const Case c : {Case{"enabled", true, true, 1}, Case{"disabled", false, true, 0},
                         Case{"group not interactable", true, false, 0}}) {
        Scene s;
        Node& panel = s.element(s.canvas->node(), {0, 0, 300, 300});
        panel.addComponent<OpacityGroup>(OpacityGroupDesc{.interactable = c.group});
        Node& node = s.element(panel, {0, 0, 100, 100});
        auto& button = node.addComponent<PushButton>();
        button.setInteractable(c.button);
        int clicks = 0;
        button.onClick.add([&clicks] { ++clicks; });
        s.down(1, 50, 50);
        s.up(1, 50, 50);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // The disabled look is the disabled tint.
        const auto expected = c.clicks ? engine::gfx::Rgba8{255, 255, 255, 255}
                                       : engine::gfx::Rgba8{200, 200, 200, 128};
        // The button tints the graphic on its own node, and a group that is off gives it the same
        // disabled look as its own flag.
        EXPECT_EQ(node.getComponent<UiGraphic>()->tint(), expected) << c.name;
    }
}

TEST(PushButton, TintsWhilePressed) {
    Scene s;
    Node& node = s.element(s.canvas->node(), {0, 0, 100, 100});
    node.addComponent<PushButton>(PressableDesc{.pressed = {1, 2, 3, 255}});
    s.down(1, 50, 50);
    // The tint is read while the pointer is still down, since the release below restores the
    // normal one.
    EXPECT_EQ(node.getComponent<UiGraphic>()->tint(), (engine::gfx::Rgba8{1, 2, 3, 255}));
    s.up(1, 50, 50);
    EXPECT_EQ(node.getComponent<UiGraphic>()->tint(), (engine::gfx::Rgba8{255, 255, 255, 255}));
}

TEST(ToggleSwitch, ClickFlipsItAndAGroupKeepsExactlyOneOn) {
    Scene s;
    auto& group = s.canvas->node().addComponent<ToggleSwitchGroup>();
    Node& a = s.element(s.canvas->node(), {0, 0, 100, 100});
    Node& b = s.element(s.canvas->node(), {200, 0, 100, 100});
    auto& first = a.addComponent<ToggleSwitch>();
    auto& second = b.addComponent<ToggleSwitch>();
    Node& check = s.element(a, {10, 10, 10, 10});
    // The checkmark is a sprite lying over the switch. Taken out of hit testing, it can't stand
    // between the pointer and the switch.
    check.getComponent<UiGraphic>()->setRaycastTarget(false);
    first.setCheckmark(check.getComponent<UiGraphic>());
    std::vector<bool> changes;
    first.onValueChanged.add([&changes](bool on) { changes.push_back(on); });
    first.setGroup(&group);
    second.setGroup(&group);
    // Sets the state and shows the checkmark without calling onValueChanged, so the journal is
    // still empty for the clicks that follow.
    first.setOn(true, Notify::No);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(check.getComponent<UiGraphic>()->isEnabled());
    s.down(1, 50, 50);  // already on: the group keeps it on
    s.up(1, 50, 50);
    EXPECT_TRUE(first.isOn());
    // Turning the second switch on makes the group turn the first one off.
    s.down(1, 250, 50);
    s.up(1, 250, 50);
    EXPECT_TRUE(second.isOn());
    EXPECT_FALSE(first.isOn());
    EXPECT_FALSE(check.getComponent<UiGraphic>()->isEnabled());
    // A single entry: the click on the switch that was already on reported nothing, and being
    // turned off by the group does notify.
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

}  // namespace
