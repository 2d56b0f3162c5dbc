// The store end to end on the real game from a fresh data folder: out of
// bombs, a tap on the bomb opens the store popup over the play screen; a
// bundle bought through the test store's dialog changes the balance and the
// bomb arms. In the menu the shop column buys the starter offer from its
// banner, which leaves the carousel; after a restart a restore gives nothing
// twice and the offer stays bought. With HUEBOOK_SCREENSHOTS set to a folder
// it saves each stage there, on the phone and on the notched phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "app_driver.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/ui_rect.h"
#include "game/currency_manager.h"
#include "gameops/analytics/event_journal.h"
#include "menus/main/gallery_promotion_scroller.h"
#include "menus/main/library_screen.h"
#include "menus/main/main_screen.h"
#include "menus/rewards/claim_reward_popup.h"
#include "menus/rewards/daily_reward_popup.h"
#include "menus/rewards/promotion_manager.h"
#include "menus/store/store_screens.h"
#include "play/game_screen.h"
#include "purchases/iap_service.h"
#include "purchases/test_store_dialog.h"
#include "screens/screen_manager.h"
#include "screens/state_machine.h"

namespace {

using engine::ui::UiRect;
using namespace huebook;

class StoreFlowTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(app.openWindow()) << app.whyNot(); }
    template <std::size_t N>
    void start(const char* const (&args)[N]) {
        ASSERT_TRUE(app.start(GetParam(), args, [](engine::Engine& engine) {
            using namespace std::chrono;
            engine.clock().setLocalOffset(seconds{0});
            engine.clock().setUtcNow(sys_days{year{2026} / December / 23} + hours{12});
        }));
    }
    void play(const std::string& script) { ASSERT_EQ(app.play(script), ""); }
    std::string shot(const std::string& stage) {
        return apptest::AppDriver::shot(std::string("store-") + GetParam() + "-" + stage);
    }
    static std::string tapNode(const engine::Node& node) {
        return apptest::AppDriver::tap(apptest::AppDriver::centreOf(*node.getComponent<UiRect>()));
    }
    std::string journalText() const {
        std::ifstream in(EventJournal::fileIn(app.folder()));
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int amount(const char* id) { return CurrencyManager::Instance()->GetAmount(id); }
    IState* current() { return StateMachine::Instance()->CurrentState(); }
    bool onMenu() {
        return app.engine().findComponent<MainScreen>() && ScreenManager::Exists() &&
               ScreenManager::Instance()->CurrentScreenId() == "main" && LibraryScreen::Exists() &&
               !LibraryScreen::Instance()->tabs().empty();
    }
    bool starterInCarousel() {
        const auto& shown =
            LibraryScreen::Instance()->galleryPromotionScroller->promotionMgr()->Promotions();
        return std::find(shown.begin(), shown.end(), PromotionID::Starter_Offer) != shown.end();
    }
    // The i-th cell's button of a store list, found where the list shows it.
    std::string tapCell(IAPPackageScroller& list, int index, const char* button) {
        for (const engine::ui::ShownCell& cell : list.Scroller->shownCells()) {
            if (cell.index == index)
                return tapNode(*cell.view->findChild(button));
        }
        ADD_FAILURE() << "cell " << index << " is not shown";
        return {};
    }
    std::string buyInDialog(const std::string& stage) {
        return "wait-frames 30\n" + shot(stage + "-dialog") +
               "tap @TestStoreDialog/Card/Buttons/Buy\nwait-frames 40\n" + shot(stage + "-thanks");
    }

    apptest::AppDriver app{std::string("store-flow-") + GetParam()};
};

