/*
 * Builds the shop's fixed list of packages, in which only the coin reward for watching an ad comes
 * from the caller, and turns a dollar price into display text.
 */
#include "purchases/iap_package.h"

#include <cstdio>
#include <string>

namespace huebook {

std::vector<IAPPackage> buildCatalogue(int watchAdsCoin) {
    using T = IAPPackageType;
    // The last four arguments are all ints, so a swapped pair still compiles: coins, finds, bombs,
    // paints. The price is given twice, as text and as a number, and nothing checks that they
    // agree.
    auto bundle = [](int n, const char* price, const char* sku, float usd, int coins, int finds,
                     int bombs, int paints) {
        return IAPPackage{.Name = "Booster bundle " + std::to_string(n),
                          .PriceTxt = price,
                          .ScaleIcon = 1.0f,
                          .PkgType = T::BUNDLE,
                          .SKU = sku,
                          .CoinAmount = coins,
                          .USDPrice = usd,
                          .FindAmount = finds,
                          .BombAmount = bombs,
                          .PaintAmount = paints};
    };
    return {
        {.Name = "Free Coins",
         .PriceTxt = "$0.00",
         .ScaleIcon = 0.5f,
         .PkgType = T::WATCH,
         .SKU = iap_sku::kWatchAds,
         .CoinAmount = watchAdsCoin},
        bundle(1, "$0.99", "tesmar.studio.art.games.boosterbundle01", 0.99f, 740, 10, 5, 1),
        bundle(2, "$4.99", "tesmar.studio.art.games.boosterbundle05", 4.99f, 2000, 60, 30, 3),
        bundle(3, "$9.99", "tesmar.studio.art.games.boosterbundle10", 9.99f, 4400, 160, 80, 16),
        bundle(4, "$19.99", "tesmar.studio.art.games.boosterbundle20", 19.99f, 9200, 400, 200, 40),
        bundle(5, "$39.99", "tesmar.studio.art.games.boosterbundle40", 39.99f, 24100, 1000, 500,
               100),
        {.Name = "Starter Offer",
         .PriceTxt = "$1.99",
         .ScaleIcon = 1.0f,
         .PkgType = T::CONSUMABLE,
         .SKU = iap_sku::kStarterOffer,
         .CoinAmount = 2000,
         .USDPrice = 1.99f,
         .FindAmount = 25,
         .BombAmount = 15,
         .PaintAmount = 2},
    };
}

// Trailing zeros are not kept, so 2.5f gives "$2.5".
std::string dollarText(float usdPrice) {
    // The shortest "%g" form that reads back as the same float: 0.99 -> "0.99".
    char text[32];
    // Nine significant digits are enough to restore any finite float, so the loop needs no more.
    // For 19.99f, one digit gives "2e+01", two and three give "20", and four give "19.99", which
    // reads back equal and stops the search.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(usdPrice));
        float back = 0.0f;
        if (std::sscanf(text, "%f", &back) == 1 && back == usdPrice)
            break;
    }
    std::string out = "$";
    out.append(text);
    return out;
}

}  // namespace huebook
