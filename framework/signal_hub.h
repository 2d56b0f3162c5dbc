#pragma once
// A typed publish-subscribe channel: one subscriber list per signal type,
// addressed by the type alone. Lists are static and survive scene reloads, so
// screens bind when they become active and unbind when they go.
//
//   SignalHandler<StoryBannerSignal> onBanner{[this](const StoryBannerSignal& s) { ... }};
//   SignalHub::Bind(onBanner);  ...  SignalHub::UnBind(onBanner);
//
// Main thread only.

#include <exception>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "framework/callback.h"

namespace GameCore {

template <class T>
using SignalHandler = Callback<const T&>;

template <class T>
class Signal {
public:
    static std::vector<SignalHandler<T>>& subscribers() {
        static std::vector<SignalHandler<T>> list;
        return list;
    }
};

class SignalHub {
public:
    // Appends the handler to the list of its signal type.
    template <class T>
    static void Bind(SignalHandler<T> handler) {
        Signal<T>::subscribers().push_back(std::move(handler));
    }

    // Removes the first occurrence of the handler.
    template <class T>
    static void UnBind(const SignalHandler<T>& handler) {
        auto& list = Signal<T>::subscribers();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == handler) {
                list.erase(it);
                return;
            }
        }
    }

    // Delivers to the most recently bound handler first. A handler that throws
    // is logged and the rest still run; binding or unbinding during delivery
    // takes effect for later signals.
    template <class T>
    static void Emit(const T& signal) {
        auto handlers = Signal<T>::subscribers();
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
            try {
                if (*it)
                    (*it)(signal);
            } catch (const std::exception& e) {
                engine::log::error(engine::str("[SignalHub] A handler of ", engine::typeName<T>(),
                                               " failed: ", e.what()));
            } catch (...) {
                engine::log::error(
                    engine::str("[SignalHub] A handler of ", engine::typeName<T>(), " failed"));
            }
        }
    }
};

}  // namespace GameCore
