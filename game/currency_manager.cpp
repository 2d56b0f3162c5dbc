/*
 * Keeps the currency balances as a short list of id and amount pairs, looked up by walking it.
 * Creation fills the list from the save, or from the configured starting amounts when the save
 * yields nothing. Gifts and spending first pass exists(), which makes the later lookups by id sure
 * to succeed, and then meet in ChangeCurrency, which writes the balance and tells the listeners.
 * Loading and SetStartingValues write the list directly and raise no change event.
 */
#include "game/currency_manager.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/game_ports.h"

namespace huebook {

void CurrencyManager::onCreate() {
    SaveableManager::onCreate();
    currencyAmounts_.clear();
    InitSave();
    // A save without a usable "amounts" object, or with no configured currency in it, leaves the
    // list empty, and the starting amounts fill in.
    if (currencyAmounts_.empty())
        SetStartingValues();
}

const CurrencyManager::CurrencyInfo* CurrencyManager::find(std::string_view currencyId) const {
    for (const auto& info : currencyInfos) {
        if (info.id == currencyId)
            return &info;
    }
    return nullptr;
}

// The pointer goes into currencyAmounts_, so adding a currency can invalidate it: use it at once
// and don't keep it.
std::int32_t* CurrencyManager::balance(std::string_view currencyId) {
    for (auto& [id, amount] : currencyAmounts_) {
        if (id == currencyId)
            return &amount;
    }
    return nullptr;
}

bool CurrencyManager::exists(std::string_view currencyId) const {
    bool hasBalance = false;
    for (const auto& entry : currencyAmounts_)
        hasBalance = hasBalance || entry.first == currencyId;
    // Both halves matter: after a true answer TrySpend dereferences find() and balance() without
    // testing them again.
    if (find(currencyId) && hasBalance)
        return true;
    engine::log::warning(engine::formatIndexed(
        "[CurrencyManager] TrySpend : The given currencyId \"{0}\" does not exist", currencyId));
    return false;
}

void CurrencyManager::SetStartingValues() {
    for (const auto& info : currencyInfos) {
        // A balance that is already there is overwritten, not kept, so this is a full reset for
        // the configured currencies.
        if (std::int32_t* amount = balance(info.id)) {
            *amount = info.startingAmount;
        } else {
            currencyAmounts_.emplace_back(info.id, info.startingAmount);
        }
    }
}

std::int32_t CurrencyManager::GetAmount(std::string_view currencyId) const {
    if (!exists(currencyId))
        return 0;
    for (const auto& [id, amount] : currencyAmounts_) {
        if (id == currencyId)
            return amount;
    }
    return 0;
}

bool CurrencyManager::TrySpend(std::string_view currencyId, std::int32_t amount) {
    if (!exists(currencyId))
        return false;
    // Spending down to nothing is allowed: with a balance of 5, a price of 5 leaves 0, while a
    // price of 6 changes nothing.
    if (*balance(currencyId) >= amount) {
        ChangeCurrency(std::string(currencyId), -std::int64_t{amount});
        return true;
    }
    const Settings& settings = find(currencyId)->settings;
    // The result is false whether or not a popup opens; it doesn't wait for what the player does
    // there.
    if (settings.showNotEnoughCurrencyPopup) {
        if (ScreensPort* screens = PortSlot<ScreensPort>::get()) {
            screens->showPopup(settings.notEnoughCurrencyPopupId, settings, {});
        }
    }
    return false;
}

void CurrencyManager::Give(std::string_view currencyId, std::int32_t amount) {
    if (!exists(currencyId))
        return;
    ChangeCurrency(std::string(currencyId), amount);
}

void CurrencyManager::Give(std::string_view data) {
    std::string_view text = data;
    // The cast keeps isspace defined for bytes above 127, which may be negative as plain char.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    // "coins;50" splits at 5 into "coins" and "50". Text with no semicolon or with a second one is
    // refused as a whole.
    auto split = text.find(';');
    if (split == std::string_view::npos || text.find(';', split + 1) != std::string_view::npos) {
        engine::log::error(engine::formatIndexed(
            "[CurrencyManager] Give(string data) : Data format incorrect: \"{0}\", should be "
            "\"id;amount\"",
            data));
        return;
    }
    std::string_view id = text.substr(0, split);
    std::string_view amountText = text.substr(split + 1);
    std::int32_t amount = 0;
    auto [end, error] =
        std::from_chars(amountText.data(), amountText.data() + amountText.size(), amount);
    // from_chars stops at the first character it can't use, so comparing end refuses "50x". It
    // skips no blanks either: " coins;50 " was trimmed above and passes, "coins; 50" fails. A
    // number too large for 32 bits sets error.
    if (error != std::errc() || end != amountText.data() + amountText.size() ||
        amountText.empty()) {
        engine::log::error(engine::formatIndexed(
            "[CurrencyManager] Give(string data) : Amount must be an integer, given data: \"{0}\"",
            data));
        return;
    }
    Give(id, amount);
}

// An amount of 0 is still passed on, so listeners hear of all three booster currencies that exist,
// changed or not.
void CurrencyManager::GiveReward(const RewardData& reward) {
    Give(currency::kFinds, reward.FindAmount);
    Give(currency::kBombs, reward.BombAmount);
    Give(currency::kPaints, reward.PaintAmount);
}

void CurrencyManager::ChangeCurrency(const std::string& id, std::int64_t delta) {
    // Balances stop at the type's limits instead of wrapping round.
    std::int32_t& amount = *balance(id);
    // The sum is made in 64 bits before clamping: 2147483600 + 100 gives 2147483700, which is
    // stored as 2147483647.
    amount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{amount} + delta, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()));
    // Raised after the write, so a handler that calls GetAmount reads the new balance.
    OnCurrencyChanged.invoke("CurrencyManager", id);
}

GameCore::SaveData CurrencyManager::Save() {
    GameCore::SaveData amounts = GameCore::SaveData::object();
    for (const auto& [id, amount] : currencyAmounts_)
        amounts[id] = amount;
    GameCore::SaveData out = GameCore::SaveData::object();
    out["amounts"] = std::move(amounts);
    return out;
}

void CurrencyManager::LoadSaveData(bool exists, const GameCore::SaveData& saveData) {
    if (!exists) {
        SetStartingValues();
        return;
    }
    // The const operator[] must not be used with an absent key, so contains() has to come first.
    if (!saveData.is_object() || !saveData.contains("amounts") ||
        !saveData["amounts"].is_object()) {
        return;
    }
    for (const auto& [key, value] : saveData["amounts"].items()) {
        // A currency that is no longer configured is dropped here and so is missing from the next
        // save. Passing this test also makes find(key) below non-null.
        if (!find(key))
            continue;
        auto stored = engine::json::read<std::int32_t>(value);
        // The log line dumps the value with the replace handler, because a plain dump throws on
        // invalid UTF-8.
        if (!stored || *stored < 0) {
            // Not a balance this manager could have written (spending never goes
            // below nothing): the currency starts from its starting amount, not
            // from a wrapped, truncated or negative number.
            engine::log::error(engine::formatIndexed(
                "[CurrencyManager] The saved amount of \"{0}\" is not a whole number from 0 up "
                "({1}); it starts from {2}",
                key, value.dump(-1, ' ', false, GameCore::SaveData::error_handler_t::replace),
                find(key)->startingAmount));
            stored = find(key)->startingAmount;
        }
        if (std::int32_t* amount = balance(key)) {
            *amount = *stored;
        } else {
            currencyAmounts_.emplace_back(key, *stored);
        }
    }
}

}  // namespace huebook
