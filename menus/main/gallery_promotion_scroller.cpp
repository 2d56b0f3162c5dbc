/*
 * Feeds a horizontal cell list with promotion banners: the list asks for a count, a width, a kind
 * and a view per index, and the carousel answers from the promotion manager's list. A banner view
 * is built once for its kind with a tap callback, then filled by showCell, which hands the data to
 * the banner's own component. Show has to run before anything appears, because it fetches the
 * promotions, sets the list's options and makes the carousel its delegate. Taps leave as signals,
 * store requests or calls on the main screen. A bought or expired starter offer comes back as a
 * signal that sets a flag, and onFrame acts on that flag before it runs the idle and step timers.
 */
#include "menus/main/gallery_promotion_scroller.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/gfx/texture.h"
#include "engine/net/reachability.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "game/game_ports.h"
#include "game/popup_ids.h"
#include "menus/main/library_layout.h"
#include "menus/main/main_screen.h"
#include "menus/main/month_names.h"
#include "menus/popups/no_internet_popup.h"
#include "model/level_data.h"
#include "screens/popup_manager.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

using engine::Node;
using engine::ui::UiRect;
using engine::ui::Vec2;

namespace {

// Travels through the list as a plain int: viewKind casts a value out and buildView casts it back,
// so both switches must agree when a kind is added.
enum class BannerKind { Story = 0, Daily = 1, StarterOffer = 2 };

// A banner's own content is laid out once at this size and scaled to the
// banner that the carousel's height gives (showCell sets the scale).
constexpr Vec2 kBannerDesign{846.0f, 470.0f};

// Under the default rounding mode nearbyint sends halves to the even neighbour: 2.5 becomes 2 and
// 3.5 becomes 4.
float roundHalfEven(float value) {
    return std::nearbyint(value);
}

// The daily records dated today (local date) or earlier, newest first.
std::vector<JsonDailyData> dailyForToday(engine::Engine& engine) {
    // Without a game manager the result is empty, and showCell then leaves the daily banner
    // unfilled.
    if (!GameManager::Exists())
        return {};
    const engine::CalendarDate today = engine::calendarDate(engine.clock().localNow());
    return GameManager::Instance()->DailyLevels(today.day, today.month, today.year);
}

// The offer is timed in UTC, unlike the daily pictures, which go by the local date; the duration
// is cut to whole seconds.
std::int64_t utcNowSeconds(engine::Engine& engine) {
    return std::chrono::duration_cast<std::chrono::seconds>(
               engine.clock().utcNow().time_since_epoch())
        .count();
}

// A negative value is caught here, before it reaches the day formatter.
std::string twoDigits(int value) {
    return value < 0 ? "00" : twoDigitDay(value);
}

}  // namespace

// --- Story banner --------------------------------------------------------------

std::string GalleryPromotionItem::categoryNameFor(PromotionID id) {
    // These strings are what StoryBannerSignal carries, so a changed spelling changes what its
    // receivers get. Ids without a story, Daily and Starter_Offer among them, give "default".
    switch (id) {
        case PromotionID::Green_Revolution:
            return "Green Revolution";
        case PromotionID::Tomorrow_Land:
            return "Tomorrow Land";
        case PromotionID::Forest_Calling:
            return "Forest Calling";
        case PromotionID::Zombie_Land:
            return "Zombie Land";
        default:
            return "default";
    }
}

// A null promotions pointer counts as missing artwork: the sprite is cleared and the accent colour
// shows. The category is set either way, so the tap works without a picture.
void GalleryPromotionItem::SetData(PromotionID id, PromotionManager* promotions) {
    id_ = id;
    _categoryName = categoryNameFor(id);
    if (BannerImg) {
        engine::ui::SpriteFrame art =
            promotions ? promotions->GetPromotionSpr(id) : engine::ui::SpriteFrame{};
        // Read before the move on the next line, which may leave art without its texture.
        const bool hasArt = static_cast<bool>(art.texture);
        BannerImg->setSprite(std::move(art));
        // Without artwork the banner is a calm accent card rather than a white box.
        BannerImg->setColor(hasArt ? theme::kSurface : theme::kAccentSoft);
    }
}

