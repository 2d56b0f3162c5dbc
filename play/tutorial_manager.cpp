/*
 * Starts the first lesson whose saved state is still zero, draws it over the play screen, and
 * takes it down again once the player has acted. CheckTutorial sets one running flag and the saved
 * state, then builds a mask and a guide bubble as children of the screen's node. Booster taps drop
 * the mask and change the guide's text, while a colour tap goes straight to CleanTutorial, the
 * common exit that resets everything but the saved states. With no play screen, the flags, states
 * and guide text still advance and nothing is drawn.
 */
#include "play/tutorial_manager.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "play/color_list.h"
#include "play/game_screen.h"
#include "play/hint_button.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

namespace {

using engine::ui::Box;
using engine::ui::UiRect;
using engine::ui::Vec2;

constexpr const char* kTag = "TutorialManager";
constexpr const char* kFindText = "Pick a color from the pallette";
constexpr const char* kBombText =
    "Bomb booster has been unlocked.\nTry it the first time for FREE!";
// Also a marker: TutorialTapPaint compares the guide text with this to recognise the first press.
constexpr const char* kPaintText =
    "Paint booster has been unlocked.\nTry it the first time for FREE!";
constexpr const char* kBombArmedText = "Drop the bomb\nto color pieces around it";
constexpr const char* kPaintArmedText = "Choose a piece\nto color all pieces of the same color";
constexpr Vec2 kGuideSize{900.0f, 150.0f};
constexpr float kHoleMargin = 12.0f;

// The element's box in the space of the node's own element.
std::optional<Box> boxIn(const UiRect& element, const UiRect& space) {
    // Only two opposite corners are converted. The min and abs below keep the size positive even
    // if an axis runs the other way in the target space.
    const Box local = element.rect();
    const std::optional<Vec2> low =
        space.screenToLocal(element.localToScreen(Vec2{local.x, local.y}));
    const std::optional<Vec2> high = space.screenToLocal(
        element.localToScreen(Vec2{local.x + local.width, local.y + local.height}));
    if (!low || !high)
        return std::nullopt;
    return Box{std::min(low->x, high->x), std::min(low->y, high->y), std::abs(high->x - low->x),
               std::abs(high->y - low->y)};
}

// A dark panel that takes the taps landing on it.
void shade(engine::Node& mask, const char* name, Box box) {
    // showMask passes zero or negative sizes when the control touches or passes the screen's edge;
    // such a side needs no panel.
    if (box.width <= 0.0f || box.height <= 0.0f)
        return;
    engine::Node& node = mask.createChild(name);
    auto& rect = node.addComponent<UiRect>();
    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.setPivot({0.0f, 0.0f});
    rect.setSizeDelta({box.width, box.height});
    rect.setLocalPosition({box.x, box.y});
    // The card's art sliced with corners too small to see: a flat panel.
    auto& face = node.addComponent<engine::ui::SpriteGraphic>(
        art::card(),
        engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced, .borderScale = 0.001f});
    face.setColor(theme::kScrim);
}

// The play screen when one is built; a lesson without it keeps only its state.
GameScreen* playScreen() {
    engine::Engine* running = engine::Engine::currentOrNull();
    return running ? running->findComponent<GameScreen>(engine::Inactive::Include) : nullptr;
}

}  // namespace

void TutorialManager::onCreate() {
    SaveableManager::onCreate();
    PortSlot<TutorialPort>::set(this);
    // Kept as a member because unsubscribeColor must hand remove() the same callback that
    // CheckTutorial gave to add().
    colorTapped_ =
        GameCore::Callback<std::int32_t>([this](std::int32_t index) { TutorialTapColor(index); });
    InitSave();
}

void TutorialManager::onDestroy() {
    // The callback captures this, so it has to leave the colour list before the manager goes.
    unsubscribeColor();
    PortSlot<TutorialPort>::clear(this);
    SaveableManager::onDestroy();
}

TutorialPort::Running TutorialManager::currentTutorial() {
    return TutorialFind    ? Running::Find
           : TutorialBomb  ? Running::Bomb
           : TutorialPaint ? Running::Paint
                           : Running::None;
}

