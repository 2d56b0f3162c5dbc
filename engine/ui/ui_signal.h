#pragma once
// A list of callbacks raised together: a button's click, a toggle's change.
// Listeners added or removed while it is raised take effect from the next time.

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiSignal {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; returns an id for remove.
    int add(Listener listener) {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void remove(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void clear() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }

    void emit(Args... args) const {
        const auto listeners = listeners_;
        for (const auto& [id, listener] : listeners)
            listener(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

}  // namespace engine::ui
