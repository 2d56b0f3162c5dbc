/*
 * Checks the daily-reward and claim-reward popups as their prefabs build them in the fixture's
 * scene. Each test takes a popup through its static Instance, shows it where needed and lets a few
 * frames pass, then reads the resulting elements by automation path. Since those paths name nodes
 * in the prefabs, renaming a node there breaks these tests too.
 */
#include "menus/rewards/rewards_prefabs.h"

#include <gtest/gtest.h>

#include "engine/automation/ui_query.h"
#include "screens/ui_theme.h"
#include "menus/rewards/claim_reward_popup.h"
#include "menus/rewards/daily_reward_popup.h"
#include "rewards_fixture.h"

namespace {
using namespace huebook;

class RewardsPrefabsTest : public rewardstest::RewardsTest {};

TEST_F(RewardsPrefabsTest, BothPopupsAreFoundHiddenAndWired) {
    DailyRewardPopup* daily = DailyRewardPopup::Instance();
    ClaimRewardPopup* claim = ClaimRewardPopup::Instance();
    ASSERT_NE(daily, nullptr);
    ASSERT_NE(claim, nullptr);
    EXPECT_FALSE(daily->node().isActiveSelf());
    EXPECT_FALSE(claim->node().isActiveSelf());
    EXPECT_TRUE(daily->popup && daily->_freeReward && daily->_premiumReward && daily->_claimButton);
    EXPECT_TRUE(daily->_textFindAmount && daily->_textBombAmount && daily->_textPaintAmount);
    EXPECT_TRUE(claim->popup && claim->_textGuide && claim->_objectFind && claim->_objectBomb &&
                claim->_objectPaint);
}

TEST_F(RewardsPrefabsTest, TheDailyBonusPanelShowsFourFindsAndTwoBombs) {
    // The draw is fixed before Show, so the amounts below belong to the number 50 and the result
    // is the same on each run.
    DailyRewardPopup::Instance()->drawNumber = [] { return 50; };
    DailyRewardPopup::Instance()->Show();
    frames(5);
    EXPECT_EQ(textAt("MenuPopupDailyReward/Card/Header/Title"), "Daily gift");
    EXPECT_EQ(textAt("MenuPopupDailyReward/Card/Body/Bonus/Heading"), "Daily bonus");
    EXPECT_EQ(textAt("MenuPopupDailyReward/Card/Body/Bonus/Row/Find/Amount"), "4");
    EXPECT_EQ(textAt("MenuPopupDailyReward/Card/Body/Bonus/Row/Bomb/Amount"), "2");
}

TEST_F(RewardsPrefabsTest, ButtonsAreBigEnoughToTouchAndTheCardsFitTheScreen) {
    DailyRewardPopup::Instance()->Show();
    // One of each booster, so the card is measured with the finds, bombs and paints in use.
    ClaimRewardPopup::Instance()->Show(1, 1, 1, "You have received");
    frames(5);
    for (const char* path :
         {"MenuPopupDailyReward/Card/Buttons/Claim", "MenuPopupClaimReward/Card/Buttons/OK"}) {
        engine::Node* button = at(path);
        ASSERT_NE(button, nullptr);
        EXPECT_GE(engine::automation::screenRect(*button).height, theme::kMinTouch) << path;
    }
    for (const char* path : {"MenuPopupDailyReward/Card", "MenuPopupClaimReward/Card"}) {
        engine::Node* card = at(path);
        ASSERT_NE(card, nullptr);
        const engine::ui::Box box = engine::automation::screenRect(*card);
        EXPECT_GE(box.y, theme::kMargin) << path;
        // 1920 is the height of the screen in the canvas's units, so the card has to leave kMargin
        // free at the bottom as well as at the top.
        EXPECT_LE(box.y + box.height, 1920.0f - theme::kMargin) << path;
    }
}

}  // namespace
