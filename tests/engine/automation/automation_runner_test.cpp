/*
 * Runs short automation scripts against a small UI and checks what they do to it and what they
 * report. Stage builds the engine, canvas and router; its play() parses a script, adds the runner
 * and steps the engine until the script finishes or fails. Small components placed in the scene
 * record the input they receive, so gestures are checked from the receiving side. Other tests read
 * back the printed text or the files a script writes. The failure cases share one scene and differ
 * only in the script line that must fail.
 */
#include "engine/automation/automation_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/gfx/gl_state.h"
#include "engine/gfx/png_codec.h"
#include "engine/platform/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"

namespace {

using namespace engine::automation;
using namespace engine::ui;
using engine::Node;

// A canvas named "Screen" at one reference pixel per screen pixel, a router,
// and a runner started last (so the router has to be moved behind it).
struct Stage {
    engine::Engine engine{{}};
    Node* screen = nullptr;
    std::string printed;

    explicit Stage(engine::ScreenSize size = {1080, 1920}) {
        engine.setScreen(size);
        screen = &engine.createNode("Screen");
        screen->addComponent<Canvas>(
            CanvasDesc{.referenceSize = {float(size.width), float(size.height)}});
        engine.createNode("Router").addComponent<PointerRouter>();
    }
    // An element named name under parent, its lower-left corner at box's on the screen.
    Node& element(Node& parent, std::string name, Box box,
                  engine::gfx::Rgba8 color = {255, 255, 255, 255}) {
        Node& node = parent.createChild(std::move(name));
        auto& rect = node.addComponent<UiRect>();
        // With both anchors and the pivot in the lower-left corner, the size delta is the full
        // size and the position is that of the corner.
        rect.setAnchors({0, 0}, {0, 0});
        rect.setPivot({0, 0});
        rect.setSizeDelta(box.size());
        // The position is given in screen pixels, also for nested elements, so a child's box is
        // not relative to its parent's.
        rect.setScreenPosition(box.min());
        node.addComponent<SpriteGraphic>().setColor(color);
        return node;
    }
    std::shared_ptr<const ScriptReport> play(std::string_view text) {
        Script script = parseScript(text);
        // The message is built only when the check fails, so errors.front() is not reached for a
        // valid script, whose list may be empty.
        EXPECT_TRUE(script.isValid()) << script.errors.front().message();
        // The print callback keeps a pointer to this Stage, so the Stage must stay where it is for
        // as long as the runner can print.
        auto& runner =
            engine.createNode("Automation")
                .addComponent<AutomationRunner>(
                    std::move(script),
                    AutomationDesc{.print = [this](std::string_view t) { printed += t; }});
        auto report = runner.report();
        // The limit of 1000 frames keeps a script that never ends from hanging the test; its
        // report then still says Running and the checks on it fail.
        for (int frame = 0; frame < 1000 && report->state == ScriptState::Running; ++frame)
            engine.step();
        return report;
    }
};

// Notes every pointer the UI sees, frame by frame.
class PointerWatcher : public engine::Component {
public:
    std::vector<std::vector<engine::Pointer>> frames;

protected:
    void onFrame() override {
        // Frames without pointers are left out, so the number of entries is the length of the
        // gesture itself, however many idle frames surround it. The list is copied because the
        // input changes from frame to frame.
        if (!engine().input().pointers().empty())
            frames.push_back(engine().input().pointers());
    }
};

// Notes a drag's events.
class DragRecorder : public engine::Component, public DragReceiver {
public:
    int begins = 0;
    int ends = 0;
    std::vector<PointerEvent> drags;
    void onDragBegin(const PointerEvent&) override { ++begins; }
    void onDrag(const PointerEvent& event) override { drags.push_back(event); }
    void onDragEnd(const PointerEvent&) override { ++ends; }
};

// Only builds the path. Nothing is created here, so the folder has to be made by whatever writes
// the file.
std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::path(::testing::TempDir()) / "huebook_automation" / name;
}

