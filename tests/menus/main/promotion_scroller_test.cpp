/*
 * Drives the menu's banner carousel with frames of fixed length and checks what it shows, when it
 * scrolls and where a click leads. Many tests store the time the starter offer was first shown,
 * build a PromotionManager on it and hand that to the carousel, whose CellList makes the banner
 * views. The engine's clock is the shared time source: it dates the stored offer and settles the
 * daily caption. A cell off screen has no view, so tests scroll to a banner and run a frame before
 * reading it.
 */
#include "menus/main/gallery_promotion_scroller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <set>

#include "engine/core/log_capture.h"
#include "engine/core/node.h"
#include "engine/core/preferences.h"
#include "engine/net/reachability.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/signal_hub.h"
#include "game/popup_ids.h"
#include "library_fixture.h"
#include "menus/main/library_screen.h"
#include "menus/popups/no_internet_popup.h"
#include "screens/popup_manager.h"

namespace librarytest {
namespace {

using namespace huebook;

// Frames of a quarter second add up exactly, so "after 10 s" is a frame count.
constexpr double kQuarter = 0.25;

// Purchases are recorded without looking at has, so one requested while the package is missing
// would still show up in bought.
struct FakeStore : StoreServicePort {
    bool has = false;
    std::vector<std::string> bought;
    bool hasPackage(const std::string& id) override { return has && !id.empty(); }
    void RequestPurchaseIAPPackage(const std::string& id) override { bought.push_back(id); }
};

// The inherited carousel already holds a promotion list of its own; tests that need a known list
// replace it through promotions() and use().
class PromotionTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it is checked
        // here before a half-built fixture is used.
        if (HasFatalFailure())
            return;
        // One daily picture, dated ten days ago.
        JsonDailyCollections daily{.levels = {{.month = 6,
                                               .year = 2024,
                                               .day = 5,
                                               .name = "forest0",
                                               .jsonLevelData = entry("forest0", "Daily")}}};
        build({.categories = {category("Forest Calling", 2, "forest")}}, daily);
    }
    // Reads the engine's clock, so a time moved with setUtcNow counts here as well.
    std::int64_t now() const {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   engine->clock().utcNow().time_since_epoch())
            .count();
    }
    // A list built now; the offer first shown secondsLeft before its 24 hours end.
    std::shared_ptr<PromotionManager> promotions(std::optional<std::int64_t> offerSecondsLeft) {
        // With 3600 s left the stored start is 86400 - 3600 = 82800 s ago. Without a value it is a
        // full 86400 s ago: the offer has no time left and the list holds the four story banners
        // alone.
        engine->preferences().setString(
            PromotionManager::KEY_OFFER_STARTER,
            std::to_string(now() - 86400 + offerSecondsLeft.value_or(0)));
        return std::make_shared<PromotionManager>(
            PromotionSources{.preferences = &engine->preferences(), .utcNowSeconds = now()});
    }
    // The frame run here counts towards the ten quiet seconds: 39 more make 40 * 0.25 = 10 s
    // exactly.
    void use(std::shared_ptr<PromotionManager> list) {
        carousel->setPromotionManager(std::move(list));
        frames(1, kQuarter);
    }
};

TEST_F(PromotionTest, ASingleBannerNeitherDragsNorLoopsAndAutoScrollStaysOnIt) {
    auto one = promotions(std::nullopt);
    for (PromotionID id :
         {PromotionID::Tomorrow_Land, PromotionID::Forest_Calling, PromotionID::Zombie_Land})
        one->RemovePromotion(id);
    ASSERT_EQ(one->Promotions(), (std::vector<PromotionID>{PromotionID::Green_Revolution}));
    use(one);
    engine::ui::CellList& list = *carousel->list;
    EXPECT_FALSE(list.desc().draggable);
    EXPECT_EQ(list.desc().wrap, engine::ui::Wrap::None);

    // Counting the one in use(), auto scroll starts on frame 41 and its first step falls due on
    // frame 61. These 61 reach frame 62, one past that step, and the index still has to be 0.
    frames(41 + 20, kQuarter);
    EXPECT_TRUE(carousel->isAutoScrolling());
    EXPECT_EQ(carousel->currentIndex(), 0);
    // Two more seconds let a scroll motion end, so the resting place is compared and not a point
    // on the way.
    frames(8, kQuarter);
    EXPECT_EQ(list.pageIndex(), 0);
    EXPECT_FLOAT_EQ(list.scrollPosition(), list.positionOfCell(0));
}

