/*
 * Checks how the Keyboard passes between owners, which are told apart by address alone; the ints
 * in the tests serve only as distinct addresses. An owner takes it with a screen area and a
 * callback that runs when it loses the keyboard to someone else, and the listener in Watched
 * records each change.
 */
#include "engine/core/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Keyboard;
using engine::ScreenArea;

struct Told {
    bool taken;
    float x;
};

// The listener captures this, so a Watched must not be copied or moved after construction.
struct Watched {
    Keyboard keyboard;
    std::vector<Told> told;
    Watched() {
        keyboard.setListener([this](bool taken, const ScreenArea& area) {
            told.push_back({taken, area.x});
        });
    }
};

TEST(Keyboard, TheListenerHearsWhenTheOwnerTakesItWithItsAreaAndWhenItGivesItUp) {
    Watched w;
    int owner = 0, stranger = 0;
    w.keyboard.take(&owner, {.x = 100, .y = 200, .width = 400, .height = 80}, [] {});
    EXPECT_TRUE(w.keyboard.isOwnedBy(&owner));
    w.keyboard.giveUp(&stranger);
    EXPECT_TRUE(w.keyboard.isTaken()) << "only the owner gives it up";
    w.keyboard.giveUp(&owner);
    EXPECT_FALSE(w.keyboard.isTaken());
    ASSERT_EQ(w.told.size(), 2u);
    EXPECT_TRUE(w.told[0].taken);
    EXPECT_FLOAT_EQ(w.told[0].x, 100.0f);
    EXPECT_FALSE(w.told[1].taken);
}

TEST(Keyboard, TakingItBackReleasesTheOwnerOnceAndSaysWhetherAnyoneHadIt) {
    Watched w;
    int owner = 0, releases = 0;
    EXPECT_FALSE(w.keyboard.takeBack()) << "nobody had it";
    w.keyboard.take(&owner, {}, [&] {
        ++releases;
        w.keyboard.giveUp(&owner);  // as a field does when it loses the focus
    });
    EXPECT_TRUE(w.keyboard.takeBack());
    EXPECT_FALSE(w.keyboard.takeBack());
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(w.keyboard.isTaken());
    ASSERT_EQ(w.told.size(), 2u);
    EXPECT_FALSE(w.told[1].taken);
}

TEST(Keyboard, ANewOwnerReleasesTheOldOneAndKeepsTheKeyboard) {
    Watched w;
    int first = 0, second = 0, firstReleases = 0;
    w.keyboard.take(&first, {.x = 1}, [&] {
        ++firstReleases;
        w.keyboard.giveUp(&first);
    });
    w.keyboard.take(&second, {.x = 2}, [] {});
    EXPECT_EQ(firstReleases, 1);
    EXPECT_TRUE(w.keyboard.isOwnedBy(&second));
    // The two reports are the two takes. The giveUp() that the first owner makes while being
    // released adds no report and must not take the keyboard from the second owner.
    ASSERT_EQ(w.told.size(), 2u);
    EXPECT_TRUE(w.told[1].taken);
    EXPECT_FLOAT_EQ(w.told[1].x, 2.0f);
}

}  // namespace