TEST(AutomationRunner, TapOnAnElementPathOrAPointClicksTheButton) {
    Stage stage;
    // The panel covers x 300 to 900 and y 700 to 1100, the button inside it x 400 to 600 and y 800
    // to 900.
    Node& panel = stage.element(*stage.screen, "Panel", {300, 700, 600, 400});
    int clicks = 0;
    stage.element(panel, "Ok", {400, 800, 200, 100}).addComponent<PushButton>().onClick.add([&] {
        ++clicks;
    });
    // The second tap gives the centre of the button as a point. The third, at 350 750, is left of
    // the button and below it but still on the panel.
    auto report = stage.play("tap @Screen/Panel/Ok\ntap 500 850\ntap 350 750\nquit\n");
    EXPECT_EQ(clicks, 2);  // the third tap lands on the panel beside the button
    EXPECT_EQ(report->state, ScriptState::Finished);
    EXPECT_EQ(report->exitStatus(), 0);
    EXPECT_TRUE(stage.engine.isQuitRequested());
}

TEST(AutomationRunner, DragBeginsMovesToTheEndAndEnds) {
    Stage stage;
    auto& recorder =
        stage.element(*stage.screen, "Pad", {0, 0, 1080, 1920}).addComponent<DragRecorder>();
    auto report = stage.play("drag @Screen/Pad 800 300 6\nquit\n");
    EXPECT_EQ(report->exitStatus(), 0);
    EXPECT_EQ(recorder.begins, 1);
    EXPECT_EQ(recorder.ends, 1);
    // Stops the test here when no drag arrived, since front() and back() need at least one event.
    ASSERT_FALSE(recorder.drags.empty());
    // An element path stands for the centre of the element, here 1080 / 2 and 1920 / 2. The press
    // position stays there while the position moves on to the target.
    EXPECT_EQ(recorder.drags.front().pressPosition, (Vec2{540, 960}));
    EXPECT_EQ(recorder.drags.back().position, (Vec2{800, 300}));
}

TEST(AutomationRunner, PinchHoldsTwoPointersSymmetricAboutTheCentre) {
    Stage stage;
    auto& watcher = stage.engine.createNode("Watcher").addComponent<PointerWatcher>();
    auto report = stage.play("pinch 540 960 2 4\nquit\n");
    EXPECT_EQ(report->exitStatus(), 0);
    ASSERT_EQ(watcher.frames.size(), 6u);  // down, four moves, up
    for (const auto& pointers : watcher.frames) {
        // Both pointers are present in every frame, the release frame included. Their midpoint
        // stays at x 540 and both stay at y 960, so the gesture spreads sideways without moving
        // its centre.
        ASSERT_EQ(pointers.size(), 2u);
        EXPECT_FLOAT_EQ((pointers[0].x + pointers[1].x) * 0.5f, 540.0f);
        EXPECT_FLOAT_EQ(pointers[0].y, 960.0f);
        EXPECT_FLOAT_EQ(pointers[1].y, 960.0f);
    }
    EXPECT_TRUE(watcher.frames.front()[0].pressedThisFrame);
    EXPECT_TRUE(watcher.frames.front()[1].pressedThisFrame);
    EXPECT_TRUE(watcher.frames.back()[0].releasedThisFrame);
    EXPECT_TRUE(watcher.frames.back()[1].releasedThisFrame);
    EXPECT_FLOAT_EQ(watcher.frames.front()[1].x - watcher.frames.front()[0].x, kPinchStartSpread);
    // The script's factor of 2 doubles the distance by the last frame, so the pointers are lifted
    // at the full spread.
    EXPECT_NEAR(watcher.frames.back()[1].x - watcher.frames.back()[0].x, 2 * kPinchStartSpread,
                1e-2);
}

