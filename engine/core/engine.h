#pragma once
// The engine: one per process (tests make one per test). It owns the object
// tree, the scenes, the clocks, the routines, the resources, the stored
// preferences and the keys of this frame, and runs frames.
//
// One frame, in order:
//   1. the clock advances and the frame hooks of engine services run;
//   2. onFirstFrame for components not yet started, then onFrame for all;
//   3. frame-stepped routines resume;
//   4. onLateFrame;
//   5. the render hook draws (set by the platform layer; none when headless);
//   6. end-of-frame routines resume;
//   7. objects destroyed this frame go (onDisable, onDestroy), then a requested
//      scene load happens.
//
// Everything here is main-thread only.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/input.h"
#include "engine/core/keyboard.h"
#include "engine/core/node.h"
#include "engine/core/preferences.h"
#include "engine/core/resources.h"
#include "engine/core/routines.h"

namespace engine {

struct EngineDesc {
    // Where the game writes; empty keeps preferences in memory only (tests).
    std::filesystem::path dataFolder;
    std::filesystem::path assetsFolder;
    int targetFrameRate = 60;
};

enum class Inactive { Skip, Include };

// The screen the game draws on, in pixels; the platform layer keeps it current.
struct ScreenSize {
    int width = 1080;
    int height = 1920;
};

class Engine {
public:
    explicit Engine(const EngineDesc& desc);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process; asserts there is one.
    static Engine& current();
    static Engine* currentOrNull();

    Clock& clock() { return clock_; }
    Routines& routines() { return routines_; }
    Resources& resources() { return resources_; }
    Preferences& preferences() { return preferences_; }
    Input& input() { return input_; }
    Keyboard& keyboard() { return keyboard_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    const ScreenSize& screen() const { return screen_; }
    void setScreen(ScreenSize screen) { screen_ = screen; }

    // --- Scenes -----------------------------------------------------------
    using SceneBuilder = std::function<void(Node& sceneRoot)>;
    void registerScene(std::string name, SceneBuilder builder);
    // Loads a scene at the end of this frame: every scene object is destroyed,
    // objects kept across reloads stay, and the builder runs.
    void loadScene(std::string_view name);
    void reloadScene() { loadScene(sceneName_); }
    // Loads at once (start-up); false and a log line for an unknown name.
    bool loadSceneNow(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }

    Node& sceneRoot() { return *sceneRoot_; }
    Node& keptRoot() { return *keptRoot_; }
    // A new top-level node in the loaded scene.
    Node& createNode(std::string name) { return sceneRoot_->createChild(std::move(name)); }

    // The first enabled component of type T on an active node, in creation
    // order, scene and kept objects alike (Inactive::Include: any of them).
    template <class T>
    T* findComponent(Inactive inactive = Inactive::Skip) const {
        for (const auto& ref : components_) {
            Component* component = ref.get();
            if (!component || !isFindable(*component, inactive))
                continue;
            if (auto* match = dynamic_cast<T*>(component))
                return match;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponents(Inactive inactive = Inactive::Skip) const {
        std::vector<T*> found;
        for (const auto& ref : components_) {
            Component* component = ref.get();
            if (!component || !isFindable(*component, inactive))
                continue;
            if (auto* match = dynamic_cast<T*>(component))
                found.push_back(match);
        }
        return found;
    }

    // Builds a subtree with life-cycle calls held back until it is complete, so
    // every onCreate can already see its siblings and children.
    void buildDeferred(Node& root, const std::function<void(Node&)>& build);

    // --- Frames -----------------------------------------------------------
    void runFrame(double deltaSeconds);
    // Headless stepping for tests and tools.
    void step(int frames = 1, double deltaSeconds = 1.0 / 60.0);
    void setRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }
    // Engine services (web requests, audio) that need a main-thread turn each
    // frame: called in order right after the clock advances, before any
    // component. Returns an id for removeFrameHook.
    int addFrameHook(std::function<void()> hook);
    void removeFrameHook(int id);
    void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }
    int targetFrameRate() const { return targetFrameRate_; }

    // --- Application notifications ----------------------------------------
    void notifyPause(bool paused);
    void notifyFocus(bool focused);
    void notifyLowMemory();
    // Asks the frame loop to end after this frame.
    void requestQuit() { quitRequested_ = true; }
    bool isQuitRequested() const { return quitRequested_; }
    // Sends the quit notification and destroys every object; the destructor
    // does it if nobody did. Idempotent.
    void shutdown();
    // False once shutdown has begun.
    bool isRunning() const { return !shuttingDown_; }

private:
    friend class Node;
    friend class Component;

    static bool isFindable(const Component& component, Inactive inactive);
    void registerComponent(Component& component);
    void refresh(Node& node);
    void refreshComponent(Component& component);
    void requestDestroy(Node& node);
    void requestDestroy(Component& component);
    void destroyNodeNow(Node& node);
    void destroyComponentNow(Component& component);
    void disableSubtree(Node& node);
    void destroySubtreeCallbacks(Node& node);
    void endOfFrameDestruction();
    void clearScene();
    template <class Call>
    void broadcast(Call call);
    template <class Call>
    void invoke(Component& component, const char* what, Call call);

    Clock clock_;
    Routines routines_;
    Resources resources_;
    Preferences preferences_;
    Input input_;
    Keyboard keyboard_;
    std::filesystem::path dataFolder_;
    int targetFrameRate_;
    ScreenSize screen_;

    std::unique_ptr<Node> sceneRoot_;
    std::unique_ptr<Node> keptRoot_;
    std::vector<Ref<Component>> components_;  // creation order
    std::vector<Ref<Node>> pendingNodeDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<std::unique_ptr<Node>> deadNodes_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<Ref<Node>> heldBack_;
    int buildDepth_ = 0;

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    bool sceneLoadPending_ = false;

    std::function<void()> renderHook_;
    std::vector<std::pair<int, std::function<void()>>> frameHooks_;
    int nextFrameHookId_ = 1;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
    bool shutDown_ = false;
};

}  // namespace engine
