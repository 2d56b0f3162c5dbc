/*
 * Builds the node trees of the menu's popups in code and makes them reachable for the rest of the
 * game. Each builder lays out a frame, adds the state that runs the popup, points the state's
 * references at the texts and buttons, and ties the clicks to its methods. Popups are then found
 * in one of three ways: as prefabs by path, by popup id through the popup manager, or by a search
 * of the scene. Callbacks that can outlive a scene hold a Ref and check it before use.
 */
#include "menus/popups/popups_prefabs.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_layouts.h"
#include "engine/ui/ui_rect.h"
#include "framework/save_manager.h"
#include "game/popup_ids.h"
#include "menus/popups/cloud_load_popups.h"
#include "menus/popups/cloud_save_popup.h"
#include "menus/popups/confirm_exit_popup.h"
#include "menus/popups/feedback_popup.h"
#include "menus/popups/no_internet_popup.h"
#include "menus/popups/permissions_popup.h"
#include "menus/popups/save_failed_popup.h"
#include "menus/popups/settings_popup.h"
#include "menus/popups/unavailable_popup.h"
#include "screens/popup_layout.h"
#include "screens/popup_manager.h"
#include "screens/screen_manager.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

namespace {

using engine::Node;
using engine::ui::UiRect;

// The switch art is twice as wide as it is tall.
constexpr float kSwitchHeight = theme::kMinTouch;
constexpr float kSwitchWidth = 2.0f * kSwitchHeight;

template <class State>
State& addState(Node& root, const PopupLayout& layout) {
    // The state sits on the popup's root node, so the root is its guiMain and the layout's inner
    // popup is what it shows. The builders fill in the remaining references through the result.
    auto& state = root.addComponent<State>();
    state.guiMain = &root;
    state.popup = layout.popup;
    return state;
}

// Runs call on the state when the button is clicked, while the state lives.
template <class State, class Call>
void onClick(engine::ui::PushButton& button, State& state, Call call) {
    // The lambda holds a Ref instead of the reference it was given, so a click that comes after
    // the state is gone does nothing.
    engine::Ref<State> ref(&state);
    button.onClick.add([ref, call] {
        if (State* target = ref.get())
            call(*target);
    });
}

// A row named name (its automation path) captioned label, the caption by default.
engine::ui::ToggleSwitch& settingRow(Node& body, const std::string& name,
                                     const std::string& label = {}) {
    Node& row = body.createChild(name);
    row.addComponent<UiRect>().setSizeDelta({theme::kPopupWidth, theme::kMinTouch});

    Node& caption = row.createChild("Label");
    auto& captionRect = caption.addComponent<UiRect>();
    captionRect.stretchOverParent();
    // The caption fills the row except for the switch's width and one gap at the right, so a long
    // caption does not run under the switch.
    captionRect.setOffsets({0.0f, 0.0f}, {-(kSwitchWidth + theme::kGap), 0.0f});
    auto& text = caption.addComponent<engine::ui::TextGraphic>(
        label.empty() ? name : label,
        engine::ui::TextStyle{.size = theme::kTextButton,
                              .align = engine::ui::TextAlign::MiddleLeft});
    text.setColor(theme::kInk);
    text.setRaycastTarget(false);

    Node& toggleNode = row.createChild("Toggle");
    auto& toggleRect = toggleNode.addComponent<UiRect>();
    // Anchor and pivot are both at the middle of the right edge, which puts the switch flush with
    // the end of the row whatever its width.
    toggleRect.setAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    toggleRect.setPivot({1.0f, 0.5f});
    toggleRect.setSizeDelta({kSwitchWidth, kSwitchHeight});
    toggleNode.addComponent<engine::ui::SpriteGraphic>(art::switchOff());
    auto& toggle = toggleNode.addComponent<engine::ui::ToggleSwitch>(
        engine::ui::PressableDesc{.look = engine::ui::PressLook::None});

    // The on art lies over the off art in a child of its own and serves as the toggle's checkmark.
    // It takes no taps, so they reach the switch below it.
    Node& on = toggleNode.createChild("On");
    on.addComponent<UiRect>().stretchOverParent();
    auto& onArt = on.addComponent<engine::ui::SpriteGraphic>(art::switchOn());
    onArt.setRaycastTarget(false);
    toggle.setCheckmark(&onArt);
    return toggle;
}

// The state of type T in the scene, hidden or not, or null with a log line.
template <class T>
IState* findPopupState(const char* what) {
    // The scene is searched at every call, not once, so the result belongs to the scene that is
    // loaded now. With no engine running the answer is null, as for a missing popup.
    engine::Engine* running = engine::Engine::currentOrNull();
    T* found = running ? running->findComponent<T>(engine::Inactive::Include) : nullptr;
    if (!found)
        engine::log::warning(std::string("[PopupController] The ") + what +
                             " popup has not been instantiated");
    return found;
}

}  // namespace

