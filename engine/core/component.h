#pragma once
// Behaviour attached to a node. The engine drives every component through one
// life-cycle, always in this order:
//
//   onCreate      once, when the node is first active (after its whole prefab
//                 or scene has been built)
//   onEnable      each time it becomes active and enabled
//   onFirstFrame  once, at the start of the first frame it is active and enabled
//   onFrame       every frame while active and enabled
//   onLateFrame   every frame, after every onFrame and the frame's routines
//   onDisable     each time it stops being active and enabled (also before destruction)
//   onDestroy     once, when destroyed (only if onCreate ran)
//
// plus the application notifications (pause, focus, quit, low memory), sent to
// every active and enabled component. An exception thrown from a callback is
// logged with the component's type and does not stop the frame.

#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Engine;
class Node;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    Node& node() const { return *node_; }
    Engine& engine() const;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Active in the hierarchy, enabled, created and not destroyed.
    bool isActiveAndEnabled() const { return on_; }

    // Destroys this component at the end of the frame.
    void destroy();
    // Destroys it now: onDisable and onDestroy run before this returns, and it
    // reads as destroyed at once. Its memory is released at the end of the frame,
    // so this is safe to call from the component's own callbacks.
    void destroyNow();

    // Runs a routine owned by this component; it stops when the component is destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onFirstFrame() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onAppPause(bool paused) { (void)paused; }
    virtual void onAppFocus(bool focused) { (void)focused; }
    virtual void onAppQuit() {}
    virtual void onLowMemory() {}

private:
    friend class Engine;
    friend class Node;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool on_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
};

}  // namespace engine
