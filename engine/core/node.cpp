/*
 * Keeps the object tree linked: each parent owns its children, and each child points back up.
 * Changes that can affect which components are active update the tree first and then ask the
 * engine to refresh.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cassert>

#include "engine/core/engine.h"

namespace engine {

Node::Node(Engine& engine, std::string name, Node* parent)
    : engine_(&engine), name_(std::move(name)), parent_(parent) {}

Node::~Node() {
    // Children and components go first, while this node still exists for them.
    children_.clear();
    components_.clear();
}

Node* Node::findChild(std::string_view name) const {
    for (const auto& child : children_) {
        // A destroyed child can still be in the list, so it is skipped and a live one with the
        // same name is found.
        if (child->isAlive() && child->name_ == name)
            return child.get();
    }
    return nullptr;
}

Node& Node::createChild(std::string name) {
    children_.push_back(std::make_unique<Node>(*engine_, std::move(name), this));
    return *children_.back();
}

void Node::setParent(Node& parent) {
    assert(parent_ && "The engine's roots cannot be moved");
    if (&parent == parent_)
        return;
    // Starts at the new parent itself. Meeting this node on the way up means the move would close
    // a loop, so with asserts compiled out the tree stays as it was.
    for (const Node* up = &parent; up; up = up->parent_) {
        assert(up != this && "A node cannot become its own descendant");
        if (up == this)
            return;
    }
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& sibling) { return sibling.get() == this; });
    // Ownership is taken out before the erase; erasing the full slot would delete this node.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = &parent;
    parent.children_.push_back(std::move(self));
    engine_->refresh(*this);
}

std::size_t Node::siblingIndex() const {
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return i;
    }
    return 0;
}

bool Node::isActiveInHierarchy() const {
    for (const Node* node = this; node; node = node->parent_) {
        if (!node->activeSelf_)
            return false;
    }
    return true;
}

void Node::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    engine_->refresh(*this);
}

void Node::attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    // The back pointer is set before the engine learns of the component.
    added.node_ = this;
    components_.push_back(std::move(component));
    engine_->registerComponent(added);
    engine_->refreshComponent(added);
}

void Node::keepAcrossReloads() {
    if (!isKeptAcrossReloads())
        setParent(engine_->keptRoot());
}

bool Node::isKeptAcrossReloads() const {
    const Node* top = this;
    // Climbs to the node directly under a root. For root > A > B it goes from B to A and stops, as
    // the root has no parent. A root itself gives false.
    while (top->parent_ && top->parent_->parent_)
        top = top->parent_;
    return top->parent_ == &engine_->keptRoot();
}

void Node::destroy() {
    engine_->requestDestroy(*this);
}

}  // namespace engine