void buildSettingsPopup(Node& root) {
    PopupLayout layout = buildPopupLayout(root, {.title = "Settings", .closeButton = true});
    auto& state = addState<SettingsPopup>(root, layout);
    // The toggles are linked by address; the state has to know them all before it can match them
    // to the settings.
    state.soundToggle = &settingRow(*layout.body, "Sound");
    state.vibrationToggle = &settingRow(*layout.body, "Vibration");
    // The name and the caption differ here, so the wording can change without moving the node's
    // path.
    state.nextColorToggle = &settingRow(*layout.body, "NextColor", "Select the next colour");
    const auto rows = SettingsPopup::accessibilityRows();
    // Toggle i belongs to accessibility row i. The state's array and accessibilityRows have to
    // keep the same order and length.
    for (std::size_t i = 0; i < rows.size(); ++i)
        state.accessibilityToggles[i] = &settingRow(*layout.body, rows[i].name);
    // layout.close is used because this layout asked for a close button; the builders that do not
    // ask for one leave it alone.
    onClick(*layout.close, state, [](SettingsPopup& popup) { popup.Close(); });
    onClick(addPopupButton(*layout.buttons, "Feedback", PopupButtonStyle::Secondary), state,
            [](SettingsPopup&) {
                // The settings are not closed first, so the player returns to them after the
                // feedback form.
                if (FeedbackPopup* feedback = FeedbackPopup::Instance())
                    feedback->Show();
            });
    onClick(addPopupButton(*layout.buttons, "Done", PopupButtonStyle::Primary), state,
            [](SettingsPopup& popup) { popup.Close(); });
}

