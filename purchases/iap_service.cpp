/*
 * Turns a scene's store requests into receiver calls, and delivered purchases into currency. Init
 * builds the catalogue, binds this service to the longer-lived receiver and then starts the store;
 * onDestroy undoes the binding. Requests leave through the receiver, which later calls
 * OnPurchaseSuccess for a new transaction or OnPurchaseRestored for a restored one it has granted
 * before. OnPurchaseSuccess saves the game and the preferences, where the receiver has just put
 * the transaction id, before it calls the scene's hooks.
 */
#include "purchases/iap_service.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "framework/save_manager.h"
#include "framework/signal_hub.h"
#include "framework/signals.h"
#include "game/currency_manager.h"
#include "purchases/iap_receiver.h"

namespace huebook {

void IAPService::onCreate() {
    SingletonComponent::onCreate();
    PortSlot<StoreServicePort>::set(this);
}

void IAPService::onDestroy() {
    PortSlot<StoreServicePort>::clear(this);
    // Instance rather than Create, so teardown does not make a new receiver. If the next scene's
    // service has already bound itself, unbind leaves that binding alone.
    if (IAPReceiver* receiver = IAPReceiver::Instance())
        receiver->unbind(this);
    SingletonComponent::onDestroy();
}

void IAPService::Init() {
    // The guard keeps a repeated Init from appending the same positions to the index lists again;
    // binding and starting the store still run each time.
    if (!isInitialized_) {
        packages_ = buildCatalogue(watchAdsCoin);
        for (int i = 0; i < static_cast<int>(packages_.size()); ++i) {
            const IAPPackageType type = packages_[i].PkgType;
            if (type == IAPPackageType::CONSUMABLE || type == IAPPackageType::WATCH)
                consumablePackagesIndex_.push_back(i);
            else if (type == IAPPackageType::BUNDLE)
                bundlePackageIndex_.push_back(i);
        }
        isInitialized_ = true;
    }
    IAPReceiver& receiver = IAPReceiver::Create();
    // Bound before the store starts: InitializeStore reads the catalogue through this binding, and
    // TestStore delivers unfinished purchases inside that call, which would be answered Pending
    // without a service.
    receiver.bind(this);
    receiver.InitializeStore();
}

const IAPPackage* IAPService::findPackage(const std::string& sku) const {
    // If two entries share a SKU, the later one wins. The pointer refers into packages_, which
    // Init fills once.
    for (auto it = packages_.rbegin(); it != packages_.rend(); ++it) {
        if (it->SKU == sku)
            return &*it;
    }
    return nullptr;
}

std::string IAPService::priceText(const IAPPackage& package) const {
    IAPReceiver* receiver = IAPReceiver::Instance();
    if (receiver && receiver->IsInitialized() && receiver->store()) {
        const StoreProduct* product = receiver->store()->findProduct(package.SKU);
        // A product the store knows but does not sell, or one with an empty price text, also falls
        // back to the catalogue dollars.
        if (product && product->availableToPurchase && !product->localizedPriceString.empty())
            return product->localizedPriceString;
    }
    return dollarText(package.USDPrice);
}

bool IAPService::hasPackage(const std::string& productId) {
    return findPackage(productId) != nullptr;
}

void IAPService::RequestPurchaseIAPPackage(const std::string& productId) {
    if (const IAPPackage* package = findPackage(productId))
        RequestPurchaseIAPPackage(*package);
    else
        engine::log::warning("[IAPService] No package for product " + productId);
}

void IAPService::RequestPurchaseIAPPackage(const IAPPackage& package) {
    if (IAPReceiver* receiver = IAPReceiver::Instance())
        receiver->BuyProductID(package.SKU);
    else
        engine::log::warning("[IAPService] BuyProductID FAIL. Not initialized.");
    // Reports the choice, not the outcome: it runs even when the receiver has refused the request.
    if (onChose)
        onChose(package.SKU);
}

bool IAPService::OnRequestRestorePurchase() {
    IAPReceiver* receiver = IAPReceiver::Instance();
    if (!receiver) {
        engine::log::warning("[IAPService] RestorePurchases FAIL. Not initialized.");
        return false;
    }
    return receiver->RestorePurchases();
}

void IAPService::markStarterOfferPurchased() {
    // Stored before the signal, so a handler that reads the preference already sees 1.
    if (engine::Engine* running = engine::Engine::currentOrNull())
        running->preferences().setInt(KEY_OFFER_STARTER_PURCHASED, 1);
    GameCore::SignalHub::Emit(GameCore::StarterOfferPurchasedSignal{});
}

void IAPService::OnPurchaseSuccess(const StoreProduct* product, const IAPPackage& package,
                                   const StorePurchase& purchase) {
    // Other package types give no currency and show no popup, but the saves and onPurchased below
    // still run for them.
    const bool grants =
        package.PkgType == IAPPackageType::CONSUMABLE || package.PkgType == IAPPackageType::BUNDLE;
    if (grants) {
        if (CurrencyManager::Exists()) {
            CurrencyManager* currencies = CurrencyManager::Instance();
            currencies->Give(currency::kFinds, package.FindAmount);
            currencies->Give(currency::kBombs, package.BombAmount);
            currencies->Give(currency::kPaints, package.PaintAmount);
        } else {
            engine::log::error("[IAPService] No currency manager to grant " + package.Name);
        }
        if (package.PkgType == IAPPackageType::CONSUMABLE)
            markStarterOfferPurchased();
    }
    // Saved before anything shows, so a grant the player has seen is on disk.
    if (GameCore::SaveManager::Exists())
        GameCore::SaveManager::Instance()->Save();
    // Writes the receiver's transaction id to disk. It has to happen before this method returns,
    // because the receiver then answers Complete and the store closes the transaction.
    if (engine::Engine* running = engine::Engine::currentOrNull()) {
        if (!running->preferences().save())
            engine::log::error("[IAPService] Could not save the record of transaction " +
                               purchase.transactionId);
    }
    if (grants && showRewardPopup)
        showRewardPopup(package.FindAmount, package.BombAmount, package.PaintAmount,
                        kThankYouMessage);
    if (onPurchased)
        onPurchased(package, product, purchase);
}

void IAPService::OnPurchaseRestored(const IAPPackage& package) {
    // Other types have no purchased state to give back.
    if (package.PkgType != IAPPackageType::CONSUMABLE)
        return;
    markStarterOfferPurchased();
    if (engine::Engine* running = engine::Engine::currentOrNull())
        running->preferences().save();
}

}  // namespace huebook
