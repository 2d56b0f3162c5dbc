/*
 * Covers handing typed signals to bound handlers: Emit walks the handlers for the signal's type
 * from the latest bound to the earliest. Bindings live in process-wide lists, not in an engine, so
 * no frames are stepped and results are there as soon as Emit returns. A handler is unbound with
 * the same object that was bound.
 */
#include "framework/signal_hub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_capture.h"
#include "framework/signals.h"

namespace {

using GameCore::SignalHandler;
using GameCore::SignalHub;
using GameCore::StoryBannerSignal;

// Signal lists are process-wide; each test unbinds what it bound.
TEST(SignalHub, LatestBoundHandlerReceivesFirst) {
    std::vector<std::string> order;
    SignalHandler<StoryBannerSignal> a(
        [&](const StoryBannerSignal& s) { order.push_back("A " + s.categoryName); });
    SignalHandler<StoryBannerSignal> b(
        [&](const StoryBannerSignal& s) { order.push_back("B " + s.categoryName); });
    SignalHub::Bind(a);
    SignalHub::Bind(b);
    SignalHub::Emit(StoryBannerSignal{"Animals"});
    EXPECT_EQ(order, (std::vector<std::string>{"B Animals", "A Animals"}));
    SignalHub::UnBind(a);
    SignalHub::UnBind(b);
    SignalHub::Emit(StoryBannerSignal{"Animals"});
    EXPECT_EQ(order.size(), 2u);
}

TEST(SignalHub, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    int reached = 0;
    SignalHandler<GameCore::StarterOfferPurchasedSignal> counts(
        [&](const GameCore::StarterOfferPurchasedSignal&) { ++reached; });
    SignalHandler<GameCore::StarterOfferPurchasedSignal> throws(
        [](const GameCore::StarterOfferPurchasedSignal&) { throw std::runtime_error("no shop"); });
    SignalHub::Bind(counts);
    // Bound last and therefore called first, so a count of 1 shows that its exception did not stop
    // the handler after it.
    SignalHub::Bind(throws);
    engine::log::Capture log;
    SignalHub::Emit(GameCore::StarterOfferPurchasedSignal{});
    EXPECT_EQ(reached, 1);
    EXPECT_TRUE(log.contains("no shop"));
    SignalHub::UnBind(counts);
    SignalHub::UnBind(throws);
}

TEST(SignalHub, UnbindRemovesOnlyTheFirstOccurrenceAndChangesDuringDeliveryWaitForTheNext) {
    int calls = 0;
    SignalHandler<StoryBannerSignal> twice([&](const StoryBannerSignal&) { ++calls; });
    SignalHandler<StoryBannerSignal> late([&](const StoryBannerSignal&) { calls += 100; });
    SignalHandler<StoryBannerSignal> binder(
        [&](const StoryBannerSignal&) { SignalHub::Bind(late); });
    SignalHub::Bind(twice);
    SignalHub::Bind(twice);
    // Two bindings less one leave a single copy.
    SignalHub::UnBind(twice);
    SignalHub::Bind(binder);
    // binder runs first and binds late, but this delivery keeps to the handlers it started with,
    // so only twice adds 1.
    SignalHub::Emit(StoryBannerSignal{});
    EXPECT_EQ(calls, 1) << "one copy left, and the handler bound meanwhile waits";
    // Must go before the next Emit, or late would be bound a second time and one copy would
    // outlast the single UnBind below. The next delivery adds 100 and 1 to the count, giving 102.
    SignalHub::UnBind(binder);
    SignalHub::Emit(StoryBannerSignal{});
    EXPECT_EQ(calls, 102);
    SignalHub::UnBind(twice);
    SignalHub::UnBind(late);
}

}  // namespace