TEST(AutomationRunner, DumpUiListsRectanglesVisibilityAndText) {
    Stage stage;
    Node& panel = stage.element(*stage.screen, "Panel", {100, 200, 300, 400});
    // Two ways of not being seen: this element is switched off, and the next one is active but has
    // an opacity of zero. The dump lists both and marks them as not visible.
    stage.element(panel, "Hidden", {120, 220, 50, 50}).setActive(false);
    stage.element(panel, "Faded", {180, 220, 50, 50})
        .addComponent<OpacityGroup>(OpacityGroupDesc{.alpha = 0.0f});
    stage.element(panel, "Ok", {240, 220, 100, 50}).addComponent<PushButton>();
    Node& label = panel.createChild("Label");
    // Stretched over the panel, so the dump must give the label the same rectangle as its parent.
    label.addComponent<UiRect>().stretchOverParent();
    label.addComponent<TextGraphic>("Hello");
    const auto file = scratch("ui.json");
    // Without a path dump-ui prints its text, and with one it writes the file. Both run on the
    // same scene, so the two results must be identical.
    auto report = stage.play(
        "expect-text @Screen/Panel/Label Hello\n"
        "expect-visible @Screen/Panel/Label\n"
        "dump-ui\n"
        "dump-ui " +
        file.string() + "\nquit\n");
    ASSERT_EQ(report->exitStatus(), 0) << report->failure->message();
    EXPECT_EQ(engine::files::readText(file), stage.printed);

    const auto ui = nlohmann::json::parse(stage.printed);
    EXPECT_EQ(ui["screen"]["width"], 1080);
    ASSERT_EQ(ui["canvases"].size(), 1u);
    const auto& canvas = ui["canvases"][0];
    EXPECT_EQ(canvas["name"], "Screen");
    EXPECT_EQ(canvas["rect"],
              (nlohmann::json{{"x", 0}, {"y", 0}, {"width", 1080}, {"height", 1920}}));
    const auto& p = canvas["children"][0];
    EXPECT_EQ(p["path"], "Screen/Panel");
    EXPECT_EQ(p["rect"], (nlohmann::json{{"x", 100}, {"y", 200}, {"width", 300}, {"height", 400}}));
    EXPECT_TRUE(p["visible"]);
    // The panel can be seen but has no button component, so it is not interactable, unlike the Ok
    // element below.
    EXPECT_FALSE(p["interactable"]);
    EXPECT_FALSE(p.contains("text"));
    const auto& children = p["children"];
    // Inactive children are counted too, and the order is the one they were created in, which the
    // indices below rely on.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]["name"], "Hidden");
    EXPECT_FALSE(children[0]["visible"]);
    EXPECT_FALSE(children[1]["visible"]);  // faded to nothing
    EXPECT_EQ(children[2]["path"], "Screen/Panel/Ok");
    EXPECT_TRUE(children[2]["visible"]);
    EXPECT_TRUE(children[2]["interactable"]);
    EXPECT_EQ(children[3]["text"], "Hello");
    EXPECT_EQ(children[3]["rect"], p["rect"]);
}

TEST(AutomationRunner, LogWritesTheLinesCapturedSinceItStarted) {
    Stage stage;
    const auto file = scratch("log.txt");
    Script script = parseScript("wait-frames 1\nlog " + file.string() + "\nquit\n");
    auto& runner = stage.engine.createNode("Automation").addComponent<AutomationRunner>(script);
    // Logged after the runner is added but before the first step, so capturing has to start with
    // the component and not with the first script line. play() cannot be used here because it
    // leaves no room between the two.
    engine::log::warning("[Stage] Something to report");
    // Four frames are enough for the one waited frame, the log command and quit.
    stage.engine.step(4);
    EXPECT_EQ(runner.report()->exitStatus(), 0);
    const auto text = engine::files::readText(file);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("warning: [Stage] Something to report\n"), std::string::npos) << *text;
}

struct FailingLine {
    const char* line;
    const char* reason;  // a fragment of the failure
};
// GoogleTest finds this function through the type's namespace and uses it to show the parameter.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FailingLine& failing, std::ostream* out) {
    *out << failing.line;
}

class AutomationRunnerFailure : public ::testing::TestWithParam<FailingLine> {};

