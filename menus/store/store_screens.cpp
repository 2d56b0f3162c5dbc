/*
 * Runs the store popup, the shop screen and the popup for a currency that runs short. The first
 * two share a scrolling list: their Show reads the bundles and passes them to an
 * IAPPackageScroller, the CellList's delegate, which sizes the cells, builds their views and fills
 * them by index. A tap in a cell goes to the purchase service or the ads port after a check that
 * the network is reachable. Results come back through callbacks that look up the claim popup when
 * they run. The build functions create the nodes and connect the buttons.
 */
#include "menus/store/store_screens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/net/reachability.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/currency_manager.h"
#include "game/game_ports.h"
#include "game/popup_ids.h"
#include "menus/popups/no_internet_popup.h"
#include "menus/rewards/claim_reward_popup.h"
#include "purchases/iap_service.h"
#include "screens/popup_layout.h"
#include "screens/popup_manager.h"
#include "screens/screen.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

namespace {

using engine::Node;
using engine::ui::UiRect;
using engine::ui::Vec2;

bool online() {
    return engine::networkReachability() != engine::Reachability::NotReachable;
}

NoInternetPopup* noInternetPopup() {
    return NoInternetPopup::Instance();
}

// Null while the scene has no service, so the result must be checked.
IAPService* storeService() {
    return IAPService::Exists() ? IAPService::Instance() : nullptr;
}

UiRect& placeIn(Node& node, Vec2 min, Vec2 max, Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0}) {
    auto& rect = node.addComponent<UiRect>();
    rect.setAnchors(min, max);
    rect.setOffsets(offsetMin, offsetMax);
    return rect;
}

engine::ui::TextGraphic& label(Node& node, const std::string& text, float size,
                               engine::gfx::Rgba8 colour, bool bold,
                               engine::ui::TextAlign align = engine::ui::TextAlign::MiddleLeft) {
    auto& graphic = node.addComponent<engine::ui::TextGraphic>(
        text,
        engine::ui::TextStyle{.typeface = std::string(bold ? engine::ui::kBoldTypefacePath
                                                           : engine::ui::kRegularTypefacePath),
                              .size = size,
                              .align = align});
    graphic.setColor(colour);
    graphic.setRaycastTarget(false);
    return graphic;
}

void cardFace(Node& node, engine::gfx::Rgba8 colour) {
    auto& face = node.addComponent<engine::ui::SpriteGraphic>(
        art::card(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced,
                                             .borderScale = theme::kRadius / 30.0f});
    face.setColor(colour);
    face.setRaycastTarget(false);
}

// A booster's disc and its "+N", in a slot of the cell's left part.
engine::ui::TextGraphic& boosterSlot(Node& cell, const char* name, int slot,
                                     engine::ui::SpriteFrame (*icon)(), engine::gfx::Rgba8 tint) {
    Node& node = cell.createChild(name);
    // Slots are 21.5% of the cell wide after a 2% margin: slot 0 covers 0.02 to 0.235, slot 1 goes
    // up to 0.45 and slot 2 up to 0.665. That ends just short of the price button, whose anchors
    // start at 0.69.
    const float from = 0.02f + 0.215f * float(slot);
    placeIn(node, {from, 0.1f}, {from + 0.215f, 0.9f});
    Node& disc = node.createChild("Icon");
    auto& discRect = disc.addComponent<UiRect>();
    discRect.setAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    discRect.setPivot({0.0f, 0.5f});
    discRect.setSizeDelta({60, 60});
    auto& discArt = disc.addComponent<engine::ui::SpriteGraphic>(art::disc());
    discArt.setColor(tint);
    discArt.setRaycastTarget(false);
    Node& glyph = disc.createChild("Glyph");
    glyph.addComponent<UiRect>().setSizeDelta({38, 38});
    auto& glyphArt = glyph.addComponent<engine::ui::SpriteGraphic>(icon());
    glyphArt.setColor(theme::kOnAccent);
    glyphArt.setRaycastTarget(false);
    Node& amount = node.createChild("Amount");
    placeIn(amount, {0, 0}, {1, 1}, {68, 0}, {0, 0});
    return label(amount, "+0", theme::kTextCaption + 4.0f, theme::kInk, true);
}

}  // namespace

// Copies the bundles out of the service's package list, in its order, leaving other package types
// out. The result is empty when there is no service, and the containers then ask again at their
// next Show.
std::vector<IAPPackage> storeBundles() {
    std::vector<IAPPackage> bundles;
    if (IAPService* service = storeService()) {
        for (const IAPPackage& package : service->AllPackages()) {
            if (package.PkgType == IAPPackageType::BUNDLE)
                bundles.push_back(package);
        }
    }
    return bundles;
}