void buildFeedbackPopup(Node& root) {
    // Over the settings that open it, which are built after it.
    PopupLayout layout =
        buildPopupLayout(root, {.title = "Feedback", .closeButton = true, .sortOrder = 110});
    auto& state = addState<FeedbackPopup>(root, layout);
    // The texts given here are the ones the popup has before its first Show, which writes them
    // again.
    state.statusText = &addPopupText(*layout.body, FeedbackPopup::kAsk);
    Node& field = layout.body->createChild("Message");
    field.addComponent<UiRect>().setSizeDelta(
        {theme::kPopupWidth - 2.0f * theme::kGap, 3.0f * theme::kMinTouch});
    field
        .addComponent<engine::ui::SpriteGraphic>(
            art::smallCard(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced})
        .setColor(theme::kAccentSoft);
    Node& label = field.createChild("Text");
    auto& labelRect = label.addComponent<UiRect>();
    labelRect.stretchOverParent();
    labelRect.setOffsets({theme::kGap * 1.5f, theme::kGap}, {-theme::kGap * 1.5f, -theme::kGap});
    // A lone caret is what showMessage draws for an empty message. The text starts at the top and
    // wraps by words, since a message can run to 500 characters in a field three touch heights
    // tall.
    auto& text = label.addComponent<engine::ui::TextGraphic>(
        "|", engine::ui::TextStyle{.size = theme::kTextButton,
                                   .align = engine::ui::TextAlign::UpperLeft,
                                   .wrap = engine::ui::TextWrap::Words});
    text.setColor(theme::kInk);
    text.setRaycastTarget(false);
    state.messageText = &text;
    // Matches the state's starting rating of 5, so the text is right before Rate has run.
    state.ratingText = &addPopupText(*layout.body, "Your rating: 5 of 5", "Rating");
    Node& stars = layout.body->createChild("Stars");
    stars.addComponent<UiRect>().setSizeDelta(
        {theme::kPopupWidth - 2.0f * theme::kGap, theme::kButtonHeight});
    // The row's five buttons share its width through the layout, so none of them needs a size of
    // its own.
    stars.addComponent<engine::ui::StackLayout>(
        engine::ui::StackDesc{.spacing = theme::kGap, .controlWidth = true, .expandWidth = true});
    // The number is captured by value, so each button keeps its own: the third one calls Rate(3).
    for (int star = 1; star <= 5; ++star)
        onClick(addPopupButton(stars, std::to_string(star), PopupButtonStyle::Secondary), state,
                [star](FeedbackPopup& popup) { popup.Rate(star); });
    onClick(addPopupButton(*layout.buttons, "Send", PopupButtonStyle::Primary), state,
            [](FeedbackPopup& popup) { popup.Send(); });
    onClick(*layout.close, state, [](FeedbackPopup& popup) { popup.Close(); });
}

void buildConfirmExitPopup(Node& root) {
    // Without a close button in the corner, the popup itself offers just the two answers.
    PopupLayout layout = buildPopupLayout(root, {.title = "Leave Huebook?"});
    auto& state = addState<ConfirmExitPopup>(root, layout);
    addPopupText(*layout.body, "Your pictures are saved. You can carry on colouring any time.");
    onClick(addPopupButton(*layout.buttons, "No", PopupButtonStyle::Secondary), state,
            [](ConfirmExitPopup& popup) { popup.Close(); });
    onClick(addPopupButton(*layout.buttons, "Yes", PopupButtonStyle::Primary), state,
            [](ConfirmExitPopup& popup) { popup.Quit(); });
}

void buildNoInternetPopup(Node& root) {
    PopupLayout layout = buildPopupLayout(root, {.title = "You're offline"});
    auto& state = addState<NoInternetPopup>(root, layout);
    state.textMessage = &addPopupText(*layout.body, NoInternetPopup::kMessage);
    // A second tap on OK reaches Close again; the state ignores it until the next Show.
    onClick(addPopupButton(*layout.buttons, "OK", PopupButtonStyle::Primary), state,
            [](NoInternetPopup& popup) { popup.Close(); });
}

void buildPermissionsPopup(Node& root) {
    PopupLayout layout = buildPopupLayout(root, {.title = "Permission needed"});
    auto& state = addState<PermissionsPopup>(root, layout);
    // An empty permission name gives the general sentence, which stands until Show puts in a name.
    state.messageText = &addPopupText(*layout.body, PermissionsPopup::messageFor({}));
    onClick(addPopupButton(*layout.buttons, "OK", PopupButtonStyle::Primary), state,
            [](PermissionsPopup& popup) { popup.Close(); });
}

