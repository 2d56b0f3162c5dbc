/*
 * Checks how an event channel takes events by id, matches their data against the types declared
 * for that id, and calls the registered handlers. TestEvents is the channel: "Loading" carries no
 * data and "Finished" carries one bool. The tests reach it either through its Instance() or
 * through the component they add to an engine node. Events sent before the channel's first frame
 * wait for that frame, so the other tests step the engine once before they send.
 */
#include "framework/event_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"

namespace {

using GameCore::EventData;
using GameCore::EventHandler;

class TestEvents : public GameCore::EventManager<TestEvents> {
protected:
    GameCore::EventDataTypes GetEventDataTypes() const override {
        return {{"Loading", {}}, {"Finished", {typeid(bool)}}};
    }
};

// Sends an event while the scene is created, before the channel's first frame.
class EarlySender : public engine::Component {
public:
    // Assigned by the scene builder after addComponent returns, so it is filled in time only if
    // onCreate runs after the whole builder has finished.
    EventHandler handler;

protected:
    void onCreate() override {
        TestEvents::Instance()->RegisterEventHandler("Finished", handler);
        TestEvents::Instance()->SendEvent("Finished", {true});
    }
};

TEST(EventManager, EventSentBeforeTheFirstFrameIsDeliveredThenAndLaterOnesAtOnce) {
    engine::Engine engine({});
    std::vector<bool> received;
    engine::Node& root = engine.createNode("scene");
    engine.buildDeferred(root, [&](engine::Node& r) {
        r.createChild("events").addComponent<TestEvents>();
        r.createChild("sender").addComponent<EarlySender>().handler =
            EventHandler([&](const std::string&, const EventData& data) {
                received.push_back(std::any_cast<bool>(data[0]));
            });
    });
    EXPECT_TRUE(received.empty());
    engine.step();
    EXPECT_EQ(received, (std::vector<bool>{true}));
    // The channel has had its first frame, so this one arrives inside SendEvent, with no further
    // step.
    TestEvents::Instance()->SendEvent("Finished", {false});
    EXPECT_EQ(received, (std::vector<bool>{true, false}));
}

TEST(EventManager, BadDataIsLoggedAndNeverReachesHandlers) {
    engine::Engine engine({});
    auto& events = engine.createNode("events").addComponent<TestEvents>();
    engine.step();
    int calls = 0;
    EventHandler count([&](const std::string&, const EventData&) { ++calls; });
    // Registered under both ids that the bad events use, so a count of 0 means the checks stopped
    // them, not that nobody listened.
    events.RegisterEventHandler("Finished", count);
    events.RegisterEventHandler("Unknown", count);
    engine::log::Capture log;
    struct Case {
        std::string id;
        EventData data;
        std::string message;
    };
    // In order: an int where a bool is declared, no items where one is declared, and an id the
    // channel does not declare.
    for (const auto& c : std::vector<Case>{
             {"Finished", {1}, "[EventManager] Mismatched data type for event, eventId: Finished"},
             {"Finished", {},
              "[EventManager] Number of data items does not match number of types the event is "
              "expecting, eventId: Finished"},
             {"Unknown", {},
              "[EventManager] Event Id does not exists in the data types dictionary, eventId: "
              "Unknown"},
         }) {
        events.SendEvent(c.id, c.data);
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }
    EXPECT_EQ(calls, 0);
    // No handler ever registered: dropped without a word.
    log.clear();
    events.SendEvent("Loading");
    EXPECT_TRUE(log.lines().empty());
}

TEST(EventManager, HandlerAddedTwiceIsCalledTwiceAndRemovedOnceAtATime) {
    engine::Engine engine({});
    auto& events = engine.createNode("events").addComponent<TestEvents>();
    engine.step();
    int calls = 0;
    EventHandler count([&](const std::string&, const EventData&) { ++calls; });
    events.RegisterEventHandler("Loading", count);
    events.RegisterEventHandler("Loading", count);
    events.SendEvent("Loading");
    EXPECT_EQ(calls, 2);
    // Takes away one of the two registrations, so the next send adds 1 to the 2 calls already
    // counted and gives 3.
    events.UnRegisterEventHandler("Loading", count);
    events.SendEvent("Loading");
    EXPECT_EQ(calls, 3);
}

}  // namespace
