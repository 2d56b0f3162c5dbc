/*
 * Hands the keyboard from owner to owner, comparing them by address only, and reports each change
 * to the listener. When an owner is displaced, its release callback is moved out and the owner
 * cleared before the callback runs.
 */
#include "engine/core/keyboard.h"

#include <utility>

namespace engine {

void Keyboard::take(const void* owner, ScreenArea area, std::function<void()> release) {
    if (!owner)
        return;
    // The same owner taking again skips the release and just replaces its callback and area.
    if (owner_ && owner_ != owner) {
        // The old owner hears it lost the keyboard before the new one has it.
        auto previous = std::exchange(release_, {});
        owner_ = nullptr;
        if (previous)
            previous();
    }
    owner_ = owner;
    release_ = std::move(release);
    tell(true, area);
}

void Keyboard::giveUp(const void* owner) {
    if (!isOwnedBy(owner))
        return;
    owner_ = nullptr;
    release_ = {};
    tell(false, {});
}

bool Keyboard::takeBack() {
    if (!owner_)
        return false;
    // With the state cleared first, a giveUp called from inside release finds no owner and does
    // nothing.
    auto release = std::exchange(release_, {});
    owner_ = nullptr;
    tell(false, {});
    if (release)
        release();
    return true;
}

void Keyboard::tell(bool taken, const ScreenArea& area) {
    if (listener_)
        listener_(taken, area);
}

}  // namespace engine
