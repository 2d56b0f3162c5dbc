/*
 * Turns a parsed script into pointer, key and text input, checks and output files, a slice per
 * frame. The frame hook calls advance(), which first finishes whatever the last command left under
 * way (gesture, wheel turn, wait) and only then hands further commands to run(). Each handler
 * there answers Continue, Yield or Stop, and anything but Continue ends the frame's work. Failures
 * funnel through fail(), whose change of the shared report's state makes later advance() calls
 * return at once. Fingers pressed by gestures are tracked in held_, so that disabling the runner
 * midway can release them.
 */
#include "engine/automation/automation_runner.h"

#include <cstdio>

#include "engine/automation/ui_query.h"
#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/png_codec.h"
#include "engine/gfx/render_target.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"

namespace engine::automation {
namespace {

// Merges one lambda per command type into a single overload set for std::visit in run(). A command
// type added to the variant without a handler there fails to compile instead of being skipped at
// run time.
template <class... Visitors>
struct Overloaded : Visitors... {
    using Visitors::operator()...;
};
// Clang 14 (the fuzz build) deduces an aggregate's arguments only with a guide.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

const char* levelPrefix(log::Level level) {
    switch (level) {
        case log::Level::Info:
            return "";
        case log::Level::Warning:
            return "warning: ";
        case log::Level::Error:
            return "error: ";
    }
    return "";
}

std::string describeBox(const ui::Box& box) {
    return str("(", box.x, ", ", box.y, ") ", box.width, " x ", box.height);
}

}  // namespace

std::string ScriptFailure::message() const {
    return str("line ", line, ": ", command, ": ", reason);
}

// The wheel's two-finger pinch gets ids from 3010 (3000 + 10), clear of the scripted fingers 3000
// and 3001, so the input can't take one for the other.
AutomationRunner::AutomationRunner(Script script, AutomationDesc desc)
    : script_(std::move(script)),
      desc_(std::move(desc)),
      wheel_(WheelPinchDesc{.firstPointerId = kScriptWheelPointerId}) {}

// The runner's own hook has to be added before the loop: switching a router off and on moves it to
// the back of the order, which is behind the runner only if the runner is already there.
void AutomationRunner::onEnable() {
    hook_ = engine().addFrameHook([this] { advance(); });
    // Hooks run in the order they were added: a router already enabled would
    // route before this frame's pointers are in, so it goes behind us.
    for (ui::PointerRouter* router : engine().findComponents<ui::PointerRouter>()) {
        router->setEnabled(false);
        router->setEnabled(true);
    }
}

// Removing the hook first means no further script step can press a finger again after this
// release. The script position and any wait are kept, so enabling the runner again goes on with
// them, but a gesture cut short is dropped, not resumed.
void AutomationRunner::onDisable() {
    engine().removeFrameHook(hook_);
    hook_ = 0;
    liftFingers();
    wheel_.cancel(engine().input());
}

void AutomationRunner::advance() {
    if (report_->state != ScriptState::Running)
        return;
    if (!started_) {
        started_ = true;
        return;
    }
    Input& input = engine().input();
    // A gesture's last frame also returns here, so the UI handles the release before the next
    // command looks at it. A tap started in frame 10 presses in 10, releases in 11, and the next
    // command runs in 12.
    if (gestureFrame_ < gesture_.size()) {
        stepGesture();
        return;
    }
    if (wheel_.isActive()) {
        wheel_.step(input, engine().clock().deltaTime());
        return;
    }
    // "Wait 2 frames" run in frame 10 sets the count to 2; frames 11 and 12 count it down and the
    // next command runs in 13.
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    // Unlike the frame count, a wait by time doesn't use up the frame it ends in: the first frame
    // at or past the deadline goes straight on to the commands below.
    if (waitUntil_) {
        if (engine().clock().time() < *waitUntil_)
            return;
        waitUntil_.reset();
    }
    // next_ moves on before the command runs, so a command that yields is not run again in the
    // next frame.
    while (next_ < script_.commands.size()) {
        const ScriptCommand& command = script_.commands[next_++];
        if (run(command) != Next::Continue)
            return;
    }
    // Reached only with nothing under way, so a script ending in a tap counts as finished only
    // after the finger is up. An empty script finishes on the second call.
    report_->state = ScriptState::Finished;
    log::info(str("[AutomationRunner] The script ran to its end (", script_.commands.size(),
                  " commands); the app runs on"));
}

// Returns Stop so that a handler can end with "return fail(...)". The reason is moved into the
// report, and the log line is then built from there.
AutomationRunner::Next AutomationRunner::fail(const ScriptCommand& command, std::string reason) {
    report_->state = ScriptState::Failed;
    report_->failure =
        ScriptFailure{.line = command.line, .command = command.source, .reason = std::move(reason)};
    log::error(str("[AutomationRunner] ", report_->failure->message()));
    engine().requestQuit();
    return Next::Stop;
}

// Gives a point in screen pixels, or empty with whyNot filled in; whyNot is untouched on success.
// An element stands for its centre as it is in this frame, so the point doesn't follow an element
// that moves later.
std::optional<ui::Vec2> AutomationRunner::resolve(const ScriptPoint& point, std::string& whyNot) {
    ui::Vec2 at{point.x, point.y};
    if (!point.elementPath.empty()) {
        ElementLookup found = findElement(engine(), point.elementPath);
        if (!found.node) {
            whyNot = str("no element @", point.elementPath, ": ", found.whyNot);
            return std::nullopt;
        }
        if (!found.node->isActiveInHierarchy()) {
            whyNot = str("@", point.elementPath, " is inactive");
            return std::nullopt;
        }
        at = screenRect(*found.node).center();
    }
    // Applies to an element's centre too, so one scrolled out of view fails here. The edges count
    // as on the screen: at a width of 1280, x = 1280 passes and 1281 fails.
    const ScreenSize screen = engine().screen();
    if (at.x < 0.0f || at.y < 0.0f || at.x > float(screen.width) || at.y > float(screen.height)) {
        whyNot = str("the point (", at.x, ", ", at.y, ") is off the ", screen.width, " x ",
                     screen.height, " screen");
        return std::nullopt;
    }
    return at;
}

// The plan must hold at least one frame, since the first is played without a check.
AutomationRunner::Next AutomationRunner::startGesture(GesturePlan plan) {
    gesture_ = std::move(plan);
    gestureFrame_ = 0;
    stepGesture();  // its first frame is this one
    return Next::Yield;
}

void AutomationRunner::stepGesture() {
    const PointerFrame& frame = gesture_[gestureFrame_++];
    applyPointerFrame(engine().input(), frame);
    // Keeps at most one entry per finger, holding its latest position: a move replaces the entry
    // of the press, and a release leaves none. liftFingers() relies on this to lift each finger
    // where it last was.
    for (const PointerStep& step : frame) {
        std::erase_if(held_, [&](const PointerStep& held) { return held.id == step.id; });
        if (step.phase != PointerPhase::Up)
            held_.push_back(step);
    }
}

bool AutomationRunner::writeOut(const std::filesystem::path& file, std::string_view text,
                                std::string& whyNot) {
    if (file.empty()) {
        if (desc_.print) {
            desc_.print(text);
        } else {
            std::fwrite(text.data(), 1, text.size(), stdout);
            // Pushes the text out at once, so a reader on a pipe gets it while the app is still
            // running.
            std::fflush(stdout);
        }
        return true;
    }
    if (files::writeTextAtomically(file, text))
        return true;
    whyNot = str("could not write ", file.string());
    return false;
}

// Returns an empty string on success, otherwise the reason. The UI is drawn afresh into a target
// of its own at screen size, so the picture shows the state left by the commands before it,
// without waiting for a frame to be presented.
std::string AutomationRunner::takeScreenshot(const std::filesystem::path& file) {
    const ScreenSize screen = engine().screen();
    auto target = gfx::RenderTarget::create({.width = screen.width,
                                             .height = screen.height,
                                             .depth = gfx::DepthBuffer::Depth24Stencil8});
    if (!target)
        return str("could not make a ", screen.width, " x ", screen.height, " render target");
    {
        gfx::ScopedActiveTarget scope(target.get());
        target->clear(desc_.background);
        if (desc_.drawScreen)
            desc_.drawScreen();
        else
            ui::drawCanvases(engine());
    }
    if (!gfx::savePng(file, target->readPixels()))
        return str("could not write ", file.string());
    log::info(str("[AutomationRunner] Screenshot ", screen.width, " x ", screen.height,
                  " saved to ", file.string()));
    return {};
}

// Handlers that fail on a lookup pass on whyNot, which resolve() and the element lambda fill in
// through a reference.
AutomationRunner::Next AutomationRunner::run(const ScriptCommand& command) {
    std::string whyNot;
    auto element = [&](const std::string& path) -> Node* {
        ElementLookup found = findElement(engine(), path);
        if (!found.node)
            whyNot = str("no element @", path, ": ", found.whyNot);
        return found.node;
    };
    return std::visit(
        Overloaded{
            [&](const TapCommand& tap) {
                auto at = resolve(tap.at, whyNot);
                return at ? startGesture(planTap(*at)) : fail(command, whyNot);
            },
            [&](const DragCommand& drag) {
                auto from = resolve(drag.from, whyNot);
                // Both ends are resolved before the press, so a bad end point fails without
                // leaving a finger down. When the start fails, the end isn't looked up, which
                // keeps the start's reason in whyNot.
                auto to = from ? resolve(drag.to, whyNot) : std::nullopt;
                return to ? startGesture(planDrag(*from, *to, drag.frames)) : fail(command, whyNot);
            },
            [&](const PinchCommand& pinch) {
                auto at = resolve(pinch.around, whyNot);
                return at ? startGesture(planPinch(*at, pinch.factor, pinch.frames))
                          : fail(command, whyNot);
            },
            [&](const WheelCommand& wheel) {
                auto at = resolve(wheel.at, whyNot);
                if (!at)
                    return fail(command, whyNot);
                // The wheel's first step belongs to this frame; advance() makes the others while
                // the wheel stays active.
                wheel_.wheel(at->x, at->y, wheel.notches);
                wheel_.step(engine().input(), engine().clock().deltaTime());
                return Next::Yield;
            },
            [&](const KeyCommand& key) {
                engine().input().pressKey(key.key);
                return Next::Yield;  // the next command sees what the key did
            },
            [&](const TypeCommand& type) {
                engine().input().typeText(type.text);
                return Next::Yield;
            },
            [&](const WaitFramesCommand& wait) {
                waitFrames_ = wait.frames;
                return wait.frames > 0 ? Next::Yield : Next::Continue;
            },
            [&](const WaitSecondsCommand& wait) {
                if (wait.seconds <= 0.0)
                    return Next::Continue;
                waitUntil_ = engine().clock().time() + wait.seconds;
                return Next::Yield;
            },
            [&](const ExpectTextCommand& expect) {
                Node* node = element(expect.path);
                if (!node)
                    return fail(command, whyNot);
                auto text = elementTextWithin(*node);
                if (!text)
                    return fail(command, str("@", expect.path, " shows no text"));
                if (*text != expect.text)
                    return fail(command, str("expected the text \"", expect.text, "\", found \"",
                                             *text, "\""));
                return Next::Continue;
            },
            [&](const ExpectVisibleCommand& expect) {
                Node* node = element(expect.path);
                if (!node)
                    return fail(command, whyNot);
                // Checked ahead of visibility so that an inactive element gets its own, more exact
                // message.
                if (!node->isActiveInHierarchy())
                    return fail(command, str("@", expect.path, " is inactive"));
                if (!isElementVisible(*node))
                    return fail(
                        command,
                        str("@", expect.path, " is not visible: its rectangle is ",
                            describeBox(screenRect(*node)),
                            "; it may be faded out, transparent, masked or off the screen"));
                return Next::Continue;
            },
            [&](const DumpUiCommand& dump) {
                return writeOut(dump.file, dumpUi(engine()), whyNot) ? Next::Continue
                                                                     : fail(command, whyNot);
            },
            [&](const LogCommand& logCommand) {
                std::string text;
                // Goes through the whole capture each time, so a second log command repeats the
                // lines of the first.
                for (const log::Capture::Line& line : capture_.lines())
                    text += str(levelPrefix(line.level), line.text, "\n");
                return writeOut(logCommand.file, text, whyNot) ? Next::Continue
                                                               : fail(command, whyNot);
            },
            [&](const ScreenshotCommand& shot) {
                std::string problem = takeScreenshot(shot.file);
                return problem.empty() ? Next::Continue : fail(command, problem);
            },
            [&](const QuitCommand&) {
                // Set before the engine is asked to quit, so the report gives exit status 0
                // although commands may remain.
                report_->state = ScriptState::Finished;
                log::info(str("[AutomationRunner] quit at line ", command.line));
                engine().requestQuit();
                return Next::Stop;
            },
        },
        command.action);
}

// Clearing the plan along with the fingers keeps advance() from playing moves for a finger that is
// no longer down.
void AutomationRunner::liftFingers() {
    for (const PointerStep& held : held_)
        engine().input().pointerUp(held.id, held.position.x, held.position.y);
    held_.clear();
    gesture_.clear();
    gestureFrame_ = 0;
}

}  // namespace engine::automation
