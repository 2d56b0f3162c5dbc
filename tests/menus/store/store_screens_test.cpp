// The store popup, the shop's list, the watch-an-ad cell and the
// not-enough-currency popup on a phone-sized scene with the store service
// over the test store, whose dialog the test answers.
#include "menus/store/store_screens.h"

#include "menus/store/reward_ad_button.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/net/reachability.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "framework/sound_manager.h"
#include "game/currency_manager.h"
#include "game/popup_ids.h"
#include "menus/popups/no_internet_popup.h"
#include "menus/popups/popups_prefabs.h"
#include "menus/rewards/claim_reward_popup.h"
#include "menus/rewards/rewards_prefabs.h"
#include "purchases/iap_receiver.h"
#include "purchases/iap_service.h"
#include "purchases/test_store.h"
#include "purchases/test_store_dialog.h"
#include "screens/popup_manager.h"
#include "screens/screen.h"
#include "screens/state_machine.h"
#include "tests/support/ui_driving.h"
#include "tests/support/ui_gl_fixture.h"

namespace {

using namespace huebook;

// Answers every rewarded ad as told.
class FakeAds : public AdsPort {
public:
    // The answer handed to the caller's callback: true for an ad watched to the end, false for one
    // closed early.
    bool watched = false;
    int shown = 0;
    bool ShowInterstitialAd() override { return false; }
    void ForceShowInterstitial() override {}
    void ShowRewardedAd(const std::string&, std::function<void(bool)> done) override {
        // Counts the ads asked for, then answers inside the same call, so a test needs no frames
        // for the ad itself to end.
        ++shown;
        done(watched);
    }
};

// Builds the scene anew for each test: a test store with known prices, the menu state at the
// bottom of the stack, the store popup, the not-enough-currency popup and the shop. The pointers
// below are set while the scene is built and belong to the engine's nodes, so they are valid from
// SetUp until TearDown.
class StoreScreensTest : public uitest::UiGlTest {
protected:
    void SetUp() override {
        UiGlTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the engine is used.
        if (HasFatalFailure())
            return;
        usePhoneEngine(scratchFolder("store-screens"));
        // The receiver is reached through a static instance. One left from before is dropped
        // first, so that the Create below makes its store with the factory set here.
        IAPReceiver::Destroy();
        IAPReceiver::SetStoreFactory([] {
            TestStore::Options options;
            for (const IAPPackage& package : buildCatalogue(0))
                options.usdPrices[package.SKU] = package.USDPrice;
            // One price is made to differ from the catalogue's, so a test can tell which of the
            // two a cell shows.
            options.usdPrices["tesmar.studio.art.games.boosterbundle40"] = 41.5;
            return std::make_unique<TestStore>(std::move(options));
        });
        // The instantiate calls below find the prefabs by their path, so registration comes first.
        registerMenuPopupPrefabs(engine->resources());
        registerRewardPrefabs(engine->resources());
        engine->buildDeferred(engine->sceneRoot(), [this](engine::Node& root) {
            root.createChild("Router").addComponent<engine::ui::PointerRouter>();
            root.createChild("SaveManager").addComponent<GameCore::SaveManager>();
            root.createChild("SoundManager").addComponent<GameCore::SoundManager>();
            root.createChild("CurrencyManager").addComponent<CurrencyManager>().currencyInfos = {
                {.id = currency::kCoins},
                {.id = currency::kFinds},
                {.id = currency::kBombs},
                {.id = currency::kPaints}};
            engine::Node& managers = root.createChild("Managers");
            states = &managers.addComponent<StateMachine>();
            managers.addComponent<PopupManager>();
            // A completed purchase is announced through the claim popup, which is why the purchase
            // test ends with that popup as the current state.
            showPurchasesInClaimPopup(root.createChild("IAPService").addComponent<IAPService>());
            engine::Node& main = root.createChild("Main");
            menu = &main.addComponent<IState>();
            menu->guiMain = &main;
            engine->resources().instantiate("Menu/MenuPopupNoInternet", root);
            engine->resources().instantiate("Menu/MenuPopupClaimReward", root);
            popup = &buildStorePopup(root.createChild("MenuPopupStore"));
            notEnough = &buildNotEnoughCurrencyPopup(root.createChild("MenuPopupNotEnough"));
            engine::Node& area = root.createChild("Shop");
            area.addComponent<engine::ui::Canvas>(
                engine::ui::CanvasDesc{.referenceSize = {1080, 1920}});
            shop = &buildShopScreen(area);
            IAPReceiver::Create();
            dynamic_cast<TestStore*>(IAPReceiver::Instance()->store())
                ->setConfirmDialog(
                    [this](const StoreProduct& product, std::function<void(bool)> answer) {
                        // Notes which product was asked about and accepts at once, so a purchase
                        // goes through without a dialog on the screen.
                        dialogFor = product.id;
                        answer(true);
                    });
        });
        frames(1);
        IAPService::Instance()->Init();
        // With the menu state at the bottom, a test can prove that nothing opened by finding the
        // menu still current.
        states->PushState(*menu, true);
    }
    void TearDown() override {
        // The port slot, the offline switch, the popup registrations and the store factory are all
        // reached without the engine, so they are put back by hand or they would carry over into
        // the next test. The slot in particular must not keep a pointer to this fixture's ads.
        // Clearing it is done even for tests that did not set it.
        PortSlot<AdsPort>::clear(&ads);
        engine::setForcedOffline(false);
        PopupManager::unregisterState(popup_ids::kStore);
        PopupManager::unregisterState(popup_ids::kNotEnoughCurrency);
        IAPReceiver::Destroy();
        IAPReceiver::SetStoreFactory({});
        UiGlTest::TearDown();
    }
    void frames(int n) { engine->step(n, 0.1); }
    // Five frames are half a second of scene time for the popup to open and fill its list before a
    // test looks at it.
    void openStore() {
        PopupManager::Instance()->Show(popup_ids::kStore);
        frames(5);
    }
    // Looks among the cells the scroller is showing now, so a cell further down has to be scrolled
    // into view first. When the index is not shown the test is marked as failed, and the list's
    // own node is returned because the caller needs some valid reference to go on with.
    engine::Node& cell(IAPPackageScroller& list, int index) {
        for (const engine::ui::ShownCell& shown : list.Scroller->shownCells()) {
            if (shown.index == index)
                return *shown.view;
        }
        ADD_FAILURE() << "cell " << index << " is not shown";
        return list.node();
    }
    // Taps a named child of a cell at its middle. The ASSERT leaves this helper alone and not the
    // test that called it, so the checks after a failed call still run.
    void tapButton(IAPPackageScroller& list, int index, const char* button) {
        engine::Node* node = cell(list, index).findChild(button);
        ASSERT_NE(node, nullptr) << button;
        uitest::tapAt(*engine, uitest::middleOf(*node), 0.1);
        frames(3);
    }
    int finds() { return CurrencyManager::Instance()->GetAmount(currency::kFinds); }