void buildSaveFailedPopup(Node& root) {
    // Raised at any moment (over a picture, over another popup): drawn on top.
    PopupLayout layout =
        buildPopupLayout(root, {.title = SaveFailedPopup::kTitle, .sortOrder = 120});
    auto& state = addState<SaveFailedPopup>(root, layout);
    state.messageText = &addPopupText(*layout.body, SaveFailedPopup::kMessage);
    onClick(addPopupButton(*layout.buttons, "OK", PopupButtonStyle::Primary), state,
            [](SaveFailedPopup& popup) { popup.Close(); });
    // The registered lambda can outlive this scene, so it keeps a Ref. Once the popup is gone it
    // logs that and returns null until another scene registers its own.
    engine::Ref<SaveFailedPopup> popup(&state);
    PopupManager::registerState(popup_ids::kSaveFailed, [popup]() -> IState* {
        if (!popup)
            engine::log::warning("[PopupController] The save notice popup is gone");
        return popup.get();
    });
    // One listener for the whole run; each scene registers its own popup.
    static bool listening = false;
    // The flag is static, so it outlasts the scene. Without it each scene built would add one more
    // listener, and a single failed write would then run them all.
    if (listening)
        return;
    listening = true;
    GameCore::SaveManager::OnWriteFailed.add(GameCore::Callback<>([] {
        // Both managers are looked up when a write fails, because the listener stays for the whole
        // run and must not hold on to objects of the scene that added it.
        PopupManager* popups = PopupManager::Instance();
        StateMachine* states = StateMachine::Instance();
        if (!popups || !states || !PopupManager::isRegistered(popup_ids::kSaveFailed))
            return;  // no screens to tell on; the next failure asks again
        // On top already, it waits for the player; covered, it comes back on top.
        if (!dynamic_cast<SaveFailedPopup*>(states->CurrentState()))
            popups->Show(popup_ids::kSaveFailed);
    }));
}

std::span<const UnavailableNotice> plainNotices() {
    // The table is static so that the span returned from it stays valid after the call. A further
    // plain notice needs only a row here: buildNotices makes its node and registers its id.
    static constexpr UnavailableNotice kNotices[] = {
        {popup_ids::kPictureUnavailable, "MenuPopupPictureUnavailable", "Picture unavailable",
         "This picture cannot be opened. Please try again later."},
    };
    return kNotices;
}

UnavailablePopup& buildUnavailablePopup(Node& root, const UnavailableNotice& notice) {
    // Asked for by id at any time (the cloud prompt comes with the start-up
    // checks, maybe over the daily gift), so drawn over the popups of the start.
    PopupLayout layout = buildPopupLayout(root, {.title = notice.title, .sortOrder = 110});
    auto& state = addState<UnavailablePopup>(root, layout);
    // One class serves all the notices, so what tells them apart, the id and the texts, is handed
    // to the instance here.
    state.popupId = notice.popupId;
    state.titleText = layout.title;
    state.messageText = &addPopupText(*layout.body, notice.message);
    onClick(addPopupButton(*layout.buttons, "OK", PopupButtonStyle::Primary), state,
            [](UnavailablePopup& popup) { popup.Close(); });
    return state;
}

namespace {

void buildNotices(Node& root, std::span<const UnavailableNotice> notices) {
    for (const UnavailableNotice& notice : notices) {
        // Each notice gets a child node of its own, and the Ref to its state is what the opener
        // below captures.
        engine::Ref<UnavailablePopup> popup(
            &buildUnavailablePopup(root.createChild(notice.nodeName), notice));
        // The opener keeps its own copy of the id, which it needs for the log line long after this
        // loop has ended.
        const std::string id = notice.popupId;
        PopupManager::registerPopup(id, [popup, id](std::any, Popup::PopupClosed closed) {
            if (UnavailablePopup* shown = popup.get()) {
                // The callback is moved away here, so the return has to follow; the lines below
                // still use it in the case where it was not moved.
                shown->Show(std::move(closed));
                return;
            }
            // The scene that built it is gone; the next scene registers its own.
            engine::log::error("[PopupController] The stand-in for " + id + " is gone");
            // The caller is still answered when there is nothing to show, so it does not wait for
            // a popup that never comes. The true marks this case, as it does in the cloud openers.
            if (closed)
                closed(true, {});
        });
    }
}

}  // namespace

void buildNoticePopups(Node& root) {
    buildNotices(root, plainNotices());
}

