#pragma once
// The signals sent through the signal hub.

#include <string>

namespace GameCore {

// The starter offer was bought (by its banner or the store).
struct StarterOfferPurchasedSignal {};
// Kept for the offer's reset; nothing sends or receives it yet.
struct StarterOfferResetedSignal {};
// A promotion banner was tapped; the library opens this category.
struct StoryBannerSignal {
    std::string categoryName;
};

}  // namespace GameCore
