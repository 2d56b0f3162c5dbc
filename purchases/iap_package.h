#pragma once
// The store's packages: what each costs in US dollars and what it grants.
// The catalogue is fixed; the platform store answers the prices the player sees.

#include <string>
#include <vector>

namespace huebook {

enum class IAPPackageType { FREE = 0, WATCH = 1, CONSUMABLE = 2, OFFER = 4, BUNDLE = 5 };

struct IAPPackage {
    std::string Name;
    // A price text of the catalogue; the store screens show the store's answer instead.
    std::string PriceTxt;
    float ScaleIcon = 1.0f;
    IAPPackageType PkgType = IAPPackageType::FREE;
    std::string SKU;
    int CoinAmount = 0;
    float USDPrice = 0.0f;
    float BonusPercent = 0.0f;
    int FindAmount = 0;
    int BombAmount = 0;
    int PaintAmount = 0;
};

namespace iap_sku {
inline constexpr const char* kWatchAds = "watchads";
inline constexpr const char* kStarterOffer = "tesmar.studio.art.games.starteroffer";
}  // namespace iap_sku

// The catalogue in its fixed order: the free coins (watchAdsCoin coins), the five
// booster bundles and the starter offer.
std::vector<IAPPackage> buildCatalogue(int watchAdsCoin);

// The "$0.99" form of a US dollar price: the shortest decimal text of the float.
std::string dollarText(float usdPrice);

}  // namespace huebook
