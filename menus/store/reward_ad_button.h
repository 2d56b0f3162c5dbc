#pragma once
// A button, optional in any layout, that opens the store popup. It shows only
// while a rewarded ad is loaded and, when showOnlyWhenCurrencyIsLow is set,
// while the balance of currencyId is at or below currencyShowTheshold; it
// follows the ads' loaded notice and the currency's changes. Without rewarded
// ads (none registered, or not enabled) it stays hidden and unbound.
// Main thread only.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/callback.h"

namespace engine {
class Node;
}

namespace huebook {

class RewardAdButton : public engine::Component {
public:
    std::string currencyId;
    engine::Ref<engine::Node> uiContainer;
    bool showOnlyWhenCurrencyIsLow = false;
    int currencyShowTheshold = 0;
    // Kept for the layouts that set them; the button does not consult them.
    int amountToReward = 0;
    bool showRewardGrantedPopup = false;
    std::string rewardGrantedPopupId, rewardGrantedPopupTitle, rewardGrantedPopupMessage;

    void UpdateVisibility();
    // Opens the store popup and reports the tap.
    void OnClick();

protected:
    void onFirstFrame() override;
    void onDestroy() override;

private:
    GameCore::Action onLoaded_;
    GameCore::Callback<const std::string&> onCurrency_;
    bool subscribed_ = false;
};

}  // namespace huebook