// Sends the name stored by the last SetData, or "default" if there has been none.
void GalleryPromotionItem::OnClick() {
    GameCore::SignalHub::Emit(GameCore::StoryBannerSignal{_categoryName});
}

// --- Daily banner ----------------------------------------------------------------

void GalleryPromotionDaily::SetData(const JsonDailyData& daily, int index) {
    (void)index;
    // Stored before the thumbnail is asked for: the texture callback compares against data_, and
    // onPress opens the picture from it.
    data_ = daily;
    if (textCaption) {
        const engine::CalendarDate today = engine::calendarDate(engine().clock().localNow());
        // Day, month and year must all match the local date, since the newest record may be from
        // an earlier day.
        const bool isToday =
            daily.day == today.day && daily.month == today.month && daily.year == today.year;
        textCaption->setText(isToday ? kCaptionToday : kCaptionLatest);
    }
    if (textMonth)
        textMonth->setText(monthName(daily.month));
    if (textDay)
        textDay->setText(twoDigitDay(daily.day));
    // Stays null when the record has no level data or there is no main screen; the picture is then
    // made transparent below.
    std::shared_ptr<engine::gfx::TextureSource> thumbnail;
    if (daily.jsonLevelData) {
        LevelData::attach(daily.jsonLevelData);
        if (MainScreen* main = libraryui::findMainScreen()) {
            engine::Ref<GalleryPromotionDaily> self(this);
            const JsonLevelDataRef entry = daily.jsonLevelData;
            main->bindThumbnailView(
                entry->name, *this,
                [self, entry](const std::shared_ptr<engine::gfx::Texture>& texture) {
                    // The texture may arrive after the banner is gone or has been given another
                    // picture. The entry captured at binding must still be the one in data_,
                    // otherwise an old thumbnail would replace the new one.
                    if (self && self->data_.jsonLevelData == entry && self->pictureDaily) {
                        self->pictureDaily->setTexture(libraryui::withMipmaps(texture));
                        self->pictureDaily->setColor(theme::kSurface);
                    }
                });
            thumbnail = libraryui::withMipmaps(main->LoadThumbnail(entry));
        }
    }
    if (pictureDaily) {
        pictureDaily->setTexture(thumbnail);
        // Alpha 0 hides the graphic while it has no texture, instead of leaving a blank rectangle.
        // The callback above restores the opaque colour when a texture arrives.
        pictureDaily->setColor(thumbnail ? theme::kSurface : engine::gfx::Rgba8{255, 255, 255, 0});
    }
}

// A banner without level data ignores the tap, as there is no picture to open.
void GalleryPromotionDaily::onPress() {
    if (!data_.jsonLevelData)
        return;
    if (MainScreen* main = libraryui::findMainScreen())
        main->OnTapPicture(data_.jsonLevelData);
}

// --- Starter offer banner -------------------------------------------------------------

std::string GalleryPromotionStarterOffer::timeText(float seconds) {
    // The fields hold two digits; clamped while still a float, since turning a
    // float beyond int's range (or NaN) into an int is undefined.
    constexpr float kMaxShown = 99.0f * 3600.0f + 59.0f * 60.0f + 59.0f;
    // NaN needs its own test because std::clamp compares with it, finds neither bound exceeded and
    // returns it unchanged.
    seconds = std::isnan(seconds) ? 0.0f : std::clamp(seconds, 0.0f, kMaxShown);
    // The parts are floored, so fractions of a second are dropped. For 3725.9 seconds: 3725.9 /
    // 3600 gives 1 hour, 62.098 minutes modulo 60 gives 2, and 3725.9 modulo 60 gives 5, which
    // reads 01:02:05.
    const int hours = static_cast<int>(std::floor(seconds / 3600.0f));
    const int minutes = static_cast<int>(std::floor(std::fmod(seconds / 60.0f, 60.0f)));
    const int secs = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    return "Limited time: " + twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(secs);
}

