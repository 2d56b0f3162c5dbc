// The rule of a picked picture on its own: no popup, no window, no GL.
#include "game/level_choice_rule.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "game_scene.h"

namespace {
using namespace huebook;
using State = LevelChoiceOffer::State;

// A catalogue record and its level; the level only looks at a record kept alive.
struct Picture {
    // The premium flag goes into the record, while the locked flag, the price and the unlock are
    // set later on the level by each test.
    explicit Picture(bool premium = false)
        : record(std::make_shared<JsonLevelData>(JsonLevelData{.premium = premium, .name = "cat"})),
          level(LevelData::attach(record)) {}
    // Members are initialised in the order they are declared, whatever the constructor's list
    // says. The record must stay above the level, or attach would be handed a pointer that is not
    // built yet.
    JsonLevelDataRef record;
    std::shared_ptr<LevelData> level;
};

// One row holds three inputs, then the two expected answers. The premium input comes last because
// it has a default, so rows for ordinary pictures can leave it out.
struct PickCase {
    const char* what;
    bool locked, unlocked, playing;
    bool needsUnlock, askFirst;
    bool premium = false;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PickCase. Without it a failed row would be shown as raw bytes instead of its name.
void PrintTo(const PickCase& c, std::ostream* os) {
    *os << c.what;
}

class LevelPickTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(LevelPickTest, PickedPictureStartsAtOnceUnlessItIsLockedOrInProgress) {
    const PickCase& c = GetParam();
    Picture picture(c.premium);
    auto& level = picture.level;
    level->locked = c.locked;
    // The unlock lives in the save data, apart from the locked flag of the level, so a row can set
    // both and show which one wins.
    level->LevelSaveData()->isUnlocked = c.unlocked;
    const LevelPick pick = levelPick(*level, c.playing);
    EXPECT_EQ(pick.needsUnlock, c.needsUnlock);
    EXPECT_EQ(pick.askFirst, c.askFirst);
}

// In these rows askFirst is true exactly when needsUnlock or playing is. An earlier unlock lifts
// both the lock and the premium gate. Progress lifts the premium gate too, but still asks: the
// last row has playing true and premium true, and expects needsUnlock false with askFirst true.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelPickTest,
    ::testing::Values(PickCase{"new", false, false, false, false, false},
                      PickCase{"played", false, false, true, false, true},
                      PickCase{"locked", true, false, false, true, true},
                      PickCase{"locked and unlocked", true, true, false, false, false},
                      PickCase{"unlocked and played", true, true, true, false, true},
                      PickCase{"premium", false, false, false, true, true, true},
                      PickCase{"premium and unlocked", false, true, false, false, false, true},
                      PickCase{"premium played before it was gated", false, false, true, false,
                               true, true}));

// The three inputs are followed by the expected state and one flag for each choice on offer, in
// the order continue, restart, delete, unlock.
struct OfferCase {
    const char* what;
    bool needsUnlock, completed, playing;
    State state;
    bool continueOffered, restartOffered, deleteOffered, unlockOffered;
    // The rewarded-ad unlock goes with the coin unlock.
    bool rewardedUnlockOffered() const { return unlockOffered; }
};
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.what;
}

class LevelOfferTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(LevelOfferTest, PopupOffersTheChoicesOfThePicturesState) {
    const OfferCase& c = GetParam();
    const LevelChoiceOffer offer = levelChoiceOffer(c.needsUnlock, c.completed, c.playing);
    EXPECT_EQ(offer.state, c.state);
    EXPECT_EQ(offer.continueOffered, c.continueOffered);
    EXPECT_EQ(offer.restartOffered, c.restartOffered);
    EXPECT_EQ(offer.deleteOffered, c.deleteOffered);
    EXPECT_EQ(offer.unlockOffered, c.unlockOffered);
    EXPECT_EQ(offer.rewardedUnlockOffered, c.rewardedUnlockOffered());
}

// The rows fix the order of the checks: a needed unlock beats completed, and completed beats
// playing. A finished picture also has playing true, yet it is not offered to continue. A new
// picture gets no choices at all, which fits the pick rule above, where it starts without asking.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelOfferTest,
    ::testing::Values(
        OfferCase{"locked", true, false, false, State::Locked, false, false, false, true},
        OfferCase{"locked wins over finished", true, true, true, State::Locked, false, false, false,
                  true},
        OfferCase{"finished", false, true, true, State::Finished, false, true, true, false},
        OfferCase{"in progress", false, false, true, State::InProgress, true, true, true, false},
        OfferCase{"never played", false, false, false, State::New, false, false, false, false}));

