/*
 * Checks the gesture helpers against a real canvas and pointer router. A recording component sits
 * on one element, each test sends a gesture through the engine, and the recorded events show what
 * arrived, where and in which order. The failures the helpers are meant to raise are caught with
 * gtest's own failure checks.
 */
#include "tests/support/ui_driving.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/pointer_events.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/sprite_graphic.h"
#include "tests/support/ui_gl_fixture.h"

namespace {

using engine::ui::PointerEvent;
using engine::ui::Vec2;

// Writes every event it receives as "kind x,y" into a journal.
class Recorder : public engine::Component,
                 public engine::ui::PressReceiver,
                 public engine::ui::ReleaseReceiver,
                 public engine::ui::ClickReceiver,
                 public engine::ui::DragReceiver {
public:
    std::vector<std::string> events;
    void onPointerPress(const PointerEvent& e) override { note("press", e); }
    void onPointerRelease(const PointerEvent& e) override { note("release", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }
    void onDragBegin(const PointerEvent& e) override { note("begin", e); }
    // Moves stay out of the journal, so what a drag records does not grow with its number of
    // steps.
    void onDrag(const PointerEvent&) override {}
    void onDragEnd(const PointerEvent& e) override { note("end", e); }

private:
    void note(const char* kind, const PointerEvent& e) {
        events.push_back(std::string(kind) + " " + std::to_string(int(e.position.x)) + "," +
                         std::to_string(int(e.position.y)));
    }
};

// A 64 x 64 canvas "canvas" holding the element "Pad" at (10, 20), 30 x 20.
class UiDrivingTest : public uitest::UiGlTest {
protected:
    void SetUp() override {
        UiGlTest::SetUp();
        // A fatal failure in the base only returns from the base's SetUp, so the engine may still
        // be null here.
        if (HasFatalFailure())
            return;
        engine->createNode("router").addComponent<engine::ui::PointerRouter>();
        engine::Node& pad = element(canvas->node(), 10, 20, 30, 20);
        pad.setName("Pad");
        pad.addComponent<engine::ui::SpriteGraphic>();
        recorder = &pad.addComponent<Recorder>();
        engine->step();
    }

    Recorder* recorder = nullptr;
};

TEST_F(UiDrivingTest, ATapOnAPathPressesAndLiftsOneFingerOnTheElementsMiddle) {
    uitest::tap(*engine, "canvas/Pad", 0.1);
    // Pad covers x 10 to 40 and y 20 to 40, so its middle is (25, 30).
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"press 25,30", "release 25,30", "click 25,30"}));
}

TEST_F(UiDrivingTest, ADragGoesFromItsStartToItsEndWithOneFinger) {
    uitest::drag(*engine, {12, 22}, {38, 38}, 4, 1.0 / 60.0);
    // front() and back() need at least one event, hence the assertion that ends the test.
    ASSERT_FALSE(recorder->events.empty());
    EXPECT_EQ(recorder->events.front(), "press 12,22");
    EXPECT_EQ(recorder->events.back(), "end 38,38");
}

TEST_F(UiDrivingTest, AMissingPathFailsTheTestWithTheLookupsReasonAndTapsNothing) {
    // "Pad" is not in the path asked for, so finding it shows that the lookup's reason reached the
    // message.
    EXPECT_NONFATAL_FAILURE(uitest::tap(*engine, "canvas/Nowhere", 0.1), "Pad");
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(UiDrivingTest, AnElementATestRequiresEndsTheTestWhenMissingInsteadOfCrashing) {
    // The inner check catches the exception, which leaves elementAt's failure as the single one
    // the outer check expects; without a throw there would be two.
    EXPECT_NONFATAL_FAILURE(
        EXPECT_THROW(uitest::requireElementAt(*engine, "canvas/Nowhere"), std::runtime_error),
        "Nowhere");
    EXPECT_EQ(&uitest::requireElementAt(*engine, "canvas/Pad"), canvas->node().findChild("Pad"));
}

}  // namespace
