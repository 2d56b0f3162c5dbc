/*
 * Keeps one receiver between the platform store and whichever service is bound to it. Construction
 * makes the store and loads the ids of granted transactions; a service must then bind before
 * InitializeStore, which reads that service's catalogue and may already bring waiting purchases.
 * Purchase requests reach the store only after OnInitialized. Deliveries come back through
 * ProcessPurchase, which checks the id set, records a new id and hands the grant to the service,
 * and whose answer tells the store whether to close the transaction.
 */
#include "purchases/iap_receiver.h"

#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "purchases/iap_service.h"

namespace huebook {

namespace {

// Built on first use, so the construction order of other static objects does not matter.
std::unique_ptr<IAPReceiver>& receiverSlot() {
    static std::unique_ptr<IAPReceiver> receiver;
    return receiver;
}

IAPReceiver::StoreFactory& storeFactory() {
    static IAPReceiver::StoreFactory factory;
    return factory;
}

// Null while no engine runs; the granted ids then live in memory only.
engine::Preferences* preferences() {
    engine::Engine* running = engine::Engine::currentOrNull();
    return running ? &running->preferences() : nullptr;
}

}  // namespace

// Takes effect at the next construction; a receiver that already exists keeps the store it made.
void IAPReceiver::SetStoreFactory(StoreFactory factory) {
    storeFactory() = std::move(factory);
}

IAPReceiver* IAPReceiver::Instance() {
    return receiverSlot().get();
}

IAPReceiver& IAPReceiver::Create() {
    if (!receiverSlot())
        receiverSlot().reset(new IAPReceiver());
    return *receiverSlot();
}

void IAPReceiver::Destroy() {
    // Ids already put in the preferences are loaded again by the next receiver's constructor.
    receiverSlot().reset();
}

IAPReceiver::IAPReceiver() {
    if (storeFactory())
        store_ = storeFactory()();
    loadGranted();
}

void IAPReceiver::InitializeStore() {
    // A later scene's Init ends here once the store is running. After a reported failure both
    // flags are false again, so the next Init makes another attempt.
    if (initialized_ || initializing_ || !service_)
        return;
    if (!store_) {
        engine::log::warning("[IAPReceiver] No platform store on this device");
        return;
    }
    // Set before the call because the store may call back, and so reach this method again, before
    // Initialize returns.
    initializing_ = true;
    std::vector<ProductDefinition> products;
    for (const IAPPackage& package : service_->AllPackages()) {
        // The starter offer is bought once, so the store restores it.
        products.push_back({.id = package.SKU,
                            .kind = package.SKU == iap_sku::kStarterOffer
                                        ? ProductKind::NonConsumable
                                        : ProductKind::Consumable});
    }
    store_->Initialize(std::move(products), *this);
    initializing_ = false;
}

void IAPReceiver::OnInitialized() {
    initialized_ = true;
    engine::log::info("[IAPReceiver] The store is initialized");
}

void IAPReceiver::OnInitializeFailed(const std::string& error) {
    engine::log::warning("[IAPReceiver] The store did not initialize: " + error);
}

void IAPReceiver::BuyProductID(const std::string& productId) {
    if (!initialized_) {
        engine::log::warning("[IAPReceiver] BuyProductID FAIL. Not initialized.");
        return;
    }
    const StoreProduct* product = store_->findProduct(productId);
    if (!product || !product->availableToPurchase) {
        engine::log::warning(
            "[IAPReceiver] BuyProductID: FAIL. Not purchasing product, either is not found or "
            "is not available for purchase");
        return;
    }
    engine::log::info("[IAPReceiver] Purchasing product: " + productId);
    store_->InitiatePurchase(productId);
}

bool IAPReceiver::RestorePurchases() {
    if (!initialized_) {
        engine::log::warning("[IAPReceiver] RestorePurchases FAIL. Not initialized.");
        return false;
    }
    if (!store_->supportsRestore()) {
        engine::log::warning(
            "[IAPReceiver] RestorePurchases FAIL. Not supported on this platform. Current = " +
            store_->platformName());
        return false;
    }
    // Set first, since the store may run the callback before RestoreTransactions returns, as
    // TestStore does. The callback reads service_ when it runs, so the result goes to the service
    // bound at that moment. Returning true means only that the restore was started.
    isRestoring_ = true;
    engine::log::info("[IAPReceiver] RestorePurchases started ...");
    store_->RestoreTransactions([this](bool success) {
        isRestoring_ = false;
        engine::log::info(std::string("[IAPReceiver] RestorePurchases continuing: ") +
                          (success ? "true" : "false"));
        if (service_ && service_->OnRestorePurchaseComplete)
            service_->OnRestorePurchaseComplete(success);
    });
    return true;
}

PurchaseProcessingResult IAPReceiver::ProcessPurchase(const StorePurchase& purchase) {
    // A package found here also proves that service_ is set, so the service calls below need no
    // check of their own.
    const IAPPackage* package = service_ ? service_->findPackage(purchase.productId) : nullptr;
    if (!package) {
        engine::log::warning("[IAPReceiver] No package for product " + purchase.productId +
                             "; the purchase stays pending");
        return PurchaseProcessingResult::Pending;
    }
    // If the store delivers ts-000004 twice, the first call records the id and grants; the second
    // finds it here and answers Complete, which closes it without another grant. A restored
    // purchase whose id is not in the set goes on to the full grant below.
    if (wasGranted(purchase.transactionId)) {
        engine::log::info("[IAPReceiver] Transaction " + purchase.transactionId +
                          " was granted already; completing it");
        if (purchase.restored)
            service_->OnPurchaseRestored(*package);
        return PurchaseProcessingResult::Complete;
    }
    engine::log::info("[IAPReceiver] ProcessPurchase: PASS. Product: " + purchase.productId);
    // Recorded first: the service's save carries the record with the grant.
    recordGranted(purchase.transactionId);
    service_->OnPurchaseSuccess(store_ ? store_->findProduct(purchase.productId) : nullptr,
                                *package, purchase);
    return PurchaseProcessingResult::Complete;
}

void IAPReceiver::OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) {
    // The player chose or the store refused; the store screens stay as they were.
    engine::log::info("[IAPReceiver] OnPurchaseFailed: FAIL. Product: " + productId +
                      ", PurchaseFailureReason: " + failureReasonName(reason));
}

void IAPReceiver::OnPurchaseDeferred(const std::string& productId) {
    engine::log::info("[IAPReceiver] Purchase of " + productId + " waits for approval");
}

bool IAPReceiver::wasGranted(const std::string& transactionId) const {
    return granted_.contains(transactionId);
}

void IAPReceiver::loadGranted() {
    granted_.clear();
    engine::Preferences* prefs = preferences();
    if (!prefs)
        return;
    // Ids are split at whitespace, so an id must not contain any: "ts-000001 ts-000002" loads as
    // two ids.
    std::istringstream ids(prefs->getString(kGrantedTransactionsKey));
    std::string id;
    while (ids >> id)
        granted_.insert(id);
}

void IAPReceiver::recordGranted(const std::string& transactionId) {
    granted_.insert(transactionId);
    engine::Preferences* prefs = preferences();
    if (!prefs)
        return;
    std::string text;
    // The whole list is rewritten each time, in the set's sorted order and without duplicates.
    for (const std::string& id : granted_) {
        if (!text.empty())
            text.append(" ");
        text.append(id);
    }
    prefs->setString(kGrantedTransactionsKey, text);
}

}  // namespace huebook
