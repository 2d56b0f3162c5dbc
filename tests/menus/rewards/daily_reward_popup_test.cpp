/*
 * Checks the daily reward popup: how a draw from 0 to 99 picks a gift, and that the gift plus a
 * fixed bonus of 4 finds and 2 bombs is granted on Show rather than on claiming. The fixture
 * replaces the popup's draw with a chosen number, then compares currency balances, visible icons
 * and the state stack. Since balances start at 3, expected totals are written as 3 plus what was
 * granted.
 */
#include "menus/rewards/daily_reward_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log_capture.h"
#include "engine/ui/text_graphic.h"
#include "rewards_fixture.h"

namespace {
using namespace huebook;
using Gift = DailyRewardPopup::Gift;

constexpr const char* kGift = "MenuPopupDailyReward/Card/Body/Gift/";

class DailyRewardPopupTest : public rewardstest::RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        if (HasFatalFailure())
            return;
        popup = DailyRewardPopup::Instance();
        ASSERT_NE(popup, nullptr);
    }
    // Shows the popup with the draw fixed to r.
    void showWith(int r) {
        // r is captured by value because the stored function outlives this call.
        popup->drawNumber = [r] { return r; };
        popup->Show();
        frames(5);
    }
    // The gift's boosters that are shown, by name.
    std::vector<std::string> shownIcons() {
        std::vector<std::string> names;
        // Names come back in this fixed order, so callers can compare the whole vector and also
        // catch an extra icon.
        for (const char* name : {"Find", "Bomb", "Paint"}) {
            if (shown(std::string(kGift) + name))
                names.push_back(name);
        }
        return names;
    }
    DailyRewardPopup* popup = nullptr;
};

TEST(DailyRewardGift, EveryBandOfTheDrawGivesItsOneBooster) {
    struct Case {
        int first, last;
        Gift gift;
    };
    // The bands hold 3, 6, 6, 9, 18, 20 and 38 numbers, 100 in total, so each count is also that
    // gift's chance in percent.
    const Case bands[] = {
        {0, 2, {.paints = 2}},  {3, 8, {.paints = 1}},  {9, 14, {.bombs = 3}},
        {15, 23, {.bombs = 2}}, {24, 41, {.bombs = 1}}, {42, 61, {.finds = 2}},
        {62, 99, {.finds = 1}},
    };
    int covered = 0;
    for (const Case& band : bands) {
        for (int r = band.first; r <= band.last; ++r) {
            EXPECT_EQ(DailyRewardPopup::giftFor(r), band.gift) << "r = " << r;
            ++covered;
        }
    }
    EXPECT_EQ(covered, 100) << "the bands cover 0..99 exactly";
    EXPECT_EQ(DailyRewardPopup::giftFor(-5), (Gift{.paints = 2}))
        << "below the range: the first band";
    EXPECT_EQ(DailyRewardPopup::giftFor(400), (Gift{.finds = 1})) << "above it: the last band";
}

TEST_F(DailyRewardPopupTest, ShowGrantsTheGiftAndTheBonusAndShowsOnlyTheGiftsBooster) {
    struct Case {
        int r;
        int finds, bombs, paints;  // granted
        std::string icon, amount;
    };
    // Granted amounts are gift plus bonus, while the label shows the gift alone. For r = 9 the
    // gift is 3 bombs, so bombs rise by 3 + 2 = 5 and finds by 4, but the amount reads "3". The
    // draws sit on band edges, where an off-by-one would show.
    const Case cases[] = {
        {2, 4, 2, 2, "Paint", "2"}, {8, 4, 2, 1, "Paint", "1"}, {9, 4, 5, 0, "Bomb", "3"},
        {23, 4, 4, 0, "Bomb", "2"}, {41, 4, 3, 0, "Bomb", "1"}, {61, 6, 2, 0, "Find", "2"},
        {62, 5, 2, 0, "Find", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("r = " + std::to_string(c.r));
        // Grants pile up from row to row, so each row measures the difference from its own
        // starting balances.
        const int finds = balance("finds"), bombs = balance("bombs"), paints = balance("paints");
        showWith(c.r);
        EXPECT_EQ(balance("finds") - finds, c.finds);
        EXPECT_EQ(balance("bombs") - bombs, c.bombs);
        EXPECT_EQ(balance("paints") - paints, c.paints);
        EXPECT_EQ(shownIcons(), std::vector<std::string>{c.icon});
        EXPECT_EQ(textAt(std::string(kGift) + c.icon + "/Amount"), c.amount);
        EXPECT_TRUE(shown("MenuPopupDailyReward/Card/Body/Bonus"));
        EXPECT_EQ(states->CurrentState(), popup);
        popup->Close();
        frames(5);
    }
}

TEST_F(DailyRewardPopupTest, TheGiftIsKeptWhenThePopupClosesWithoutTheClaimButton) {
    showWith(62);
    EXPECT_TRUE(menu->node().isActiveSelf()) << "the menu stays visible under the popup";
    // 3 to start with, then 4 from the bonus and 1 from the gift for draw 62. The total is the
    // same after the back key, so closing neither takes back nor adds anything.
    EXPECT_EQ(balance("finds"), 3 + 5);
    states->PopState();  // the back key
    frames(5);
    EXPECT_EQ(states->CurrentState(), menu);
    EXPECT_FALSE(popup->node().isActiveSelf());
    EXPECT_EQ(balance("finds"), 3 + 5);
    EXPECT_EQ(balance("bombs"), 3 + 2);
}

TEST_F(DailyRewardPopupTest, TheClaimButtonClosesWithoutGrantingAgain) {
    showWith(2);
    tap("MenuPopupDailyReward/Card/Buttons/Claim");
    frames(5);
    EXPECT_EQ(states->CurrentState(), menu);
    // A second grant on claiming would make this 7 instead of 5.
    EXPECT_EQ(balance("paints"), 3 + 2);
    EXPECT_EQ(balance("finds"), 3 + 4);
}

TEST_F(DailyRewardPopupTest, ADrawOutsideTheRangeIsLoggedAndTakenAsTheNearestEnd) {
    engine::log::Capture log;
    // 100 is the first number past the range; it is treated as 99, which gives one find.
    showWith(100);
    EXPECT_TRUE(log.contains("[DailyRewardPopup] Draw 100 is outside 0..99"));
    EXPECT_EQ(shownIcons(), std::vector<std::string>{"Find"});
    EXPECT_EQ(balance("finds"), 3 + 5);
}

TEST_F(DailyRewardPopupTest, WithoutACurrencyManagerNothingIsShownThatCouldNotBeGranted) {
    currencies->node().destroy();
    // A frame passes so that the manager is gone before Show looks for it.
    frames(1);
    engine::log::Capture log;
    showWith(2);
    EXPECT_TRUE(log.contains("[DailyRewardPopup] No currency manager"));
    EXPECT_EQ(states->CurrentState(), menu);
}

TEST_F(DailyRewardPopupTest, WithoutADrawSetTheGiftIsStillOneOfTheTable) {
    const int before = balance("finds") + balance("bombs") + balance("paints");
    popup->Show();
    frames(5);
    const int granted = balance("finds") + balance("bombs") + balance("paints") - before;
    // The bonus is 6 boosters and a gift holds 1 to 3, so any valid draw adds 7 to 9 in total.
    EXPECT_GE(granted, 4 + 2 + 1);
    EXPECT_LE(granted, 4 + 2 + 3);
    EXPECT_EQ(shownIcons().size(), 1u);
}

}  // namespace