// Runs whenever the list shows this banner, so the countdown restarts from the clock and the saved
// opening time. That discards any drift onFrame has gathered by adding up frame times.
void GalleryPromotionStarterOffer::SetData(std::int64_t starterOfferOpenTime) {
    std::int64_t left =
        PromotionManager::starterOfferSecondsLeft(utcNowSeconds(engine()), starterOfferOpenTime);
    if (left > PromotionManager::kStarterOfferSeconds) {
        // First shown "in the future" (the clock went back, or a broken
        // preference): the offer still lasts one day at most.
        engine::log::warning(
            "[GalleryPromotionStarterOffer] The offer's first showing lies in the future; "
            "counting its full day");
        left = PromotionManager::kStarterOfferSeconds;
    }
    _remainTimeInSec = static_cast<float>(left);
    // False for an offer already over, which keeps onFrame from announcing the same end again.
    _hasOffer = left > 0;
    if (timeLimit)
        timeLimit->setText(timeText(std::max(_remainTimeInSec, 0.0f)));
    // An offer that is already over must not linger on a banner that never
    // counts down: it leaves at once.
    if (!_hasOffer)
        endOffer();
}

void GalleryPromotionStarterOffer::onFrame() {
    // SetData must come before the first frame: _hasOffer starts true with zero seconds left, so a
    // frame run earlier would end the offer.
    if (!_hasOffer)
        return;
    _remainTimeInSec -= engine().clock().deltaTime();
    if (_remainTimeInSec <= 0.0f) {
        // Cleared before the signal goes out, so later frames return at the top and this countdown
        // announces its end once.
        _hasOffer = false;
        endOffer();
        return;
    }
    if (timeLimit)
        timeLimit->setText(timeText(_remainTimeInSec));
}

// Expiry sends the same signal as a purchase, so the carousel has a single path for removing the
// banner. A listener cannot tell the two apart from this signal.
void GalleryPromotionStarterOffer::endOffer() {
    engine::log::info("[GalleryPromotionStarterOffer] The starter offer has run out");
    GameCore::SignalHub::Emit(GameCore::StarterOfferPurchasedSignal{});
}

// Three outcomes: a purchase request when the store has the package, the no-internet popup when it
// has it but the device is offline, and the store popup when there is no store or no package.
// Nothing is removed here; the banner waits for the purchased signal.
void GalleryPromotionStarterOffer::OnClick() {
    StoreServicePort* store = PortSlot<StoreServicePort>::get();
    if (store && store->hasPackage(kProductId)) {
        // A purchase needs the store's servers: offline it says so and starts nothing.
        if (engine::networkReachability() == engine::Reachability::NotReachable) {
            if (NoInternetPopup* popup = NoInternetPopup::Instance())
                popup->Show();
            else
                engine::log::warning(
                    "[GalleryPromotionStarterOffer] Offline, and no popup to say so");
            // Returns whether or not the popup could be shown, so no purchase is requested while
            // offline.
            return;
        }
        store->RequestPurchaseIAPPackage(kProductId);
        return;
    }
    // The button never does nothing: the store says what it has (or that it is not there yet).
    engine::log::info("[GalleryPromotionStarterOffer] The store has no starter offer package");
    if (PopupManager* popups = PopupManager::Exists() ? PopupManager::Instance() : nullptr)
        popups->Show(popup_ids::kStore);
}

// --- Carousel ---------------------------------------------------------------------------

void GalleryPromotionScroller::onCreate() {
    engine::Ref<GalleryPromotionScroller> self(this);
    // Kept in a member because onDestroy must pass the same handler to UnBind. The handler checks
    // its reference to the carousel before using it.
    onPurchased_ = [self](const GameCore::StarterOfferPurchasedSignal&) {
        if (self)
            self->onStarterOfferPurchased();
    };
    GameCore::SignalHub::Bind(onPurchased_);
    _autoScrollTrigger = false;
    const auto& screen = engine().screen();
    // The cast keeps the division from being done in integers, and a screen without a height
    // counts as square.
    const float ratio = screen.height > 0
                            ? static_cast<float>(screen.width) / static_cast<float>(screen.height)
                            : 1.0f;
    // Very tall screens get more room above and below: 1080 x 2340 gives 0.46 and takes 0.144,
    // while 1080 x 1920 gives 0.56 and keeps 0.08. It has to be settled before computeCellSize
    // succeeds, which fixes the sizes for good.
    if (ratio < 0.5f)
        TopBtmPaddingRatio = 0.144f;
    engine::log::info(engine::formatIndexed("Screen Ratio = {0}", ratio));
}