TEST_F(PromotionTest, AutoScrollStartsAfterTenQuietSecondsThenStepsEveryFive) {
    use(promotions(std::nullopt));
    ASSERT_EQ(carousel->numberOfCells(), 4);
    engine::ui::CellList& list = *carousel->list;
    EXPECT_TRUE(list.desc().draggable);
    EXPECT_EQ(list.desc().wrap, engine::ui::Wrap::Loop);

    engine::log::Capture log;
    frames(39, kQuarter);  // 10 s since setPromotionManager's frame
    EXPECT_FALSE(carousel->isAutoScrolling()) << "not before more than 10 s";
    // The wait has to exceed 10 s, so the 41st frame, at 10.25 s, is the first to switch it on.
    frames(1, kQuarter);
    EXPECT_TRUE(carousel->isAutoScrolling());
    EXPECT_TRUE(log.contains("EnableAutoScroll: 0"));
    frames(19, kQuarter);
    EXPECT_EQ(carousel->currentIndex(), 0);
    frames(1, kQuarter);
    EXPECT_EQ(carousel->currentIndex(), 1);
    EXPECT_TRUE(log.contains("AutoScrollWithTime: 1"));
    frames(4, kQuarter);
    EXPECT_EQ(list.pageIndex(), 1) << "the carousel rests on the next banner";

    // That makes 64 frames since the step to 1. Steps at 20, 40 and 60 give 2, 3 and, with four
    // cells, 0 again; the one at 80 is not reached.
    frames(60, kQuarter);
    EXPECT_EQ(carousel->currentIndex(), 0) << "after the last banner, the first again";

    // A finger on the carousel stops it until the next quiet spell.
    const auto placed = list.node().getComponent<engine::ui::UiRect>()->placement();
    // The centre is local to the list's rect, so toScreen turns it into the screen point where the
    // drag begins.
    const auto middle = placed.toScreen.apply(placed.rect.center());
    drag(middle, {middle.x - 300.0f, middle.y});
    EXPECT_FALSE(carousel->isAutoScrolling());
    EXPECT_TRUE(log.contains("DisableAutoScroll: "));
}

TEST_F(PromotionTest, TheBannerIsCentredWithItsSizeFromTheCarouselsHeight) {
    use(promotions(std::nullopt));
    const auto size = carousel->list->node().getComponent<engine::ui::UiRect>()->size();
    // With a height of 500 the padding is 40 and the width (500 - 80) * 1.8 = 756. The padding is
    // rounded before it is doubled, so the expected value must round at the same point.
    const float padding = std::nearbyint(size.y * 0.08f);
    EXPECT_FLOAT_EQ(carousel->bannerWidth(), (size.y - 2.0f * padding) * 1.8f);
    engine::Node* shown = carousel->list->viewOf(carousel->list->pageIndex());
    ASSERT_NE(shown, nullptr);
    const auto placed = shown->getComponent<engine::ui::UiRect>()->placement();
    const auto left = placed.toScreen.apply(placed.rect.min());
    const auto right = placed.toScreen.apply(placed.rect.max());
    const auto list = carousel->list->node().getComponent<engine::ui::UiRect>()->placement();
    const auto listLeft = list.toScreen.apply(list.rect.min());
    const auto listRight = list.toScreen.apply(list.rect.max());
    // Equal gaps on both sides, measured in screen space, mean the banner is centred.
    EXPECT_NEAR(left.x - listLeft.x, listRight.x - right.x, 1.0f);
}

