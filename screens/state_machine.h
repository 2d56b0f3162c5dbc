#pragma once
// The stack of UI states that decides what the player sees: the main menu at
// the bottom, the game screen over it while a picture is played, and every
// popup over whatever is current.
//
// A state is a component on a UI node; its guiMain is the node it shows and
// hides. States held by the stack are weak: a state destroyed while on the
// stack (the main menu when a level starts) stays counted, reads as none and
// is skipped by every call. Main thread only.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/text.h"
#include "engine/ui/ui_rect.h"
#include "framework/singletons.h"

namespace engine {
class Node;
}

namespace huebook {

class IState : public engine::Component {
public:
    // The state's visual root; the base behaviour shows and hides it.
    engine::Ref<engine::Node> guiMain;

    // Another state covers this one with suspend requested: hides guiMain.
    virtual void onSuspend();
    // This state is on top again: shows guiMain.
    virtual void onResume();
    // This state was pushed: shows guiMain.
    virtual void onEnter();
    // This state was popped: hides guiMain.
    virtual void onExit();

protected:
    void setGuiActive(bool active);
};

// The base of every concrete state class T. Instance() finds the first T in
// the loaded scene (hidden ones included, as hidden popups are), or makes a
// node named after T with a new T on it, and caches it until that T is
// destroyed or the application quits. Base lets a state build on a richer
// state base, e.g. IStateOf<SettingsPopup, PopupState>.
template <class T, class Base = IState>
class IStateOf : public Base {
public:
    // The state; null only while the engine shuts down or when there is none.
    static T* Instance() {
        if (instance_)
            return instance_.get();
        engine::Engine* running = engine::Engine::currentOrNull();
        if (!running || !running->isRunning())
            return nullptr;
        if (T* found = running->findComponent<T>(engine::Inactive::Include)) {
            instance_ = found;
        } else {
            engine::Node& node = running->createNode(engine::typeName<T>());
            node.addComponent<engine::ui::UiRect>().stretchOverParent();
            instance_ = &node.addComponent<T>();
        }
        return instance_.get();
    }

protected:
    void onDestroy() override {
        Base::onDestroy();
        if (instance_ == static_cast<T*>(this))
            instance_.reset();
    }
    void onAppQuit() override {
        Base::onAppQuit();
        instance_.reset();
    }

private:
    inline static engine::Ref<T> instance_;
};

// The scene's state stack. The game uses PushState, PopState and CurrentState.
class StateMachine : public GameCore::SingletonFirst<StateMachine> {
public:
    // Suspends the top state when asked, then pushes state and enters it.
    void PushState(IState& state, bool suspendCurrState);
    // Pops and exits the top state unless it is the last one, then resumes the
    // top state; the bottom state is never popped.
    void PopState();
    // Suspends and exits every state, then pushes state and enters it.
    void SwitchState(IState& state, bool useLoading = false);
    // Suspends, exits and pops the top state (if any), then pushes state and enters it.
    void ReplaceState(IState& state);
    // Exits and pops every state, then pushes state and enters it.
    void RefreshWithState(IState& state);

    // The top state, or null when the stack is empty or the top was destroyed.
    IState* CurrentState() const;
    // States on the stack, destroyed ones included.
    std::size_t Count() const { return stateStack_.size(); }

private:
    void push(IState& state);
    std::vector<engine::Ref<IState>> stateStack_;
};

}  // namespace huebook
