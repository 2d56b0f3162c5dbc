/*
 * Drives an Engine by hand with step() and checks what components, scenes, prefabs, frame hooks
 * and pointer input see, and in which order. Most engine tests attach a component that appends to
 * a journal, clear the journal once the setup noise is over, act, then compare the whole sequence.
 * The journals are held by reference, so they are declared before the engine and destroyed after
 * it. Expected log messages are caught by a Capture that is created just before the call in
 * question.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_capture.h"

namespace {

using engine::Engine;
using engine::Node;

// Records every life-cycle call it gets, in order, into a shared journal.
class Recorder : public engine::Component {
public:
    // The journal is kept by reference and is still written to during engine shutdown. The name
    // tells several recorders sharing one journal apart.
    explicit Recorder(std::vector<std::string>& journal, std::string name = "r")
        : journal_(journal), name_(std::move(name)) {}

protected:
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onAppPause(bool paused) override { note(paused ? "pause" : "unpause"); }
    void onAppFocus(bool focused) override { note(focused ? "focus" : "blur"); }
    void onAppQuit() override { note("quit"); }
    void onLowMemory() override { note("lowmem"); }

private:
    // Entries read "name:event", such as "r:create", so one flat list shows the order across
    // components as well as within one.
    void note(const char* what) { journal_.push_back(name_ + ":" + what); }
    std::vector<std::string>& journal_;
    std::string name_;
};

TEST(Engine, ComponentLifeCycleRunsCreateEnableFirstFrameThenFrames) {
    std::vector<std::string> journal;  // outlives the engine, which still calls in
    Engine engine({});
    engine.createNode("a").addComponent<Recorder>(journal);
    // Creation and enabling happen inside addComponent, before any frame has run.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable"}));
    // Over two frames onFirstFrame comes once, ahead of the first onFrame, while onFrame and
    // onLateFrame come in both.
    engine.step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable", "r:first", "r:frame",
                                                 "r:late", "r:frame", "r:late"}));
}

TEST(Engine, DestroyWaitsForTheEndOfTheFrame) {
    std::vector<std::string> journal;  // outlives the engine, which still calls in
    Engine engine({});
    Node& node = engine.createNode("a");
    auto& recorder = node.addComponent<Recorder>(journal);
    // A Ref can be asked whether its component still exists, which the plain reference can't tell
    // once the component is destroyed.
    engine::Ref<Recorder> ref(&recorder);
    engine.step();
    journal.clear();

    node.destroy();
    EXPECT_TRUE(ref) << "still there until the frame ends";
    engine.step();
    // The node was marked between frames, so it still gets one complete frame before it is
    // disabled and destroyed.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:frame", "r:late", "r:disable", "r:destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.sceneRoot().childCount(), 0u);
}

TEST(Engine, InactiveNodeDefersCreationUntilActivated) {
    std::vector<std::string> journal;  // outlives the engine, which still calls in
    Engine engine({});
    Node& parent = engine.createNode("parent");
    parent.setActive(false);
    // The child itself is active; it is the inactive parent that holds back onCreate, even across
    // a step.
    parent.createChild("child").addComponent<Recorder>(journal);
    engine.step();
    EXPECT_TRUE(journal.empty());

    parent.setActive(true);
    // Activation runs the held-back calls at once, without waiting for a step.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable"}));
    parent.setActive(false);
    EXPECT_EQ(journal.back(), "r:disable");
}

TEST(Engine, DisabledComponentGetsNoFramesAndStartsWhenEnabled) {
    std::vector<std::string> journal;  // outlives the engine, which still calls in
    Engine engine({});
    auto& recorder = engine.createNode("a").addComponent<Recorder>(journal);
    recorder.setEnabled(false);
    engine.step();
    // The first two entries come from addComponent, which ran before the component was switched
    // off. The step itself adds nothing, not even onFirstFrame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:create", "r:enable", "r:disable"}));
    journal.clear();
    recorder.setEnabled(true);
    engine.step();
    // onFirstFrame was still owed and comes in the first frame after enabling, while onCreate
    // isn't repeated.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:enable", "r:first", "r:frame", "r:late"}));
}

// Holds the name of a sibling found in onCreate, to show that a prefab is whole
// before any of its parts is created.
class SiblingFinder : public engine::Component {
public:
    bool sawSibling = false;

protected:
    // The sibling is added after this component, so the lookup succeeds only if creation waits
    // until the builder has returned.
    void onCreate() override { sawSibling = node().parent()->findChild("second") != nullptr; }
};

TEST(Engine, PrefabIsCompleteBeforeItsComponentsAreCreated) {
    Engine engine({});
    engine.resources().registerPrefab("Menu/Popup", [](Node& root) {
        root.createChild("first").addComponent<SiblingFinder>();
        root.createChild("second");
    });
    Node* popup = engine.resources().instantiate("Menu/Popup", engine.sceneRoot());
    ASSERT_NE(popup, nullptr);
    // The new node takes the last part of the prefab path as its name.
    EXPECT_EQ(popup->name(), "Popup");
    EXPECT_TRUE(popup->child(0).getComponent<SiblingFinder>()->sawSibling);

    engine::log::Capture log;
    // An unknown prefab gives null and a log entry that names it, not an exception.
    EXPECT_EQ(engine.resources().instantiate("Menu/Missing", engine.sceneRoot()), nullptr);
    EXPECT_TRUE(log.contains("Menu/Missing"));
}

TEST(Engine, ReloadDestroysSceneObjectsAndKeepsSurvivors) {
    std::vector<std::string> journal;  // outlives the engine, which still calls in
    Engine engine({});
    int builds = 0;
    // The builder runs on each load of the scene; builds counts the runs, so a reload that kept
    // the old nodes would show up.
    engine.registerScene("Main", [&](Node& root) {
        ++builds;
        root.createChild("scene").addComponent<Recorder>(journal, "scene");
    });
    ASSERT_TRUE(engine.loadSceneNow("Main"));
    Node& kept = engine.createNode("kept");
    kept.addComponent<Recorder>(journal, "kept");
    // Without this mark the node would be destroyed together with the scene, since both hang in
    // the same engine.
    kept.keepAcrossReloads();
    engine.step();
    journal.clear();

    engine.reloadScene();
    engine.step();
    EXPECT_EQ(builds, 2);
    // The reload waits for the end of the frame: both components finish a normal frame, then the
    // old scene is torn down before the new one is built. The kept component gets no disable or
    // create. No "first" appears, because the earlier step used it up and the rebuilt scene hasn't
    // had a frame yet.
    std::vector<std::string> expected{"scene:frame",  "kept:frame",    "scene:late",
                                      "kept:late",    "scene:disable", "scene:destroy",
                                      "scene:create", "scene:enable"};
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(kept.isAlive());
    EXPECT_TRUE(kept.isKeptAcrossReloads());
}

TEST(Engine, UnknownSceneIsRefusedAndTheCurrentOneStays) {
    Engine engine({});
    engine.registerScene("Main", [](Node& root) { root.createChild("x"); });
    engine.loadSceneNow("Main");
    engine::log::Capture log;
    EXPECT_FALSE(engine.loadSceneNow("Nowhere"));
    EXPECT_TRUE(log.contains("Nowhere"));
    EXPECT_EQ(engine.sceneName(), "Main");
    // The name is checked before anything is torn down, so the old scene keeps its one node.
    EXPECT_EQ(engine.sceneRoot().childCount(), 1u);
}

class Marker : public engine::Component {};
// Derives from Marker so that a search for the base type can be shown to find derived components.
class OtherMarker : public Marker {};

TEST(Engine, FindComponentSkipsInactiveNodesUnlessAsked) {
    Engine engine({});
    Node& hidden = engine.createNode("hidden");
    auto& first = hidden.addComponent<OtherMarker>();
    hidden.setActive(false);
    auto& second = engine.createNode("shown").addComponent<OtherMarker>();
    EXPECT_EQ(engine.findComponent<Marker>(), &second);
    // With inactive nodes included, the hidden component wins because its node was created first.
    EXPECT_EQ(engine.findComponent<Marker>(engine::Inactive::Include), &first);
    EXPECT_EQ(engine.findComponents<OtherMarker>().size(), 1u);
}

TEST(Engine, ApplicationNotificationsReachActiveComponents) {
    std::vector<std::string> journal;  // outlives the engine, which still calls in
    Engine engine({});
    engine.createNode("a").addComponent<Recorder>(journal);
    // Switching this one off leaves entries of its own, which the clear below removes. If it were
    // notified after that, "off:" entries would break the comparison.
    engine.createNode("off").addComponent<Recorder>(journal, "off").setEnabled(false);
    journal.clear();
    engine.notifyFocus(false);
    engine.notifyPause(true);
    engine.notifyPause(false);
    engine.notifyLowMemory();
    EXPECT_EQ(journal, (std::vector<std::string>{"r:blur", "r:pause", "r:unpause", "r:lowmem"}));
}

TEST(Engine, ShutdownSendsQuitThenDestroysEverything) {
    std::vector<std::string> journal;
    {
        Engine engine({});
        engine.createNode("a").addComponent<Recorder>(journal);
        // A node marked as kept must not get in the way of shutdown. It has no components, so it
        // adds no entries.
        engine.createNode("k").keepAcrossReloads();
        // Child 0 is still node "a", which now carries both recorders.
        engine.sceneRoot().child(0).addComponent<Recorder>(journal, "b");
        journal.clear();
    }
    // Shutdown goes in whole passes: quit for both, then disable for both, then destroy for both.
    // A component can therefore still reach its neighbours while it handles onAppQuit.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:quit", "b:quit", "r:disable", "b:disable",
                                                 "r:destroy", "b:destroy"}));
}

// Throws from its frame call; the frame must go on for the others.
class Thrower : public engine::Component {
protected:
    void onFrame() override { throw std::runtime_error("boom"); }
};

TEST(Engine, ThrowingComponentIsLoggedAndOthersStillRun) {
    std::vector<std::string> journal;  // outlives the engine, which still calls in
    Engine engine({});
    engine.createNode("t").addComponent<Thrower>();
    // Added after the thrower, so an exception that escaped the frame loop would keep this one
    // from getting its frame.
    engine.createNode("a").addComponent<Recorder>(journal);
    engine::log::Capture log;
    engine.step();
    EXPECT_TRUE(log.contains("onFrame failed: boom"));
    EXPECT_NE(std::find(journal.begin(), journal.end(), "r:frame"), journal.end());
}

// Removes itself during its own creation.
class SelfRemover : public engine::Component {
protected:
    void onCreate() override { destroyNow(); }
};

TEST(Engine, ComponentDestroyedNowInsideItsOwnCreationIsGoneSafely) {
    Engine engine({});
    auto& remover = engine.createNode("a").addComponent<SelfRemover>();
    // The returned reference is used for nothing but building the Ref, which already reports the
    // component as gone.
    engine::Ref<SelfRemover> ref(&remover);
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.sceneRoot().child(0).componentCount(), 0u);
    // Runs a frame over the emptied node to show that no stale entry is left in the frame lists.
    engine.step();
}

}  // namespace

namespace {

class FrameProbe : public engine::Component {
public:
    explicit FrameProbe(std::vector<std::string>& journal) : journal_(journal) {}

protected:
    void onFrame() override { journal_.push_back("component"); }

private:
    std::vector<std::string>& journal_;
};

TEST(Engine, FrameHooksRunBeforeComponentsAndMayRemoveThemselves) {
    std::vector<std::string> journal;
    Engine engine({});
    engine.createNode("p").addComponent<FrameProbe>(journal);
    // Declared before the hook because the lambda reads it by reference when it runs. By then it
    // holds the id, as addFrameHook doesn't call the hook itself.
    int once = 0;
    once = engine.addFrameHook([&] {
        journal.push_back("once");
        engine.removeFrameHook(once);
    });
    engine.addFrameHook([&] { journal.push_back("hook"); });
    engine.step(2);
    // Removing a hook while the hooks are being run must not skip the next one: "hook" still
    // follows "once" in the first frame, and only "once" is missing in the second.
    EXPECT_EQ(journal, (std::vector<std::string>{"once", "hook", "component", "hook",
                                                 "component"}));
}

}  // namespace

namespace {

TEST(Input, PointersLastWhileDownAndATapWithinOneFrameShowsBothEnds) {
    engine::Input input;
    input.pointerDown(1, 10, 20);
    input.pointerDown(2, 30, 40);
    // Pointer 2 goes down and up before the frame ends. It stays listed with both flags set, so a
    // tap this short isn't lost.
    input.pointerUp(2, 31, 41);
    ASSERT_EQ(input.pointers().size(), 2u);
    EXPECT_TRUE(input.pointers()[1].pressedThisFrame);
    EXPECT_TRUE(input.pointers()[1].releasedThisFrame);
    // Ending the frame drops released pointers and clears the pressed flag of those still down.
    input.endFrame();
    ASSERT_EQ(input.pointers().size(), 1u);
    EXPECT_FALSE(input.pointers()[0].pressedThisFrame);
    input.pointerDown(1, 12, 22);  // a move
    EXPECT_FALSE(input.findPointer(1)->pressedThisFrame);
    EXPECT_EQ(input.findPointer(1)->x, 12);
    input.pointerUp(7, 0, 0);  // never down: ignored
    input.pointerUp(1, 13, 23);
    input.endFrame();
    EXPECT_TRUE(input.pointers().empty());
}

}  // namespace
