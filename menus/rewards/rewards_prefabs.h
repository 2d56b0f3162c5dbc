#pragma once
// The prefabs of the daily reward and reward claim popups, built with the
// shared popup look (screens/popup_layout.h). Element paths for scripts:
//   @MenuPopupDailyReward/Card/Body/Gift/Find|Bomb|Paint (Icon, Amount, Label)
//   @MenuPopupDailyReward/Card/Body/Bonus/Heading, .../Bonus/Row/Find|Bomb (Amount)
//   @MenuPopupDailyReward/Card/Buttons/Claim
//   @MenuPopupClaimReward/Card/Body/Caption
//   @MenuPopupClaimReward/Card/Body/Rewards/Find|Bomb|Paint (Icon, Amount, Label)
//   @MenuPopupClaimReward/Card/Buttons/OK
// Builders need the GL context (the popup art). Main thread only.

#include "engine/core/node.h"
#include "engine/core/resources.h"

namespace huebook {

// Registers "Menu/MenuPopupDailyReward" and "Menu/MenuPopupClaimReward".
void registerRewardPrefabs(engine::Resources& resources);

void buildDailyRewardPopup(engine::Node& root);
void buildClaimRewardPopup(engine::Node& root);

}  // namespace huebook
