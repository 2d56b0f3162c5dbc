/*
 * Checks the achievement rules as plain functions and values, with no engine, clock or save. A
 * game event becomes a list of statistic changes; the resulting value goes into an achievement's
 * Update, which raises the reached tier, and TryClaim then moves the next claimable tier after it.
 * The row view is worked out from those two positions and the statistic. The remaining tests cover
 * the login date and the reading of the manifest, where bad input gives an empty result.
 */
#include "game/achievement_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace huebook;
using Kind = StatisticChange::Kind;

// Each tier rewards a different booster, so the reward alone tells which tier a claim paid for.
Achievement threeTiers() {
    Achievement a;
    a.Title = "Finisher";
    a.IconLocked = "crown_locked";
    a.IconUnlocked = "crown";
    a.UnlockStatistic = StatisticId::PictureCompleted;
    a.Tiers = {{"Complete 1 picture", 1.0f, {1, 0, 0}},
               {"Complete 5 pictures", 5.0f, {0, 2, 0}},
               {"Complete 10 pictures", 10.0f, {0, 0, 3}}};
    return a;
}

// The vectors are compared in order. Today's count is Set to the total the caller passes in, here
// 2, while the lasting statistics each Add one.
TEST(AchievementRules, ACompletedDailyNaturePictureCountsForEveryStatisticItBelongsTo) {
    EXPECT_EQ(levelCompletedChanges(false, true, "Nature", 2),
              (std::vector<StatisticChange>{
                  {StatisticId::PictureCompletedInADay, Kind::Set, 2.0f},
                  {StatisticId::PictureCompleted, Kind::Add, 1.0f},
                  {StatisticId::DailyPictureCompleted, Kind::Add, 1.0f},
                  {StatisticId::NaturePictureCompleted, Kind::Add, 1.0f},
              }));
}

TEST(AchievementRules, PremiumCountsAndUnknownOrEmptyCategoriesCountNothingMore) {
    EXPECT_EQ(levelCompletedChanges(true, false, "Vehicles", 1),
              (std::vector<StatisticChange>{
                  {StatisticId::PictureCompletedInADay, Kind::Set, 1.0f},
                  {StatisticId::PictureCompleted, Kind::Add, 1.0f},
                  {StatisticId::PremiumPictureCompleted, Kind::Add, 1.0f},
              }));
    // The two that remain are today's count and the completed picture; an empty category matches
    // no entry in the map.
    EXPECT_EQ(levelCompletedChanges(false, false, "", 1).size(), 2u);
    EXPECT_EQ(collectionToStatisticMap().size(), 6u);
}

TEST(AchievementRules, TheDailyLoginResetsTodaysCountAndAddsOneDay) {
    EXPECT_EQ(dailyLoginChanges(), (std::vector<StatisticChange>{
                                       {StatisticId::PictureCompletedInADay, Kind::Set, 0.0f},
                                       {StatisticId::DayLoggedIn, Kind::Add, 1.0f},
                                   }));
}

TEST(AchievementRules, AJumpPastSeveralThresholdsMakesEachTierClaimableInOrder) {
    Achievement a = threeTiers();
    // Update answers whether to raise an event, not whether a tier was reached. The later call
    // with 20 returns false because no tier is left to reach.
    EXPECT_TRUE(a.Update(12.0f));  // one claimable event for the jump
    EXPECT_EQ(a.GetCurrentTier(), 3);
    EXPECT_FALSE(a.Update(20.0f));
    struct Step {
        std::int32_t find, bomb, paint;
        bool claimableAgain;
    };
    // Three tiers are reached, so claimableAgain holds while the next claimable tier is below 3:
    // after the claims that move it to 1 and 2, but not to 3.
    const Step steps[] = {{1, 0, 0, true}, {0, 2, 0, true}, {0, 0, 3, false}};
    for (const Step& step : steps) {
        ASSERT_TRUE(a.IsClaimable());
        auto claim = a.TryClaim();
        ASSERT_TRUE(claim);
        EXPECT_EQ(claim->reward.FindAmount, step.find);
        EXPECT_EQ(claim->reward.BombAmount, step.bomb);
        EXPECT_EQ(claim->reward.PaintAmount, step.paint);
        EXPECT_EQ(claim->claimableAgain, step.claimableAgain);
    }
    EXPECT_FALSE(a.IsClaimable());
    EXPECT_FALSE(a.TryClaim());
    // Equal to the number of tiers, so it is one past the last index and must not be used to read
    // the list.
    EXPECT_EQ(a.GetNextClaimableTier(), 3);
}