// Starts at most one step per call. With states {1,0,0} it skips the find, starts the bomb lesson,
// leaves {1,1,0} and returns true; with no zero left it returns false and changes nothing.
bool TutorialManager::CheckTutorial() {
    GameScreen* screen = playScreen();
    if (tutorialStates[kStepFind] == 0) {
        TutorialFind = true;
        tutorialStates[kStepFind] = 1;
        if (screen) {
            ColorList* palette = screen->getColorList();
            UiRect* paletteRect = palette ? palette->node().getComponent<UiRect>() : nullptr;
            showMask(*screen, paletteRect);
            showGuide(*screen, screen->findButton, 0.0f, kFindText);
            if (palette) {
                // Unselecting comes before subscribing, so anything it raises cannot reach
                // colorTapped_ and end the lesson at once.
                palette->UnselectColor();
                palette->OnColorSelected.add(colorTapped_);
                // Remembered so that the callback is later removed from this very list, without
                // looking the screen up again.
                subscribedList_ = palette;
            }
        } else {
            guideText_ = kFindText;
        }
        return true;
    }
    if (tutorialStates[kStepBomb] == 0) {
        TutorialBomb = true;
        tutorialStates[kStepBomb] = 1;
        ShowTutorial(screen ? screen->bombButton : nullptr, kBombText);
        return true;
    }
    if (tutorialStates[kStepPaint] == 0) {
        TutorialPaint = true;
        tutorialStates[kStepPaint] = 1;
        ShowTutorial(screen ? screen->paintButton : nullptr, kPaintText);
        return true;
    }
    return false;
}

void TutorialManager::ShowTutorial(UiRect* button, const std::string& text) {
    GameScreen* screen = playScreen();
    if (!screen) {
        guideText_ = text;
        return;
    }
    showMask(*screen, button);
    showGuide(*screen, button, kGuideBelowButton, text);
}

// Replaces any earlier mask. Without a hole, or when its box cannot be converted, one panel covers
// the whole screen.
void TutorialManager::showMask(GameScreen& screen, UiRect* hole) {
    removeMask();
    UiRect* space = screen.node().getComponent<UiRect>();
    if (!space)
        return;
    engine::Node& mask = screen.node().createChild("TutorialMask");
    mask.addComponent<UiRect>().stretchOverParent();
    _mask = &mask;
    const Box all = space->rect();
    std::optional<Box> open = hole ? boxIn(*hole, *space) : std::nullopt;
    if (!open) {
        shade(mask, "Shade", all);
        return;
    }
    // Four panels round the control leave it, and only it, to be tapped.
    const float left = std::max(all.x, open->x - kHoleMargin);
    // The edges are clamped to the screen so that the margin never pushes a panel outside it.
    const float right = std::min(all.x + all.width, open->x + open->width + kHoleMargin);
    const float bottom = std::max(all.y, open->y - kHoleMargin);
    const float top = std::min(all.y + all.height, open->y + open->height + kHoleMargin);
    // Below and Above span the full width; Left and Right fill only the band between them, so no
    // panels overlap. On a 1080 x 1920 screen from (-540, -960), a 100 x 100 control at (-50,
    // -700) opens x -62 to 62 and y -712 to -588: Below is 248 high, Above 1548, and Left and
    // Right are each 478 wide and 124 high.
    shade(mask, "Below", {all.x, all.y, all.width, bottom - all.y});
    shade(mask, "Above", {all.x, top, all.width, all.y + all.height - top});
    shade(mask, "Left", {all.x, bottom, left - all.x, top - bottom});
    shade(mask, "Right", {right, bottom, all.x + all.width - right, top - bottom});
}

void TutorialManager::showGuide(GameScreen& screen, UiRect* at, float below,
                                const std::string& text) {
    if (engine::Node* old = _guide.get())
        old->destroy();
    _guide.reset();
    // Stored before the early return below, so guideText() answers even when no bubble can be
    // built.
    guideText_ = text;
    UiRect* space = screen.node().getComponent<UiRect>();
    if (!space)
        return;
    engine::Node& guide = screen.node().createChild("TutorialGuide");
    auto& rect = guide.addComponent<UiRect>();
    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.setPivot({0.5f, 0.5f});
    rect.setSizeDelta(kGuideSize);
    float y = 0.0f;
    // Measured from the control's middle: a button at y -700, 100 high, with below 180 puts the
    // bubble at -830. Without a usable box it stays at 0.
    if (std::optional<Box> box = at ? boxIn(*at, *space) : std::nullopt)
        y = box->y + box->height * 0.5f - below;
    // Centred across the screen, at the control's height.
    rect.setLocalPosition({0.0f, y});
    auto& face = guide.addComponent<engine::ui::SpriteGraphic>(
        art::pill(), engine::ui::SpriteStyle{.draw = engine::ui::SpriteDraw::Sliced,
                                             .borderScale = kGuideSize.y / 64.0f});
    face.setColor(theme::kInk);
    // The bubble is wide enough to lie over controls, so neither it nor its label may take their
    // taps.
    face.setRaycastTarget(false);
    engine::Node& label = guide.createChild("Text");
    label.addComponent<UiRect>().stretchOverParent();
    auto& shown = label.addComponent<engine::ui::TextGraphic>(
        text, engine::ui::TextStyle{.typeface = std::string(engine::ui::kRegularTypefacePath),
                                    .size = theme::kTextBody,
                                    .align = engine::ui::TextAlign::MiddleCentre});
    shown.setColor(theme::kOnAccent);
    shown.setRaycastTarget(false);
    _guide = &guide;
}

