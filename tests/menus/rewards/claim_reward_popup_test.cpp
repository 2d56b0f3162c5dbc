/*
 * Checks the popup that announces received boosters. Each test gives Show the three amounts and a
 * caption, then reads the labels and the visibility of the rows from the scene. The popup only
 * displays: balances stay as they were, and the callback passed in is not called by it.
 */
#include "menus/rewards/claim_reward_popup.h"

#include <gtest/gtest.h>

#include <string>

#include "rewards_fixture.h"

namespace {
using namespace huebook;

constexpr const char* kRewards = "MenuPopupClaimReward/Card/Body/Rewards/";

class ClaimRewardPopupTest : public rewardstest::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        if (HasFatalFailure())
            return;
        popup = ClaimRewardPopup::Instance();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // popup.
        ASSERT_NE(popup, nullptr);
    }
    ClaimRewardPopup* popup = nullptr;
};

TEST_F(ClaimRewardPopupTest, ShowsTheCaptionAndOnlyTheBoostersWithAPositiveAmount) {
    struct Case {
        int find, bomb, paint;
        const char* caption;
    };
    const Case cases[] = {
        {1, 0, 0, "Thank you for watch ads"},
        {25, 15, 2, "Thank you for purchasing"},
        {0, 3, -1, "You have received"},
    };
    // One popup serves all cases in turn, so a hidden row must be able to come back: Bomb is
    // hidden with 0, then shown with 15.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        bool called = false;
        popup->Show(c.find, c.bomb, c.paint, c.caption, [&called] { called = true; });
        frames(5);
        EXPECT_EQ(states->CurrentState(), popup);
        EXPECT_EQ(textAt("MenuPopupClaimReward/Card/Body/Caption"), c.caption);
        const struct {
            const char* name;
            int amount;
        } rows[] = {{"Find", c.find}, {"Bomb", c.bomb}, {"Paint", c.paint}};
        for (const auto& row : rows) {
            EXPECT_EQ(shown(std::string(kRewards) + row.name), row.amount > 0) << row.name;
            // The label is filled in even for a hidden row, such as "-1" for Paint in the last
            // case.
            EXPECT_EQ(textAt(std::string(kRewards) + row.name + "/Amount"),
                      std::to_string(row.amount));
        }
        EXPECT_FALSE(called) << "the callback is not the popup's to call";
        tap("MenuPopupClaimReward/Card/Buttons/OK");
        frames(5);
        EXPECT_EQ(states->CurrentState(), menu);
    }
}

TEST_F(ClaimRewardPopupTest, NothingToShowLeavesOnlyTheCaption) {
    popup->Show(0, 0, 0, "You have received");
    frames(5);
    EXPECT_TRUE(shown("MenuPopupClaimReward/Card/Body/Caption"));
    // With no positive amount the container is hidden as well as its rows.
    EXPECT_FALSE(shown("MenuPopupClaimReward/Card/Body/Rewards"));
    for (const char* name : {"Find", "Bomb", "Paint"})
        EXPECT_FALSE(shown(std::string(kRewards) + name)) << name;
}

TEST_F(ClaimRewardPopupTest, ItOnlyShowsAndGrantsNothing) {
    popup->Show(2, 2, 2, "You have received");
    frames(5);
    EXPECT_EQ(balance("finds"), 3);
    EXPECT_EQ(balance("bombs"), 3);
    EXPECT_EQ(balance("paints"), 3);
}

}  // namespace