void buildCloudLoadConfirmPopup(Node& root) {
    // Over the popups of the start, like the prompt that leads here.
    PopupLayout layout = buildPopupLayout(root, {.title = "Cloud save", .sortOrder = 110});
    auto& state = addState<CloudLoadConfirmPopup>(root, layout);
    state.promptText = &addPopupText(*layout.body, CloudLoadConfirmPopup::kAsk);
    auto& no = addPopupButton(*layout.buttons, "No", PopupButtonStyle::Secondary);
    auto& yes = addPopupButton(*layout.buttons, "Yes", PopupButtonStyle::Primary);
    // All three buttons are made at once and the state switches between them: No and Yes for the
    // question, none during the download, OK for the outcome.
    auto& ok = addPopupButton(*layout.buttons, "OK", PopupButtonStyle::Primary);
    state.noButton = &no.node();
    state.yesButton = &yes.node();
    state.okButton = &ok.node();
    // Hidden to match the question this popup starts with; showButtons keeps the buttons in step
    // from then on.
    ok.node().setActive(false);
    onClick(no, state, [](CloudLoadConfirmPopup& popup) { popup.No(); });
    onClick(yes, state, [](CloudLoadConfirmPopup& popup) { popup.Yes(); });
    onClick(ok, state, [](CloudLoadConfirmPopup& popup) { popup.Ok(); });
}

void buildCloudLoadPromptPopup(Node& root) {
    // Comes with the start-up checks, maybe over the daily gift.
    PopupLayout layout = buildPopupLayout(root, {.title = "Cloud save", .sortOrder = 110});
    auto& state = addState<CloudLoadPromptPopup>(root, layout);
    state.promptText = &addPopupText(*layout.body, CloudLoadPromptPopup::kAsk);
    // The last argument names the button's node, so the path stays "Save" while the caption says
    // what the choice means to the player.
    auto& save = addPopupButton(*layout.buttons, "Keep local", PopupButtonStyle::Secondary, "Save");
    auto& load = addPopupButton(*layout.buttons, "Use cloud", PopupButtonStyle::Primary, "Load");
    auto& no = addPopupButton(*layout.buttons, "No", PopupButtonStyle::Secondary);
    auto& yes = addPopupButton(*layout.buttons, "Yes", PopupButtonStyle::Primary);
    state.saveButton = &save.node();
    state.loadButton = &load.node();
    state.noButton = &no.node();
    state.yesButton = &yes.node();
    // The second pair belongs to the question that follows Keep local, so it starts hidden;
    // showQuestion and Save swap the two pairs.
    no.node().setActive(false);
    yes.node().setActive(false);
    onClick(save, state, [](CloudLoadPromptPopup& popup) { popup.Save(); });
    onClick(load, state, [](CloudLoadPromptPopup& popup) { popup.Load(); });
    onClick(no, state, [](CloudLoadPromptPopup& popup) { popup.No(); });
    onClick(yes, state, [](CloudLoadPromptPopup& popup) { popup.Yes(); });
}

namespace {

// A one-line text field of the form: a light card that a tap focuses.
engine::ui::TextGraphic& formField(Node& body, const std::string& name,
                                   engine::ui::PushButton*& button) {
    Node& field = body.createChild(name);
    field.addComponent<UiRect>().setSizeDelta(
        {theme::kPopupWidth - 2.0f * theme::kGap, theme::kMinTouch});
    // Sliced, so the corners keep their round at any width.
    field
        .addComponent<engine::ui::SpriteGraphic>(
            art::smallCard(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced})
        .setColor(theme::kAccentSoft);
    // The caller needs both the text and the button, so the button goes out through the parameter
    // and the text is the result. The card does not change its look when pressed.
    button = &field.addComponent<engine::ui::PushButton>(
        engine::ui::PressableDesc{.look = engine::ui::PressLook::None});
    Node& label = field.createChild("Text");
    auto& labelRect = label.addComponent<UiRect>();
    labelRect.stretchOverParent();
    labelRect.setOffsets({theme::kGap * 1.5f, 0.0f}, {-theme::kGap * 1.5f, 0.0f});
    // The field's name is also its first text, which is what showFields draws for an empty field
    // without the focus.
    auto& text = label.addComponent<engine::ui::TextGraphic>(
        name, engine::ui::TextStyle{.size = theme::kTextButton,
                                    .align = engine::ui::TextAlign::MiddleLeft});
    text.setColor(theme::kInk);
    // The label covers the card, so it must let taps through to the button below it.
    text.setRaycastTarget(false);
    return text;
}

}  // namespace