void GalleryPromotionScroller::onDestroy() {
    GameCore::SignalHub::UnBind(onPurchased_);
    // A zero touchListener_ means Show never registered one, so there is nothing to remove.
    if (list && touchListener_)
        list->onTouch.remove(touchListener_);
}

// Index and timers start over because the old position may not exist in the new list. A null
// manager leaves zero cells, and the next Show then fetches the scene's own.
void GalleryPromotionScroller::setPromotionManager(std::shared_ptr<PromotionManager> promotions) {
    promotionMgr_ = std::move(promotions);
    numberOfCells_ = promotionMgr_ ? static_cast<int>(promotionMgr_->Promotions().size()) : 0;
    _curItemIndex = 0;
    _autoScrollTrigger = false;
    _userNotImpactTimeCount = 0.0f;
    _autoScrollTimeCounter = 0.0f;
    // Show activates the node, so calling it while the carousel is inactive would bring a hidden
    // carousel up. An inactive one picks up the new promotions at its next Show.
    if (list && promotionMgr_ && node().isActiveInHierarchy())
        Show();
}

void GalleryPromotionScroller::applyListOptions() {
    if (!list)
        return;
    // Starts from the current options so that the axis and animation time given at build survive.
    engine::ui::CellListDesc desc = list->desc();
    const bool several = numberOfCells_ > 1;
    desc.draggable = several;
    desc.wrap = several ? engine::ui::Wrap::Loop : engine::ui::Wrap::None;
    desc.snap = true;
    // Must come before the next three lines, which copy the spacing and padding it computes.
    computeCellSize();
    desc.spacing = spacing_;
    desc.paddingStart = leftPadding_;
    desc.paddingEnd = leftPadding_;
    list->setDesc(desc);
}

void GalleryPromotionScroller::Show() {
    node().setActive(true);
    // The list is taken on the first show rather than at creation: the scene
    // builds the carousel before the catalogue is in, and the daily banner
    // depends on it.
    if (!promotionMgr_) {
        promotionMgr_ = PromotionManager::forScene();
        numberOfCells_ = promotionMgr_ ? static_cast<int>(promotionMgr_->Promotions().size()) : 0;
    }
    if (!list)
        return;
    // Show can run many times; the stored handle keeps a second listener from being added.
    if (!touchListener_) {
        engine::Ref<GalleryPromotionScroller> self(this);
        touchListener_ = list->onTouch.add([self] {
            if (self)
                self->DisableAutoScroll();
        });
    }
    list->node().setActive(true);
    applyListOptions();
    list->setDelegate(this);
    // Puts the looping list straight on a banner, without an animation. A single banner does not
    // loop or drag, so it is left alone.
    if (numberOfCells_ > 1)
        list->snapToNearest(engine::ui::Motion::Instant);
}

// Promotions, touch listener and sizes are kept, so a later Show reuses them.
void GalleryPromotionScroller::Hide() {
    node().setActive(false);
}

void GalleryPromotionScroller::computeCellSize() {
    // A positive size_ marks the work as done, so a later change of the viewport does not alter
    // the sizes.
    if (size_ > 0.0f || !list)
        return;
    const Vec2 viewport = list->node().getComponent<UiRect>()->size();
    const float h = viewport.y;
    const float w = viewport.x;
    if (h <= 0.0f || w <= 0.0f)
        return;  // not laid out yet; asked again on the next reload
    // Worked for a viewport of 1080 x 500 at ratio 0.08: padding 40, spacing 60, width (500 - 80)
    // * 1.8 = 756 and side padding (1080 - 756) / 2 = 162. With the gap of 60, a neighbour shows
    // 102 units at each side.
    topPadding_ = roundHalfEven(h * TopBtmPaddingRatio);
    spacing_ = roundHalfEven(h * SpacingRatio);
    size_ = (h - 2.0f * topPadding_) * BannerAspectRatio;
    // The current banner sits in the middle; its neighbours peek in at the sides.
    leftPadding_ = roundHalfEven((w - size_) * 0.5f);
    engine::log::info(engine::formatIndexed("GetCellViewSize = {0}, height = {1}", size_, h));
}

