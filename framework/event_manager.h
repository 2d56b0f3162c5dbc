#pragma once
// A typed event channel for one scene: events are named by id, and every
// event's data is checked against the types declared for that id before any
// handler sees it.
//
// Events sent before the channel's first frame wait and are delivered then,
// in order, so managers may announce things while the scene is still being
// created. An event for which no handler was ever registered is dropped,
// also before the first frame. Handlers run synchronously, in registration
// order. Main thread only.
//
// A concrete channel derives EventManager<Self> and declares its table in
// GetEventDataTypes().

#include <any>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/log.h"
#include "framework/callback.h"
#include "framework/singletons.h"

namespace GameCore {

using EventData = std::vector<std::any>;
using EventHandler = Callback<const std::string&, const EventData&>;
using EventDataTypes = std::map<std::string, std::vector<std::type_index>, std::less<>>;

template <class T>
class EventManager : public SingletonComponent<T> {
public:
    // Adds a handler; the same handler added twice is called twice.
    void RegisterEventHandler(const std::string& eventId, EventHandler handler) {
        eventHandlers[eventId].push_back(std::move(handler));
    }
    // Removes one occurrence of the handler, if any.
    void UnRegisterEventHandler(const std::string& eventId, const EventHandler& handler) {
        auto it = eventHandlers.find(eventId);
        if (it == eventHandlers.end())
            return;
        auto& list = it->second;
        for (auto h = list.begin(); h != list.end(); ++h) {
            if (*h == handler) {
                list.erase(h);
                return;
            }
        }
    }
    // Publishes an event after checking its data.
    void SendEvent(const std::string& eventId, EventData data = {}) {
        if (!eventHandlers.contains(eventId))
            return;
        if (!checkData(eventId, data))
            return;
        if (!updateLoopStarted) {
            earlyEvents.push_back({eventId, std::move(data)});
            return;
        }
        auto handlers = eventHandlers[eventId];  // handlers may (un)register meanwhile
        for (const auto& handler : handlers) {
            try {
                if (handler)
                    handler(eventId, data);
            } catch (const std::exception& e) {
                engine::log::error("[EventManager] A handler of " + eventId +
                                   " failed: " + e.what());
            }
        }
    }

protected:
    virtual EventDataTypes GetEventDataTypes() const = 0;

    void onCreate() override {
        SingletonComponent<T>::onCreate();
        eventHandlers.clear();
        earlyEvents.clear();
        updateLoopStarted = false;
        eventDataTypes = GetEventDataTypes();
    }
    void onFirstFrame() override {
        updateLoopStarted = true;
        auto queued = std::move(earlyEvents);
        earlyEvents.clear();
        for (auto& event : queued)
            SendEvent(event.eventId, std::move(event.data));
    }

private:
    struct EarlyEvent {
        std::string eventId;
        EventData data;
    };

    bool checkData(const std::string& eventId, const EventData& data) const {
        auto declared = eventDataTypes.find(eventId);
        if (declared == eventDataTypes.end()) {
            engine::log::error(
                "[EventManager] Event Id does not exists in the data types dictionary, eventId: " +
                eventId);
            return false;
        }
        if (declared->second.size() != data.size()) {
            engine::log::error(
                "[EventManager] Number of data items does not match number of types the event is "
                "expecting, eventId: " +
                eventId);
            return false;
        }
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (std::type_index(data[i].type()) != declared->second[i]) {
                engine::log::error("[EventManager] Mismatched data type for event, eventId: " +
                                   eventId);
                return false;
            }
        }
        return true;
    }

    EventDataTypes eventDataTypes;
    std::map<std::string, std::vector<EventHandler>, std::less<>> eventHandlers;
    std::vector<EarlyEvent> earlyEvents;
    bool updateLoopStarted = false;
};

}  // namespace GameCore
