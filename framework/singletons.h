#pragma once
// The five ways a manager is reached as the single instance of its class,
// `T::Instance()`. Each manager derives from one base with itself as T, so
// every manager type has its own slot. In all of them an instance whose object
// was destroyed counts as absent.
//
//   SingletonComponent     scene-bound; found in the scene on first read
//   SingletonFirst         scene-bound; the first copy wins, later copies remove themselves
//   SingletonAutoCreate    scene-bound; created on first read when missing
//   SingletonSettingsAsset process-wide settings read from a resource named after T
//   PersistentSingleton    process-wide component, kept across scene reloads
//
// A class that overrides onCreate, onEnable, onDisable or onDestroy calls the
// base version first; that is where the slot is claimed and released.
// Main thread only.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace GameCore {

template <class T>
class SingletonComponent : public engine::Component {
public:
    // The instance; found in the scene and initialised when the slot is empty,
    // null (with a warning) when there is none.
    static T* Instance() {
        if (!instance) {
            engine::Engine* running = engine::Engine::currentOrNull();
            if (running && running->isRunning()) {
                if (T* found = running->findComponent<T>()) {
                    instance = found;
                    found->initialize();
                }
            }
        }
        if (!instance) {
            engine::log::warning(engine::formatIndexed(
                "[SingletonComponent] Returning null instance for component of type {0}.",
                engine::typeName<T>()));
            return nullptr;
        }
        return instance.get();
    }
    static bool Exists() { return static_cast<bool>(instance); }

protected:
    // Runs once per object, when it becomes the instance.
    virtual void OnInitialize() {}

    void onCreate() override { SetInstance(); }
    void onDestroy() override {
        if (instance == static_cast<T*>(this))
            instance.reset();
    }

private:
    void SetInstance() {
        T* self = static_cast<T*>(this);
        if (instance && instance.get() != self) {
            engine::log::warning("[SingletonComponent] Instance already set for type " +
                                 engine::typeName<T>());
            return;
        }
        instance = self;
        initialize();
    }
    void initialize() {
        if (initialized)
            return;
        initialized = true;
        OnInitialize();
    }

    inline static engine::Ref<T> instance;
    bool initialized = false;
};

template <class T>
class SingletonFirst : public engine::Component {
public:
    // The stored instance, as it is; there is no lookup.
    static T* Instance() { return instance.get(); }

protected:
    void onCreate() override {
        T* self = static_cast<T*>(this);
        if (instance && instance.get() != self) {
            node().destroy();
            return;
        }
        instance = self;
    }

private:
    inline static engine::Ref<T> instance;
};

template <class T>
class SingletonAutoCreate : public engine::Component {
public:
    // The instance; when the slot is empty, the first in the scene, or a new
    // object named after T. Null only while the application shuts down.
    static T* Instance() {
        if (!instance) {
            engine::Engine* running = engine::Engine::currentOrNull();
            if (!running || !running->isRunning())
                return nullptr;
            const std::string name = engine::typeName<T>();
            engine::log::info("Don't have " + name + " on Scene");
            auto all = running->findComponents<T>();
            if (!all.empty()) {
                instance = all.front();
                if (all.size() > 1) {
                    engine::log::error("There is more than one " + name + " in the scene.");
                }
            } else {
                instance = &running->createNode(name).addComponent<T>();
            }
        }
        return instance.get();
    }

protected:
    void onDestroy() override { instance.reset(); }
    void onAppQuit() override { instance.reset(); }

private:
    inline static engine::Ref<T> instance;
};

// T is a plain settings type with a static
//   std::shared_ptr<T> loadSettings(const std::string& text)
// that parses the resource's text (null when unusable, after logging why).
template <class T>
class SingletonSettingsAsset {
public:
    // The loaded settings; defaults, not stored, when the resource is missing.
    static std::shared_ptr<T> Instance() {
        if (instance)
            return instance;
        const std::string name = engine::typeName<T>();
        if (engine::Engine* running = engine::Engine::currentOrNull()) {
            if (auto text = running->resources().loadText(name)) {
                if (auto loaded = T::loadSettings(*text)) {
                    instance = std::move(loaded);
                    return instance;
                }
            }
        }
        engine::log::info("Creating Resources/" + name + ".asset");
        return std::make_shared<T>();
    }
    // Forgets the loaded settings, so the next read loads them again.
    static void unload() { instance.reset(); }

private:
    inline static std::shared_ptr<T> instance;
};

template <class T>
class PersistentSingleton : public engine::Component {
public:
    // The instance; when the slot is empty, an existing T, or a new object named after T.
    static T* Instance() {
        if (!instance) {
            engine::Engine* running = engine::Engine::currentOrNull();
            if (!running || !running->isRunning())
                return nullptr;
            if (T* found = running->findComponent<T>()) {
                instance = found;
            } else {
                engine::Node& node = running->createNode(engine::typeName<T>());
                T& created = node.addComponent<T>();
                instance = &created;
            }
        }
        return instance.get();
    }
    static bool Exists() { return static_cast<bool>(instance); }

    inline static bool IsInstanceUseful = false;

protected:
    void onCreate() override {
        node().keepAcrossReloads();
        if (claim())
            initialized = true;
    }
    void onEnable() override { claim(); }
    void onDisable() override {
        // Only the instance lets go; a copy being removed must not empty the
        // slot of the one that holds it, nor mark that one as useless.
        if (instance != static_cast<T*>(this))
            return;
        IsInstanceUseful = false;
        instance.reset();
    }
    void onDestroy() override {
        engine::log::info("SingletonComponent OnDestroy " + engine::typeFullName<T>());
        if (instance == static_cast<T*>(this))
            instance.reset();
    }

    bool initialized = false;

private:
    // Takes the empty slot; a second copy logs and removes itself at once.
    bool claim() {
        T* self = static_cast<T*>(this);
        if (!instance) {
            instance = self;
            IsInstanceUseful = true;
            return true;
        }
        if (instance.get() != self) {
            engine::log::error("The class already has an instance. ");
            destroyNow();
            return false;
        }
        return true;
    }

    inline static engine::Ref<T> instance;
};

}  // namespace GameCore
