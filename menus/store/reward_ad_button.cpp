/*
 * Shows or hides a button by the state of the ads and of a currency. The first frame hides the
 * container, subscribes to both notices and binds the click; each notice then leads to
 * UpdateVisibility, which works out the state afresh. The handlers are kept as members because
 * onDestroy must hand the same ones back to unsubscribe.
 */
#include "menus/store/reward_ad_button.h"

#include "engine/core/node.h"
#include "engine/ui/pressable.h"
#include "game/currency_manager.h"
#include "game/game_ports.h"
#include "game/popup_ids.h"
#include "screens/popup_manager.h"

namespace huebook {

void RewardAdButton::onFirstFrame() {
    // Hidden before the early return, so that without ads the container is left hidden.
    if (engine::Node* container = uiContainer.get())
        container->setActive(false);
    RewardedAdStatusPort* ads = PortSlot<RewardedAdStatusPort>::get();
    if (!ads || !ads->rewardedAdsEnabled())
        return;
    engine::Ref<RewardAdButton> self(this);
    onLoaded_ = [self] {
        if (self)
            self->UpdateVisibility();
    };
    onCurrency_ = [self](const std::string& id) {
        if (self && id == self->currencyId)
            self->UpdateVisibility();
    };
    ads->subscribeRewardedAdLoaded(onLoaded_);
    if (CurrencyManager::Exists())
        CurrencyManager::Instance()->OnCurrencyChanged.add(onCurrency_);
    subscribed_ = true;
    if (auto* button = node().getComponent<engine::ui::PushButton>()) {
        button->onClick.add([self] {
            if (self)
                self->OnClick();
        });
    }
    // An ad may already be loaded, so the state is read once without waiting for a notice.
    UpdateVisibility();
}

void RewardAdButton::onDestroy() {
    if (!subscribed_)
        return;
    if (RewardedAdStatusPort* ads = PortSlot<RewardedAdStatusPort>::get())
        ads->unsubscribeRewardedAdLoaded(onLoaded_);
    if (CurrencyManager* currencies =
            CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr)
        currencies->OnCurrencyChanged.remove(onCurrency_);
}

void RewardAdButton::UpdateVisibility() {
    engine::Node* container = uiContainer.get();
    if (!container)
        return;
    RewardedAdStatusPort* ads = PortSlot<RewardedAdStatusPort>::get();
    const bool loaded = ads && ads->rewardedAdState() == RewardedAdStatusPort::State::Loaded;
    // Stays true when the currency condition is off, so the ad alone decides.
    bool low = true;
    if (showOnlyWhenCurrencyIsLow) {
        CurrencyManager* currencies =
            CurrencyManager::Exists() ? CurrencyManager::Instance() : nullptr;
        // With a threshold of 2, a balance of 2 shows the button and 3 hides it. Without a
        // currency manager the balance counts as not low.
        low = currencies && currencies->GetAmount(currencyId) <= currencyShowTheshold;
    }
    container->setActive(loaded && low);
}

void RewardAdButton::OnClick() {
    if (PopupManager::Exists())
        PopupManager::Instance()->Show(popup_ids::kStore);
    track([](TrackingPort& t) { t.LogEventFreeFindColorTapped("reward_ad_button"); });
}

}  // namespace huebook