TEST_F(PromotionTest, TheStarterOfferCountsDownAndLeavesWhenItsTimeIsUp) {
    // Part seconds are dropped, not rounded: 3599.5 becomes 3599 s, which is 59 min 59 s. Below
    // zero the text stays at zero.
    for (const auto& [seconds, text] :
         std::vector<std::pair<float, std::string>>{{3599.5f, "Limited time: 00:59:59"},
                                                    {86399.0f, "Limited time: 23:59:59"},
                                                    {61.0f, "Limited time: 00:01:01"},
                                                    {0.4f, "Limited time: 00:00:00"},
                                                    {-5.0f, "Limited time: 00:00:00"}})
        EXPECT_EQ(GalleryPromotionStarterOffer::timeText(seconds), text) << seconds;

    use(promotions(3600));
    ASSERT_EQ(carousel->promotionMgr()->Promotions().front(), PromotionID::Starter_Offer);
    const int before = carousel->numberOfCells();
    auto* offer = carousel->list->node().findComponentBelow<GalleryPromotionStarterOffer>();
    ASSERT_NE(offer, nullptr);
    offer->SetData(now() - 86400 + 3600);
    frames(2, kQuarter);
    EXPECT_EQ(offer->timeLimit->text(), "Limited time: 00:59:59");

    // One second is left and the frames last 1.5 s, so the time runs out on the way and the
    // carousel still has frames to drop the cell. offer is not used after this, since its view may
    // go with the cell.
    offer->SetData(now() - 86400 + 1);
    frames(6, kQuarter);
    EXPECT_EQ(carousel->numberOfCells(), before - 1);
    const auto& left = carousel->promotionMgr()->Promotions();
    EXPECT_EQ(std::count(left.begin(), left.end(), PromotionID::Starter_Offer), 0);
    EXPECT_EQ(carousel->list->cellCount(), before - 1);
}

// One view per banner on screen, no view showing two banners, none left over.
void expectOneViewPerShownBanner(engine::ui::CellList& list) {
    // insert() gives false in second for a value already in the set, so a repeated index or view
    // fails at the cell that repeats it.
    std::set<int> indexes;
    std::set<engine::Node*> views;
    for (const engine::ui::ShownCell& cell : list.shownCells()) {
        EXPECT_TRUE(indexes.insert(cell.index).second) << "cell " << cell.index << " twice";
        EXPECT_TRUE(views.insert(cell.view).second) << "a view shows two cells";
    }
    // shownCells() would not reveal a view left active outside it, so the active children are
    // counted and held against the distinct views.
    int active = 0;
    engine::Node& cells = list.cellsNode();
    for (std::size_t i = 0; i < cells.childCount(); ++i)
        active += cells.child(i).isActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, static_cast<int>(views.size())) << "no stray view left on screen";
}

TEST_F(PromotionTest, AnExpiredOfferScrolledBackIntoViewLeavesOnTheNextFrameWithoutDuplicates) {
    // 60 s left keeps the offer in the list at first; the hour added below puts it 59 minutes past
    // its end.
    use(promotions(60));
    ASSERT_EQ(carousel->promotionMgr()->Promotions().front(), PromotionID::Starter_Offer);
    const int before = carousel->numberOfCells();
    engine::ui::CellList& list = *carousel->list;
    list.scrollToIndex(2, engine::ui::Motion::Instant);
    frames(1, kQuarter);
    ASSERT_EQ(list.viewOf(0), nullptr) << "the offer is off screen";
    // It runs out while off screen; scrolling back shows it again, expired.
    engine->clock().setUtcNow(engine->clock().utcNow() + std::chrono::hours{1});
    list.scrollToIndex(0, engine::ui::Motion::Instant);
    // No frame has run since the scroll, so this catches a list that drops the expired cell while
    // it is still being asked for it.
    EXPECT_EQ(list.cellCount(), before) << "nothing reloads inside the cell callback";
    expectOneViewPerShownBanner(list);
    frames(2, kQuarter);
    EXPECT_EQ(carousel->numberOfCells(), before - 1);
    EXPECT_EQ(list.cellCount(), before - 1);
    expectOneViewPerShownBanner(list);
    for (const engine::ui::ShownCell& cell : list.shownCells())
        EXPECT_EQ(cell.view->getComponent<GalleryPromotionStarterOffer>(), nullptr)
            << "the offer's banner is gone";
}

