/*
 * Lays out the home card, keeps it in step with one picture's progress and hands that picture to
 * the game manager when it is pressed. buildHomeScreen makes the nodes and fills in the screen's
 * raw pointers; Initialize then chooses the picture and has Refresh write the card. A press and
 * the automatic opening both end in PickPicture. The flag's name and the already-opened mark live
 * in function-local statics, so they outlast the component, and configureHomeScreen has to set
 * them before Initialize reads them.
 */
#include "app/home_screen.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/picture_scene.h"
#include "engine/core/data_folder.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/text.h"
#include "engine/gfx/png_codec.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "menus/core/popup_layout.h"
#include "menus/core/popup_manager.h"
#include "menus/core/screen.h"
#include "menus/core/ui_art.h"
#include "menus/core/ui_theme.h"
#include "model/level_data.h"
#include "model/level_save_data.h"

namespace huebook {

namespace {

using engine::Node;
using engine::ui::UiRect;
using engine::ui::Vec2;

// Empty until configureHomeScreen stores the flag. An empty name is passed on as no choice, which
// resolveBuiltInPicture answers with the first level file.
std::string& flagPicture() {
    static std::string name;
    return name;
}

// Whether this run has opened its first scene already (the reload after the
// play screen must not open the picture again by itself).
bool& firstScenePicked() {
    static bool picked = false;
    return picked;
}

// "geranium_ganson" reads "Geranium ganson".
std::string displayName(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    // An empty name has no first character to raise. The cast below is needed because toupper is
    // undefined for negative values, which bytes above 127 become where char is signed.
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// One point serves as both anchors and as the pivot, so `at` runs from that point of the parent to
// the same point of the node, and `size` is the full size. With anchor {0.5, 1} and at {0, -200}
// the node's top edge sits 200 units below the parent's. Adds the UiRect itself, so call it on a
// node without one.
UiRect& place(Node& node, Vec2 anchor, Vec2 at, Vec2 size) {
    auto& rect = node.addComponent<UiRect>();
    rect.setAnchors(anchor, anchor);
    rect.setPivot(anchor);
    rect.setAnchoredPosition(at);
    rect.setSizeDelta(size);
    return rect;
}

engine::ui::TextGraphic& text(Node& node, std::string value, float size, engine::gfx::Rgba8 colour,
                              bool bold) {
    auto& graphic = node.addComponent<engine::ui::TextGraphic>(
        std::move(value),
        engine::ui::TextStyle{.typeface = std::string(bold ? engine::ui::kBoldTypefacePath
                                                           : engine::ui::kRegularTypefacePath),
                              .size = size,
                              .align = engine::ui::TextAlign::MiddleCentre});
    graphic.setColor(colour);
    // Pointer tests skip the label, so a press goes to what lies under it.
    graphic.setRaycastTarget(false);
    return graphic;
}

}  // namespace

void configureHomeScreen(std::span<const char* const> args) {
    flagPicture() = std::string(engine::findFlagValue(args, "--picture"));
    // Reset together with the name, so the next Initialize counts as a run's first and opens the
    // new picture by itself.
    firstScenePicked() = false;
}

void HomeScreen::Initialize() {
    // Without a game manager there is no catalogue to search; picture_ stays null, which Refresh
    // and PickPicture both allow for.
    GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
    if (!game)
        return;
    // Unknown or malformed names come back as the first level file, so this is empty only when no
    // level file was found.
    const std::string wanted = resolveBuiltInPicture(engine().resources(), flagPicture());
    // The catalogue's own object is preferred to a second LevelData for the same picture. Null
    // entries are skipped and the first match wins.
    for (const auto& level : game->GetAllCategoryData()) {
        if (level && level->Id() == wanted) {
            picture_ = level;
            break;
        }
    }
    if (!picture_ && !wanted.empty()) {
        // A built-in picture the catalogue does not list still plays.
        picture_ =
            std::make_shared<LevelData>(LevelIdentityText{wanted, wanted + "\nData/" + wanted});
    }
    Refresh();
    if (picture_ && !firstScenePicked()) {
        // Marked before the routine starts rather than when it runs, so another Initialize in
        // between cannot queue a second opening.
        firstScenePicked() = true;
        // After the screen manager has shown this screen and pushed its state.
        startRoutine([](engine::Ref<HomeScreen> self) -> engine::Routine {
            // The reference is a parameter, not a capture: a coroutine keeps its parameters in its
            // frame, while captures would go with the temporary lambda. The screen may be gone
            // after the wait, hence the test.
            co_await engine::waitFrame();
            if (self)
                self->PickPicture();
        }(engine::Ref<HomeScreen>(this)));
    }
}

void HomeScreen::PickPicture() {
    if (!picture_) {
        // Reached when Initialize found no game manager or no level file, since the card can still
        // be pressed then.
        engine::log::error("[HomeScreen] There is no picture to open");
        return;
    }
    if (GameManager::Exists())
        GameManager::Instance()->LevelSelected(picture_);
}

// Reads everything anew and keeps no state between calls, so it can be repeated whenever progress
// changes. Without a picture the card stays as it was.
void HomeScreen::Refresh() {
    if (!picture_)
        return;
    const std::string& name = picture_->Id();
    if (nameText)
        nameText->setText(displayName(name));
    const GameManager* game = GameManager::Exists() ? GameManager::Instance() : nullptr;
    const bool completed = picture_->LevelSaveData()->isCompleted;
    const bool playing = game && game->IsLevelPlaying(name);
    // Completed wins over playing in both texts: a picture that is both reads "Completed" and
    // "Open", one only being played "In progress" and "Continue".
    if (stateText)
        stateText->setText(completed ? "Completed" : playing ? "In progress" : "New picture");
    if (playLabel)
        playLabel->setText(completed ? "Open" : playing ? "Continue" : "Play");
    if (thumbnail) {
        // The player's own colouring when there is one, else the shipped outline.
        const auto own = engine().dataFolder() / "thumbnails" / (name + ".png");
        // With an error code, a path that cannot be examined counts as no thumbnail instead of
        // throwing.
        std::error_code error;
        std::shared_ptr<engine::gfx::Texture> texture;
        if (std::filesystem::exists(own, error))
            texture = engine::gfx::loadPngTexture(own);
        // Tests the texture rather than the file, so a saved thumbnail that yields no texture
        // falls back as well.
        if (!texture)
            texture =
                engine::gfx::loadPngTextureResource(engine().resources(), "Thumbnail/" + name);
        thumbnail->setTexture(texture);
    }
}

void HomeScreen::ShowWait(bool show) {
    if (waitOverlay)
        waitOverlay->setActive(show);
}

void HomeScreen::onFrame() {
    // Asks the whole hierarchy, so the spinner also rests while a parent of the overlay is hidden.
    if (!spinner || !waitOverlay || !waitOverlay->isActiveInHierarchy())
        return;
    // Scaled by the frame's time to one turn a second at any frame rate; at 60 frames a second
    // that is 6 degrees a frame.
    if (auto* rect = spinner->getComponent<UiRect>())
        rect->setRotation(rect->rotation() - 360.0f * engine().clock().deltaTime());
}

HomeScreen& buildHomeScreen(Node& parent) {
    Node& root = parent.createChild("Home");
    root.addComponent<engine::ui::Canvas>(
        engine::ui::CanvasDesc{.referenceSize = {1080, 1920}, .sortOrder = 0});
    Node& panel = root.createChild("Screen");
    panel.addComponent<UiRect>().stretchOverParent();
    panel.addComponent<engine::ui::SpriteGraphic>().setColor(theme::kPaper);
    auto& screen = panel.addComponent<Screen>();
    screen.id = "main";
    screen.showTransition = {.animate = true};
    screen.hideTransition = {.animate = true};
    auto& home = panel.addComponent<HomeScreen>();
    home.guiMain = &panel;

    Node& title = panel.createChild("Title");
    place(title, {0.5f, 1.0f}, {0, -200}, {900, 110});
    text(title, "Huebook", theme::kTextDisplay * 1.3f, theme::kInk, true);
    Node& tagline = panel.createChild("Tagline");
    place(tagline, {0.5f, 1.0f}, {0, -320}, {900, 60});
    text(tagline, "Colour by number, one calm picture at a time", theme::kTextBody, theme::kMuted,
         false);

    Node& settings = panel.createChild("Settings");
    // The pivot is the top right corner, so negative offsets move the button inwards by one margin
    // each way.
    place(settings, {1.0f, 1.0f}, {-theme::kMargin, -theme::kMargin},
          {theme::kIconButton * 2.0f, theme::kIconButton * 0.8f});
    engine::ui::PushButton& settingsButton =
        addPopupButton(settings, "Settings", PopupButtonStyle::Secondary, "Button");
    settingsButton.node().getComponent<UiRect>()->stretchOverParent();
    // The popup manager is looked up at the press, not here, so it may be made after this screen;
    // without one the press does nothing.
    settingsButton.onClick.add([] {
        if (PopupManager::Exists())
            PopupManager::Instance()->Show("settings");
    });

    // The picture card: a square thumbnail on a white card, its name and state, the button.
    Node& card = panel.createChild("Card");
    place(card, {0.5f, 0.5f}, {0, -60}, {860, 1160});
    Node& shadow = card.createChild("Shadow");
    // Once stretched between the card's corners, the shadow reaches 40 units past each side, 52
    // below and 28 above, which puts its centre 12 units lower than the card's.
    shadow.addComponent<UiRect>().setOffsets({-40, -52}, {40, 28});
    shadow.getComponent<UiRect>()->setAnchors({0, 0}, {1, 1});
    auto& shade = shadow.addComponent<engine::ui::SpriteGraphic>(
        art::shadow(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced});
    shade.setColor(theme::kShadow);
    shade.setRaycastTarget(false);
    Node& face = card.createChild("Face");
    face.addComponent<UiRect>().stretchOverParent();
    face.addComponent<engine::ui::SpriteGraphic>(
            art::card(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced})
        .setColor(theme::kSurface);
    auto& open = face.addComponent<engine::ui::PushButton>();
    // The click handlers run long after this function returns, so they hold a Ref and test it
    // before touching the screen.
    engine::Ref<HomeScreen> self(&home);
    open.onClick.add([self] {
        if (self)
            self->PickPicture();
    });

    Node& frame = face.createChild("Thumbnail");
    place(frame, {0.5f, 1.0f}, {0, -40}, {780, 780});
    frame.addComponent<engine::ui::SpriteGraphic>().setColor(theme::kPictureBackdrop);
    Node& image = frame.createChild("Image");
    image.addComponent<UiRect>().stretchOverParent();
    home.thumbnail = &image.addComponent<engine::ui::TextureGraphic>();
    home.thumbnail->setRaycastTarget(false);

    Node& name = face.createChild("Name");
    place(name, {0.5f, 0.0f}, {0, 250}, {780, 70});
    // Empty until Refresh writes it, once Initialize has found a picture.
    home.nameText = &text(name, "", theme::kTextTitle, theme::kInk, true);
    Node& state = face.createChild("State");
    place(state, {0.5f, 0.0f}, {0, 190}, {780, 50});
    home.stateText = &text(state, "", theme::kTextCaption, theme::kMuted, false);

    Node& play = face.createChild("Play");
    place(play, {0.5f, 0.0f}, {0, 40}, {520, theme::kButtonHeight});
    engine::ui::PushButton& playButton =
        addPopupButton(play, "Play", PopupButtonStyle::Primary, "Button");
    playButton.node().getComponent<UiRect>()->stretchOverParent();
    playButton.onClick.add([self] {
        if (self)
            self->PickPicture();
    });
    // addPopupButton made the label, so it is searched for below the button; Refresh tests the
    // pointer before it changes the text.
    home.playLabel = playButton.node().findComponentBelow<engine::ui::TextGraphic>();

    // Over everything on the screen, catching every pointer while shown.
    Node& wait = panel.createChild("Wait");
    wait.addComponent<UiRect>().stretchOverParent();
    // Alpha 200 of 255 leaves about a fifth of the card showing through.
    wait.addComponent<engine::ui::SpriteGraphic>().setColor(
        {theme::kPaper.r, theme::kPaper.g, theme::kPaper.b, 200});
    Node& spinner = wait.createChild("Spinner");
    place(spinner, {0.5f, 0.5f}, {0, 0}, {120, 120});
    // Only 0.3 of the ring is drawn; a full ring would look the same at every angle and its
    // turning would not show.
    auto& arc = spinner.addComponent<engine::ui::SpriteGraphic>(
        art::progressRing(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Filled,
                                                     .fillOrigin = engine::ui::FillOrigin::Top,
                                                     .fillAmount = 0.3f});
    arc.setColor(theme::kAccent);
    arc.setRaycastTarget(false);
    wait.setActive(false);
    home.waitOverlay = &wait;
    home.spinner = &spinner;
    return home;
}

}  // namespace huebook