TEST(AchievementRules, TiersAreNeverLostAndAClaimableTierRaisesItsEventOncePerRun) {
    Achievement a = threeTiers();
    EXPECT_TRUE(a.Update(1.0f));
    // A lower statistic leaves the reached tier alone, so a tier once earned stays claimable.
    EXPECT_FALSE(a.Update(0.0f));
    EXPECT_EQ(a.GetCurrentTier(), 1);
    // Reaching the next tier while the first waits raises nothing new.
    EXPECT_FALSE(a.Update(5.0f));
    EXPECT_EQ(a.GetCurrentTier(), 2);
}

TEST(AchievementRules, SavedTiersAreKeptInsideTheList) {
    Achievement a = threeTiers();
    // The first argument is the reached tier and the second the next one to claim. Both are
    // brought into 0 to 3 here: 9 and 7 become 3 and 3, and below -4 becomes 0.
    a.SetTier(9, 7);
    EXPECT_EQ(a.GetCurrentTier(), 3);
    EXPECT_EQ(a.GetNextClaimableTier(), 3);
    a.SetTier(1, -4);
    EXPECT_EQ(a.GetCurrentTier(), 1);
    EXPECT_EQ(a.GetNextClaimableTier(), 0);
}

TEST(AchievementRules, TheProgressBarInsetFollowsTheStatisticAgainstTheThreshold) {
    struct Case {
        float value, threshold, inset;
    };
    // The inset is the empty part of a 440 wide bar: 3 of 10 leaves 440 * 0.7 = 308, and going
    // past the threshold stops at 0. For 0.2 of 10 the plain share would be 431.2, but 408 is
    // expected, so a bar just begun shows more than its share. A zero threshold gives an empty bar
    // instead of a division by zero.
    for (Case c : {Case{0, 10, 440}, Case{3, 10, 308}, Case{10, 10, 0}, Case{25, 10, 0},
                   Case{0.2f, 10, 408}, Case{0, 0, 440}}) {
        EXPECT_FLOAT_EQ(progressInset(c.value, c.threshold), c.inset)
            << c.value << " of " << c.threshold;
    }
}

TEST(AchievementRules, ARowShowsTheCurrentTierOrTheClaimableOne) {
    Achievement a = threeTiers();
    // Wider thresholds than the builder's, so that 12 lies between the first and the second tier.
    a.Tiers[0].UnlockThreshold = 10.0f;
    a.Tiers[1].UnlockThreshold = 20.0f;
    a.Tiers[2].UnlockThreshold = 30.0f;
    AchievementRowView row = achievementRow(a, 0.0f);
    EXPECT_EQ(row.progressText, "0/10");
    EXPECT_FLOAT_EQ(row.progressInset, 440.0f);
    EXPECT_EQ(row.icon, "crown_locked");
    EXPECT_FALSE(row.claimable);
    row = achievementRow(a, 3.7f);
    // The text drops the fraction while the bar below uses the full 3.7, so the two can differ
    // slightly.
    EXPECT_EQ(row.progressText, "3/10");
    EXPECT_FLOAT_EQ(row.progressInset, 440.0f * (1.0f - 3.7f / 10.0f));

    a.Update(12.0f);
    // The row does not advance the achievement; Update has to run first, with the same value.
    // While a tier waits for its claim the row stays on it, and 12 is shown as 10 of 10.
    row = achievementRow(a, 12.0f);
    EXPECT_TRUE(row.claimable);
    EXPECT_EQ(row.tierIndex, 0);
    EXPECT_EQ(row.icon, "crown");
    EXPECT_EQ(row.progressText, "10/10");
    EXPECT_EQ(row.description, "Complete 1 picture");

    a.TryClaim();
    row = achievementRow(a, 12.0f);
    EXPECT_FALSE(row.claimable);
    EXPECT_EQ(row.tierIndex, 1);
    EXPECT_EQ(row.progressText, "12/20");
}

TEST(AchievementRules, AfterTheLastClaimTheRowShowsTheLastTierFull) {
    Achievement a = threeTiers();
    a.Update(10.0f);
    // Ends after three claims, when TryClaim returns nothing. The next claimable tier is then 3,
    // so the row has to fall back to the last real index, 2.
    while (a.TryClaim()) {
    }
    AchievementRowView row = achievementRow(a, 10.0f);
    EXPECT_FALSE(row.claimable);
    EXPECT_EQ(row.tierIndex, 2);
    EXPECT_TRUE(row.unlocked);
    EXPECT_EQ(row.progressText, "10/10");
    EXPECT_FLOAT_EQ(row.progressInset, 0.0f);
}

