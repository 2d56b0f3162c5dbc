#pragma once
// A multicast event whose subscriptions may change from any thread without a
// lock: adding or removing swaps in a new list by compare-and-exchange and
// tries again when another writer came first. Raising walks the list as it
// was when the raise began. Callbacks are compared by identity (Callback).

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "framework/callback.h"

namespace huebook {

template <class... Args>
class AppEvent {
public:
    using Listener = GameCore::Callback<Args...>;

    void add(const Listener& listener) {
        update([&](List& list) { list.push_back(listener); });
    }
    // Removes the last added copy, if any.
    void remove(const Listener& listener) {
        update([&](List& list) {
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (*it == listener) {
                    list.erase(std::next(it).base());
                    return;
                }
            }
        });
    }
    void clear() { listeners_.store(nullptr); }
    std::size_t size() const {
        auto list = listeners_.load();
        return list ? list->size() : 0;
    }
    // A throwing listener is logged under the owner's tag; the others still run.
    void invoke(const char* ownerTag, Args... args) const {
        const std::shared_ptr<const List> list = listeners_.load();
        if (!list)
            return;
        for (const Listener& listener : *list) {
            try {
                if (listener)
                    listener(args...);
            } catch (const std::exception& e) {
                engine::log::error(std::string("[") + ownerTag + "] " + e.what());
            }
        }
    }

private:
    using List = std::vector<Listener>;
    template <class Change>
    void update(Change change) {
        std::shared_ptr<const List> seen = listeners_.load();
        while (true) {
            auto next = seen ? std::make_shared<List>(*seen) : std::make_shared<List>();
            change(*next);
            if (listeners_.compare_exchange_weak(seen,
                                                 std::shared_ptr<const List>(std::move(next))))
                return;
        }
    }
    std::atomic<std::shared_ptr<const List>> listeners_;
};

}  // namespace huebook