// Banners share one width, so the index does not matter. The size is tried again here because an
// earlier attempt may have come before layout; until then the answer is 0.
float GalleryPromotionScroller::cellSize(int index) {
    (void)index;
    computeCellSize();
    return size_;
}

int GalleryPromotionScroller::viewKind(int index) {
    if (!promotionMgr_)
        return static_cast<int>(BannerKind::Story);
    // The index is not checked, so the caller must stay below cellCount. A cell's kind follows its
    // position in the promotion list, which is why a removal has to be followed by a reload.
    switch (promotionMgr_->Promotions()[static_cast<std::size_t>(index)]) {
        case PromotionID::Daily:
            return static_cast<int>(BannerKind::Daily);
        case PromotionID::Starter_Offer:
            return static_cast<int>(BannerKind::StarterOffer);
        default:
            return static_cast<int>(BannerKind::Story);
    }
}

// Fills a view that buildView made earlier, and may be called on it again. The component lookups
// below fit the view only if it was built for the kind viewKind gave for this index.
void GalleryPromotionScroller::showCell(Node& view, int index) {
    if (!promotionMgr_ || index < 0 ||
        index >= static_cast<int>(promotionMgr_->Promotions().size()))
        return;
    // The banner keeps clear of the carousel's top and bottom.
    if (Node* banner = view.findChild("Banner")) {
        if (auto* rect = banner->getComponent<UiRect>())
            rect->setOffsets({0.0f, topPadding_}, {0.0f, -topPadding_});
        // Daily and starter offer banners have a Content node; a story banner has none, so the
        // scaling is skipped and its artwork simply fills the face.
        Node* face = banner->findChild("Face");
        Node* content = face ? face->findChild("Content") : nullptr;
        if (auto* rect = content ? content->getComponent<UiRect>() : nullptr) {
            const float height = list ? list->node().getComponent<UiRect>()->size().y : 0.0f;
            // The design size has the same 1.8 shape as the banner, so both quotients normally
            // agree: a 756 x 420 banner gives 0.894 either way. The smaller one is taken so that
            // the content fits in both directions.
            const float scale =
                std::min(size_ / kBannerDesign.x, (height - 2.0f * topPadding_) / kBannerDesign.y);
            // Before layout the sizes are zero and the scale would be too, making the content
            // vanish; full size stands in until the cell is shown again.
            rect->setScale(scale > 0.0f ? scale : 1.0f);
        }
    }
    const PromotionID id = promotionMgr_->Promotions()[static_cast<std::size_t>(index)];
    if (id == PromotionID::Daily) {
        const std::vector<JsonDailyData> today = dailyForToday(engine());
        // The records come newest first, so front() is today's picture or the latest one before
        // it. With no record the banner keeps what it had.
        if (auto* daily = view.findComponentBelow<GalleryPromotionDaily>(); daily && !today.empty())
            daily->SetData(today.front(), index);
    } else if (id == PromotionID::Starter_Offer) {
        if (auto* offer = view.findComponentBelow<GalleryPromotionStarterOffer>())
            offer->SetData(promotionMgr_->starterOfferOpenTime());
    } else if (auto* story = view.findComponentBelow<GalleryPromotionItem>()) {
        story->SetData(id, promotionMgr_.get());
    }
}

// A looping list can report a page beyond the banner count, so it is folded back: page 7 of 3
// banners is index 1. A negative page counts as 0.
int GalleryPromotionScroller::indexAtScrollPosition() const {
    if (!list || numberOfCells_ <= 0)
        return 0;
    const int page = list->pageIndex();
    return page < 0 ? 0 : page % numberOfCells_;
}