TEST(AchievementRules, LaterDaysCountByDateAlone) {
    using engine::CalendarDate;
    const CalendarDate evening{2027, 1, 4, 23, 59, 0};
    // Just over a minute apart, yet a later day. The next case has a smaller month and day but a
    // later year, so the year must be compared first.
    EXPECT_TRUE(isLaterDay({2027, 1, 5, 0, 0, 1}, evening));
    EXPECT_TRUE(isLaterDay({2028, 1, 1}, {2027, 12, 31, 12}));
    EXPECT_FALSE(isLaterDay({2027, 1, 4, 0, 0, 0}, evening));
    EXPECT_FALSE(isLaterDay({2027, 1, 3, 12}, evening));
}

TEST(AchievementRules, TheLoginTimeReadsBackAndOtherTextIsRefused) {
    const engine::CalendarDate moment{2027, 3, 9, 7, 5, 2};
    // Single digits are padded with zeros, which gives the fixed layout the parser expects back.
    EXPECT_EQ(formatLoginTime(moment), "2027-03-09 07:05:02");
    EXPECT_EQ(parseLoginTime(formatLoginTime(moment)), moment);
    // In turn: empty, not a date, month 13, the wrong separator, no seconds and day 0. Dates
    // outside the calendar are refused, not rolled over to a neighbouring one.
    for (const char* bad : {"", "yesterday", "2027-13-09 07:05:02", "2027-03-09T07:05:02",
                            "2027-03-09 07:05", "2027-03-00 07:05:02"})
        EXPECT_FALSE(parseLoginTime(bad)) << bad;
}

TEST(AchievementRules, AGoodManifestReadsInOrder) {
    std::string error;
    // Only the first achievement is complete. The second has no icons, description or rewards, and
    // its acceptance shows that these are optional.
    auto list = parseAchievementManifest(R"({"Achievements":[
        {"Title":"A","IconLocked":"l","IconUnlocked":"u","UnlockStatistic":7,
         "Tiers":[{"Description":"d1","UnlockThreshold":50,"Rewards":{"FindAmount":2}},
                  {"Description":"d2","UnlockThreshold":500.5}]},
        {"Title":"B","UnlockStatistic":1,"Tiers":[{"UnlockThreshold":1}]}]})",
                                         &error);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].UnlockStatistic, StatisticId::RegionColored);
    EXPECT_EQ((*list)[0].Tiers[0].Rewards.FindAmount, 2);
    EXPECT_FLOAT_EQ((*list)[0].Tiers[1].UnlockThreshold, 500.5f);
    EXPECT_EQ((*list)[1].Title, "B");
}

TEST(AchievementRules, ABadManifestIsRefusedWhole) {
    // A valid tier, so the cases built with it can only fail for the title or the statistic. It is
    // wrapped in std::string there because two character pointers cannot be joined with +.
    const char* tier = R"({"Description":"d","UnlockThreshold":1})";
    // Each text breaks one thing, such as a missing title, a fractional statistic, thresholds that
    // fall from 5 to 2, or a negative or enormous reward.
    const std::string cases[] = {
        "not json",
        R"({"Achievements":{}})",
        R"({"Achievements":[{"UnlockStatistic":1,"Tiers":[)" + std::string(tier) + "]}]}",
        R"({"Achievements":[{"Title":"A","UnlockStatistic":16,"Tiers":[)" + std::string(tier) +
            "]}]}",
        R"({"Achievements":[{"Title":"A","UnlockStatistic":1.5,"Tiers":[)" + std::string(tier) +
            "]}]}",
        R"({"Achievements":[{"Title":"A","UnlockStatistic":1,"Tiers":[]}]})",
        R"({"Achievements":[{"Title":"A","UnlockStatistic":1,"Tiers":[{"UnlockThreshold":"5"}]}]})",
        R"({"Achievements":[{"Title":"A","UnlockStatistic":1,"Tiers":[{"UnlockThreshold":5},{"UnlockThreshold":2}]}]})",
        R"({"Achievements":[{"Title":"A","UnlockStatistic":1,"Tiers":[{"UnlockThreshold":1,"Rewards":{"BombAmount":-1}}]}]})",
        R"({"Achievements":[{"Title":"A","UnlockStatistic":1,"Tiers":[{"UnlockThreshold":1,"Rewards":{"PaintAmount":1e12}}]}]})",
    };
    for (const std::string& text : cases) {
        std::string error;
        EXPECT_FALSE(parseAchievementManifest(text, &error)) << text;
        // A refusal must also say why, and the string is fresh for each case so an earlier message
        // cannot stand in.
        EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
