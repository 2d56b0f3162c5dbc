#include "game/currency_manager.h"

#include <charconv>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/game_ports.h"

namespace huebook {

void CurrencyManager::onCreate() {
    SaveableManager::onCreate();
    currencyAmounts_.clear();
    InitSave();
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
    if (find(currencyId) && hasBalance)
        return true;
    engine::log::warning(engine::formatIndexed(
        "[CurrencyManager] TrySpend : The given currencyId \"{0}\" does not exist", currencyId));
    return false;
}

void CurrencyManager::SetStartingValues() {
    for (const auto& info : currencyInfos) {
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
    if (*balance(currencyId) >= amount) {
        ChangeCurrency(std::string(currencyId), -amount);
        return true;
    }
    const Settings& settings = find(currencyId)->settings;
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
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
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
    if (error != std::errc() || end != amountText.data() + amountText.size() ||
        amountText.empty()) {
        engine::log::error(engine::formatIndexed(
            "[CurrencyManager] Give(string data) : Amount must be an integer, given data: \"{0}\"",
            data));
        return;
    }
    Give(id, amount);
}

void CurrencyManager::GiveReward(const RewardData& reward) {
    Give(currency::kFinds, reward.FindAmount);
    Give(currency::kBombs, reward.BombAmount);
    Give(currency::kPaints, reward.PaintAmount);
}

void CurrencyManager::ChangeCurrency(const std::string& id, std::int32_t delta) {
    *balance(id) += delta;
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
    if (!saveData.is_object() || !saveData.contains("amounts") ||
        !saveData["amounts"].is_object()) {
        return;
    }
    for (const auto& [key, value] : saveData["amounts"].items()) {
        if (!find(key) || !value.is_number_integer())
            continue;
        if (std::int32_t* amount = balance(key)) {
            *amount = value.get<std::int32_t>();
        } else {
            currencyAmounts_.emplace_back(key, value.get<std::int32_t>());
        }
    }
}

}  // namespace huebook
