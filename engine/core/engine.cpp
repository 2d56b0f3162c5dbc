/*
 * Drives the object tree through its life-cycle and runs the frames. Nodes own their components,
 * while components_ holds weak references in creation order, which is the order broadcasts follow.
 * Changes to a node or component end in refreshComponent, which compares the wanted state with
 * created_ and on_ and makes the calls that are due. Destruction has two stages: callbacks run and
 * the object is unlinked at once, but its memory waits in deadNodes_ or deadComponents_ until
 * endOfFrameDestruction. Callbacks may re-enter nearly all of this, so flags are set before the
 * call they guard.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace engine {
namespace {
Engine* currentEngine = nullptr;
}

Engine::Engine(const EngineDesc& desc)
    : routines_(clock_),
      resources_(desc.assetsFolder),
      preferences_(desc.dataFolder.empty() ? Preferences()
                                           : Preferences(desc.dataFolder / "preferences.json")),
      dataFolder_(desc.dataFolder),
      targetFrameRate_(desc.targetFrameRate) {
    assert(!currentEngine && "Only one engine may exist at a time");
    // Set before the roots are created, so current() already works while they are being built.
    currentEngine = this;
    sceneRoot_ = std::make_unique<Node>(*this, "Scene", nullptr);
    keptRoot_ = std::make_unique<Node>(*this, "Kept", nullptr);
}

Engine::~Engine() {
    // Runs while currentEngine is still set, so onDisable and onDestroy callbacks can use
    // current().
    shutdown();
    currentEngine = nullptr;
}

Engine& Engine::current() {
    assert(currentEngine && "No engine exists yet; create one before using the object tree");
    return *currentEngine;
}

Engine* Engine::currentOrNull() {
    return currentEngine;
}

// --- Calling components -----------------------------------------------------

template <class Call>
void Engine::invoke(Component& component, const char* what, Call call) {
    // Exceptions end here so that one failing callback cannot cut short the loop that called it.
    // typeid on the reference names the derived type in the log line.
    try {
        call();
    } catch (const std::exception& e) {
        log::error(str("[", demangle(typeid(component)), "] ", what, " failed: ", e.what()));
    } catch (...) {
        log::error(str("[", demangle(typeid(component)), "] ", what, " failed"));
    }
}

template <class Call>
void Engine::broadcast(Call call) {
    // Index loop over a length read once: components added meanwhile wait for the next call.
    std::size_t count = components_.size();
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        // Entries of destroyed components stay in the list until the end of the frame, so a
        // reference may be empty here.
        Component* component = components_[i].get();
        if (component && component->on_)
            call(*component);
    }
}

bool Engine::isFindable(const Component& component, Inactive inactive) {
    if (!component.isAlive())
        return false;
    if (inactive == Inactive::Include)
        return true;
    // Tests the enabled flag and the hierarchy rather than on_, so a component can be found before
    // its onEnable has run, for instance while a build holds the calls back.
    return component.isEnabled() && component.node().isActiveInHierarchy();
}

void Engine::registerComponent(Component& component) {
    components_.emplace_back(&component);
}

// --- Life-cycle -------------------------------------------------------------

void Engine::refreshComponent(Component& component) {
    if (!component.isAlive())
        return;
    Node& node = component.node();
    // During a build no callback runs. The node is noted instead, and buildDeferred refreshes it
    // once the outermost build is complete.
    if (buildDepth_ > 0) {
        heldBack_.emplace_back(&node);
        return;
    }
    bool active = node.isActiveInHierarchy() && node.isAlive();
    if (active && !component.created_) {
        // Set before the call, so a refresh triggered from inside onCreate does not run onCreate a
        // second time.
        component.created_ = true;
        invoke(component, "onCreate", [&] { component.onCreate(); });
        // onCreate may have destroyed its own component, which must then get no onEnable.
        if (!component.isAlive())
            return;
    }
    // enabled_ is read after onCreate, so a component that disables itself there gets neither
    // onEnable nor onDisable.
    bool shouldBeOn = active && component.enabled_ && component.created_ && component.isAlive();
    if (shouldBeOn && !component.on_) {
        component.on_ = true;
        invoke(component, "onEnable", [&] { component.onEnable(); });
    } else if (!shouldBeOn && component.on_) {
        // Cleared first, so a nested refresh or destroy during onDisable does not send it again.
        component.on_ = false;
        invoke(component, "onDisable", [&] { component.onDisable(); });
    }
}

void Engine::refresh(Node& node) {
    if (!node.isAlive())
        return;
    // Indexes, not iterators: callbacks may add components and children.
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        // A node's own components are refreshed before its children, so parents get onCreate and
        // onEnable ahead of their descendants.
        refreshComponent(*node.components_[i]);
    }
    for (std::size_t i = 0; i < node.children_.size(); ++i)
        refresh(*node.children_[i]);
}

void Engine::buildDeferred(Node& root, const std::function<void(Node&)>& build) {
    // A depth rather than a flag, because builds nest: an inner build that finishes takes it from
    // 2 to 1, and calls stay held back until the outer one reaches 0.
    ++buildDepth_;
    try {
        build(root);
    } catch (const std::exception& e) {
        // What was built before the failure stays in the tree and is still refreshed below.
        log::error(str("[Engine] Building \"", root.name(), "\" failed: ", e.what()));
    }
    --buildDepth_;
    if (buildDepth_ > 0)
        return;
    std::vector<Ref<Node>> held;
    // Swapped out before any callback runs, so a build started by a callback collects into an
    // empty list and does not change the one being walked.
    held.swap(heldBack_);
    refresh(root);
    // Covers nodes touched during the build that lie outside root. Those already refreshed with it
    // are visited again to no effect, since created_ and on_ already match.
    for (auto& node : held) {
        if (Node* alive = node.get())
            refresh(*alive);
    }
}

// --- Destruction ------------------------------------------------------------

void Engine::requestDestroy(Node& node) {
    if (node.destroyRequested_ || !node.isAlive())
        return;
    assert(node.parent_ && "The engine's roots are never destroyed");
    // Keeps the node from being queued twice when destruction is requested again in the same
    // frame.
    node.destroyRequested_ = true;
    pendingNodeDestroys_.emplace_back(&node);
}

void Engine::requestDestroy(Component& component) {
    if (component.destroyRequested_ || !component.isAlive())
        return;
    component.destroyRequested_ = true;
    pendingComponentDestroys_.emplace_back(&component);
}

void Engine::disableSubtree(Node& node) {
    for (auto& component : node.components_) {
        if (component->isAlive() && component->on_) {
            component->on_ = false;
            invoke(*component, "onDisable", [&] { component->onDisable(); });
        }
    }
    for (std::size_t i = 0; i < node.children_.size(); ++i)
        disableSubtree(*node.children_[i]);
}

void Engine::destroySubtreeCallbacks(Node& node) {
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& component = *node.components_[i];
        if (!component.isAlive())
            continue;
        // Stopped before onDestroy, so no routine of this component is left to resume once it has
        // been torn down.
        routines_.stopAllOf(component);
        if (component.created_)
            invoke(component, "onDestroy", [&] { component.onDestroy(); });
        // Marked only after onDestroy, so the component still reads as alive inside its own
        // callback.
        component.markDestroyed();
    }
    for (std::size_t i = 0; i < node.children_.size(); ++i) {
        destroySubtreeCallbacks(*node.children_[i]);
    }
    node.markDestroyed();
}

void Engine::destroyNodeNow(Node& node) {
    if (!node.isAlive())
        return;
    // Two passes over the subtree: components that are on get onDisable throughout before the
    // first onDestroy runs, so an onDisable can still use relatives that have not been torn down.
    disableSubtree(node);
    destroySubtreeCallbacks(node);
    // Unlink; the memory goes at the end of the frame, so callers up the stack stay valid.
    auto& siblings = node.parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == &node) {
            deadNodes_.push_back(std::move(*it));
            siblings.erase(it);
            break;
        }
    }
}

void Engine::destroyComponentNow(Component& component) {
    if (!component.isAlive())
        return;
    if (component.on_) {
        component.on_ = false;
        invoke(component, "onDisable", [&] { component.onDisable(); });
    }
    routines_.stopAllOf(component);
    if (component.created_)
        invoke(component, "onDestroy", [&] { component.onDestroy(); });
    component.markDestroyed();
    auto& owned = component.node().components_;
    for (auto it = owned.begin(); it != owned.end(); ++it) {
        if (it->get() == &component) {
            // Ownership moves to deadComponents_ before the erase. Erasing the owning pointer
            // itself would free a component whose callback may still be on the stack.
            deadComponents_.push_back(std::move(*it));
            owned.erase(it);
            break;
        }
    }
}

void Engine::endOfFrameDestruction() {
    // Destroying may request more destruction; keep going until nothing is left.
    while (!pendingNodeDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        // The queues are taken over whole, so callbacks can queue more without disturbing these
        // loops. If the onDestroy of A requests B's destruction, B lands in the fresh queue and
        // goes in the next round of the same frame.
        auto nodes = std::move(pendingNodeDestroys_);
        auto components = std::move(pendingComponentDestroys_);
        // A moved-from vector has no guaranteed contents, so it is cleared explicitly.
        pendingNodeDestroys_.clear();
        pendingComponentDestroys_.clear();
        for (auto& component : components) {
            if (Component* alive = component.get())
                destroyComponentNow(*alive);
        }
        for (auto& node : nodes) {
            if (Node* alive = node.get())
                destroyNodeNow(*alive);
        }
    }
    // Memory is released only now, after the last callback of the loop has returned.
    deadComponents_.clear();
    deadNodes_.clear();
    std::erase_if(components_, [](const Ref<Component>& ref) { return !ref; });
}

// --- Scenes -----------------------------------------------------------------

void Engine::registerScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    scenes_.insert_or_assign(std::move(name), std::move(builder));
}

void Engine::loadScene(std::string_view name) {
    // Only the name is noted. Several requests in one frame lead to one load, that of the last
    // name.
    pendingScene_ = std::string(name);
    sceneLoadPending_ = true;
}

void Engine::clearScene() {
    // Each destroyed child is unlinked from the root, so the next one moves up to index 0.
    while (sceneRoot_->childCount() > 0)
        destroyNodeNow(sceneRoot_->child(0));
    for (auto& component : sceneRoot_->components_)
        destroyComponentNow(*component);
}

bool Engine::loadSceneNow(std::string_view name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log::error(str("[Engine] There is no scene named \"", name, "\""));
        // Returns before clearScene, so an unknown name leaves the loaded scene untouched.
        return false;
    }
    clearScene();
    // Set before the builder runs, so sceneName() and reloadScene() already refer to the new
    // scene.
    sceneName_ = std::string(name);
    SceneBuilder builder = it->second;  // a builder may register scenes
    buildDeferred(*sceneRoot_, builder);
    return true;
}

// --- Frames -----------------------------------------------------------------

void Engine::runFrame(double deltaSeconds) {
    if (shuttingDown_)
        return;
    clock_.beginFrame(deltaSeconds);
    // A copy, so hooks may add or remove hooks; a hook removed meanwhile is skipped.
    auto hooks = frameHooks_;
    for (auto& [id, hook] : hooks) {
        bool removed = std::none_of(frameHooks_.begin(), frameHooks_.end(),
                                    [id = id](const auto& entry) { return entry.first == id; });
        if (removed) continue;
        try {
            hook();
        } catch (const std::exception& e) {
            log::error(str("[Engine] A frame hook failed: ", e.what()));
        }
    }

    // Components added by an onFirstFrame lie beyond this count and get their own first frame next
    // time.
    std::size_t count = components_.size();
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* component = components_[i].get();
        if (component && component->on_ && !component->started_) {
            component->started_ = true;
            invoke(*component, "onFirstFrame", [&] { component->onFirstFrame(); });
        }
    }
    broadcast([this](Component& c) {
        // A component switched on during the first-frame pass, after its slot was passed or beyond
        // the count, is on but not started. It waits for the next frame, so onFrame does not come
        // before onFirstFrame.
        if (c.started_)
            invoke(c, "onFrame", [&] { c.onFrame(); });
    });
    routines_.stepFrame();
    broadcast([this](Component& c) {
        if (c.started_)
            invoke(c, "onLateFrame", [&] { c.onLateFrame(); });
    });
    if (renderHook_)
        renderHook_();
    routines_.stepEndOfFrame();

    endOfFrameDestruction();
    if (sceneLoadPending_) {
        // Cleared before loading, so a loadScene call made by the builder survives and is served
        // at the end of the next frame.
        sceneLoadPending_ = false;
        loadSceneNow(pendingScene_);
        // Frees the old scene's objects now, instead of holding them beside the new scene for
        // another frame.
        endOfFrameDestruction();
    }
    // Comes last, so hooks, components and routines see the same presses throughout the frame.
    input_.endFrame();
}

int Engine::addFrameHook(std::function<void()> hook) {
    int id = nextFrameHookId_++;
    frameHooks_.emplace_back(id, std::move(hook));
    return id;
}

void Engine::removeFrameHook(int id) {
    std::erase_if(frameHooks_, [id](const auto& entry) { return entry.first == id; });
}

void Engine::step(int frames, double deltaSeconds) {
    // Stops early if a callback shuts the engine down in the middle of the run.
    for (int i = 0; i < frames && !shuttingDown_; ++i)
        runFrame(deltaSeconds);
}

// --- Application notifications ----------------------------------------------

void Engine::notifyPause(bool paused) {
    broadcast([&](Component& c) { invoke(c, "onAppPause", [&] { c.onAppPause(paused); }); });
}

void Engine::notifyFocus(bool focused) {
    broadcast([&](Component& c) { invoke(c, "onAppFocus", [&] { c.onAppFocus(focused); }); });
}

void Engine::notifyLowMemory() {
    broadcast([&](Component& c) { invoke(c, "onLowMemory", [&] { c.onLowMemory(); }); });
}

void Engine::shutdown() {
    if (shutDown_)
        return;
    // Guards against re-entry, while shuttingDown_ is set only after the quit broadcast.
    // isRunning() is therefore still true inside onAppQuit and false during the destruction that
    // follows.
    shutDown_ = true;
    broadcast([&](Component& c) { invoke(c, "onAppQuit", [&] { c.onAppQuit(); }); });
    shuttingDown_ = true;
    clearScene();
    while (keptRoot_->childCount() > 0)
        destroyNodeNow(keptRoot_->child(0));
    endOfFrameDestruction();
    routines_.clear();
    // Saved last, so values stored from onAppQuit, onDisable or onDestroy are written too.
    preferences_.save();
}

}  // namespace engine
