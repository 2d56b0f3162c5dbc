#pragma once
// The library's banner carousel: a horizontal cell list of the scene's
// promotions (PromotionManager::forScene), one banner centred with its
// neighbours peeking in, snapping to a banner and looping when there is more
// than one. After 10 s without a touch it starts stepping to the next banner
// every 5 s; a touch stops that until the next 10 s of quiet.
//
// Banners: a story banner opens its category in the library (through
// StoryBannerSignal), the daily banner opens the latest daily picture, and the starter
// offer banner counts down the offer's 24 hours and buys it on a tap. When
// the offer is bought or runs out (StarterOfferPurchasedSignal) its banner
// leaves the carousel on the next frame. Main thread only.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/list/cell_list_delegate.h"
#include "framework/signal_hub.h"
#include "framework/signals.h"
#include "menus/rewards/promotion_manager.h"
#include "model/catalogue.h"

namespace engine {
class Node;
namespace ui {
class CellList;
class SpriteGraphic;
class TextGraphic;
class TextureGraphic;
}  // namespace ui
}  // namespace engine

namespace huebook {

// A story banner: its artwork, and a tap that asks the library for its category.
class GalleryPromotionItem : public engine::Component {
public:
    engine::ui::SpriteGraphic* BannerImg = nullptr;  // set by the build

    // Shows the banner of id; its category name is "default" for an id without a story.
    void SetData(PromotionID id, PromotionManager* promotions);
    // Emits StoryBannerSignal with the category name.
    void OnClick();
    PromotionID id() const { return id_; }
    const std::string& categoryName() const { return _categoryName; }

    // The category a story banner opens ("Green Revolution" ...), else "default".
    static std::string categoryNameFor(PromotionID id);

private:
    PromotionID id_ = PromotionID::None;
    std::string _categoryName = "default";
};

// The latest daily picture: month, two-digit day and thumbnail; a tap opens
// it. The caption calls it today's only when it is dated today (local date).
class GalleryPromotionDaily : public engine::Component {
public:
    static constexpr const char* kCaptionToday = "Today's picture";
    static constexpr const char* kCaptionLatest = "Latest picture";

    // Set by the build.
    engine::ui::TextGraphic* textCaption = nullptr;
    engine::ui::TextGraphic* textMonth = nullptr;
    engine::ui::TextGraphic* textDay = nullptr;
    engine::ui::TextureGraphic* pictureDaily = nullptr;

    void SetData(const JsonDailyData& daily, int index);
    // Opens the picture through the main screen.
    void onPress();
    const JsonDailyData& data() const { return data_; }

private:
    JsonDailyData data_;
};

// The starter offer with its countdown; a tap buys it through the store.
class GalleryPromotionStarterOffer : public engine::Component {
public:
    static inline const std::string kProductId = "tesmar.studio.art.games.starteroffer";

    engine::ui::TextGraphic* timeLimit = nullptr;  // set by the build

    // Starts the countdown from the offer's first showing (UTC Unix seconds).
    void SetData(std::int64_t starterOfferOpenTime);
    // Buys the offer when the store has it; nothing otherwise.
    void OnClick();
    bool hasOffer() const { return _hasOffer; }
    float remainingSeconds() const { return _remainTimeInSec; }

    // "Limited time: HH:MM:SS" for a number of seconds left, held to 00:00:00 .. 99:59:59
    // (NaN reads as 0).
    static std::string timeText(float seconds);

protected:
    void onFrame() override;

private:
    void endOffer();

    float _remainTimeInSec = 0.0f;
    bool _hasOffer = true;
};

class GalleryPromotionScroller : public engine::Component, public engine::ui::CellListDelegate {
public:
    static constexpr float BannerAspectRatio = 1.8f;
    static constexpr float SpacingRatio = 0.12f;
    static constexpr float kIdleSeconds = 10.0f;
    static constexpr float kStepSeconds = 5.0f;
    // Share of the carousel's height above and below the banner.
    float TopBtmPaddingRatio = 0.08f;

    engine::ui::CellList* list = nullptr;  // set by the build

    // Activates the carousel and feeds it: dragging and looping only with
    // more than one banner.
    void Show();
    void Hide();
    // Stops automatic scrolling until the next quiet spell (a touch).
    void DisableAutoScroll();
    // Uses another promotion list (tests, or a rebuilt one) and reloads.
    void setPromotionManager(std::shared_ptr<PromotionManager> promotions);

    PromotionManager* promotionMgr() const { return promotionMgr_.get(); }
    int numberOfCells() const { return numberOfCells_; }
    bool isAutoScrolling() const { return _autoScrollTrigger; }
    int currentIndex() const { return _curItemIndex; }
    // The banner's width once computed; 0 before.
    float bannerWidth() const { return size_; }

    // The list's questions.
    int cellCount() override { return numberOfCells_; }
    float cellSize(int index) override;
    int viewKind(int index) override;
    void buildView(int kind, engine::Node& view) override;
    void showCell(engine::Node& view, int index) override;

protected:
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void computeCellSize();
    void applyListOptions();
    int indexAtScrollPosition() const;
    // Marks the starter offer to leave; removeStarterOffer does it on the next frame.
    void onStarterOfferPurchased();
    void removeStarterOffer();

    std::shared_ptr<PromotionManager> promotionMgr_;
    int numberOfCells_ = 0;
    float size_ = 0.0f;
    float topPadding_ = 0.0f;
    float spacing_ = 0.0f;
    float leftPadding_ = 0.0f;
    float _autoScrollTimeCounter = 0.0f;
    float _userNotImpactTimeCount = 0.0f;
    bool _autoScrollTrigger = false;
    int _curItemIndex = 0;
    int touchListener_ = 0;
    bool removeStarterOfferPending_ = false;
    GameCore::SignalHandler<GameCore::StarterOfferPurchasedSignal> onPurchased_;
};

// Builds the carousel under parent: a node "Carousel" stretched over parent.
GalleryPromotionScroller& buildGalleryPromotionScroller(engine::Node& parent);

}  // namespace huebook
