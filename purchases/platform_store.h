#pragma once
// The platform store as the store service talks to it: product look-ups with
// the store's prices, purchases it confirms with the player, their delivery to
// a listener, and the restore of one-time purchases. A real store gets an
// adapter of this interface; the desktop uses TestStore. Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace huebook {

enum class ProductKind { Consumable, NonConsumable };

struct ProductDefinition {
    std::string id;
    ProductKind kind = ProductKind::Consumable;
};

// A product as the store answers a look-up.
struct StoreProduct {
    std::string id;
    ProductKind kind = ProductKind::Consumable;
    bool availableToPurchase = false;
    // The price as the store shows it ("$0.99"), its number and its ISO currency code.
    std::string localizedPriceString;
    double localizedPrice = 0.0;
    std::string isoCurrencyCode;
};

// One paid transaction, delivered for granting.
struct StorePurchase {
    std::string productId;
    std::string transactionId;
    std::string receipt;
    // Delivered again by a restore, not a new payment.
    bool restored = false;
};

enum class PurchaseProcessingResult { Complete, Pending };

enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    PaymentDeclined,
    UserCancelled,
    Unknown
};

const char* failureReasonName(PurchaseFailureReason reason);

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(const std::string& error) = 0;
    // Complete once the purchase is granted and saved; Pending leaves it with the store,
    // which delivers it again later.
    virtual PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) = 0;
    virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailureReason reason) = 0;
    // The purchase waits for an approval; it is delivered once approved.
    virtual void OnPurchaseDeferred(const std::string& productId) = 0;
};

class PlatformStore {
public:
    virtual ~PlatformStore() = default;
    virtual void Initialize(std::vector<ProductDefinition> products, StoreListener& listener) = 0;
    // Null when the store does not know the id (or is not initialized).
    virtual const StoreProduct* findProduct(const std::string& productId) const = 0;
    virtual void InitiatePurchase(const std::string& productId) = 0;
    virtual bool supportsRestore() const = 0;
    // Delivers the one-time purchases again through ProcessPurchase, then done(success).
    virtual void RestoreTransactions(std::function<void(bool success)> done) = 0;
    virtual std::string platformName() const = 0;
};

}  // namespace huebook