TEST_F(PromotionTest, ACountdownBeyondItsFieldsIsClampedBeforeItBecomesWholeNumbers) {
    const float inf = std::numeric_limits<float>::infinity();
    // 360000 s is 100 hours, one more than two digits can show, so the text stops at 99:59:59.
    // Converting 1e30, an infinity or NaN to an integer is undefined in C++, so the clamp must
    // come first, on the float. NaN fails every ordered comparison and has to end at zero.
    for (const auto& [seconds, text] : std::vector<std::pair<float, std::string>>{
             {360000.0f, "Limited time: 99:59:59"},
             {1e30f, "Limited time: 99:59:59"},
             {inf, "Limited time: 99:59:59"},
             {-inf, "Limited time: 00:00:00"},
             {std::numeric_limits<float>::quiet_NaN(), "Limited time: 00:00:00"}})
        EXPECT_EQ(GalleryPromotionStarterOffer::timeText(seconds), text) << seconds;
}

TEST_F(PromotionTest, AnOfferStoredAsFirstShownInTheFutureCountsAtMostItsDay) {
    use(promotions(3600));
    auto* offer = carousel->list->node().findComponentBelow<GalleryPromotionStarterOffer>();
    ASSERT_NE(offer, nullptr);
    // A start one hour ahead would leave 90000 s, which is cut to 86400. Adding a day to the
    // largest int64 would overflow, so the second start checks that the arithmetic stays in range.
    for (const std::int64_t openTime : {now() + 3600, std::numeric_limits<std::int64_t>::max()}) {
        offer->SetData(openTime);
        EXPECT_TRUE(offer->hasOffer()) << openTime;
        // Exact equality holds: a float represents 86400 exactly and no frame runs between SetData
        // and this read.
        EXPECT_EQ(offer->remainingSeconds(), 86400.0f) << openTime;
        EXPECT_EQ(offer->timeLimit->text(), "Limited time: 24:00:00") << openTime;
    }
}

TEST_F(PromotionTest, TheStarterOfferBuysThroughTheStoreOnlyWhenTheStoreHasIt) {
    FakeStore store;
    // The slot is given the address of a local, so it is cleared before store goes out of scope.
    PortSlot<StoreServicePort>::set(&store);
    use(promotions(3600));
    auto* offer = carousel->list->node().findComponentBelow<GalleryPromotionStarterOffer>();
    ASSERT_NE(offer, nullptr);
    int storeOpened = 0;
    // The handler captures storeOpened by reference, so it is unregistered while the counter still
    // exists.
    huebook::PopupManager::registerPopup(
        huebook::popup_ids::kStore, [&](std::any, huebook::Popup::PopupClosed) { ++storeOpened; });
    offer->OnClick();
    EXPECT_TRUE(store.bought.empty());
    EXPECT_EQ(storeOpened, 1) << "without the package the store opens instead";
    store.has = true;
    offer->OnClick();
    EXPECT_EQ(store.bought, (std::vector<std::string>{"tesmar.studio.art.games.starteroffer"}));
    EXPECT_EQ(storeOpened, 1);
    PortSlot<StoreServicePort>::clear(&store);
    offer->OnClick();
    EXPECT_EQ(store.bought.size(), 1u);
    EXPECT_EQ(storeOpened, 2) << "no store yet: the store popup says what it can";
    huebook::PopupManager::unregisterState(huebook::popup_ids::kStore);
}

TEST_F(PromotionTest, TheStarterOfferBuysNothingOffline) {
    FakeStore store;
    store.has = true;
    PortSlot<StoreServicePort>::set(&store);
    use(promotions(3600));
    auto* offer = carousel->list->node().findComponentBelow<GalleryPromotionStarterOffer>();
    ASSERT_NE(offer, nullptr);
    // The switch is not part of the fixture, so it is turned back at once and cannot reach the
    // second click or another test.
    engine::setForcedOffline(true);
    offer->OnClick();
    engine::setForcedOffline(false);
    EXPECT_TRUE(store.bought.empty());
    EXPECT_EQ(StateMachine::Instance()->CurrentState(), NoInternetPopup::Instance())
        << "it says so";
    offer->OnClick();
    EXPECT_EQ(store.bought.size(), 1u);
    PortSlot<StoreServicePort>::clear(&store);
}

