#pragma once
// The listener of the platform store, kept for the whole run (scene reloads
// keep it): it initializes the store once, starts purchases and restores, and
// hands each delivered purchase to the current scene's store service.
//
// A purchase is granted at most once: the receiver keeps the ids of granted
// transactions in the stored preferences, saved together with the grant and
// before the store hears "complete", so a transaction the store delivers
// again (a duplicate, or one redelivered after a crash) only completes. A
// restored one-time purchase whose grant this device has already made gives
// back its purchased state but no second grant. Main thread only.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "purchases/platform_store.h"

namespace huebook {

class IAPService;

class IAPReceiver : public StoreListener {
public:
    inline static const std::string kGrantedTransactionsKey = "IAP_GRANTED_TRANSACTIONS";

    // The platform store the next receiver uses (the app sets the test store).
    using StoreFactory = std::function<std::unique_ptr<PlatformStore>()>;
    static void SetStoreFactory(StoreFactory factory);

    // The one receiver; null until the first store service creates it.
    static IAPReceiver* Instance();
    static IAPReceiver& Create();
    // Drops the receiver (tests, and the end of the run).
    static void Destroy();

    // Points the receiver at the current scene's service.
    void bind(IAPService* service) { service_ = service; }
    void unbind(const IAPService* service) {
        if (service_ == service)
            service_ = nullptr;
    }

    bool IsInitialized() const { return initialized_; }
    // Initializes the platform store with the catalogue's products (once).
    void InitializeStore();
    void BuyProductID(const std::string& productId);
    bool RestorePurchases();
    bool isRestoring() const { return isRestoring_; }
    PlatformStore* store() const { return store_.get(); }

    void OnInitialized() override;
    void OnInitializeFailed(const std::string& error) override;
    PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) override;
    void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) override;
    void OnPurchaseDeferred(const std::string& productId) override;

    bool wasGranted(const std::string& transactionId) const;

private:
    IAPReceiver();
    void loadGranted();
    void recordGranted(const std::string& transactionId);

    std::unique_ptr<PlatformStore> store_;
    IAPService* service_ = nullptr;
    bool initializing_ = false;
    bool initialized_ = false;
    bool isRestoring_ = false;
    std::set<std::string> granted_;
};

}  // namespace huebook
