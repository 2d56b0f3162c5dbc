/*
 * Steps an engine in frames of 0.1 s and checks how a popup moves between hidden, showing, shown
 * and hiding. The fixture builds a popup node with a card to zoom, and its show helper turns what
 * the close callback receives into short strings. The recording subclass does the same for the two
 * hooks, so a test can compare whole sequences. The tests also cover interruptions, where a hide
 * cuts into a show or a show cuts into a fade out.
 */
#include "screens/popup.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_rect.h"

namespace {
using namespace huebook;
using State = Popup::State;

// Keeps what its hooks were given.
class RecordingPopup : public Popup {
public:
    std::vector<std::string> calls;
    void OnShowing(const std::any& inData) override {
        // The cast throws std::bad_any_cast for data that is not a std::string, so a show that
        // reaches this hook has to carry one.
        calls.push_back("showing " + std::any_cast<std::string>(inData));
    }
    void OnHiding(bool cancelled) override {
        calls.push_back(cancelled ? "hiding cancelled" : "hiding");
    }
};

// A popup with a card, showing over 0.4 s; frames of 0.1 s.
class PopupTest : public ::testing::Test {
protected:
    PopupTest() : engine_({}) {
        engine::Node& node = engine_.createNode("Popup");
        node.addComponent<engine::ui::UiRect>();
        engine::Node& card = node.createChild("Card");
        card_ = &card.addComponent<engine::ui::UiRect>();
        popup_ = &node.addComponent<RecordingPopup>();
        popup_->animDuration = 0.4f;
        popup_->animContainer = card_;
    }
    void frames(int n) { engine_.step(n, 0.1); }
    float alpha() { return popup_->opacityGroup().alpha(); }
    // Shows with a callback that records its answers.
    bool show(Popup::AnimType type) {
        popup_->animType = type;
        return popup_->Show(std::string("data"), [this](bool cancelled, std::vector<std::any> out) {
            answers_.push_back(std::string(cancelled ? "cancelled" : "done") + " " +
                               std::to_string(out.size()));
            // The empty check must come first, since out[0] on an empty vector is undefined, and
            // the type check keeps the cast from throwing. An action "continue" is recorded as
            // "done 1 continue", a plain cancel as "cancelled 0".
            if (!out.empty() && out[0].type() == typeid(std::string))
                answers_.back() += " " + std::any_cast<std::string>(out[0]);
        });
    }

    engine::Engine engine_;
    engine::ui::UiRect* card_ = nullptr;
    RecordingPopup* popup_ = nullptr;
    std::vector<std::string> answers_;
};

TEST_F(PopupTest, StartsHiddenInactiveAndTransparent) {
    EXPECT_EQ(popup_->state(), State::Hidden);
    EXPECT_FALSE(popup_->node().isActiveSelf());
    EXPECT_EQ(alpha(), 0.0f);
}

TEST_F(PopupTest, ZoomShowsTheCardFromNothingAndFadeOnlyFades) {
    for (Popup::AnimType type : {Popup::AnimType::Zoom, Popup::AnimType::Fade}) {
        // Gives both passes the same start, so a scale of 1 in the fade pass means that the fade
        // left the card alone.
        card_->setScale(1.0f);
        ASSERT_TRUE(show(type));
        EXPECT_TRUE(popup_->node().isActiveSelf());
        EXPECT_EQ(popup_->state(), State::Showing);
        EXPECT_EQ(alpha(), 0.0f);
        const bool zoom = type == Popup::AnimType::Zoom;
        EXPECT_EQ(card_->scale().x, zoom ? 0.0f : 1.0f);
        // Five frames make 0.5 s, just past the 0.4 s of the animation.
        frames(5);
        EXPECT_EQ(popup_->state(), State::Shown);
        EXPECT_EQ(alpha(), 1.0f);
        EXPECT_FLOAT_EQ(card_->scale().y, 1.0f);
        popup_->Hide(false);
        frames(5);
        EXPECT_EQ(popup_->state(), State::Hidden);
        EXPECT_FALSE(popup_->node().isActiveSelf());
    }
    EXPECT_EQ(popup_->calls,
              (std::vector<std::string>{"showing data", "hiding", "showing data", "hiding"}));
}

TEST_F(PopupTest, ShowIsRefusedUnlessHidden) {
    ASSERT_TRUE(show(Popup::AnimType::Fade));
    EXPECT_FALSE(popup_->Show()) << "showing";
    frames(5);
    EXPECT_FALSE(popup_->Show()) << "shown";
    popup_->Hide(true);
    EXPECT_FALSE(popup_->Show()) << "hiding";
    EXPECT_EQ(popup_->calls.size(), 2u) << "no OnShowing for a refused show";
    // No frame has run since Hide, so the callback is answered when the hide starts and not when
    // the fade ends.
    EXPECT_EQ(answers_, std::vector<std::string>{"cancelled 0"})
        << "the first show's callback was kept";
}

TEST_F(PopupTest, CallbackAnswersOnceWithTheAction) {
    ASSERT_TRUE(show(Popup::AnimType::Fade));
    popup_->HideWithAction("continue");
    // The popup is already hiding here; if this call counted, a "cancelled 0" would follow in the
    // answers.
    popup_->Hide(true);
    frames(5);
    popup_->ShowAnimation();
    frames(5);
    popup_->Hide(false);
    EXPECT_EQ(answers_, std::vector<std::string>{"done 1 continue"})
        << "a second hide is ignored, and a bare ShowAnimation brings no old callback back";
}

TEST_F(PopupTest, HidingDuringTheZoomStopsItAndFadesFromFullOpacity) {
    ASSERT_TRUE(show(Popup::AnimType::Zoom));
    frames(1);
    const float scale = card_->scale().x;
    ASSERT_GT(scale, 0.0f);
    ASSERT_LT(alpha(), 1.0f);
    popup_->Hide(false);
    EXPECT_EQ(popup_->state(), State::Hidding);
    // Opacity was still below 1 when the hide came, so it jumps up before it starts to fall.
    EXPECT_EQ(alpha(), 1.0f);
    frames(2);
    EXPECT_EQ(card_->scale().x, scale) << "the zoom stays where it was stopped";
    EXPECT_LT(alpha(), 1.0f);
    frames(3);
    EXPECT_EQ(popup_->state(), State::Hidden);
    EXPECT_EQ(answers_, std::vector<std::string>{"done 0"});
}

TEST_F(PopupTest, ShowAnimationDuringAFadeOutTakesThePopupBackForGood) {
    ASSERT_TRUE(show(Popup::AnimType::Fade));
    frames(5);
    popup_->Hide(false);
    frames(2);
    popup_->ShowAnimation();
    // These 0.6 s outlast both the 0.2 s left of the old fade and the 0.4 s of the new show, so a
    // leftover end of the fade would have hidden the popup by now.
    frames(6);
    EXPECT_EQ(popup_->state(), State::Shown);
    EXPECT_TRUE(popup_->node().isActiveSelf()) << "the interrupted fade did not hide it";
    EXPECT_EQ(alpha(), 1.0f);
}

}  // namespace
