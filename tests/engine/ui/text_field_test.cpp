/*
 * Drives a text field through a running engine and checks how focus, typing and the keyboard's
 * owner hang together. Taps, keys and typed text are put into the engine's input, then one engine
 * step lets the field react, so each helper call stands for one frame. Results are read from the
 * field's text and focus, from the signals the scene records, and from the enabled state of the
 * placeholder and caret graphics. A tap on the field must come before typing, since text typed
 * without the focus is lost. The cleaning of typed text is also checked by direct calls, without a
 * scene.
 */
#include "engine/ui/text_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/sprite_graphic.h"

namespace {

using namespace engine::ui;
using engine::Engine;
using engine::Key;
using engine::Node;

// A 1080 x 1920 canvas with a router, a field at (100, 100) 400 x 80 with a
// placeholder and a caret, and a plain element beside it.
struct Scene {
    // Before the engine, which still raises the field's signals as it closes.
    std::vector<std::string> changes;
    std::vector<bool> focusChanges;
    Engine engine{{}};
    Canvas* canvas;
    TextField* field;
    SpriteGraphic* placeholder;
    SpriteGraphic* caret;

    // The two listeners keep this scene's address, so a Scene must stay where it was built. The
    // closing frame runs before a test looks, because some checks, such as the placeholder's,
    // follow construction directly.
    Scene() {
        engine.setScreen({1080, 1920});
        canvas = &engine.createNode("canvas").addComponent<Canvas>();
        engine.createNode("router").addComponent<PointerRouter>();
        Node& node = element({100, 100, 400, 80});
        field = &node.addComponent<TextField>(TextFieldDesc{.maxLength = 6});
        Node& placeholderNode = node.createChild("Placeholder");
        placeholderNode.addComponent<UiRect>();
        placeholder = &placeholderNode.addComponent<SpriteGraphic>();
        Node& caretNode = node.createChild("Caret");
        caretNode.addComponent<UiRect>();
        caret = &caretNode.addComponent<SpriteGraphic>();
        field->setPlaceholder(placeholder);
        field->setCaret(caret);
        field->onTextChanged.add([this](const std::string& text) { changes.push_back(text); });
        field->onFocusChanged.add([this](bool on) { focusChanges.push_back(on); });
        // Spans x 600 to 800, clear of the field's 100 to 500, so a tap at (700, 140) is a press
        // elsewhere.
        element({600, 100, 200, 80});
        frame();
    }
    // With anchors and pivot at (0, 0) the screen position is the box's minimum corner: {100, 100,
    // 400, 80} spans x 100 to 500 and y 100 to 180.
    Node& element(Box box) {
        Node& node = canvas->node().createChild("element");
        auto& rect = node.addComponent<UiRect>();
        rect.setAnchors({0, 0}, {0, 0});
        rect.setPivot({0, 0});
        rect.setSizeDelta(box.size());
        rect.setScreenPosition(box.min());
        node.addComponent<SpriteGraphic>();
        return node;
    }
    void tap(float x, float y) {
        engine.input().pointerDown(1, x, y);
        engine.input().pointerUp(1, x, y);
        frame();
    }
    void type(const std::string& text) {
        engine.input().typeText(text);
        frame();
    }
    void press(Key key) {
        engine.input().pressKey(key);
        frame();
    }
    // The step goes first so that it still sees the input put in just before it; endFrame then
    // closes that input.
    void frame() {
        engine.step();
        engine.input().endFrame();
    }
};

TEST(TextField, TypingGoesInOnlyAfterATapOnTheField) {
    Scene s;
    // Without the focus this text is dropped, not held back: after the tap the first recorded
    // change is "ca".
    s.type("cat");
    EXPECT_EQ(s.field->text(), "");
    s.tap(300, 140);
    EXPECT_TRUE(s.field->isFocused());
    s.type("ca");
    s.type("t");
    EXPECT_EQ(s.field->text(), "cat");
    EXPECT_EQ(s.changes, (std::vector<std::string>{"ca", "cat"}));
    EXPECT_EQ(s.focusChanges, (std::vector<bool>{true}));
}

TEST(TextField, BackspaceTakesAwayTheLastCharacterWholeEvenWhenItIsAccented) {
    Scene s;
    s.tap(300, 140);
    // The accented letter is two bytes, so one Backspace must cut five bytes to three. Removing a
    // single byte would leave a broken character.
    s.type("caf\xC3\xA9");  // café
    s.press(Key::Backspace);
    EXPECT_EQ(s.field->text(), "caf");
    // Five presses for three letters, so the last two meet an empty field.
    for (int i = 0; i < 5; ++i)
        s.press(Key::Backspace);
    EXPECT_EQ(s.field->text(), "");
    EXPECT_EQ(s.changes.back(), "");
}

TEST(TextField, EnterOrAPressElsewhereGivesUpTheFocusAndTypingStopsGoingIn) {
    struct Case {
        const char* what;
        bool byEnter;
    };
    for (const Case c : {Case{"Enter", true}, Case{"a press elsewhere", false}}) {
        Scene s;
        s.tap(300, 140);
        s.type("sun");
        if (c.byEnter)
            s.press(Key::Enter);
        else
            s.tap(700, 140);
        EXPECT_FALSE(s.field->isFocused()) << c.what;
        s.type("flower");
        EXPECT_EQ(s.field->text(), "sun") << c.what;
        EXPECT_EQ(s.focusChanges, (std::vector<bool>{true, false})) << c.what;
    }
}

TEST(TextField, ThePlaceholderShowsWhileEmptyAndTheCaretOnlyWithTheFocus) {
    Scene s;
    EXPECT_TRUE(s.placeholder->isEnabled());
    EXPECT_FALSE(s.caret->isEnabled());
    s.tap(300, 140);
    EXPECT_TRUE(s.caret->isEnabled());
    s.type("a");
    EXPECT_FALSE(s.placeholder->isEnabled());
    s.press(Key::Enter);
    EXPECT_FALSE(s.caret->isEnabled());
    // No frame runs between this call and the check, so the placeholder has to come back within
    // setText itself, even with Notify::No.
    s.field->setText("", Notify::No);
    EXPECT_TRUE(s.placeholder->isEnabled());
}

TEST(TextField, HidingTheFieldGivesUpTheFocus) {
    Scene s;
    s.tap(300, 140);
    s.field->node().setActive(false);
    s.frame();
    EXPECT_FALSE(s.field->isFocused());
}

TEST(TextField, WhileFocusedItHoldsTheEnginesKeyboardOverItsScreenRectangle) {
    Scene s;
    std::vector<engine::ScreenArea> shown;
    s.engine.keyboard().setListener([&](bool taken, const engine::ScreenArea& area) {
        if (taken)
            shown.push_back(area);
    });
    EXPECT_FALSE(s.engine.keyboard().isTaken());
    s.tap(300, 140);
    EXPECT_TRUE(s.engine.keyboard().isOwnedBy(s.field));
    // One focus must announce its area once. The assertion also guards the reads of shown[0]
    // below.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0].x, 100.0f);
    EXPECT_FLOAT_EQ(shown[0].y, 100.0f);
    EXPECT_FLOAT_EQ(shown[0].width, 400.0f);
    EXPECT_FLOAT_EQ(shown[0].height, 80.0f);

    struct Case {
        const char* what;
        void (*giveUp)(Scene&);
    };
    const Case cases[] = {
        {"Enter", [](Scene& scene) { scene.press(Key::Enter); }},
        {"a press elsewhere", [](Scene& scene) { scene.tap(700, 140); }},
        {"hiding",
         [](Scene& scene) {
             scene.field->node().setActive(false);
             scene.frame();
         }},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.tap(300, 140);
        c.giveUp(scene);
        EXPECT_FALSE(scene.engine.keyboard().isTaken()) << c.what;
    }
}

TEST(TextField, TakingTheKeyboardBackEndsTheTypingAndKeepsTheText) {
    Scene s;
    s.tap(300, 140);
    s.type("sun");
    // True means there was an owner to take it from. The focus and the caret must go within the
    // call, as no frame runs before the checks.
    EXPECT_TRUE(s.engine.keyboard().takeBack());
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_FALSE(s.caret->isEnabled());
    s.type("flower");
    EXPECT_EQ(s.field->text(), "sun");
    EXPECT_EQ(s.focusChanges, (std::vector<bool>{true, false}));
}

TEST(TextField, TypedTextLosesControlCharactersAndBrokenBytesAndStopsAtTheLimit) {
    struct Case {
        const char* typed;
        std::size_t limit;
        const char* kept;
    };
    // The limit counts characters, not bytes: with a limit of 2, the five bytes of the fourth text
    // keep three, one accented letter and the "t". A lead byte with nothing after it and a byte
    // that UTF-8 does not use are dropped, and their neighbours stay.
    const Case cases[] = {
        {"a\tb\nc\x7F", 10, "abc"},
        {"ab\xC3", 10, "ab"},
        {"\xFF"
         "ok",
         10, "ok"},
        {"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"},
        {"abcdef", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanTypedText(c.typed, c.limit), c.kept) << c.typed;
    Scene s;
    s.tap(300, 140);
    s.type("abcd");
    // Four of the six places are taken, so "ef" fits and "gh" is cut off.
    s.type("efgh");
    EXPECT_EQ(s.field->text(), "abcdef") << "six characters at most";
}

}  // namespace