void TutorialManager::setGuideText(const std::string& text) {
    guideText_ = text;
    if (engine::Node* guide = _guide.get()) {
        // The child is found by the name showGuide gives it; the two must stay the same.
        if (engine::Node* child = guide->findChild("Text"))
            if (auto* label = child->getComponent<engine::ui::TextGraphic>())
                label->setText(text);
    }
}

std::string TutorialManager::guideText() const {
    return guideText_;
}

void TutorialManager::removeMask() {
    if (engine::Node* mask = _mask.get())
        mask->destroy();
    _mask.reset();
}

void TutorialManager::unsubscribeColor() {
    if (ColorList* palette = subscribedList_.get())
        palette->OnColorSelected.remove(colorTapped_);
    subscribedList_.reset();
}

// Whichever colour is picked ends the lesson. This runs from within OnColorSelected, so the
// callback is removed while that event is still being delivered.
void TutorialManager::TutorialTapColor(std::int32_t /*index*/) {
    CleanTutorial();
}

// Arms the bomb without ending the lesson: the mask goes so the picture can be tapped, while
// TutorialBomb and the guide stay until CleanTutorial.
void TutorialManager::TutorialTapBomb() {
    if (!TutorialBomb)
        return;
    removeMask();
    setGuideText(kBombArmedText);
}

void TutorialManager::TutorialTapPaint() {
    if (!TutorialPaint)
        return;
    // Only the first press removes the mask, so the end is reported once.
    if (_mask || guideText_ == kPaintText) {
        // The text test covers a lesson without a screen, which never had a mask. After the first
        // press the mask is gone and the text has changed, so later presses skip this block.
        removeMask();
        track([](TrackingPort& t) { t.LogEventTutorialComplete(); });
    }
    setGuideText(kPaintArmedText);
}

// Can be called in any state, even with no lesson running. tutorialStates is left alone, so the
// step still counts as shown.
void TutorialManager::CleanTutorial() {
    removeMask();
    if (engine::Node* guide = _guide.get())
        guide->destroy();
    _guide.reset();
    guideText_.clear();
    unsubscribeColor();
    TutorialFind = false;
    TutorialBomb = false;
    TutorialPaint = false;
    if (GameScreen* screen = playScreen()) {
        for (HintButton* hint :
             {screen->hintFindButton, screen->hintBombButton, screen->hintPaintButton})
            if (hint)
                hint->ShowNotification(true);
    }
}

// Entries are written in kStep order, which LoadSaveData relies on.
GameCore::SaveData TutorialManager::Save() {
    GameCore::SaveData states = GameCore::SaveData::array();
    for (std::int32_t state : tutorialStates)
        states.push_back(state);
    GameCore::SaveData out = GameCore::SaveData::object();
    out["states"] = std::move(states);
    return out;
}

// A usable saved list wins outright; otherwise the stored preferences decide. Entries beyond the
// third are ignored.
void TutorialManager::LoadSaveData(bool exists, const GameCore::SaveData& saveData) {
    if (exists && saveData.is_object() && saveData.contains("states") &&
        saveData["states"].is_array() && saveData["states"].size() >= tutorialStates.size()) {
        for (std::size_t i = 0; i < tutorialStates.size(); ++i) {
            const std::optional<std::int32_t> state =
                engine::json::read<std::int32_t>(saveData["states"][i]);
            if (!state) {
                engine::log::error(std::string("[") + kTag +
                                   "] A saved lesson state is not a whole number; that lesson "
                                   "counts as shown");
            }
            // An unreadable entry becomes 1, so {"states":[1,"x",0]} loads as {1,1,0} and only the
            // paint lesson is still offered.
            tutorialStates[i] = state.value_or(1);
        }
        return;
    }
    if (exists) {
        engine::log::error(std::string("[") + kTag +
                           "] The saved lesson states are not a list of three; the stored "
                           "preferences are read instead");
    }
    engine::Engine* running = engine::Engine::currentOrNull();
    // Same order as the kStep indices. A missing key, or no running engine, gives 0, so that
    // lesson is offered.
    const char* keys[] = {kLegacyFindKey, kLegacyBombKey, kLegacyPaintKey};
    for (std::size_t i = 0; i < tutorialStates.size(); ++i)
        tutorialStates[i] = running ? running->preferences().getInt(keys[i], 0) : 0;
}

}  // namespace huebook
