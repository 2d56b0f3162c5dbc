#pragma once
// The store service of one scene: the fixed catalogue, purchase requests and
// the grants of purchases the platform store reports. The receiver that talks
// to the platform store outlives the scene; each scene's service binds to it.
//
// A grant goes to the currencies and is saved (the save files and the stored
// preferences) before the thank-you popup shows and before the store hears
// that the purchase is complete. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "framework/singletons.h"
#include "game/game_ports.h"
#include "purchases/iap_package.h"
#include "purchases/platform_store.h"

namespace huebook {

class IAPService : public GameCore::SingletonComponent<IAPService>, public StoreServicePort {
public:
    inline static const std::string KEY_OFFER_STARTER_PURCHASED = "KEY_OFFER_STARTER_PURCHASED";
    inline static const std::string kThankYouMessage = "Thank you for purchasing";

    // Coins of the watch-an-ad entry (the game configuration's WatchAdsCoin).
    int watchAdsCoin = 30;
    // Shows the claim popup with the granted amounts and a caption (set by the scene).
    std::function<void(int finds, int bombs, int paints, const std::string& message)>
        showRewardPopup;
    // Reports of the purchases (set by the scene; nothing while unset).
    std::function<void(const std::string& sku)> onChose;
    std::function<void(const IAPPackage& package, const StoreProduct* product,
                       const StorePurchase& purchase)>
        onPurchased;
    // Raised when a restore ends.
    std::function<void(bool success)> OnRestorePurchaseComplete;

    // Builds the catalogue (once), creates or re-binds the receiver and starts the store.
    void Init();
    bool isInitialized() const { return isInitialized_; }

    const std::vector<IAPPackage>& AllPackages() const { return packages_; }
    const std::vector<int>& ConsumablePackagesIndex() const { return consumablePackagesIndex_; }
    const std::vector<int>& BundlePackageIndex() const { return bundlePackageIndex_; }
    // The package with this product id, searched from the end of the catalogue; null if none.
    const IAPPackage* findPackage(const std::string& sku) const;
    // The price the store answers for a package, or its catalogue dollars until it answers.
    std::string priceText(const IAPPackage& package) const;

    void RequestPurchaseIAPPackage(const IAPPackage& package);
    bool OnRequestRestorePurchase();

    // StoreServicePort
    bool hasPackage(const std::string& productId) override;
    void RequestPurchaseIAPPackage(const std::string& productId) override;

    // Grants the package (by its type) and saves; the receiver calls it once per transaction.
    void OnPurchaseSuccess(const StoreProduct* product, const IAPPackage& package,
                           const StorePurchase& purchase);
    // A restored one-time purchase this device already granted: its purchased state only.
    void OnPurchaseRestored(const IAPPackage& package);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void markStarterOfferPurchased();

    std::vector<IAPPackage> packages_;
    std::vector<int> consumablePackagesIndex_;
    std::vector<int> bundlePackageIndex_;
    bool isInitialized_ = false;
};

}  // namespace huebook
