#pragma once
// Callbacks with an identity, so that what was added can be removed again.
//
// A std::function cannot be compared, yet the game removes handlers it added
// ("unschedule this action", "unbind this handler"). A Callback wraps one and
// compares by identity: copies of a Callback are the same callback.

#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/log.h"

namespace GameCore {

template <class... Args>
class Callback {
public:
    Callback() = default;
    template <class F>
    requires std::is_invocable_v<F&, Args...> &&
        (!std::is_same_v<std::decay_t<F>, Callback>)Callback(F function)
        : function_(std::make_shared<std::function<void(Args...)>>(std::move(function))) {}

    explicit operator bool() const { return function_ && *function_; }
    void operator()(Args... args) const { (*function_)(std::forward<Args>(args)...); }
    friend bool operator==(const Callback& a, const Callback& b) {
        return a.function_ == b.function_;
    }

private:
    std::shared_ptr<std::function<void(Args...)>> function_;
};

using Action = Callback<>;

// A list of callbacks called in the order they were added. A callback that
// throws is logged under the event's owner tag and the others still run.
// Raising an event allocates nothing: it walks a shared snapshot of the list,
// which adding and removing replace (callbacks may add or remove callbacks while
// it runs, and the call in progress still sees the list it started with).
template <class... Args>
class Event {
public:
    void add(Callback<Args...> callback) {
        auto next = callbacks_ ? std::make_shared<List>(*callbacks_) : std::make_shared<List>();
        next->push_back(std::move(callback));
        callbacks_ = std::move(next);
    }
    // Removes the last added copy of the callback, if any.
    void remove(const Callback<Args...>& callback) {
        if (!callbacks_)
            return;
        for (auto it = callbacks_->rbegin(); it != callbacks_->rend(); ++it) {
            if (*it == callback) {
                auto next = std::make_shared<List>(*callbacks_);
                next->erase(next->begin() + (std::distance(it, callbacks_->rend()) - 1));
                callbacks_ = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }
    bool hasSubscribers() const { return callbacks_ && !callbacks_->empty(); }
    void clear() { callbacks_.reset(); }

    void invoke(const char* ownerTag, Args... args) const {
        const std::shared_ptr<const List> callbacks = callbacks_;  // the list as it is now
        if (!callbacks)
            return;
        for (const auto& callback : *callbacks) {
            try {
                if (callback)
                    callback(args...);
            } catch (const std::exception& e) {
                engine::log::error(std::string("[") + ownerTag + "] " + e.what());
            }
        }
    }

private:
    using List = std::vector<Callback<Args...>>;
    std::shared_ptr<const List> callbacks_;
};

}  // namespace GameCore