// --- Cells ----------------------------------------------------------------------------------

void IAPPackageItem::SetData(const IAPPackage& package) {
    // Kept because OnPackagePressed buys whatever the cell holds at that moment; a view filled
    // again for another package takes the new one along.
    data = package;
    IAPService* service = storeService();
    if (PriceTxt)
        PriceTxt->setText(service ? service->priceText(package) : dollarText(package.USDPrice));
    if (FindTxt)
        FindTxt->setText("+" + std::to_string(package.FindAmount));
    if (BombTxt)
        BombTxt->setText("+" + std::to_string(package.BombAmount));
    if (PaintTxt)
        PaintTxt->setText("+" + std::to_string(package.PaintAmount));
}

// The connection is checked first, so while offline no purchase is requested and the player sees
// the no-internet popup, if the scene has one.
void IAPPackageItem::OnPackagePressed() {
    if (!online()) {
        if (NoInternetPopup* popup = noInternetPopup())
            popup->Show();
        return;
    }
    if (IAPService* service = storeService())
        service->RequestPurchaseIAPPackage(data);
    else
        engine::log::warning("[IAPPackageItem] No store service in this scene");
}

void IAPPackageAdsItem::SetData() {
    if (captionText)
        captionText->setText(PortSlot<AdsPort>::get() ? "Watch an ad for a free find"
                                                      : kAdsUnavailable);
}

// Stops early when offline or when no ads port is registered, each with its own message. Otherwise
// it starts a rewarded ad; the find is given only from the ad's callback.
void IAPPackageAdsItem::OnWatchAdsPress() {
    NoInternetPopup* popup = noInternetPopup();
    if (!online()) {
        if (popup) {
            popup->Show();
            popup->ShowMessage(kNoAds);
        }
        return;
    }
    AdsPort* ads = PortSlot<AdsPort>::get();
    if (!ads) {
        // This build has no ads: say so, and give nothing.
        engine::log::info("[IAPPackageAdsItem] Rewarded ads are not available");
        if (popup) {
            popup->Show();
            popup->ShowMessage(kAdsUnavailable);
        }
        return;
    }
    track([](TrackingPort& t) { t.LogEventFreeFindColorTapped(kPlacement); });
    // The handler captures nothing and looks up the currency manager and the popup when it runs,
    // so it does not depend on this cell still existing when the ad ends. The find is given even
    // when there is no popup to announce it.
    ads->ShowRewardedAd(kPlacement, [](bool watched) {
        if (!watched)
            return;
        if (CurrencyManager::Exists())
            CurrencyManager::Instance()->Give(currency::kFinds, 1);
        if (ClaimRewardPopup* popup = ClaimRewardPopup::Instance())
            popup->Show(1, 0, 0, kThankYou);
    });
}

// --- The list -------------------------------------------------------------------------------

float IAPPackageScroller::listWidth() const {
    // Gives 0 while there is no list or no rectangle; setUp then stores a size of 0, and onFrame
    // corrects it once the width is known.
    const UiRect* rect = Scroller ? Scroller->node().getComponent<UiRect>() : nullptr;
    return rect ? rect->rect().width : 0.0f;
}

// The common start of both Show methods. The packages and the size must be in place before the
// list gets its delegate, as the delegate methods read them.
void IAPPackageScroller::setUp(const std::vector<IAPPackage>& shown) {
    node().setActive(true);
    packages = shown;
    size = listWidth() * HeightWidthRatio;
}

void IAPPackageScroller::onFrame() {
    // The width can change after Show, so the cell height is checked each frame. With a ratio of
    // 0.2, a width going from 0 to 900 gives 180 and reloads the cells; differences of half a unit
    // or less are ignored, so tiny shifts cause no reload. The new size is stored before the
    // reload because cellSize returns it.
    const float laidOut = listWidth() * HeightWidthRatio;
    if (Scroller && count > 0 && laidOut > 0.0f && std::abs(laidOut - size) > 0.5f) {
        size = laidOut;
        Scroller->reloadData();
    }
}

void IAPPackageScroller::ShowPopupType(const std::vector<IAPPackage>& shown) {
    setUp(shown);
    haveWatchAds = true;
    count = static_cast<int>(packages.size()) + 1;
    if (Scroller)
        Scroller->setDelegate(this);
}

