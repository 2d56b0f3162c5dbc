// The booster widgets: the counters on the buttons, the paint booster's
// projectile and the bomb's tile.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/core/node.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/currency_manager.h"
#include "model/picture_data.h"
#include "play/hint_button.h"
#include "play/play_art.h"
#include "play/projectile.h"
#include "screens/ui_theme.h"
#include "tests/support/ui_gl_fixture.h"

namespace playtest {
namespace {

using engine::ui::Vec2;
using huebook::Projectile;

// A 1080 x 1920 canvas with an effect layer over it, and a currency manager
// that starts every booster at 0.
class BoostersTest : public uitest::UiGlTest {
protected:
    void SetUp() override {
        UiGlTest::SetUp();
        // A fatal assertion returns only from the function it is in, so a failed base SetUp comes
        // back here and has to be caught before the engine is used.
        if (HasFatalFailure())
            return;
        engine->setScreen({1080, 1920});
        engine->buildDeferred(engine->sceneRoot(), [](engine::Node& root) {
            auto& currencies =
                root.createChild("CurrencyManager").addComponent<huebook::CurrencyManager>();
            for (const char* id : {"coins", "finds", "bombs", "paints"})
                currencies.currencyInfos.push_back({.id = id, .startingAmount = 0});
        });
        engine::Node& ui = engine->createNode("ui");
        ui.addComponent<engine::ui::Canvas>(engine::ui::CanvasDesc{.referenceSize = {1080, 1920}});
        layer = &ui.createChild("Effects");
        layer->addComponent<engine::ui::UiRect>().stretchOverParent();
        engine->step();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->step();
    }
    // Dereferences the singleton unchecked, so it is valid only once SetUp has built the manager.
    huebook::CurrencyManager& currencies() { return *huebook::CurrencyManager::Instance(); }

    // Parent of every button, projectile and tile the tests make, and the node under which the
    // explosion is looked up. The node tree owns it.
    engine::Node* layer = nullptr;
};

struct CounterCase {
    int amount;
    const char* shown;
};
// GoogleTest finds this by argument-dependent lookup and names the case by its amount instead of
// dumping its bytes.
void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << c.amount;
}

class HintButtonCounterTest : public BoostersTest,
                              public ::testing::WithParamInterface<CounterCase> {};

TEST_P(HintButtonCounterTest, CounterShowsPlusWhenNoneAreLeftElseTheAmount) {
    // Given before the button exists, so this covers the amount read when the button starts, not
    // the change event. Balances start at 0, so the amount given is also the balance expected.
    currencies().Give("bombs", GetParam().amount);
    auto parts =
        huebook::buildBoosterButton(*layer, "BombButton", huebook::play_art::bomb(), "bombs");
    frames(1);
    EXPECT_EQ(parts.hint->hintAmountText->text(), GetParam().shown);
}

// Zero and a negative balance both read as a plus; only amounts above zero are printed as numbers.
INSTANTIATE_TEST_SUITE_P(Table, HintButtonCounterTest,
                         ::testing::Values(CounterCase{0, "+"}, CounterCase{3, "3"},
                                           CounterCase{-2, "+"}, CounterCase{125, "125"}));

TEST_F(BoostersTest, CounterFollowsACurrencyChangeAtOnceAndLetsGoWhenDestroyed) {
    auto parts = huebook::buildBoosterButton(*layer, "PaintButton",
                                             huebook::play_art::paintBucket(), "paints");
    frames(1);
    ASSERT_EQ(parts.hint->hintAmountText->text(), "+");
    EXPECT_EQ(parts.root->name(), "PaintButton");
    EXPECT_GE(parts.rect->size().y, huebook::theme::kMinTouch);

    // No frame is stepped between the change and the check, so the text has to be updated inside
    // the Give call itself. The same holds for the spend below, which takes the balance from 3
    // back to 0.
    currencies().Give("paints", 3);
    EXPECT_EQ(parts.hint->hintAmountText->text(), "3");
    currencies().Give("bombs", 5);  // another currency: the amount stays
    EXPECT_EQ(parts.hint->hintAmountText->text(), "3");
    currencies().TrySpend("paints", 3);
    EXPECT_EQ(parts.hint->hintAmountText->text(), "+");

    parts.root->destroy();
    frames(1);
    EXPECT_FALSE(currencies().OnCurrencyChanged.hasSubscribers());
    // Has no expectation of its own: a handler left behind by the destroyed button would be called
    // here.
    currencies().Give("paints", 1);
}

TEST_F(BoostersTest, NotificationShowsAndHidesTheCounterBadge) {
    auto parts =
        huebook::buildBoosterButton(*layer, "FindButton", huebook::play_art::magnifier(), "finds");
    frames(1);
    ASSERT_TRUE(parts.hint->notification);
    parts.hint->ShowNotification(false);
    EXPECT_FALSE(parts.hint->notification->isActiveSelf());
    parts.hint->ShowNotification(true);
    EXPECT_TRUE(parts.hint->notification->isActiveSelf());
}

// --- The projectile ---------------------------------------------------------------

class ProjectileTest : public BoostersTest {
protected:
    void SetUp() override {
        BoostersTest::SetUp();
        // OnLanded is static and outlives the fixture, while the callback captures this. It is
        // kept in a member so that TearDown can remove the very same callback.
        listener_ = GameCore::Callback<huebook::Region&>(
            [this](huebook::Region& region) { landed.push_back(&region); });
        Projectile::OnLanded.add(listener_);
    }
    void TearDown() override {
        Projectile::OnLanded.remove(listener_);
        BoostersTest::TearDown();
    }
    // Steps until something landed, at most the given number of frames; the frames used.
    int flyUntilLanded(int limit) {
        // Returns 0 if something had landed already, and the limit itself if nothing lands in
        // time, so callers must also look at landed to tell a late landing from none.
        int used = 0;
        while (landed.empty() && used < limit) {
            frames(1);
            ++used;
        }
        return used;
    }