TEST_P(StoreFlowTest, BoostersAreBoughtWhenTheyRunOutAndTheStarterOfferOnceAndForAll) {
    start({"huebook", "--picture", "geranium_ganson"});
    ASSERT_TRUE(app.frameUntil([&] { return app.playing(); })) << "the picture never opened";
    play("wait-frames 10\n");
    ASSERT_TRUE(CurrencyManager::Instance()->TrySpend(currency::kBombs, amount(currency::kBombs)));
    const int finds = amount(currency::kFinds);

    // Out of bombs: the bomb opens the store, its watch-ad cell over five bundles.
    GameScreen& game = *GameScreen::Instance();
    play(apptest::AppDriver::tap(apptest::AppDriver::centreOf(*game.bombButton)) +
         "wait-frames 60\n" + shot("popup"));
    StorePopup* store = StorePopup::Instance();
    ASSERT_EQ(current(), store);
    IAPPackageScroller& list = *store->scroller;
    EXPECT_EQ(list.cellCount(), 6);
    EXPECT_FALSE(game.HaveBoosterBomb());

    play(tapCell(list, 1, "Price") + buyInDialog("bundle"));
    EXPECT_EQ(amount(currency::kBombs), 5);
    EXPECT_EQ(amount(currency::kFinds), finds + 10);
    ASSERT_EQ(current(), ClaimRewardPopup::Instance());
    play(
        "tap @MenuPopupClaimReward/Card/Buttons/OK\nwait-frames 30\n"
        "tap @MenuPopupStore/Card/Header/Close\nwait-frames 30\n");
    play(apptest::AppDriver::tap(apptest::AppDriver::centreOf(*game.bombButton)) +
         "wait-frames 10\n");
    EXPECT_TRUE(game.HaveBoosterBomb()) << "the bought bomb arms";

    // The menu: the shop's column lists the five bundles; the banner sells the starter offer.
    app.stop();
    start({"huebook"});
    ASSERT_TRUE(app.frameUntil([&] { return onMenu(); })) << "the menu never opened";
    EXPECT_EQ(amount(currency::kBombs), 5) << "the grant was saved";
    // The day's gift comes now unless the first start already showed it (it takes the day
    // when it opens, and a busy machine may have kept the first start on the menu that long).
    play("wait-seconds 2\n");
    if (auto* gift = DailyRewardPopup::Instance(); gift && gift->node().isActiveInHierarchy())
        play("tap @MenuPopupDailyReward/Card/Buttons/Claim\nwait-frames 40\n");
    play("tap @MainScreen/Screen/Navigation/Row/Shop\nwait-frames 60\n" + shot("shop"));
    ShopScreen* shop = ShopScreen::Instance();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->scroller->cellCount(), 5);
    play("tap @MainScreen/Screen/Navigation/Row/Library\nwait-frames 60\n");
    ASSERT_TRUE(starterInCarousel());
    auto* offer = LibraryScreen::Instance()
                      ->galleryPromotionScroller->node()
                      .findComponentBelow<GalleryPromotionStarterOffer>();
    ASSERT_NE(offer, nullptr);
    const int bombs = amount(currency::kBombs);
    play(tapNode(offer->node()) + buyInDialog("starter"));
    EXPECT_EQ(amount(currency::kBombs), bombs + 15);
    EXPECT_FALSE(starterInCarousel()) << "the bought offer leaves the carousel";

    // After a restart: a restore gives nothing a second time and the offer stays bought.
    app.stop();
    start({"huebook"});
    ASSERT_TRUE(app.frameUntil([&] { return onMenu(); })) << "the menu never opened";
    play("wait-seconds 2\n");
    EXPECT_FALSE(starterInCarousel());
    const int before = amount(currency::kBombs);
    EXPECT_EQ(before, bombs + 15);
    play(
        "tap @MainScreen/Screen/Navigation/Row/Shop\nwait-frames 60\n"
        "tap @MainScreen/Screen/Content/SubScreens/ShopScreen/Bar/Restore\nwait-frames 40\n" +
        shot("restored"));
    EXPECT_EQ(amount(currency::kBombs), before);
    ASSERT_EQ(current(), ClaimRewardPopup::Instance());
    EXPECT_EQ(app.engine().preferences().getInt(IAPService::KEY_OFFER_STARTER_PURCHASED), 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, StoreFlowTest, ::testing::Values("phone", "notch"));

}  // namespace