void buildCloudSavePopup(Node& root) {
    // The buttons are stacked because up to three long captions show at once, such as "Download
    // from the cloud".
    PopupLayout layout = buildPopupLayout(
        root,
        {.title = "Cloud save", .closeButton = true, .buttonsAxis = engine::ui::Axis::Vertical});
    auto& state = addState<CloudSavePopup>(root, layout);
    state.messageText = &addPopupText(*layout.body, CloudSavePopup::kSignedOut);
    // formField sets both pointers before they are used; the button's node is the whole field, so
    // hiding it takes the label along.
    engine::ui::PushButton* emailButton = nullptr;
    engine::ui::PushButton* passwordButton = nullptr;
    state.emailText = &formField(*layout.body, "Email", emailButton);
    state.passwordText = &formField(*layout.body, "Password", passwordButton);
    state.emailField = &emailButton->node();
    state.passwordField = &passwordButton->node();
    // The numbers are those of focusedField: 0 for the email and 1 for the password.
    onClick(*emailButton, state, [](CloudSavePopup& popup) { popup.focus(0); });
    onClick(*passwordButton, state, [](CloudSavePopup& popup) { popup.focus(1); });
    struct Action {
        const char* label;
        const char* name;
        PopupButtonStyle style;
        // A pointer to the member that receives the button's node, so one loop can fill five
        // different fields.
        engine::Ref<Node> CloudSavePopup::*slot;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // state reaches them as the argument.
        void (*run)(CloudSavePopup&);
    };
    // The buttons are added in this order. None is hidden here: the refresh in Show picks the
    // group that fits the account before the popup is pushed.
    const Action actions[] = {
        {"Sign in", "SignIn", PopupButtonStyle::Primary, &CloudSavePopup::signInButton,
         [](CloudSavePopup& p) { p.SignIn(false); }},
        {"Create account", "Create", PopupButtonStyle::Secondary, &CloudSavePopup::createButton,
         [](CloudSavePopup& p) { p.SignIn(true); }},
        {"Upload to the cloud", "Upload", PopupButtonStyle::Primary, &CloudSavePopup::uploadButton,
         [](CloudSavePopup& p) { p.Upload(); }},
        {"Download from the cloud", "Download", PopupButtonStyle::Secondary,
         &CloudSavePopup::downloadButton, [](CloudSavePopup& p) { p.Download(); }},
        {"Sign out", "SignOut", PopupButtonStyle::Secondary, &CloudSavePopup::signOutButton,
         [](CloudSavePopup& p) { p.SignOut(); }},
    };
    for (const Action& action : actions) {
        auto& button = addPopupButton(*layout.buttons, action.label, action.style, action.name);
        // The member access binds tighter than the pointer-to-member operator, so this reads as
        // state.*(action.slot).
        state.*action.slot = &button.node();
        onClick(button, state, action.run);
    }
    onClick(*layout.close, state, [](CloudSavePopup& popup) { popup.Close(); });
}