struct AnswerCase {
    const char* answer;
    bool premium;
    std::int32_t coins;  // the balance when the answer comes
    LevelChoiceOutcome expected;
};
// The answer alone would not tell rows apart, since the coin unlock appears with 300, 250 and 249
// coins.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.answer << (c.premium ? " premium" : "") << " with " << c.coins << " coins";
}

class LevelChoiceAnswerTest : public ::testing::TestWithParam<AnswerCase> {
protected:
    // GoogleTest builds a new fixture for each row, so coins spent in one row cannot change the
    // balance of the next.
    test::CurrencyScene scene_;
};

TEST_P(LevelChoiceAnswerTest, AnswerGivesItsStepsAndAnUnlockIsPaidFirst) {
    const AnswerCase& c = GetParam();
    Picture picture(c.premium);
    auto& level = picture.level;
    // The picture is locked in every row, even for continue and restart, so those rows show that
    // the outcome follows the answer and does not check the lock again.
    level->locked = true;
    level->coinsToUnlock = 250;
    scene_.setBalance(currency::kCoins, c.coins);
    const LevelChoiceOutcome outcome = levelChoiceOutcome(c.answer, *level, &scene_.currencies());
    const LevelChoiceOutcome& e = c.expected;
    EXPECT_EQ(outcome.coinsSpent, e.coinsSpent);
    EXPECT_EQ(outcome.clearProgress, e.clearProgress);
    EXPECT_EQ(outcome.unlock, e.unlock);
    EXPECT_EQ(outcome.start, e.start);
    EXPECT_EQ(outcome.backToMenus, e.backToMenus);
    EXPECT_EQ(outcome.forceInterstitial, e.forceInterstitial);
    EXPECT_EQ(outcome.reportRestart, e.reportRestart);
    // The payment happens inside levelChoiceOutcome, not in a later step. With 300 coins the
    // balance must be 50 afterwards, and with 249 it must still be 249.
    EXPECT_EQ(scene_.currencies().GetAmount(currency::kCoins), c.coins - e.coinsSpent);
}

// Fields left out keep their defaults, so an empty outcome means that nothing happens. The price
// is 250: a balance of exactly 250 pays and 249 does not. The ad unlock spends no coins, even when
// 300 are there. Continue forces an interstitial for an ordinary picture but not for a premium
// one, and an unknown answer is ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelChoiceAnswerTest,
    ::testing::Values(
        AnswerCase{level_choices::kContinue, false, 0, {.start = true, .forceInterstitial = true}},
        AnswerCase{level_choices::kContinue, true, 0, {.start = true}},
        AnswerCase{level_choices::kRestart,
                   false,
                   0,
                   {.clearProgress = true, .start = true, .reportRestart = true}},
        AnswerCase{level_choices::kDelete,
                   false,
                   0,
                   {.clearProgress = true, .start = true, .backToMenus = true}},
        AnswerCase{
            level_choices::kUnlock, false, 300, {.coinsSpent = 250, .unlock = true, .start = true}},
        AnswerCase{
            level_choices::kUnlock, false, 250, {.coinsSpent = 250, .unlock = true, .start = true}},
        AnswerCase{level_choices::kUnlock, false, 249, {}},
        AnswerCase{level_choices::kUnlockByAd, false, 0, {.unlock = true, .start = true}},
        AnswerCase{level_choices::kUnlockByAd, true, 300, {.unlock = true, .start = true}},
        AnswerCase{"share", false, 300, {}}));

// With no currencies to pay from, the price of 10 cannot be taken, so the picture is neither
// unlocked nor started.
TEST(LevelChoiceRule, UnlockWithoutCurrenciesDoesNothing) {
    Picture picture;
    auto& level = picture.level;
    level->coinsToUnlock = 10;
    const LevelChoiceOutcome outcome = levelChoiceOutcome(level_choices::kUnlock, *level, nullptr);
    EXPECT_FALSE(outcome.unlock);
    EXPECT_FALSE(outcome.start);
}

}  // namespace
