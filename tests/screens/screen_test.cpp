/*
 * Checks how a screen shows and hides: at once, by fading, by swiping across its own width, or
 * with an animation cut short by the immediate flag. The fixture records the overridden hooks and
 * the assigned callbacks in one list, so their order relative to each other is visible. Tests set
 * up the show and hide transitions separately, start one, then step frames and compare opacity,
 * position and input state.
 */
#include "screens/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_rect.h"

namespace {
using namespace huebook;

// Records the hooks in the order they run.
class RecordingScreen : public Screen {
public:
    std::vector<std::string> calls;
    void OnShowing() override { calls.push_back("showing"); }
    void OnHiding() override { calls.push_back("hiding"); }
};

// A 1080 wide screen; frames of 0.1 s.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() : engine_({}) {
        engine::Node& node = engine_.createNode("Screen");
        node.addComponent<engine::ui::UiRect>().setSizeDelta({1080.0f, 1920.0f});
        screen_ = &node.addComponent<RecordingScreen>();
        screen_->OnShow = [this] { screen_->calls.push_back("OnShow"); };
        screen_->OnHide = [this] { screen_->calls.push_back("OnHide"); };
    }
    void frames(int n) { engine_.step(n, 0.1); }
    engine::ui::OpacityGroup& group() { return screen_->opacityGroup(); }
    float x() { return screen_->rect()->anchoredPosition().x; }
    // Opacity, interaction and input blocking must change together, otherwise an invisible screen
    // could still swallow touches.
    void expectVisible(bool visible) {
        EXPECT_EQ(group().alpha(), visible ? 1.0f : 0.0f);
        EXPECT_EQ(group().isInteractable(), visible);
        EXPECT_EQ(group().blocksInput(), visible);
    }

    engine::Engine engine_;
    RecordingScreen* screen_ = nullptr;
};

TEST_F(ScreenTest, WithoutAnimationShowAndHideSwitchAtOnceThenRunTheirHooks) {
    int transitions = 0;
    screen_->showTransition.onTransition.add([&] { ++transitions; });
    screen_->Show(false, false);
    expectVisible(true);
    screen_->Hide(false, false);
    expectVisible(false);
    EXPECT_EQ(screen_->calls, (std::vector<std::string>{"showing", "OnShow", "hiding", "OnHide"}));
    // Only the show transition is listened to, so the hide adds nothing. It is reported once even
    // though nothing was animated.
    EXPECT_EQ(transitions, 1);
}

TEST_F(ScreenTest, FadeTweensOpacityAndAHideEndsInvisible) {
    for (TransitionInfo* info : {&screen_->showTransition, &screen_->hideTransition}) {
        info->animate = true;
        info->animationDuration = 0.5f;
        info->animationStyle = UIAnimation::Style::Linear;
    }
    screen_->Show(false, false);
    EXPECT_EQ(group().alpha(), 0.0f) << "the first value applies at once";
    frames(3);
    // Linear over 0.5 s, so 0.3 s gives 0.3 / 0.5 = 0.6; the tolerance absorbs float error from
    // adding up frames.
    EXPECT_NEAR(group().alpha(), 0.6f, 1e-4f);
    frames(3);
    expectVisible(true);

    screen_->Hide(false, false);
    EXPECT_EQ(group().alpha(), 1.0f);
    // Input is given up at the end of the fade and not at its start.
    EXPECT_TRUE(group().isInteractable()) << "still visible while it fades";
    frames(6);
    expectVisible(false);
}

TEST_F(ScreenTest, SwipeEntersAndLeavesByItsWidthInTheDirectionOfTravel) {
    struct Case {
        bool show;
        bool back;
        float from;
        float to;
    };
    for (TransitionInfo* info : {&screen_->showTransition, &screen_->hideTransition}) {
        info->animate = true;
        info->animationType = TransitionInfo::AnimationType::Swipe;
        info->animationDuration = 0.3f;
    }
    // Going back enters from the left and leaves to the right, going forward does the reverse,
    // each by the full 1080. The two shows and the two hides follow directly on each other, so a
    // repeated call has to start its transition again from the given position.
    for (const Case& c : {Case{true, true, -1080.0f, 0.0f}, Case{true, false, 1080.0f, 0.0f},
                          Case{false, true, 0.0f, 1080.0f}, Case{false, false, 0.0f, -1080.0f}}) {
        if (c.show)
            screen_->Show(c.back, false);
        else
            screen_->Hide(c.back, false);
        EXPECT_EQ(x(), c.from) << "show " << c.show << " back " << c.back;
        // Four frames make 0.4 s, which covers the 0.3 s swipe.
        frames(4);
        EXPECT_FLOAT_EQ(x(), c.to) << "show " << c.show << " back " << c.back;
        EXPECT_EQ(group().alpha(), c.show ? 1.0f : 0.0f);
    }
}

TEST_F(ScreenTest, ImmediateSwipeEndsInItsFirstFrameAndAHideIsInvisibleAtOnce) {
    screen_->hideTransition.animate = true;
    screen_->hideTransition.animationType = TransitionInfo::AnimationType::Swipe;
    screen_->Show(false, true);
    // Far longer than the single frame stepped below, so only the immediate flag can explain a
    // swipe that has already ended.
    screen_->hideTransition.animationDuration = 2.0f;
    screen_->Hide(false, true);
    expectVisible(false);
    // Opacity drops within the call itself, but the position needs this one frame to reach its
    // end.
    frames(1);
    EXPECT_EQ(x(), -1080.0f);
    expectVisible(false);
}

}  // namespace