    StateMachine* states = nullptr;
    IState* menu = nullptr;
    StorePopup* popup = nullptr;
    NotEnoughCurrencyPopup* notEnough = nullptr;
    Screen* shop = nullptr;
    FakeAds ads;
    // Holds no value until the store asks for confirmation, so an empty one means that no purchase
    // got as far as the dialog.
    std::optional<std::string> dialogFor;
};

TEST_F(StoreScreensTest, ThePopupListsTheWatchAdCellOverTheFiveBundlesAndTheShopTheBundles) {
    openStore();
    ASSERT_EQ(states->CurrentState(), popup);
    IAPPackageScroller& list = *popup->scroller;
    // Six cells are the watch-an-ad cell at index 0 and the five bundles at 1 to 5.
    EXPECT_EQ(list.cellCount(), 6);
    const float width = list.Scroller->node().getComponent<engine::ui::UiRect>()->rect().width;
    // Cell sizes follow the list's width: at a width of 1000 a bundle takes 230 and the
    // watch-an-ad cell three quarters of that, 172.5.
    EXPECT_FLOAT_EQ(list.cellSize(1), width * 0.23f);
    EXPECT_FLOAT_EQ(list.cellSize(0), width * 0.23f * 0.75f);
    ASSERT_EQ(popup->packages().size(), 5u);
    for (const IAPPackage& package : popup->packages())
        EXPECT_EQ(package.PkgType, IAPPackageType::BUNDLE) << package.Name;

    ShopScreen::Instance()->Show();
    frames(3);
    // The shop's list has no watch-an-ad cell, so its count is the five bundles alone.
    EXPECT_EQ(ShopScreen::Instance()->scroller->cellCount(), 5);
}

TEST_F(StoreScreensTest, ACellShowsItsBoostersAndThePriceTheStoreAnswers) {
    openStore();
    IAPPackageScroller& list = *popup->scroller;
    // The last cell exists as a view only once the list is scrolled to it, so the scroll and its
    // frames come before the lookup.
    list.Scroller->setScrollPosition(list.Scroller->maxScrollPosition());
    frames(2);
    auto* item = cell(list, 5).getComponent<IAPPackageItem>();
    ASSERT_NE(item, nullptr);
    // This is the bundle whose price SetUp changed to 41.5; the text has two decimals, hence
    // 41.50.
    EXPECT_EQ(item->PriceTxt->text(), "$41.50") << "the store's price, not the catalogue's";
    EXPECT_EQ(item->FindTxt->text(), "+1000");
    EXPECT_EQ(item->BombTxt->text(), "+500");
    EXPECT_EQ(item->PaintTxt->text(), "+100");
}

TEST_F(StoreScreensTest, APackageTapBuysThroughTheStoresDialogAndOfflineSaysSoInstead) {
    openStore();
    // The network is cut after the store has opened, so the tap on the first bundle is what meets
    // it.
    engine::setForcedOffline(true);
    tapButton(*popup->scroller, 1, "Price");
    EXPECT_FALSE(dialogFor) << "nothing starts offline";
    ASSERT_EQ(states->CurrentState(), NoInternetPopup::Instance());
    EXPECT_EQ(NoInternetPopup::Instance()->textMessage->text(), "No Internet Connection");
    NoInternetPopup::Instance()->Close();
    frames(5);

    engine::setForcedOffline(false);
    tapButton(*popup->scroller, 1, "Price");
    EXPECT_EQ(dialogFor, "tesmar.studio.art.games.boosterbundle01");
    // The balance starts at zero, so 10 is what the first bundle gives. It also shows that the
    // earlier offline tap gave nothing later on.
    EXPECT_EQ(finds(), 10);
    EXPECT_EQ(states->CurrentState(), ClaimRewardPopup::Instance());
}

TEST_F(StoreScreensTest, AStoreDialogGoneWithItsSceneLeavesTheStoreFreeForTheNextPurchase) {
    auto* store = dynamic_cast<TestStore*>(IAPReceiver::Instance()->store());
    // This dialog takes over from the automatic answer set in SetUp, so the purchase stays open
    // until someone presses a button or the dialog goes away.
    TestStoreDialog& dialog =
        buildTestStoreDialog(engine->sceneRoot().createChild("TestStoreDialog"), *store, {});
    frames(1);
    IAPService::Instance()->RequestPurchaseIAPPackage("tesmar.studio.art.games.boosterbundle01");
    frames(3);
    ASSERT_EQ(states->CurrentState(), &dialog);
    // Destroying the node in the middle of a purchase must end that purchase without goods, which
    // the zero balance below shows.
    dialog.node().destroy();
    frames(2);
    EXPECT_EQ(finds(), 0);

    // The dialog that answered is gone, so the automatic answer is put back for the second
    // purchase.
    store->setConfirmDialog([this](const StoreProduct& product, std::function<void(bool)> answer) {
        dialogFor = product.id;
        answer(true);
    });
    IAPService::Instance()->RequestPurchaseIAPPackage("tesmar.studio.art.games.boosterbundle01");
    // No frame runs between the request and these checks: the store's question, the answer and the
    // giving of the finds all happen inside the call.
    EXPECT_EQ(dialogFor, "tesmar.studio.art.games.boosterbundle01") << "the store was not stuck";
    EXPECT_EQ(finds(), 10);
}

// One way a tap on the watch-an-ad cell can go. The first three values set up the conditions;
// findsGiven is also the balance expected afterwards, since it starts at zero.
struct AdCase {
    const char* name;
    bool offline;
    bool adsRegistered;
    bool watched;
    int findsGiven;
    const char* message;  // the no-internet popup's text, or null for none
};

class WatchAdTest : public StoreScreensTest, public ::testing::WithParamInterface<AdCase> {};

TEST_P(WatchAdTest, TheWatchAdCellGivesOneFindOnlyForAnAdWatchedToTheEnd) {
    const AdCase& c = GetParam();
    // Leaving the slot empty is how a build without ads is played out; the popup then has its own
    // message for it.
    if (c.adsRegistered)
        PortSlot<AdsPort>::set(&ads);
    ads.watched = c.watched;
    openStore();
    engine::setForcedOffline(c.offline);
    tapButton(*popup->scroller, 0, "Watch");
    EXPECT_EQ(finds(), c.findsGiven);
    if (c.message) {
        ASSERT_EQ(states->CurrentState(), NoInternetPopup::Instance());
        EXPECT_EQ(NoInternetPopup::Instance()->textMessage->text(), c.message);
        // In the Offline case the ads are registered and would answer true, so a count of zero
        // shows that the connection is checked before an ad is asked for.
        EXPECT_EQ(ads.shown, 0);
    } else if (c.findsGiven > 0) {
        ASSERT_EQ(states->CurrentState(), ClaimRewardPopup::Instance());
        EXPECT_EQ(ClaimRewardPopup::Instance()->_textGuide->text(), "Thank you for watch ads");
        // The gift is one find, so the claim popup has to hide the bomb item it has no amount for.
        EXPECT_FALSE(ClaimRewardPopup::Instance()->_objectBomb->isActiveSelf());
    } else {
        EXPECT_EQ(states->CurrentState(), popup) << "an ad closed early shows nothing";
    }
}

// The Offline and NoAdsInThisBuild cases keep watched at true, so a missing gift there comes from
// the one condition that was changed and not from the ad's answer.
INSTANTIATE_TEST_SUITE_P(EachWay, WatchAdTest,
                         ::testing::Values(AdCase{"WatchedToTheEnd", false, true, true, 1, nullptr},
                                           AdCase{"ClosedEarly", false, true, false, 0, nullptr},
                                           AdCase{"Offline", true, true, true, 0,
                                                  "No Ads Available"},
                                           AdCase{"NoAdsInThisBuild", false, false, true, 0,
                                                  "Ads are not available yet"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreScreensTest, RunningShortOfABoosterOffersTheStoreAndOfCoinsSaysHowToEarnThem) {
    // The currency id in the settings picks the wording: bombs give "Not enough bombs" and, as a
    // booster, the button that leads to the store.
    CurrencyManager::Settings settings{.showNotEnoughCurrencyPopup = true,
                                       .notEnoughCurrencyPopupId = popup_ids::kNotEnoughCurrency,
                                       .rewardCurrencyId = currency::kBombs};
    PopupManager::Instance()->showWithData(popup_ids::kNotEnoughCurrency, settings, {});
    frames(5);
    ASSERT_EQ(states->CurrentState(), notEnough);
    EXPECT_EQ(notEnough->titleText->text(), "Not enough bombs");
    ASSERT_TRUE(notEnough->storeButton->isActiveSelf());
    uitest::tapAt(*engine, uitest::middleOf(*notEnough->storeButton), 0.1);
    frames(5);
    EXPECT_EQ(states->CurrentState(), popup) << "the store opened";

    // The store is closed before the second round, so the popup is shown again from a stack
    // without it.
    popup->Close();
    frames(5);
    // Settings left at their defaults give the wording for coins, and the store button has to go
    // away although the round before had shown it.
    PopupManager::Instance()->showWithData(popup_ids::kNotEnoughCurrency,
                                           CurrencyManager::Settings{}, {});
    frames(5);
    EXPECT_EQ(notEnough->titleText->text(), "Not enough coins");
    EXPECT_FALSE(notEnough->storeButton->isActiveSelf());
}

// The ad manager's rewarded-ad state as a test sets it.
class FakeAdStatus : public RewardedAdStatusPort {
public:
    bool enabled = true;
    State state = State::Loaded;
    // Changing state alone tells no one. A test that wants the button to react sets the state
    // first and then invokes this event, as the ad manager would on a loaded ad.
    GameCore::Event<> loaded;
    bool rewardedAdsEnabled() override { return enabled; }
    State rewardedAdState() override { return state; }
    void subscribeRewardedAdLoaded(const GameCore::Action& listener) override {
        loaded.add(listener);
    }
    void unsubscribeRewardedAdLoaded(const GameCore::Action& listener) override {
        loaded.remove(listener);
    }
};

// shown is whether the button's container should be active for an ad state, the low-balance switch
// and a balance, which may be negative.
struct ButtonCase {
    RewardedAdStatusPort::State state;
    bool onlyWhenLow;
    int balance;
    bool shown;
};

TEST_F(StoreScreensTest, TheRewardAdButtonShowsOnlyWhileAnAdIsLoadedAndTheCurrencyIsLow) {
    using State = RewardedAdStatusPort::State;
    // With a threshold of 0, balances of 0 and -2 count as low and 1 does not. With the switch
    // off, a balance of 9 is no hindrance, but the ad still has to be loaded: Loading and Shown
    // both hide the button.
    const ButtonCase cases[] = {
        {State::Loaded, true, 0, true},   {State::Loaded, true, 1, false},
        {State::Loading, true, 0, false}, {State::Shown, false, 0, false},
        {State::Loaded, false, 9, true},  {State::Loaded, true, -2, true},
    };
    FakeAdStatus status;
    PortSlot<RewardedAdStatusPort>::set(&status);
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << int(c.state) << " " << c.onlyWhenLow << " " << c.balance);
        CurrencyManager& currencies = *CurrencyManager::Instance();
        // The balance carries over from case to case, so the difference is given: going from 9 to
        // -2 gives -11.
        currencies.Give(currency::kFinds, c.balance - finds());
        status.state = c.state;
        // Each case gets a new button, made after the state and the balance are in place, so this
        // test covers what it shows at the start and not how it reacts to changes.
        engine::Node& node = engine->sceneRoot().createChild("FreeFind");
        node.addComponent<engine::ui::UiRect>();
        engine::Node& container = node.createChild("Container");
        auto& button = node.addComponent<RewardAdButton>();
        button.currencyId = currency::kFinds;
        button.showOnlyWhenCurrencyIsLow = c.onlyWhenLow;
        button.currencyShowTheshold = 0;
        // The container is a child, so hiding it leaves the button's own node active and able to
        // show it again.
        button.uiContainer = &container;
        frames(2);
        EXPECT_EQ(container.isActiveSelf(), c.shown);
        // The button goes, and a frame passes, before the next one is made and before the slot is
        // cleared. The status lives on this test's stack, so no button may still be listening to
        // it when the test ends.
        node.destroy();
        frames(1);
    }
    PortSlot<RewardedAdStatusPort>::clear(&status);
}

TEST_F(StoreScreensTest, TheRewardAdButtonFollowsTheBalanceAndTheLoadedAdAndOpensTheStore) {
    FakeAdStatus status;
    status.state = RewardedAdStatusPort::State::Loading;
    PortSlot<RewardedAdStatusPort>::set(&status);
    engine::Node& node = engine->sceneRoot().createChild("FreeFind");
    node.addComponent<engine::ui::UiRect>();
    auto& pressed = node.addComponent<engine::ui::PushButton>();
    engine::Node& container = node.createChild("Container");
    auto& button = node.addComponent<RewardAdButton>();
    button.currencyId = currency::kFinds;
    button.showOnlyWhenCurrencyIsLow = true;
    button.uiContainer = &container;
    frames(2);
    EXPECT_FALSE(container.isActiveSelf());
    // The state is set before the event, because a listener that runs inside invoke reads the
    // state at that moment.
    status.state = RewardedAdStatusPort::State::Loaded;
    status.loaded.invoke("[FakeAdStatus]");
    EXPECT_TRUE(container.isActiveSelf()) << "the loaded ad shows it";
    // The balance goes from 0 to 1 and then back. The container is checked straight after each
    // Give with no frame between, so the button has to follow the balance by notification and not
    // by looking once a frame.
    CurrencyManager::Instance()->Give(currency::kFinds, 1);
    EXPECT_FALSE(container.isActiveSelf()) << "a balance above the threshold hides it";
    CurrencyManager::Instance()->Give(currency::kFinds, -1);
    EXPECT_TRUE(container.isActiveSelf());
    // The press is emitted directly because this node stands under the scene root without a canvas
    // for a finger to hit.
    pressed.onClick.emit();
    frames(3);
    EXPECT_EQ(states->CurrentState(), popup);
    // Six cells mean the store opened with its watch-an-ad cell in the list.
    EXPECT_EQ(popup->scroller->cellCount(), 6);
    node.destroy();
    frames(1);
    PortSlot<RewardedAdStatusPort>::clear(&status);
}

TEST_F(StoreScreensTest, WithoutRewardedAdsTheRewardAdButtonStaysHiddenAndUnbound) {
    FakeAdStatus status;
    // The state stays at Loaded, so the switched-off ads alone are what keeps the button hidden.
    status.enabled = false;
    PortSlot<RewardedAdStatusPort>::set(&status);
    engine::Node& node = engine->sceneRoot().createChild("FreeFind");
    node.addComponent<engine::ui::UiRect>();
    auto& pressed = node.addComponent<engine::ui::PushButton>();
    engine::Node& container = node.createChild("Container");
    auto& button = node.addComponent<RewardAdButton>();
    button.currencyId = currency::kFinds;
    button.uiContainer = &container;
    frames(2);
    // An ad that reports itself loaded must not bring the button up while rewarded ads are off.
    status.loaded.invoke("[FakeAdStatus]");
    EXPECT_FALSE(container.isActiveSelf());
    pressed.onClick.emit();
    frames(2);
    EXPECT_EQ(states->CurrentState(), menu) << "not bound";
    node.destroy();
    frames(1);
    PortSlot<RewardedAdStatusPort>::clear(&status);
}

}  // namespace
