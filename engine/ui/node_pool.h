#pragma once
// A pool of nodes made by one builder function: list items, palette entries,
// tabs. A pooled node is inactive and parked under the pool's parent; get()
// hands one out (made when none is pooled) active under the parent asked for.
//
// The tree owns the nodes, the pool only refers to them: nodes destroyed with
// their scene are simply gone from it. Releasing a node the pool did not make,
// or one already pooled, logs a "[NodePool]" line and does nothing.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Node;
}

namespace engine::ui {

struct NodePoolDesc {
    std::string name = "pooled";       // of each node made
    std::function<void(Node&)> build;  // fills a fresh node
    int initialCount = 0;              // made at once, pooled
};

class NodePool {
public:
    // Pooled nodes wait under parent.
    NodePool(Node& parent, NodePoolDesc desc);

    // A node, active, as the last child of parent.
    Node& get(Node& parent);
    void release(Node& node);
    // Releases every node handed out.
    void releaseAll();

    int pooledCount() const;
    int activeCount() const;

private:
    Node& make();
    Ref<Node> home_;
    NodePoolDesc desc_;
    std::vector<Ref<Node>> pooled_;
    std::vector<Ref<Node>> active_;
};

}  // namespace engine::ui
