#pragma once
// The player's balances of the game's currencies ("coins", "finds", "bombs",
// "paints"): queries, gifts, spending, and a notification after every change.
// Saved as "currency_manager": {"amounts":{"coins":120,...}}.
//
// A currency exists when it is configured and has a balance; calls naming any
// other log a warning and change nothing. Balances have no lower or upper
// bound of their own; they stop at the limits of std::int32_t rather than wrap.
// Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/callback.h"
#include "framework/saveable_manager.h"

namespace huebook {

namespace currency {
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kFinds = "finds";
inline constexpr const char* kBombs = "bombs";
inline constexpr const char* kPaints = "paints";
}  // namespace currency

// A reward bundle of boosters (achievements give them).
struct RewardData {
    std::int32_t FindAmount = 0;
    std::int32_t BombAmount = 0;
    std::int32_t PaintAmount = 0;
};

// Names of reward sources, as analytics reports them.
enum class PropFrom {
    Unknown = 0,
    DailyReward = 1,
    UserGuide = 2,
    Turnable = 3,
    Item = 4,
    Chapter = 5,
    Letters = 6,
    ExtraWord = 7,
    Shop = 8,
    FbLogin = 9,
    Achievement = 10,
    SlotMachine = 11,
    WatchAds = 12,
    Hallowmas = 13,
    Command = 14,
    GmCommand = 15,
    DailyGame = 16,
    GameOver = 17,
    ShopWatchAds = 18,
};

class CurrencyManager : public GameCore::SaveableManager<CurrencyManager> {
public:
    // What to do when a spend fails; passed on to the not-enough popup.
    struct Settings {
        bool showNotEnoughCurrencyPopup = false;
        std::string notEnoughCurrencyPopupId;
        std::string popupTitleText;
        std::string popupMessageText;
        bool popupHasStoreButton = false;
        bool popupHasRewardAdButton = false;
        std::string rewardButtonText;
        std::string rewardCurrencyId;
        std::int32_t rewardAmount = 0;
        bool showRewardAdGrantedPopup = false;
        std::string rewardAdGrantedPopupId;
        std::string rewardAdGrantedPopupTitle;
        std::string rewardAdGrantedPopupMessage;
    };
    struct CurrencyInfo {
        std::string id;
        std::int32_t startingAmount = 0;
        Settings settings;
    };

    // The configured currencies (scene configuration); set before the manager is created.
    std::vector<CurrencyInfo> currencyInfos;

    // The balance; 0 for a currency that does not exist.
    std::int32_t GetAmount(std::string_view currencyId) const;
    // Spends when the balance covers the amount; otherwise may open the not-enough popup.
    bool TrySpend(std::string_view currencyId, std::int32_t amount);
    // Adds the amount (a negative one subtracts).
    void Give(std::string_view currencyId, std::int32_t amount);
    // Gives "id;amount".
    void Give(std::string_view data);
    void GiveReward(const RewardData& reward);

    // Called with the currency's id after every change.
    GameCore::Event<const std::string&> OnCurrencyChanged;

    std::string SaveId() const override { return "currency_manager"; }
    GameCore::SaveData Save() override;
    void LoadSaveData(bool exists, const GameCore::SaveData& saveData) override;

protected:
    void onCreate() override;

private:
    const CurrencyInfo* find(std::string_view currencyId) const;
    bool exists(std::string_view currencyId) const;
    void SetStartingValues();
    // Adds delta, saturating at the limits of std::int32_t; wide so that -INT32_MIN fits.
    void ChangeCurrency(const std::string& id, std::int64_t delta);

    std::int32_t* balance(std::string_view currencyId);
    // In insertion order, which is the order the save lists them in.
    std::vector<std::pair<std::string, std::int32_t>> currencyAmounts_;
};

}  // namespace huebook