void IAPPackageScroller::Show(const std::vector<IAPPackage>& shown) {
    setUp(shown);
    haveWatchAds = false;
    count = static_cast<int>(packages.size());
    if (Scroller)
        Scroller->setDelegate(this);
}

void IAPPackageScroller::Hide() {
    node().setActive(false);
}

float IAPPackageScroller::cellSize(int index) {
    return haveWatchAds && index == 0 ? size * WatchAdsRatio : size;
}

// Must agree with cellSize and showCell on which cell is the ad: a view built for one kind has no
// item of the other, and showCell would then fill in nothing.
int IAPPackageScroller::viewKind(int index) {
    return haveWatchAds && index == 0 ? kAdsKind : kPackageKind;
}

// Builds a view of one kind; its amounts, price and caption are placeholders until showCell fills
// them. The click handlers are bound here, once per view, and go through the item, so they act on
// whatever it holds at the tap and need no rebinding.
void IAPPackageScroller::buildView(int kind, Node& view) {
    Node& face = view.createChild("Face");
    placeIn(face, {0, 0}, {1, 1}, {0, 8}, {0, -8});
    if (kind == kAdsKind) {
        cardFace(face, theme::kAccentSoft);
        auto& item = view.addComponent<IAPPackageAdsItem>();
        Node& caption = view.createChild("Caption");
        placeIn(caption, {0.04f, 0}, {0.62f, 1});
        item.captionText = &label(caption, "", theme::kTextBody, theme::kInk, true);
        engine::ui::PushButton& watch =
            addPopupButton(view, "Watch", PopupButtonStyle::Primary, "Watch");
        auto* rect = watch.node().getComponent<UiRect>();
        rect->setAnchors({0.64f, 0.5f}, {0.96f, 0.5f});
        rect->setSizeDelta({0, theme::kButtonHeight * 0.9f});
        engine::Ref<IAPPackageAdsItem> ref(&item);
        watch.onClick.add([ref] {
            if (ref)
                ref->OnWatchAdsPress();
        });
        return;
    }
    cardFace(face, theme::kSurfaceMuted);
    auto& item = view.addComponent<IAPPackageItem>();
    item.FindTxt = &boosterSlot(view, "Find", 0, art::findIcon, theme::kAccent);
    item.BombTxt = &boosterSlot(view, "Bomb", 1, art::bombIcon, theme::kWarning);
    item.PaintTxt = &boosterSlot(view, "Paint", 2, art::paintIcon, theme::kPositive);
    engine::ui::PushButton& price =
        addPopupButton(view, "$0.00", PopupButtonStyle::Primary, "Price");
    auto* rect = price.node().getComponent<UiRect>();
    rect->setAnchors({0.69f, 0.5f}, {0.97f, 0.5f});
    rect->setSizeDelta({0, theme::kButtonHeight * 0.9f});
    item.PriceTxt = price.node().findComponentBelow<engine::ui::TextGraphic>();
    engine::Ref<IAPPackageItem> ref(&item);
    price.onClick.add([ref] {
        if (ref)
            ref->OnPackagePressed();
    });
}

void IAPPackageScroller::showCell(Node& view, int index) {
    // Named by the cell it shows, so a script can aim at the i-th cell.
    view.setName(std::to_string(index));
    if (haveWatchAds && index == 0) {
        if (auto* item = view.getComponent<IAPPackageAdsItem>())
            item->SetData();
        return;
    }
    // The ad cell shifts the packages by one: with it, cell 3 shows packages[2]; without it,
    // packages[3]. An index outside the list leaves the item as it was.
    const int package = haveWatchAds ? index - 1 : index;
    if (auto* item = view.getComponent<IAPPackageItem>();
        item && package >= 0 && package < static_cast<int>(packages.size()))
        item->SetData(packages[static_cast<std::size_t>(package)]);
}

// --- The containers -------------------------------------------------------------------------

void StorePopup::Show() {
    // Read once and then kept. An empty list is read again at the next Show, so bundles that were
    // not there the first time can still appear.
    if (_packages.empty())
        _packages = storeBundles();
    if (IAPPackageScroller* list = scroller.get())
        list->ShowPopupType(_packages);
    scrollBackIn_ = kScrollBackDelay;
}