void buildCloudSaveConfirmPopup(Node& root) {
    // The sort order is left at the layout's default, as it is for the cloud menu that opens this
    // popup.
    PopupLayout layout = buildPopupLayout(root, {.title = "Cloud save"});
    auto& state = addState<CloudSaveConfirmPopup>(root, layout);
    state.promptText = &addPopupText(*layout.body, CloudSaveConfirmPopup::kAsk);
    auto& no = addPopupButton(*layout.buttons, "No", PopupButtonStyle::Secondary);
    auto& yes = addPopupButton(*layout.buttons, "Yes", PopupButtonStyle::Primary);
    auto& ok = addPopupButton(*layout.buttons, "OK", PopupButtonStyle::Primary);
    state.noButton = &no.node();
    state.yesButton = &yes.node();
    state.okButton = &ok.node();
    // OK belongs to the outcome, so it stays hidden until Result shows it.
    ok.node().setActive(false);
    onClick(no, state, [](CloudSaveConfirmPopup& popup) { popup.No(); });
    onClick(yes, state, [](CloudSaveConfirmPopup& popup) { popup.Yes(); });
    onClick(ok, state, [](CloudSaveConfirmPopup& popup) { popup.Ok(); });
}

void buildCloudPopups(Node& root) {
    Node& menuNode = root.createChild("MenuPopupCloudSave");
    buildCloudSavePopup(menuNode);
    buildCloudSaveConfirmPopup(root.createChild("MenuPopupCloudSaveConfirm"));
    // The builder returns nothing, so the state is fetched from the node it was put on, which must
    // therefore be built first.
    engine::Ref<CloudSavePopup> menu(menuNode.getComponent<CloudSavePopup>());
    PopupManager::registerPopup(popup_ids::kCloudSave, [menu](std::any, Popup::PopupClosed closed) {
        if (CloudSavePopup* shown = menu.get())
            shown->Show();
        else
            engine::log::error("[PopupController] The cloud menu is gone");
        // The caller is answered as soon as the menu is shown, not when the player leaves it. It
        // gets false for a menu that is there and true for one that is gone.
        if (closed)
            closed(!menu, {});
    });
    // The download confirmation built here is the one the menu's download button looks for.
    buildCloudLoadPopups(root);
}

void buildCloudLoadPopups(Node& root) {
    buildCloudLoadConfirmPopup(root.createChild("MenuPopupCloudLoadConfirm"));
    Node& promptNode = root.createChild("MenuPopupCloudLoadPrompt");
    // Built before the opener below is registered, since that captures a Ref to the state this
    // call creates.
    buildCloudLoadPromptPopup(promptNode);
    engine::Ref<CloudLoadPromptPopup> prompt(promptNode.getComponent<CloudLoadPromptPopup>());
    PopupManager::registerPopup(
        popup_ids::kCloudLoadPrompt, [prompt](std::any data, Popup::PopupClosed closed) {
            CloudLoadPromptPopup* shown = prompt.get();
            // Data of another type, or none, gives null here and becomes version -1. The prompt
            // then still opens, but confirming the local progress stores no version.
            const int* version = std::any_cast<int>(&data);
            if (shown)
                shown->Show(version ? *version : -1);
            else
                engine::log::error("[PopupController] The cloud prompt is gone");
            // Nothing waits on its answer: the prompt acts by itself.
            if (closed)
                closed(!shown, {});
        });
}

void registerMenuPopupPrefabs(engine::Resources& resources) {
    // Only the builder functions are registered under their paths here. A path has to be spelled
    // exactly as in the request that loads it.
    resources.registerPrefab("Menu/MenuPopupSettings", buildSettingsPopup);
    resources.registerPrefab("Menu/MenuPopupConfirmExit", buildConfirmExitPopup);
    resources.registerPrefab("Menu/MenuPopupNoInternet", buildNoInternetPopup);
}

void connectMenuPopups(ScreenManager& screens) {
    // Both lambdas search when they are called, so the popups need not exist yet when the menu is
    // connected, and a later scene's popups are found without connecting again.
    screens.exitConfirmState = [] { return findPopupState<ConfirmExitPopup>("exit"); };
    PopupManager::registerState(popup_ids::kSettings,
                                [] { return findPopupState<SettingsPopup>("settings"); });
}

}  // namespace huebook
