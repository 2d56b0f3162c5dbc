#pragma once
// An object in the tree: a name, a parent, children, an active flag, and the
// components that give it behaviour. Nodes are owned by their parent; the
// engine owns the two roots (the loaded scene, and what survives reloads).

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Node final : public Object {
public:
    Node(Engine& engine, std::string name, Node* parent);
    ~Node() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Engine& engine() const { return *engine_; }

    // The parent; null only for the engine's roots.
    Node* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Node& child(std::size_t index) const { return *children_.at(index); }
    // The first direct child with this name, or null.
    Node* findChild(std::string_view name) const;
    // Creates a child at the end of the children.
    Node& createChild(std::string name);
    // Moves this node under another parent, keeping its children and components.
    void setParent(Node& parent);
    std::size_t siblingIndex() const;

    bool isActiveSelf() const { return activeSelf_; }
    bool isActiveInHierarchy() const;
    void setActive(bool active);

    // Adds a component; its onCreate and onEnable run now when the node is active.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        attach(std::move(component));
        return added;
    }
    // The first component of type T on this node, or null.
    template <class T>
    T* getComponent() const {
        for (const auto& component : components_) {
            if (!component->isAlive())
                continue;
            if (auto* match = dynamic_cast<T*>(component.get()))
                return match;
        }
        return nullptr;
    }
    // Every live component of type T on this node, in the order they were added.
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_) {
            if (!component->isAlive())
                continue;
            if (auto* match = dynamic_cast<T*>(component.get()))
                found.push_back(match);
        }
        return found;
    }
    // The first component of type T on this node or below it, depth first.
    template <class T>
    T* findComponentBelow() const {
        if (auto* own = getComponent<T>())
            return own;
        for (const auto& child : children_) {
            if (auto* found = child->findComponentBelow<T>())
                return found;
        }
        return nullptr;
    }
    std::size_t componentCount() const { return components_.size(); }

    // Keeps this node (moved to the top level) when the scene is loaded again.
    void keepAcrossReloads();
    bool isKeptAcrossReloads() const;

    // Destroys this node, its children and components at the end of the frame.
    void destroy();
    bool isDestroyRequested() const { return destroyRequested_; }

private:
    friend class Engine;
    void attach(std::unique_ptr<Component> component);

    Engine* engine_;
    std::string name_;
    Node* parent_;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyRequested_ = false;
};

}  // namespace engine
