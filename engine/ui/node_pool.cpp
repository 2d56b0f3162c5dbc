/*
 * Lends out nodes and takes them back through two lists of references, pooled_ for idle nodes and
 * active_ for those handed out. get moves a node from the first to the second, making one if none
 * is idle, and release moves it back, accepting only nodes found in active_. The tree can destroy
 * nodes at any time, so get and releaseAll drop dead references before using a list.
 */
#include "engine/ui/node_pool.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"

namespace engine::ui {

namespace {
void dropDead(std::vector<Ref<Node>>& nodes) {
    // A node waiting for destruction still exists but must not be handed out again.
    std::erase_if(nodes, [](const Ref<Node>& node) { return !node || node->isDestroyRequested(); });
}
}  // namespace

NodePool::NodePool(Node& parent, NodePoolDesc desc) : home_(&parent), desc_(std::move(desc)) {
    for (int i = 0; i < desc_.initialCount; ++i) {
        Node& node = make();
        node.setActive(false);
        pooled_.push_back(&node);
    }
}

Node& NodePool::make() {
    Node& home = *home_;
    Node& node = home.createChild(desc_.name);
    if (desc_.build)
        home.engine().buildDeferred(node, desc_.build);
    return node;
}

Node& NodePool::get(Node& parent) {
    dropDead(pooled_);
    Node* node = nullptr;
    if (!pooled_.empty()) {
        node = pooled_.back().get();
        pooled_.pop_back();
    } else if (home_) {
        node = &make();
    } else {
        // The pool's home went with its scene; new nodes live under the caller's parent.
        home_ = &parent;
        node = &make();
    }
    node->setParent(parent);
    node->setActive(true);
    active_.push_back(node);
    return *node;
}

void NodePool::release(Node& node) {
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&node](const Ref<Node>& n) { return n.get() == &node; });
    if (it == active_.end()) {
        log::warning(str("[NodePool] \"", node.name(),
                         "\" is not out of this pool (released twice?); ignored"));
        return;
    }
    active_.erase(it);
    node.setActive(false);
    // Without a home the node stays, inactive, under its current parent.
    if (Node* home = home_.get())
        node.setParent(*home);
    pooled_.push_back(&node);
}

void NodePool::releaseAll() {
    dropDead(active_);
    // release erases from active_, so the loop walks a copy.
    const auto active = active_;
    for (const Ref<Node>& node : active) {
        if (Node* alive = node.get())
            release(*alive);
    }
}

int NodePool::pooledCount() const {
    // Dead references stay listed until the next get, so only live ones are counted.
    return static_cast<int>(
        std::count_if(pooled_.begin(), pooled_.end(), [](const Ref<Node>& n) { return bool(n); }));
}

int NodePool::activeCount() const {
    return static_cast<int>(
        std::count_if(active_.begin(), active_.end(), [](const Ref<Node>& n) { return bool(n); }));
}

}  // namespace engine::ui
