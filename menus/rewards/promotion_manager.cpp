#include "menus/rewards/promotion_manager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/game_manager.h"
#include "menus/rewards/promotion_art.h"

namespace huebook {

namespace {

constexpr const char* kTag = "<color=green>[PromotionManager]</color> ";
// Read back for a key that holds something other than text.
constexpr std::string_view kNotText = "\x01";

// The decimal text as a 64-bit integer (surrounding blanks and a leading '+'
// allowed), or 0 when it is no such number.
std::int64_t parseSeconds(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a leading '-' but no '+', so the plus is dropped here. "+-5" keeps its plus
    // and fails to parse, rather than passing as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1700000000" parses, while "17x" stops early and gives 0, as
    // does a number too big for 64 bits.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return 0;
    return value;
}

std::int64_t nowSeconds(const engine::Clock& clock) {
    return std::chrono::duration_cast<std::chrono::seconds>(clock.utcNow().time_since_epoch())
        .count();
}

bool hasDailyForToday(engine::Engine& engine) {
    GameManager* game = engine.findComponent<GameManager>();
    if (!game) {
        engine::log::info("[PromotionManager] No game manager, so no daily banner");
        return false;
    }
    if (!game->isCatalogueLoaded()) {
        engine::log::info("[PromotionManager] The catalogue is not loaded yet, so no daily banner");
        return false;
    }
    const engine::CalendarDate today = engine::calendarDate(engine.clock().localNow());
    return !game->DailyLevels(today.day, today.month, today.year).empty();
}

PromotionSources sourcesOfTheGame() {
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running) {
        engine::log::warning("[PromotionManager] No engine: the offer clock is not kept");
        // A clock of its own that nothing pins reads the system's time.
        return {.utcNowSeconds = nowSeconds(engine::Clock{})};
    }
    return {.preferences = &running->preferences(),
            .utcNowSeconds = nowSeconds(running->clock()),
            .hasDailyForToday = hasDailyForToday(*running)};
}

// Holds the scene's list; goes with the scene, so the next scene builds anew.
class PromotionKeeper : public engine::Component {
public:
    std::shared_ptr<PromotionManager> manager;
};

}  // namespace

PromotionManager::PromotionManager() : PromotionManager(sourcesOfTheGame()) {}

PromotionManager::PromotionManager(const PromotionSources& sources) {
    promotions = {PromotionID::Green_Revolution, PromotionID::Tomorrow_Land,
                  PromotionID::Forest_Calling, PromotionID::Zombie_Land};
    for (PromotionID id :
         {PromotionID::Daily, PromotionID::Halloween, PromotionID::Green_Revolution,
          PromotionID::Tomorrow_Land, PromotionID::Forest_Calling, PromotionID::Zombie_Land})
        dSprite[id] = {};
    if (sources.hasDailyForToday)
        promotions.insert(promotions.begin(), PromotionID::Daily);

    engine::Preferences* preferences = sources.preferences;
    const bool stored = preferences && preferences->hasKey(KEY_OFFER_STARTER);
    const std::string text = stored ? preferences->getString(KEY_OFFER_STARTER, kNotText) : "";
    if (text.empty()) {
        _starterOfferOpenTime = sources.utcNowSeconds;
        if (preferences) {
            preferences->setString(KEY_OFFER_STARTER, std::to_string(_starterOfferOpenTime));
            // Kept at once: a crash before the next save must not restart the offer.
            if (!preferences->save())
                engine::log::warning("[PromotionManager] Could not save the starter offer time");
        }
        engine::log::info(std::string(kTag) + "First time to starter offer");
    } else {
        if (text == kNotText)
            engine::log::warning("[PromotionManager] The stored starter offer time is no text");
        _starterOfferOpenTime = parseSeconds(text);
        engine::log::info(engine::formatIndexed(std::string(kTag) + "Time Starter Offer: {0}",
                                                _starterOfferOpenTime));
    }

    const int purchased = preferences ? preferences->getInt(KEY_OFFER_STARTER_PURCHASED, 0) : 0;
    if (purchased == 0 && starterOfferSecondsLeft(sources.utcNowSeconds, _starterOfferOpenTime) > 0)
        promotions.insert(promotions.begin(), PromotionID::Starter_Offer);
}

engine::ui::SpriteFrame PromotionManager::GetPromotionSpr(PromotionID id) {
    auto it = dSprite.find(id);
    if (it == dSprite.end())
        return {};
    // An empty frame is not a final answer: a request that got none is tried again on the next
    // call.
    if (!it->second.texture)
        it->second = promotionBanner(id);
    return it->second;
}

void PromotionManager::RemovePromotion(PromotionID id) {
    auto it = std::find(promotions.begin(), promotions.end(), id);
    if (it != promotions.end())
        promotions.erase(it);
}

std::int64_t PromotionManager::starterOfferSecondsLeft(std::int64_t utcNowSeconds,
                                                       std::int64_t openTime) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t elapsed = 0;
    if (__builtin_sub_overflow(utcNowSeconds, openTime, &elapsed))
        return utcNowSeconds < openTime ? kMax : kMin;
    std::int64_t left = 0;
    if (__builtin_sub_overflow(kStarterOfferSeconds, elapsed, &left))
        return elapsed < 0 ? kMax : kMin;
    return left;
}

std::shared_ptr<PromotionManager> PromotionManager::forScene() {
    engine::Engine* running = engine::Engine::currentOrNull();
    if (!running || !running->isRunning())
        return nullptr;
    PromotionKeeper* keeper = running->findComponent<PromotionKeeper>(engine::Inactive::Include);
    if (!keeper)
        keeper = &running->createNode("PromotionManager").addComponent<PromotionKeeper>();
    if (!keeper->manager)
        keeper->manager = std::make_shared<PromotionManager>();
    return keeper->manager;
}

}  // namespace huebook