TEST_P(AutomationRunnerFailure, StopsTheRunWithTheLineAndANonZeroStatus) {
    Stage stage;
    Node& panel = stage.element(*stage.screen, "Panel", {100, 200, 300, 400});
    stage.element(panel, "Hidden", {120, 220, 50, 50}).setActive(false);
    stage.element(panel, "Faded", {180, 220, 50, 50})
        .addComponent<OpacityGroup>(OpacityGroupDesc{.alpha = 0.0f});
    panel.createChild("Label").addComponent<TextGraphic>("Hello");
    // The line under test is always the second one, after a wait that succeeds, so the reported
    // line number must be 2 and not just the first line.
    auto report = stage.play(std::string("wait-frames 1\n") + GetParam().line + "\nquit\n");
    EXPECT_EQ(report->state, ScriptState::Failed);
    EXPECT_NE(report->exitStatus(), 0);
    ASSERT_TRUE(report->failure);
    EXPECT_EQ(report->failure->line, 2);
    EXPECT_EQ(report->failure->command, GetParam().line);
    EXPECT_NE(report->failure->reason.find(GetParam().reason), std::string::npos)
        << report->failure->reason;
    EXPECT_TRUE(stage.engine.isQuitRequested());
}

// Each reason is a fragment that tells the causes apart. The Hidden element fails differently by
// command: expect-text finds that it has no text, while expect-visible and tap stop at its being
// inactive. The drag starts on the screen, but its end at x 2000 lies beyond the width of 1080.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomationRunnerFailure,
    ::testing::Values(FailingLine{"expect-text @Screen/Panel/Label Goodbye",
                                  "expected the text \"Goodbye\", found \"Hello\""},
                      FailingLine{"expect-text @Screen/Panel/Hidden Hi", "shows no text"},
                      FailingLine{"expect-visible @Screen/Panel/Hidden", "is inactive"},
                      FailingLine{"expect-visible @Screen/Panel/Faded", "is not visible"},
                      FailingLine{"tap @Screen/Panel/Nope",
                                  "\"Screen/Panel\" has no child \"Nope\""},
                      FailingLine{"tap @Menu/Play", "no canvas is named \"Menu\""},
                      FailingLine{"tap @Screen/Panel/Hidden", "is inactive"},
                      FailingLine{"drag 10 10 2000 10", "off the 1080 x 1920 screen"}));

TEST(AutomationRunner, ScreenshotWritesAPngOfTheScreensSize) {
    std::string whyNot;
    // Drawing needs a GL context, which comes with the window. The window is 64 x 64 while the
    // stage is 270 x 480, so the picture's size has to come from the engine's screen.
    auto window = engine::Window::open(
        {.title = "automation tests", .width = 64, .height = 64, .resizable = false}, whyNot);
    ASSERT_TRUE(window) << "no GL context: " << whyNot;
    const auto file = scratch("shot.png");
    {
        // The inner block destroys the stage, and with it everything that draws, before the shared
        // objects are released.
        Stage stage({270, 480});
        stage.element(*stage.screen, "Left", {0, 0, 135, 480}, {220, 40, 40, 255});
        auto report = stage.play("screenshot " + file.string() + "\nquit\n");
        ASSERT_EQ(report->exitStatus(), 0) << report->failure->message();
    }
    // GL objects can be deleted only while their context exists, so both releases come before the
    // window is closed.
    engine::ui::releaseRendererObjects();
    engine::gfx::releaseSharedObjects();
    window.reset();

    const auto shot = engine::gfx::loadPng(file);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 270);
    EXPECT_EQ(shot->height, 480);
    // The element fills the left half, x 0 to 134, so x 20 shows its colour and x 250 the
    // background. Both points are at half the height, where it makes no difference whether rows
    // count from the top or the bottom.
    EXPECT_EQ(shot->at(20, 240), (engine::gfx::Rgba8{220, 40, 40, 255}));
    EXPECT_EQ(shot->at(250, 240), (engine::gfx::Rgba8{245, 242, 237, 255}));
}

}  // namespace