void StorePopup::onFrame() {
    // A negative value means no scroll is pending. The countdown is set to -1 when it runs out, so
    // the list is moved once per Show and the player can then scroll freely.
    if (scrollBackIn_ < 0.0f)
        return;
    scrollBackIn_ -= engine().clock().deltaTime();
    if (scrollBackIn_ <= 0.0f) {
        scrollBackIn_ = -1.0f;
        if (IAPPackageScroller* list = scroller.get(); list && list->Scroller)
            list->Scroller->setScrollPosition(0.0f);
    }
}

void ShopScreen::Show() {
    if (_packages.empty())
        _packages = storeBundles();
    // Unlike the popup, the screen asks for a list without the watch-ad cell and starts no
    // countdown to scroll back.
    if (IAPPackageScroller* list = scroller.get())
        list->Show(_packages);
}

void ShopScreen::OnButtonSettings() {
    if (PopupManager::Exists())
        PopupManager::Instance()->Show(popup_ids::kSettings);
}

void ShopScreen::OnButtonRestore() {
    // Uses the claim popup with zero amounts to show a plain message. It captures nothing, so the
    // service can keep a copy after this screen is gone.
    auto say = [](const std::string& message) {
        if (ClaimRewardPopup* popup = ClaimRewardPopup::Instance())
            popup->Show(0, 0, 0, message);
    };
    IAPService* service = storeService();
    if (!online()) {
        if (NoInternetPopup* popup = noInternetPopup())
            popup->Show();
        return;
    }
    if (!service) {
        say(kNoRestore);
        return;
    }
    // Set before the request, so a restore that finishes within the call still reports its result.
    // If the request is refused, the handler is cleared again and the message is shown directly.
    service->OnRestorePurchaseComplete = [say](bool success) {
        say(success ? kRestored : kNoRestore);
    };
    if (!service->OnRequestRestorePurchase()) {
        service->OnRestorePurchaseComplete = {};
        say(kNoRestore);
    }
}

// Boosters can be had in the store, so they get the store message and button; any other currency
// is pointed to colouring and the daily gift, with the button hidden. The id itself goes into the
// texts, so it must read as a word.
void NotEnoughCurrencyPopup::Show(const std::string& currencyId) {
    const bool booster = currencyId == currency::kFinds || currencyId == currency::kBombs ||
                         currencyId == currency::kPaints;
    if (titleText)
        titleText->setText("Not enough " + currencyId);
    if (messageText)
        messageText->setText(booster ? "Get more " + currencyId + " in the store."
                                     : "Colour pictures and claim your daily gift to earn more " +
                                           currencyId + ".");
    if (Node* button = storeButton.get())
        button->setActive(booster);
    if (StateMachine* machine = StateMachine::Instance())
        machine->PushState(*this, false);
}

void NotEnoughCurrencyPopup::OnStore() {
    Close();
    if (PopupManager::Exists())
        PopupManager::Instance()->Show(popup_ids::kStore);
}

// --- Building -------------------------------------------------------------------------------

namespace {

IAPPackageScroller& buildList(Node& parent) {
    Node& listNode = parent.createChild("List");
    listNode.addComponent<UiRect>().stretchOverParent();
    auto& list = listNode.addComponent<engine::ui::CellList>(
        engine::ui::CellListDesc{.spacing = theme::kGap * 0.5f});
    auto& scroller = listNode.addComponent<IAPPackageScroller>();
    scroller.Scroller = &list;
    return scroller;
}

}  // namespace

// Gives the service a way to announce rewards without knowing the popup. The popup is looked up on
// each call, so a reward arriving with none in the scene is simply not announced. A handler set
// earlier is replaced.
void showPurchasesInClaimPopup(IAPService& service) {
    service.showRewardPopup = [](int finds, int bombs, int paints, const std::string& message) {
        if (ClaimRewardPopup* popup = ClaimRewardPopup::Instance())
            popup->Show(finds, bombs, paints, message);
    };
}

StorePopup& buildStorePopup(Node& root) {
    PopupLayout layout = buildPopupLayout(root, {.title = "Store", .closeButton = true});
    auto& state = root.addComponent<StorePopup>();
    state.guiMain = &root;
    state.popup = layout.popup;
    // Six cells: the watch-ad cell and five bundles fit without scrolling on a phone.
    Node& holder = layout.body->createChild("Holder");
    holder.addComponent<UiRect>().setSizeDelta({theme::kPopupWidth - 2 * theme::kPadding, 1160.0f});
    IAPPackageScroller& scroller = buildList(holder);
    // The list's path reads Card/Body/List: the holder only sizes it.
    state.scroller = &scroller;
    engine::Ref<StorePopup> ref(&state);
    if (layout.close) {
        layout.close->onClick.add([ref] {
            if (ref)
                ref->Close();
        });
    }
    // Lets the store be opened by its id: the list is filled first, then the popup is handed back
    // as the state. Once the popup is gone, the result is null.
    PopupManager::registerState(popup_ids::kStore, [ref]() -> IState* {
        if (StorePopup* popup = ref.get()) {
            popup->Show();
            return popup;
        }
        return nullptr;
    });
    return state;
}

