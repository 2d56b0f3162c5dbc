/*
 * Steps an engine by hand, 0.1 s a frame, and checks the values that UIAnimation tweens write to a
 * rectangle, a graphic, an opacity group and a text label. A test gets a tween from a factory,
 * sets its public fields such as style, delay or loop type, and then calls Play. Since frames have
 * a fixed length, an expected value follows from the frame count over the duration. The fixture's
 * tests work on one shared node, while the text swap builds its own engine with an asset folder.
 */
#include "screens/ui_animation.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log_capture.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"

namespace {
using namespace huebook;
using engine::ui::UiRect;

// One UI node with a rectangle, a graphic and a group opacity; frames of 0.1 s.
class UIAnimationTest : public ::testing::Test {
protected:
    UIAnimationTest() : engine_({}) {
        node_ = &engine_.createNode("card");
        rect_ = &node_->addComponent<UiRect>();
        graphic_ = &node_->addComponent<engine::ui::SpriteGraphic>();
        group_ = &node_->addComponent<engine::ui::OpacityGroup>();
    }
    void frames(int n) { engine_.step(n, 0.1); }

    engine::Engine engine_;
    engine::Node* node_ = nullptr;
    UiRect* rect_ = nullptr;
    engine::ui::SpriteGraphic* graphic_ = nullptr;
    engine::ui::OpacityGroup* group_ = nullptr;
};

TEST_F(UIAnimationTest, RunEasesFromStartToEndThenFinishesAndGoes) {
    int finished = 0;
    UIAnimation& tween = UIAnimation::PositionX(*rect_, 0.0f, 100.0f, 1.0f);
    tween.style = UIAnimation::Style::EaseOut;
    // The right node adds 1 and any other adds 100, so a final count of 1 proves both a single
    // call and the right node.
    tween.OnAnimationFinished = [&](engine::Node& node) { finished += &node == node_ ? 1 : 100; };
    tween.Play();
    frames(5);
    // Five frames are half of the 1 s run. A cubic ease-out gives 1 - 0.5^3 = 0.875 there, so x is
    // 87.5.
    EXPECT_NEAR(rect_->anchoredPosition().x, 100.0f * (1 - 0.125f), 0.01f);
    frames(5);
    EXPECT_FLOAT_EQ(rect_->anchoredPosition().x, 100.0f);
    EXPECT_EQ(finished, 1);
    // The tween has been removed by now, so it is looked up by node and type instead of through
    // the reference.
    EXPECT_EQ(UIAnimation::GetAnimation(*node_, UIAnimation::Type::PositionX), nullptr)
        << "factories make tweens that go when done";
}

TEST_F(UIAnimationTest, ZeroDurationAppliesTheEndOnTheFirstFrame) {
    UIAnimation::Width(*rect_, 10.0f, 300.0f, 0.0f).Play();
    frames(1);
    EXPECT_FLOAT_EQ(rect_->sizeDelta().x, 300.0f);
    EXPECT_EQ(UIAnimation::GetAnimation(*node_, UIAnimation::Type::Width), nullptr)
        << "the run ended and the tween went";
}

TEST_F(UIAnimationTest, DelayedTweenShowsItsStartValueDuringTheDelay) {
    UIAnimation& tween = UIAnimation::Alpha(*group_, 0.2f, 1.0f, 1.0f);
    tween.startDelay = 0.5f;
    tween.startOnFirstFrame = true;
    tween.Play();
    // No frame has run yet, so with startOnFirstFrame set the start value is already there when
    // Play returns.
    EXPECT_FLOAT_EQ(group_->alpha(), 0.2f);
    frames(4);
    EXPECT_FLOAT_EQ(group_->alpha(), 0.2f);
    // After 0.4 s of a 0.5 s delay the tween is still waiting, and waiting does not count as
    // playing.
    EXPECT_FALSE(tween.IsPlaying());
    // In all 16 frames make 1.6 s, which covers the 0.5 s delay and the 1 s run.
    frames(12);
    EXPECT_FLOAT_EQ(group_->alpha(), 1.0f);
}

TEST_F(UIAnimationTest, ReverseAlternatesUntilStoppedAndRepeatStartsOverFromTheStart) {
    UIAnimation& bounce = UIAnimation::ScaleX(*rect_, 1.0f, 2.0f, 0.5f);
    bounce.loopType = UIAnimation::LoopType::Reverse;
    bounce.Play();
    frames(5);
    EXPECT_NEAR(rect_->scale().x, 2.0f, 1e-4f);
    frames(5);
    EXPECT_NEAR(rect_->scale().x, 1.0f, 1e-4f);
    // A reversing tween goes on until it is stopped; the three frames that follow show that
    // nothing more is written.
    bounce.Stop();
    frames(3);
    EXPECT_NEAR(rect_->scale().x, 1.0f, 1e-4f);

    UIAnimation& spin = UIAnimation::RotationZ(*rect_, 90.0f, 1.0f);  // from the current 0
    spin.loopType = UIAnimation::LoopType::Repeat;
    spin.Play();
    frames(10);
    // At 1.5 s the second run is half done: 0 + 90 * 0.5 = 45. A repeat that began at the reached
    // 90 would have nowhere to turn and read 90.
    frames(5);
    EXPECT_NEAR(rect_->rotation(), 45.0f, 1e-3f) << "each repeat runs from the first start again";
}

TEST_F(UIAnimationTest, ColourStaysBetweenItsEndsUnderAnOvershootingCurveAndNumbersDoNot) {
    // At t = 0.9 the curve gives 1.35. The height follows it to 135, while the red channel is held
    // at its end value, 255.
    auto overshoot = [](float t) { return t * 1.5f; };
    UIAnimation& colour = UIAnimation::Color(*graphic_, {0, 0, 0, 1}, {1, 0, 0, 1}, 1.0f);
    colour.style = UIAnimation::Style::Custom;
    colour.animationCurve = overshoot;
    colour.Play();
    UIAnimation& height = UIAnimation::Height(*rect_, 0.0f, 100.0f, 1.0f);
    height.style = UIAnimation::Style::Custom;
    height.animationCurve = overshoot;
    height.Play();
    frames(9);
    EXPECT_EQ(graphic_->color().r, 255);
    EXPECT_NEAR(rect_->sizeDelta().y, 135.0f, 0.1f);
}

TEST_F(UIAnimationTest, MissingTargetLogsAndNeverFinishes) {
    // This node has a rectangle but no opacity group, so an Alpha tween finds nothing to write to.
    engine::Node& bare = engine_.createNode("bare");
    bare.addComponent<UiRect>();
    int finished = 0;
    UIAnimation& fade =
        UIAnimation::CreateAnimation(UIAnimation::Type::Alpha, bare, false, 0, 1, 0.1f);
    fade.OnAnimationFinished = [&](engine::Node&) { ++finished; };
    engine::log::Capture log;
    fade.Play();
    frames(5);
    EXPECT_TRUE(log.contains(
        "[UIAnimation] Cannot play Alpha on \"bare\": it has no group-opacity component"));
    EXPECT_EQ(finished, 0);
}

TEST_F(UIAnimationTest, FactoriesReuseALiveTweenOfTheTypeAndIdsSelectGroups) {
    UIAnimation& first = UIAnimation::PositionY(*rect_, 50.0f, 1.0f);
    first.style = UIAnimation::Style::EaseIn;
    first.id = "show";
    UIAnimation& again = UIAnimation::PositionY(*rect_, 80.0f, 2.0f);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(again.style, UIAnimation::Style::EaseIn) << "other settings are left as they were";
    EXPECT_FLOAT_EQ(again.toValue, 80.0f);
    UIAnimation::PlayAllById(*node_, "show");
    EXPECT_TRUE(first.IsPlaying());
    UIAnimation::StopAllById(*node_, "show");
    EXPECT_FALSE(first.IsPlaying());
    UIAnimation::DestroyAllAnimations(*node_);
    EXPECT_NE(&UIAnimation::GetUIAnimation(*node_, UIAnimation::Type::PositionY), &first);
}

TEST(UIAnimationSwapText, FadesOutSwapsTheTextAndFadesBackIn) {
    engine::Engine engine({.assetsFolder = HUEBOOK_TEST_ASSETS});
    engine::Node& node = engine.createNode("label");
    node.addComponent<UiRect>();
    auto& label = node.addComponent<engine::ui::TextGraphic>("Before");
    label.setColor({40, 80, 120, 200});
    UIAnimation::SwapText(label, "After", 1.0f);
    // The checks bracket the swap: the old text is fading at 0.3 s, the new one is in place at 0.6
    // s, and the fade back is over at 1.2 s.
    engine.step(3, 0.1);
    EXPECT_EQ(label.text(), "Before");
    EXPECT_LT(label.color().a, 120);
    engine.step(3, 0.1);
    EXPECT_EQ(label.text(), "After");
    engine.step(6, 0.1);
    // The fade back ends at full alpha, not at the 200 the label began with, and leaves the blue
    // channel alone.
    EXPECT_EQ(label.color().a, 255);
    EXPECT_EQ(label.color().b, 120);
}

}  // namespace
