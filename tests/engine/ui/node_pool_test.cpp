/*
 * Checks a pool that hands out nodes and takes them back for reuse. Nodes waiting in the pool are
 * inactive children of the home node; get moves one under the requested parent and builds a new
 * one when none is waiting.
 */
#include "engine/ui/node_pool.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/core/node.h"

namespace {

using engine::Engine;
using engine::Node;
using engine::ui::NodePool;

class Counter : public engine::Component {
public:
    // Counts constructions, so a reused node leaves the number unchanged.
    explicit Counter(int& made) { ++made; }
};

TEST(NodePool, ReusesReleasedNodesInactiveWhilePooled) {
    Engine engine({});
    Node& home = engine.createNode("home");
    Node& list = engine.createNode("list");
    int made = 0;
    NodePool pool(home, {.name = "item",
                         .build = [&made](Node& n) { n.addComponent<Counter>(made); },
                         .initialCount = 1});
    EXPECT_EQ(made, 1);
    EXPECT_EQ(pool.pooledCount(), 1);
    // Takes the node built up front; the next get finds the pool empty and builds the second.
    Node& first = pool.get(list);
    Node& second = pool.get(list);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(first.parent(), &list);
    EXPECT_TRUE(first.isActiveSelf());
    pool.release(first);
    EXPECT_FALSE(first.isActiveSelf());
    EXPECT_EQ(first.parent(), &home);
    EXPECT_EQ(&pool.get(list), &first);
    EXPECT_EQ(made, 2);
    // Both nodes are out at this point, the first having been handed out again just above.
    pool.releaseAll();
    EXPECT_EQ(pool.pooledCount(), 2);
    EXPECT_EQ(pool.activeCount(), 0);
    EXPECT_FALSE(second.isActiveSelf());
}

TEST(NodePool, ReleasingTwiceOrAStrangerLogsAndChangesNothing) {
    Engine engine({});
    Node& home = engine.createNode("home");
    NodePool pool(home, {.name = "item"});
    Node& item = pool.get(home);
    pool.release(item);
    engine::log::Capture capture;
    pool.release(item);
    pool.release(engine.createNode("stranger"));
    EXPECT_EQ(capture.count("[NodePool]"), 2);
    // A second entry for the same node would let two later callers receive it at once.
    EXPECT_EQ(pool.pooledCount(), 1);
}

TEST(NodePool, NodesDestroyedWithTheirSceneLeaveThePool) {
    Engine engine({});
    Node& home = engine.createNode("home");
    NodePool pool(home, {.name = "item", .initialCount = 2});
    // Pooled nodes are children of home, so this destroys one while it waits in the pool.
    home.child(0).destroy();
    engine.step();
    EXPECT_EQ(pool.pooledCount(), 1);
    Node& fresh = pool.get(home);
    EXPECT_TRUE(fresh.isAlive());
    // The fresh node is the surviving pooled one, not a new build, which leaves the pool empty.
    EXPECT_EQ(pool.pooledCount(), 0);
}

}  // namespace