TEST_F(PromotionTest, AStoryBannerOpensItsCategoryInTheLibrary) {
    for (const auto& [id, name] : std::vector<std::pair<PromotionID, std::string>>{
             {PromotionID::Green_Revolution, "Green Revolution"},
             {PromotionID::Tomorrow_Land, "Tomorrow Land"},
             {PromotionID::Forest_Calling, "Forest Calling"},
             {PromotionID::Zombie_Land, "Zombie Land"},
             {PromotionID::Halloween, "default"}})
        EXPECT_EQ(GalleryPromotionItem::categoryNameFor(id), name);

    use(promotions(std::nullopt));
    GalleryPromotionItem* forest = nullptr;
    // Which banners are on screen depends on the layout, so the wanted one is looked for first and
    // scrolled to if it is not there.
    for (const auto& shown : carousel->list->shownCells()) {
        if (auto* item = shown.view->getComponent<GalleryPromotionItem>();
            item && item->id() == PromotionID::Forest_Calling)
            forest = item;
    }
    if (!forest) {
        // Index 2 is taken to be Forest_Calling's; the tab check at the end would expose another
        // banner.
        carousel->list->scrollToIndex(2, engine::ui::Motion::Instant);
        frames(1, kQuarter);
        forest = carousel->list->viewOf(2)->getComponent<GalleryPromotionItem>();
    }
    ASSERT_NE(forest, nullptr);
    forest->OnClick();
    ASSERT_EQ(library->activeCategoryIndex(), 1);
    EXPECT_EQ(library->tabs()[1].name, "Forest Calling");
}

TEST_F(PromotionTest, AFreshInstallShowsTheOfferThenTheDailyPictureWithItsDate) {
    // Without use(), this is the list the fixture's own start produced, with no offer time written
    // by the test.
    const auto& list = carousel->promotionMgr()->Promotions();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], PromotionID::Starter_Offer);
    EXPECT_EQ(list[1], PromotionID::Daily);
    carousel->list->scrollToIndex(1, engine::ui::Motion::Instant);
    frames(1, kQuarter);
    engine::Node* view = carousel->list->viewOf(1);
    ASSERT_NE(view, nullptr);
    auto* daily = view->getComponent<GalleryPromotionDaily>();
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->data().name, "forest0");
    EXPECT_EQ(daily->textMonth->text(), "June");
    EXPECT_EQ(daily->textDay->text(), "05");
    EXPECT_TRUE(daily->data().jsonLevelData->levelData) << "a LevelData is attached";
}

TEST_F(PromotionTest, TheDailyBannerCallsItsPictureTodaysOnlyOnItsDay) {
    carousel->list->scrollToIndex(1, engine::ui::Motion::Instant);
    frames(1, kQuarter);
    engine::Node* view = carousel->list->viewOf(1);
    ASSERT_NE(view, nullptr);
    auto* daily = view->getComponent<GalleryPromotionDaily>();
    ASSERT_NE(daily, nullptr);
    ASSERT_NE(daily->textCaption, nullptr);
    EXPECT_EQ(daily->textCaption->text(), GalleryPromotionDaily::kCaptionLatest)
        << "the picture of 5 June on the 15th";
    EXPECT_EQ(daily->textDay->text(), "05");

    // The caption is chosen when SetData runs, so the data is set again after the clock moves to
    // the picture's day; no frame is needed.
    engine->clock().setUtcNow(std::chrono::sys_days{std::chrono::year{2024} / 6 / 5} +
                              std::chrono::hours{12});
    daily->SetData(daily->data(), 1);
    EXPECT_EQ(daily->textCaption->text(), GalleryPromotionDaily::kCaptionToday);
}

}  // namespace
}  // namespace librarytest
