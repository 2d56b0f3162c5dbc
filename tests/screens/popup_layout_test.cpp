/*
 * Checks the popup card on a laid-out screen: where its parts end up, which taps reach them, and
 * how a disabled button looks. The fixture builds one popup with a title, a message and two
 * buttons, shows it, and runs frames until it can be measured. The tests then find the parts by
 * their node paths, read their screen boxes, and tap or compare those. In these boxes y grows
 * upwards, so "above" means a larger y.
 */
#include "screens/popup_layout.h"

#include <gtest/gtest.h>

#include "engine/automation/ui_query.h"
#include "engine/core/node.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/pressable.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/ui_driving.h"
#include "tests/support/ui_gl_fixture.h"

namespace {
using namespace huebook;

// A phone-sized screen with one popup built on it; frames of 0.1 s.
class PopupLayoutTest : public uitest::UiGlTest {
protected:
    void SetUp() override {
        UiGlTest::SetUp();
        if (HasFatalFailure())
            return;
        // The base fixture's own canvas goes, so that nothing but the popup is on the screen that
        // the tests measure and tap.
        canvas->node().destroy();
        // Set before the popup is built; the expected centre of the card at 540 by 960 is half of
        // this size.
        engine->setScreen({1080, 1920});
        engine->createNode("Router").addComponent<engine::ui::PointerRouter>();
        engine->buildDeferred(engine->sceneRoot(), [this](engine::Node& root) {
            layout = buildPopupLayout(root.createChild("MenuPopupTest"),
                                      {.title = "Leave Huebook?", .closeButton = true});
            // The length matters: the message has to need a second line for the test to see the
            // body grow.
            addPopupText(*layout.body,
                         "A message long enough to wrap over a second line of the card.");
            yes = &addPopupButton(*layout.buttons, "Yes", PopupButtonStyle::Primary);
            no = &addPopupButton(*layout.buttons, "No", PopupButtonStyle::Secondary);
        });
        layout.popup->Show();
        // Half a second in all, for the layout and the show animation to settle before a box is
        // read.
        engine->step(5, 0.1);
    }
    engine::Node& at(const char* path) { return uitest::requireElementAt(*engine, path); }
    void tap(engine::ui::Vec2 point) { uitest::tapAt(*engine, point, 0.1); }
    static engine::ui::Vec2 centre(const engine::ui::Box& box) {
        return {box.x + box.width / 2, box.y + box.height / 2};
    }

    PopupLayout layout;
    engine::ui::PushButton* yes = nullptr;
    engine::ui::PushButton* no = nullptr;
};

TEST_F(PopupLayoutTest, PartsAreNamedForScriptsAndLaidOutInACentredCard) {
    EXPECT_EQ(layout.title->text(), "Leave Huebook?");
    // The animation moves the card alone, not the whole popup with the scrim behind it.
    EXPECT_EQ(layout.popup->animContainer.get(), layout.card->getComponent<engine::ui::UiRect>());
    const engine::ui::Box card = engine::automation::screenRect(at("MenuPopupTest/Card"));
    EXPECT_FLOAT_EQ(card.width, theme::kPopupWidth);
    // Half a pixel is allowed, since a centred box can end up on a fraction.
    EXPECT_NEAR(card.x + card.width / 2, 540.0f, 0.5f);
    EXPECT_NEAR(card.y + card.height / 2, 960.0f, 0.5f);

    const engine::ui::Box title =
        engine::automation::screenRect(at("MenuPopupTest/Card/Header/Title"));
    const engine::ui::Box message =
        engine::automation::screenRect(at("MenuPopupTest/Card/Body/Message"));
    const engine::ui::Box yesBox =
        engine::automation::screenRect(at("MenuPopupTest/Card/Buttons/Yes"));
    const engine::ui::Box noBox =
        engine::automation::screenRect(at("MenuPopupTest/Card/Buttons/No"));
    const engine::ui::Box close =
        engine::automation::screenRect(at("MenuPopupTest/Card/Header/Close"));
    EXPECT_GT(title.y, message.y + message.height) << "title above the body";
    // One line of text stays below one and a half times the text size and two lines exceed it, so
    // this fails if the message is cut or kept on one line.
    EXPECT_GT(message.height, theme::kTextBody * 1.5f) << "the message wrapped and grew";
    EXPECT_GT(message.y, yesBox.y + yesBox.height) << "body above the buttons";
    EXPECT_EQ(yesBox.y, noBox.y) << "buttons share a row";
    EXPECT_FLOAT_EQ(yesBox.width, noBox.width);
    EXPECT_GE(yesBox.height, theme::kMinTouch);
    EXPECT_GE(close.height, theme::kMinTouch);
    EXPECT_GT(close.x, yesBox.x) << "close at the top right";
    EXPECT_GE(card.y, 0.0f);
    EXPECT_LE(card.y + card.height, 1920.0f);
    EXPECT_TRUE(engine::automation::isElementVisible(at("MenuPopupTest/Card/Buttons/Yes")));
}

// The tap on Yes is also the control: it proves that taps are delivered, so the 0 for the button
// underneath comes from the scrim.
TEST_F(PopupLayoutTest, ButtonsAnswerTapsAndTheScrimSwallowsTheRest) {
    int yesTaps = 0, screenTaps = 0;
    yes->onClick.add([&] { ++yesTaps; });
    // A button on the screen under the popup, away from the card.
    engine::Node& screen = engine->createNode("Screen");
    screen.addComponent<engine::ui::Canvas>();
    engine::Node& under = screen.createChild("Under");
    under.addComponent<engine::ui::UiRect>().setSizeDelta({200, 200});
    under.getComponent<engine::ui::UiRect>()->setAnchoredPosition({0, -800});
    under.addComponent<engine::ui::SpriteGraphic>();
    under.addComponent<engine::ui::PushButton>().onClick.add([&] { ++screenTaps; });
    // Gives the new canvas a frame of layout; the box of the button is read from it below.
    engine->step(1, 0.1);

    tap(centre(engine::automation::screenRect(at("MenuPopupTest/Card/Buttons/Yes"))));
    tap(centre(engine::automation::screenRect(under)));
    EXPECT_EQ(yesTaps, 1);
    EXPECT_EQ(screenTaps, 0);
}

TEST_F(PopupLayoutTest, AButtonThatCannotBePressedDimsItsLabelAndBrightensItAgain) {
    // Both styles are tried, because each may have its own label colour to return to.
    for (engine::ui::PushButton* button : {yes, no}) {
        auto* label = button->node().findChild("Label")->getComponent<engine::ui::TextGraphic>();
        ASSERT_NE(label, nullptr);
        // A copy taken before the button is disabled, as the label's own colour changes below.
        const engine::gfx::Rgba8 ink = label->color();
        EXPECT_EQ(ink.a, 255) << button->node().name();
        button->setInteractable(false);
        // The label is checked a frame after the switch, here and when the button is enabled
        // again.
        engine->step(1, 0.1);
        EXPECT_EQ(label->color().a, kDisabledLabelAlpha) << button->node().name();
        EXPECT_EQ(label->color().r, ink.r) << "the same ink, fainter";
        button->setInteractable(true);
        engine->step(1, 0.1);
        // Compares the whole colour, so the alpha must be back at 255 too.
        EXPECT_EQ(label->color(), ink) << button->node().name();
    }
}

}  // namespace