void GalleryPromotionScroller::onFrame() {
    // Done first, outside the list's callbacks, so the count tested below is already the one after
    // the removal.
    if (removeStarterOfferPending_)
        removeStarterOffer();
    if (!list || numberOfCells_ <= 0)
        return;
    const float seconds = engine().clock().deltaTime();
    // Two phases share this method: while the trigger is off, quiet time is counted; once it is
    // on, the step timer runs. The first step therefore comes about 15 seconds after the last
    // touch, 10 idle and 5 for the step.
    if (!_autoScrollTrigger) {
        _userNotImpactTimeCount += seconds;
        if (_userNotImpactTimeCount > kIdleSeconds) {
            _autoScrollTrigger = true;
            _userNotImpactTimeCount = 0.0f;
            _autoScrollTimeCounter = 0.0f;
            // Stepping goes on from the banner the user left in view, not from the last automatic
            // one.
            _curItemIndex = indexAtScrollPosition();
            engine::log::info(engine::formatIndexed("EnableAutoScroll: {0}", _curItemIndex));
        }
        return;
    }
    _autoScrollTimeCounter += seconds;
    if (_autoScrollTimeCounter < kStepSeconds)
        return;
    // Reset to zero instead of subtracting the interval, so one very long frame causes a single
    // step and not a burst.
    _autoScrollTimeCounter = 0.0f;
    // Wraps after the last banner: with three the order is 0, 1, 2, 0. With one it stays at 0.
    _curItemIndex = _curItemIndex + 1 >= numberOfCells_ ? 0 : _curItemIndex + 1;
    list->scrollToIndex(_curItemIndex);
    engine::log::info(engine::formatIndexed("AutoScrollWithTime: {0}", _curItemIndex));
}

// Called by the list's touch listener. Both timers are cleared, so a touch during the quiet spell
// also starts the 10 seconds again.
void GalleryPromotionScroller::DisableAutoScroll() {
    _autoScrollTrigger = false;
    _userNotImpactTimeCount = 0.0f;
    _autoScrollTimeCounter = 0.0f;
    _curItemIndex = indexAtScrollPosition();
    engine::log::info(engine::formatIndexed("DisableAutoScroll: {0}", _curItemIndex));
}

void GalleryPromotionScroller::onStarterOfferPurchased() {
    // The signal can come from inside the list's own cell callback (an offer
    // found expired as its banner is shown): reloading there would refill the
    // views the list is still filling, so the banner leaves on the next frame.
    removeStarterOfferPending_ = true;
}

void GalleryPromotionScroller::removeStarterOffer() {
    removeStarterOfferPending_ = false;
    if (!promotionMgr_)
        return;
    const auto& promotions = promotionMgr_->Promotions();
    // The signal may arrive more than once, or when the offer is not in the list; then there is
    // nothing to remove and the list is not reloaded.
    if (std::find(promotions.begin(), promotions.end(), PromotionID::Starter_Offer) ==
        promotions.end())
        return;
    promotionMgr_->RemovePromotion(PromotionID::Starter_Offer);
    // The list has become shorter, so the count is read again before the index check and the
    // options below, which both depend on it. With three banners and index 2, two remain and the
    // index returns to 0.
    numberOfCells_ = static_cast<int>(promotionMgr_->Promotions().size());
    if (_curItemIndex >= numberOfCells_)
        _curItemIndex = 0;
    if (!list)
        return;
    // One banner left neither drags nor loops.
    applyListOptions();
    list->reloadData();
}

// --- Build ----------------------------------------------------------------------------------