    std::vector<huebook::Region*> landed;
    // Compared by address in the tests, so it has to stay in place for as long as a projectile may
    // report it.
    huebook::Region region;

private:
    GameCore::Callback<huebook::Region&> listener_;
};

struct FlightCase {
    const char* what;
    Vec2 start;
    Vec2 target;
};
void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << c.what;
}

class ProjectileFlightTest : public ProjectileTest,
                             public ::testing::WithParamInterface<FlightCase> {};

TEST_P(ProjectileFlightTest, ProjectileLaunchedBelowItsTargetLandsThereAndReportsItsRegion) {
    const FlightCase& c = GetParam();
    Projectile& projectile = Projectile::create(*layer, c.start);
    // The projectile destroys its own node after landing, which leaves the plain reference
    // dangling. This Ref turns false instead, so it alone is used for the check afterwards.
    engine::Ref<engine::Node> node(&projectile.node());
    projectile.Initialize(region, c.target, {200, 40, 40, 255});
    ASSERT_TRUE(projectile.isFlying());
    EXPECT_EQ(projectile.head->color(), (engine::gfx::Rgba8{200, 40, 40, 255}));

    // Whatever its random detour, it curves back within a few seconds.
    flyUntilLanded(5 * 60);
    // Fatal on purpose: landed[0] is read next, and the 300 frames allowed above may have run out
    // with nothing in the list.
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(landed[0], &region);
    frames(1);
    EXPECT_FALSE(node);
    engine::Node* explosion = layer->findChild("Explosion");
    ASSERT_TRUE(explosion);
    EXPECT_EQ(explosion->getComponent<engine::ui::UiRect>()->localPosition(), c.target);
    // The explosion goes after a second.
    frames(61);
    EXPECT_FALSE(layer->findChild("Explosion"));
    // Still one entry after 62 more frames, so a landing is reported once and not again while the
    // explosion plays.
    EXPECT_EQ(landed.size(), 1u);
}

// In each case the start's y is less than the target's (0 to 300, -1100 to 500, -1000 to -200), so
// the projectile has to climb before it can land.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectileFlightTest,
    ::testing::Values(FlightCase{"near, straight up", {100, 0}, {120, 300}},
                      FlightCase{"far, from below the screen", {570, -1100}, {-200, 500}},
                      FlightCase{"far to the side", {-500, -1000}, {400, -200}}));

// The start at y 200 is already past the target at y 100, so the first step ends the flight. The
// count is 1 and not 0 because landing is decided in a step, not in Initialize.
TEST_F(ProjectileTest, ProjectileAboveItsTargetLandsOnItsFirstFrame) {
    Projectile& projectile = Projectile::create(*layer, {0, 200});
    projectile.Initialize(region, {0, 100}, {10, 200, 10, 255});
    EXPECT_EQ(flyUntilLanded(10), 1);
    EXPECT_EQ(landed.size(), 1u);
}

// Half a second without Initialize: the position must equal the start exactly, so not even a small
// drift passes.
TEST_F(ProjectileTest, ProjectileNeverInitialisedStaysPutAndNeverLands) {
    Projectile& projectile = Projectile::create(*layer, {0, -300});
    frames(30);
    EXPECT_TRUE(landed.empty());
    EXPECT_EQ(projectile.node().getComponent<engine::ui::UiRect>()->localPosition(),
              (Vec2{0, -300}));
}

// --- The bomb's tile ---------------------------------------------------------------

TEST_F(BoostersTest, BombTileRemovesItselfHalfASecondAfterItStarts) {
    // The two checks bracket the half second with three frames to spare on either side: 27 frames
    // must leave the tile alive, 33 must have removed it.
    huebook::BoosterBombTile& tile = huebook::BoosterBombTile::create(*layer, {300, 800});
    engine::Ref<engine::Node> node(&tile.node());
    frames(27);  // 0.45 s
    EXPECT_TRUE(node);
    frames(6);  // 0.55 s
    EXPECT_FALSE(node);
}

}  // namespace
}  // namespace playtest
