#pragma once
// Which banners the library's carousel shows, in carousel order, and the
// starter offer's 24-hour clock.
//
// The list is built once, at construction: the four story banners, today's
// daily picture in front of them when one is dated today or earlier, and the
// starter offer in front of all while it is neither bought nor older than
// 24 hours. The offer's clock starts the first time a list is built on the
// device (stored preference "KEY_OFFER_STARTER", decimal Unix seconds, UTC)
// and is never reset here; a stored text that is not a number counts as 0,
// so the offer is not shown. Times are UTC Unix seconds. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/sprite_graphic.h"

namespace engine {
class Preferences;
}

namespace huebook {

// The banner kinds; the values are the stored ids.
enum class PromotionID {
    None = 0,
    Starter_Offer = 1,
    Daily = 2,
    Halloween = 3,
    Green_Revolution = 5,
    Tomorrow_Land = 6,
    Forest_Calling = 7,
    Zombie_Land = 8,
};

// What building the list reads; PromotionManager() takes it from the running game.
struct PromotionSources {
    // Where the offer's clock is kept; null keeps nothing (every build is a first).
    engine::Preferences* preferences = nullptr;
    std::int64_t utcNowSeconds = 0;
    // Whether the daily catalogue has a picture dated today (local date) or earlier.
    bool hasDailyForToday = false;
};

class PromotionManager {
public:
    inline static const std::string KEY_OFFER_STARTER = "KEY_OFFER_STARTER";
    inline static const std::string KEY_OFFER_STARTER_PURCHASED = "KEY_OFFER_STARTER_PURCHASED";
    // How long the starter offer lasts from its first showing.
    static constexpr std::int64_t kStarterOfferSeconds = 86400;

    // Builds the list from the engine's preferences and UTC clock and the game
    // manager's daily pictures for today's local date (none without a game manager).
    PromotionManager();
    explicit PromotionManager(const PromotionSources& sources);

    // The banners, in carousel order.
    const std::vector<PromotionID>& Promotions() const { return promotions; }
    // When the starter offer was first offered on this device (UTC Unix seconds).
    std::int64_t starterOfferOpenTime() const { return _starterOfferOpenTime; }
    // The banner artwork for id (drawn on first request; needs the GL context),
    // or an empty frame for an id without artwork (None, Starter_Offer).
    engine::ui::SpriteFrame GetPromotionSpr(PromotionID id);
    // Removes the entry equal to id; an id not in the list changes nothing.
    void RemovePromotion(PromotionID id);
    // Nothing to do: construction builds everything.
    void Init() {}

    // Seconds the offer opened at openTime has left at now: 86400 - (now -
    // openTime), saturating, so a wild stored time cannot overflow.
    static std::int64_t starterOfferSecondsLeft(std::int64_t utcNowSeconds, std::int64_t openTime);

    // The scene's list: built on the first call after each scene load and
    // kept until the scene goes, so a reload builds it afresh. Null only while
    // no engine runs.
    static std::shared_ptr<PromotionManager> forScene();

private:
    std::vector<PromotionID> promotions;
    // Artwork by id; an entry holds an empty frame until it is first asked for.
    std::map<PromotionID, engine::ui::SpriteFrame> dSprite;
    std::int64_t _starterOfferOpenTime = 0;
};

}  // namespace huebook