NotEnoughCurrencyPopup& buildNotEnoughCurrencyPopup(Node& root) {
    PopupLayout layout = buildPopupLayout(root, {.title = "Not enough", .sortOrder = 110});
    auto& state = root.addComponent<NotEnoughCurrencyPopup>();
    state.guiMain = &root;
    state.popup = layout.popup;
    state.titleText = layout.title;
    state.messageText = &addPopupText(*layout.body, "");
    engine::Ref<NotEnoughCurrencyPopup> ref(&state);
    addPopupButton(*layout.buttons, "OK", PopupButtonStyle::Secondary).onClick.add([ref] {
        if (ref)
            ref->Close();
    });
    engine::ui::PushButton& store =
        addPopupButton(*layout.buttons, "Store", PopupButtonStyle::Primary);
    state.storeButton = &store.node();
    store.onClick.add([ref] {
        if (ref)
            ref->OnStore();
    });
    PopupManager::registerPopup(
        popup_ids::kNotEnoughCurrency, [ref](std::any data, Popup::PopupClosed closed) {
            // Coins are the default. The data may be a Settings with a currency id or a plain
            // string; any_cast on a pointer gives null for another type instead of throwing, so a
            // Settings with an empty id, or no data at all, ends up as coins.
            std::string currencyId = currency::kCoins;
            if (auto* settings = std::any_cast<CurrencyManager::Settings>(&data);
                settings && !settings->rewardCurrencyId.empty())
                currencyId = settings->rewardCurrencyId;
            else if (auto* id = std::any_cast<std::string>(&data))
                currencyId = *id;
            if (NotEnoughCurrencyPopup* popup = ref.get())
                popup->Show(currencyId);
            if (closed)
                closed(false, {});
        });
    return state;
}

Screen& buildShopScreen(Node& parent) {
    Node& root = parent.createChild("ShopScreen");
    root.addComponent<UiRect>().stretchOverParent();
    auto& screen = root.addComponent<Screen>();
    screen.id = "ShopScreen";
    screen.showTransition = {.animate = true,
                             .animationType = TransitionInfo::AnimationType::Swipe};
    screen.hideTransition = {.animate = true,
                             .animationType = TransitionInfo::AnimationType::Swipe};
    auto& shop = root.addComponent<ShopScreen>();

    Node& bar = root.createChild("Bar");
    auto& barRect = bar.addComponent<UiRect>();
    barRect.setAnchors({0, 1}, {1, 1});
    barRect.setPivot({0.5f, 1.0f});
    barRect.setSizeDelta({0, theme::kTopBarHeight});
    Node& title = bar.createChild("Title");
    placeIn(title, {0, 0}, {1, 1});
    label(title, "Shop", theme::kTextTitle, theme::kInk, true, engine::ui::TextAlign::MiddleCentre);
    engine::ui::PushButton& restore =
        addPopupButton(bar, "Restore", PopupButtonStyle::Secondary, "Restore");
    auto* restoreRect = restore.node().getComponent<UiRect>();
    restoreRect->setAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    restoreRect->setPivot({1.0f, 0.5f});
    restoreRect->setAnchoredPosition({-theme::kMargin, 0.0f});
    restoreRect->setSizeDelta({250.0f, theme::kMinTouch});

    Node& area = root.createChild("Area");
    // The top inset equals the bar's height, so the list starts right under the bar.
    placeIn(area, {0, 0}, {1, 1}, {theme::kMargin, theme::kGap},
            {-theme::kMargin, -theme::kTopBarHeight});
    IAPPackageScroller& scroller = buildList(area);
    shop.scroller = &scroller;
    engine::Ref<ShopScreen> ref(&shop);
    restore.onClick.add([ref] {
        if (ref)
            ref->OnButtonRestore();
    });
    // The list is filled when the screen shows, not while it is built, so the bundles are not read
    // before they are needed.
    screen.OnShow = [ref] {
        if (ref)
            ref->Show();
    };
    return screen;
}

}  // namespace huebook