namespace {

// The banner node of a cell: inset from the carousel's edges by showCell, a
// soft shadow under a rounded face that takes the tap.
Node& bannerFace(Node& view, engine::gfx::Rgba8 colour, engine::ui::SpriteGraphic** face,
                 std::function<void()> onTap) {
    using namespace libraryui;
    // showCell finds "Banner", "Face" and "Content" by these names; renaming a node here without
    // changing it there would silently skip the inset or the scaling.
    Node& banner = view.createChild("Banner");
    stretch(banner);
    addCardShadow(banner, 22.0f);
    Node& body = banner.createChild("Face");
    stretch(body);
    auto& graphic = addShape(body, art::card(), colour);
    // The face must accept raycasts, since the button on this node depends on it for its taps.
    graphic.setRaycastTarget(true);
    auto& button = body.addComponent<engine::ui::PushButton>(
        engine::ui::PressableDesc{.normal = {255, 255, 255, 255}, .pressed = {232, 230, 238, 255}});
    button.setTargetGraphic(&graphic);
    button.onClick.add(std::move(onTap));
    // Optional output: the story banner needs the graphic to put its artwork on, while the other
    // two pass null.
    if (face)
        *face = &graphic;
    return body;
}

// Children are laid out against the fixed design size, so their offsets are in design units and
// showCell can fit the whole group with one scale.
Node& bannerContent(Node& face) {
    Node& content = face.createChild("Content");
    libraryui::placeAt(content, {0.5f, 0.5f}, {0.0f, 0.0f}, kBannerDesign);
    return content;
}

void buildStoryBanner(Node& view) {
    auto& item = view.addComponent<GalleryPromotionItem>();
    // The tap callback holds a checked reference, because the button and the item are separate
    // objects and the item may be gone when the tap arrives.
    engine::Ref<GalleryPromotionItem> self(&item);
    engine::ui::SpriteGraphic* face = nullptr;
    Node& body = bannerFace(view, theme::kSurface, &face, [self] {
        if (self)
            self->OnClick();
    });
    // The artwork is drawn with its own rounded corners: shown whole.
    face->setSprite({});
    face->setStyle({});
    // SetData draws the artwork through this pointer, and does nothing to the picture while it is
    // null.
    item.BannerImg = face;
    (void)body;
}

// Text and thumbnail stay empty until SetData fills them through the pointers stored on the item.
// The left half holds caption, day and month, the right half the picture.
void buildDailyBanner(Node& view) {
    using namespace libraryui;
    auto& item = view.addComponent<GalleryPromotionDaily>();
    engine::Ref<GalleryPromotionDaily> self(&item);
    Node& body = bannerContent(bannerFace(view, theme::kAccentSoft, nullptr, [self] {
        if (self)
            self->onPress();
    }));

    Node& caption = body.createChild("Caption");
    caption.addComponent<UiRect>().setAnchors({0.0f, 0.5f}, {0.5f, 1.0f});
    caption.getComponent<UiRect>()->setOffsets({56.0f, 0.0f}, {0.0f, -40.0f});
    item.textCaption = &addLabel(caption, GalleryPromotionDaily::kCaptionToday, theme::kTextBody,
                                 theme::kMuted, true, engine::ui::TextAlign::UpperLeft);
    Node& day = body.createChild("Day");
    // Anchors are shares of the 846 x 470 design area and offsets are added in its units: this box
    // runs from 56 to 423 across and from 141 to about 385 up.
    day.addComponent<UiRect>().setAnchors({0.0f, 0.3f}, {0.5f, 0.82f});
    day.getComponent<UiRect>()->setOffsets({56.0f, 0.0f}, {0.0f, 0.0f});
    item.textDay = &addLabel(day, "", theme::kTextDisplay * 1.6f, theme::kAccent, true,
                             engine::ui::TextAlign::MiddleLeft);
    Node& month = body.createChild("Month");
    month.addComponent<UiRect>().setAnchors({0.0f, 0.14f}, {0.5f, 0.34f});
    month.getComponent<UiRect>()->setOffsets({56.0f, 0.0f}, {0.0f, 0.0f});
    item.textMonth = &addLabel(month, "", theme::kTextTitle, theme::kInk, true,
                               engine::ui::TextAlign::MiddleLeft);

    // Today's thumbnail on a white card at the right.
    Node& frame = body.createChild("Picture");
    frame.addComponent<UiRect>().setAnchors({0.52f, 0.0f}, {1.0f, 1.0f});
    frame.getComponent<UiRect>()->setOffsets({0.0f, 28.0f}, {-40.0f, -28.0f});
    addShape(frame, art::card(), theme::kSurface);
    Node& inset = frame.createChild("Inset");
    stretch(inset, {16.0f, 16.0f}, {-16.0f, -16.0f});
    Node& image = inset.createChild("Image");
    stretch(image);
    item.pictureDaily = &image.addComponent<engine::ui::TextureGraphic>();
    // Lets a tap on the picture reach the face beneath it, whose button opens the daily level.
    item.pictureDaily->setRaycastTarget(false);
    image.addComponent<AspectFit>();
}

// The title and subtitle are fixed text; the timer is the one label SetData and onFrame rewrite.
void buildStarterOfferBanner(Node& view) {
    using namespace libraryui;
    auto& item = view.addComponent<GalleryPromotionStarterOffer>();
    engine::Ref<GalleryPromotionStarterOffer> self(&item);
    Node& body = bannerContent(bannerFace(view, theme::kGold, nullptr, [self] {
        if (self)
            self->OnClick();
    }));

    Node& title = body.createChild("Title");
    title.addComponent<UiRect>().setAnchors({0.0f, 0.56f}, {1.0f, 0.9f});
    title.getComponent<UiRect>()->setOffsets({56.0f, 0.0f}, {-56.0f, 0.0f});
    addLabel(title, "Starter Pack", theme::kTextDisplay, theme::kInk, true,
             engine::ui::TextAlign::MiddleLeft);
    Node& subtitle = body.createChild("Subtitle");
    // Its top anchor of 0.56 is the title's bottom anchor, so the two boxes meet without
    // overlapping; move them together.
    subtitle.addComponent<UiRect>().setAnchors({0.0f, 0.4f}, {1.0f, 0.56f});
    subtitle.getComponent<UiRect>()->setOffsets({56.0f, 0.0f}, {-56.0f, 0.0f});
    addLabel(subtitle, "Boosters at a first-time price", theme::kTextBody, theme::kInk, false,
             engine::ui::TextAlign::MiddleLeft);

    Node& timer = body.createChild("Timer");
    placeAt(timer, {0.0f, 0.0f}, {56.0f, 44.0f}, {470.0f, 76.0f});
    addShape(timer, art::pill(), theme::kSurface);
    Node& timerText = timer.createChild("Text");
    stretch(timerText, {24.0f, 0.0f}, {-24.0f, 0.0f});
    item.timeLimit = &addLabel(timerText, "", theme::kTextCaption, theme::kInk, true);

    // Drawn as a button but without one of its own: the press is handled by the face, so a tap
    // elsewhere on the banner buys the offer too.
    Node& buy = body.createChild("Buy");
    placeAt(buy, {1.0f, 0.0f}, {-56.0f, 44.0f}, {200.0f, 76.0f});
    addShape(buy, art::pill(), theme::kAccent);
    Node& buyText = buy.createChild("Text");
    stretch(buyText);
    addLabel(buyText, "Get it", theme::kTextButton * 0.8f, theme::kOnAccent, true);
}

}  // namespace

// Makes the nodes and pointers for a kind without any data; showCell fills them in afterwards. An
// unknown kind is built as a story banner, matching the fallback in viewKind.
void GalleryPromotionScroller::buildView(int kind, Node& view) {
    switch (static_cast<BannerKind>(kind)) {
        case BannerKind::Daily:
            buildDailyBanner(view);
            break;
        case BannerKind::StarterOffer:
            buildStarterOfferBanner(view);
            break;
        default:
            buildStoryBanner(view);
            break;
    }
}

GalleryPromotionScroller& buildGalleryPromotionScroller(Node& parent) {
    Node& node = parent.createChild("Carousel");
    node.addComponent<UiRect>().stretchOverParent();
    auto& list = node.addComponent<engine::ui::CellList>(engine::ui::CellListDesc{
        .axis = engine::ui::Axis::Horizontal,
        .viewMargin = 0.0f,
        .snap = true,
        .animationSeconds = 0.45f,
    });
    auto& carousel = node.addComponent<GalleryPromotionScroller>();
    // Assigned after the component has been added, so onCreate must not count on it. The list gets
    // its delegate in Show, and until that call the carousel stays empty.
    carousel.list = &list;
    return carousel;
}

}  // namespace huebook
