#pragma once
// Plays a script (script.h) in the running app, across frames.
//
// Each frame, before the UI routes pointers (the runner's frame hook comes
// first: routers enabled before it are re-enabled behind it), the runner moves
// its gesture on by one frame or, with nothing under way, runs commands until
// one needs frames of its own: a gesture, a wait, the wheel. Checks, dumps,
// logs and screenshots take no frame. The script starts on the second frame,
// once every component of the first has started.
//
// The first failure ends the run: it is logged as "[AutomationRunner] line N:
// COMMAND: why", kept in the report, and the engine is asked to quit. quit
// ends it too; at the end of the script the app runs on for the player. The
// report outlives the runner, so main() can return its exit status after the
// engine has shut down. Main thread only; screenshots need the GL context.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/automation/gesture_plan.h"
#include "engine/automation/script.h"
#include "engine/core/component.h"
#include "engine/core/log_capture.h"
#include "engine/gfx/bitmap.h"
#include "engine/platform/wheel_pinch.h"

namespace engine::automation {

struct AutomationDesc {
    // Draws the whole screen into the active target for a screenshot; empty:
    // every canvas (ui::drawCanvases).
    std::function<void()> drawScreen;
    // What a screenshot shows where nothing is drawn: the window's paper tone.
    gfx::Rgba8 background{245, 242, 237, 255};
    // Where dump-ui and log without a file write; empty: standard output.
    std::function<void(std::string_view)> print;
};

enum class ScriptState { Running, Finished, Failed };

struct ScriptFailure {
    int line = 0;
    std::string command;
    std::string reason;
    // "line 4: expect-text @A/B Done: the text is "Start"".
    std::string message() const;
};

struct ScriptReport {
    ScriptState state = ScriptState::Running;
    std::optional<ScriptFailure> failure;
    // 0 when the script ran to its end or to quit; 1 when it failed or the
    // app ended before it did.
    int exitStatus() const { return state == ScriptState::Finished ? 0 : 1; }
};

class AutomationRunner : public Component {
public:
    // The script must be valid (parseScript's errors are the caller's to report).
    explicit AutomationRunner(Script script, AutomationDesc desc = {});

    std::shared_ptr<const ScriptReport> report() const { return report_; }
    // The log lines captured since the runner was made.
    const log::Capture& capturedLog() const { return capture_; }

    // This frame's share of the script; the frame hook calls it.
    void advance();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    enum class Next { Continue, Yield, Stop };
    Next run(const ScriptCommand& command);
    Next fail(const ScriptCommand& command, std::string reason);
    // The screen point of a script point, or the reason there is none.
    std::optional<ui::Vec2> resolve(const ScriptPoint& point, std::string& whyNot);
    Next startGesture(GesturePlan plan);
    void stepGesture();
    bool writeOut(const std::filesystem::path& file, std::string_view text, std::string& whyNot);
    std::string takeScreenshot(const std::filesystem::path& file);
    void liftFingers();

    Script script_;
    AutomationDesc desc_;
    std::shared_ptr<ScriptReport> report_ = std::make_shared<ScriptReport>();
    log::Capture capture_;
    std::size_t next_ = 0;
    bool started_ = false;
    GesturePlan gesture_;
    std::size_t gestureFrame_ = 0;
    std::vector<PointerStep> held_;  // scripted fingers now down
    int waitFrames_ = 0;
    std::optional<double> waitUntil_;
    WheelPinch wheel_;
    int hook_ = 0;
};

}  // namespace engine::automation
