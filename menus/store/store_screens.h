#pragma once
// The store's screens: the store popup over the play screen (a watch-an-ad
// cell over the booster bundles), the main menu's shop sub-screen (the
// bundles), the package list both use and its two kinds of cell, and the
// not-enough-currency popup, which leads to the store.
//
// The bundles come from the scene's store service (IAPService) and show the
// price the platform store answers. A package tap buys through the store
// service; offline it shows the no-internet popup instead. The watch-an-ad
// cell asks the registered AdsPort for a rewarded ad and gives one find only
// for an ad watched to the end; without ads (offline, or no ads in this build)
// it says so and gives nothing. Main thread only.
//
// Element paths for scripts:
//   @MenuPopupStore/Card/Body/Holder/List/cells/<i>/Price   a bundle's buy button
//   @MenuPopupStore/Card/Body/Holder/List/cells/0/Watch     the watch-an-ad button
//   @MainScreen/Screen/Content/SubScreens/ShopScreen/Area/List/cells/<i>/Price
//   @MainScreen/Screen/Content/SubScreens/ShopScreen/Bar/Restore

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/list/cell_list.h"
#include "engine/ui/list/cell_list_delegate.h"
#include "purchases/iap_package.h"
#include "screens/popup_state.h"
#include "screens/state_machine.h"

namespace engine::ui {
class TextGraphic;
}

namespace huebook {

class Screen;

// The package bundles the store screens list: the catalogue's BUNDLE packages in order.
std::vector<IAPPackage> storeBundles();

// A package cell: "+N" of each booster and the store's price on its buy button.
class IAPPackageItem : public engine::Component {
public:
    engine::Ref<engine::ui::TextGraphic> PriceTxt, FindTxt, BombTxt, PaintTxt;
    IAPPackage data;

    void SetData(const IAPPackage& package);
    void OnPackagePressed();
};

// The watch-an-ad cell.
class IAPPackageAdsItem : public engine::Component {
public:
    inline static const std::string kAdsUnavailable = "Ads are not available yet";
    inline static const std::string kNoAds = "No Ads Available";
    inline static const std::string kThankYou = "Thank you for watch ads";
    inline static const std::string kPlacement = "store_free_find";

    engine::Ref<engine::ui::TextGraphic> captionText;

    void SetData();
    void OnWatchAdsPress();
};

// Feeds one vertical list: the watch-ad cell first (ShowPopupType) or only packages (Show).
class IAPPackageScroller : public engine::Component, public engine::ui::CellListDelegate {
public:
    static constexpr int kPackageKind = 0;
    static constexpr int kAdsKind = 1;

    engine::Ref<engine::ui::CellList> Scroller;
    float HeightWidthRatio = 0.23f;
    float WatchAdsRatio = 0.75f;
    std::vector<IAPPackage> packages;
    int count = 0;
    float size = 0.0f;
    bool haveWatchAds = false;

    void ShowPopupType(const std::vector<IAPPackage>& shown);
    void Show(const std::vector<IAPPackage>& shown);
    void Hide();

    int cellCount() override { return count; }
    float cellSize(int index) override;
    int viewKind(int index) override;
    void buildView(int kind, engine::Node& view) override;
    void showCell(engine::Node& view, int index) override;

protected:
    // A list shown before its popup was laid out resizes its cells once it is.
    void onFrame() override;

private:
    void setUp(const std::vector<IAPPackage>& shown);
    float listWidth() const;
};

class StorePopup : public IStateOf<StorePopup, PopupState> {
public:
    static constexpr float kScrollBackDelay = 0.5f;

    engine::Ref<IAPPackageScroller> scroller;

    // Push the popup's state first (PopupManager does), then Show.
    void Show();
    // The packages shown; fixed by the first Show.
    const std::vector<IAPPackage>& packages() const { return _packages; }

protected:
    void onFrame() override;

private:
    std::vector<IAPPackage> _packages;
    float scrollBackIn_ = -1.0f;
};

class ShopScreen : public engine::Component {
public:
    engine::Ref<IAPPackageScroller> scroller;

    static ShopScreen* Instance() { return instance_.get(); }
    inline static const std::string kRestored = "Your purchases are restored";
    inline static const std::string kNoRestore = "Restoring purchases is not available here";

    void Show();
    void OnButtonSettings();
    // Asks the store for the one-time purchases again and says how it went.
    void OnButtonRestore();

protected:
    void onCreate() override { instance_ = this; }
    void onDestroy() override {
        if (instance_.get() == this)
            instance_ = nullptr;
    }

private:
    std::vector<IAPPackage> _packages;
    inline static engine::Ref<ShopScreen> instance_;
};

// Says which currency ran short; for a booster it offers the store.
class NotEnoughCurrencyPopup : public IStateOf<NotEnoughCurrencyPopup, PopupState> {
public:
    engine::Ref<engine::ui::TextGraphic> titleText, messageText;
    engine::Ref<engine::Node> storeButton;

    // currencyId: the currency the spend lacked (its settings' rewardCurrencyId or the id).
    void Show(const std::string& currencyId);
    void OnStore();
};

class IAPService;

// The store service's grants show in the reward claim popup.
void showPurchasesInClaimPopup(IAPService& service);
// Builds the store popup (node "MenuPopupStore") and registers it for popup_ids::kStore.
StorePopup& buildStorePopup(engine::Node& root);
// Builds the not-enough-currency popup and registers it for popup_ids::kNotEnoughCurrency.
NotEnoughCurrencyPopup& buildNotEnoughCurrencyPopup(engine::Node& root);
// The shop sub-screen (node "ShopScreen", screen id "ShopScreen") for the main menu.
Screen& buildShopScreen(engine::Node& parent);

}  // namespace huebook
