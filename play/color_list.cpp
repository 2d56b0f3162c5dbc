// The palette. Sections: the item template, the item, building the list,
// filling and taps, finishing a colour (with the flight), the row's scroll.
#include "play/color_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/text.h"
#include "engine/ui/clip_mask.h"
#include "engine/ui/pressable.h"
#include "engine/ui/sprite_graphic.h"
#include "engine/ui/text_graphic.h"
#include "engine/ui/ui_rect.h"
#include "framework/button_sound.h"
#include "game/accessibility_options.h"
#include "game/game_manager.h"
#include "game/game_ports.h"
#include "model/level_data.h"
#include "play/colour_patterns.h"
#include "play/play_art.h"
#include "screens/ui_art.h"
#include "screens/ui_theme.h"

namespace huebook {

using engine::Node;
using engine::gfx::Rgba8;
using engine::ui::SpriteGraphic;
using engine::ui::TextGraphic;
using engine::ui::UiRect;
using engine::ui::Vec2;

namespace {

// The swatch sits a little above the item's middle, the marker below it.
constexpr float kSwatchLift = 12.0f;
// The disc behind the swatch reaches 2 units past its edge all round, and only that rim shows.
constexpr float kOutlineDiameter = theme::kSwatch + 4.0f;
// The frame hugs the swatch's edge; the progress ring runs just outside it.
constexpr float kFrameDiameter = theme::kSwatch + 8.0f;
// The ring ends 18 units outside the swatch's edge, while the selection frame ends at 4.
constexpr float kProgressDiameter = theme::kSwatch + 36.0f;
constexpr float kMarkerSize = 30.0f;
// Before the first and after the last swatch, besides the pitch's own gaps.
constexpr float kRowPadding = theme::kGap;
// Above the viewport, where the flight shows before it is clipped.
constexpr float kFlightRoom = 320.0f;
constexpr float kProgressSeconds = 0.25f;
constexpr float kFlightSeconds = 0.35f;
// Must stay below kFlightRoom: the mask clips whatever rises past that strip.
constexpr float kFlightRise = 240.0f;
constexpr float kFlightReach = 180.0f;
constexpr float kFlightBend = 80.0f;
constexpr float kBlockerLinger = 0.1f;
constexpr float kScrollSeconds = 0.25f;
// How fast the swatches slide into a gap (per second, exponential).
constexpr float kSlideRate = 16.0f;

// Null when no game is running, so callers must test the result before use.
GameManager* gameManager() {
    return GameManager::Exists() ? GameManager::Instance() : nullptr;
}

// Does nothing without a game manager, so the palette also runs on its own.
void showWait(bool show) {
    if (GameManager* game = gameManager())
        game->ShowWait(show, false);
}

Rgba8 rgba(float r, float g, float b) {
    return {art::toByte(r), art::toByte(g), art::toByte(b), 255};
}

// Adds the node's UiRect, so call it once per node. Anchors and pivot keep their defaults, which
// makes the position an offset from there.
UiRect& centred(Node& node, Vec2 at, Vec2 size) {
    auto& rect = node.addComponent<UiRect>();
    rect.setAnchoredPosition(at);
    rect.setSizeDelta(size);
    return rect;
}

// Decoration never takes a tap, which leaves the cell's own graphic as the hit area.
SpriteGraphic& decor(Node& node, const engine::ui::SpriteFrame& frame, Rgba8 colour) {
    auto& graphic = node.addComponent<SpriteGraphic>(frame);
    graphic.setColor(colour);
    graphic.setRaycastTarget(false);
    return graphic;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// --- The item template --------------------------------------------------------

void buildColorListItem(Node& node) {
    // The whole cell catches taps, not only the disc: a finger between swatches still picks one.
    centred(node, {0, 0}, {theme::kSwatchPitch, theme::kPaletteHeight});
    // Alpha 0 keeps the cell invisible while it still takes the taps. Every part drawn inside it
    // has its raycast turned off.
    node.addComponent<SpriteGraphic>().setColor({255, 255, 255, 0});
    auto& item = node.addComponent<ColorListItem>();

    Node& hover = node.createChild("Hover");
    // The marker hangs 4 units below the progress ring: ring radius, half the marker and the gap
    // are taken off the swatch's centre. The swatch size cancels out, so the gap holds for any
    // kSwatch.
    centred(hover, {0, kSwatchLift - kProgressDiameter * 0.5f - kMarkerSize * 0.5f - 4.0f},
            {kMarkerSize, kMarkerSize});
    decor(hover, play_art::hoverMarker(), theme::kInk);
    item.hoverObj = &hover;

    // Everything but the marker hangs under this node. The flight and the pulse move or scale it
    // alone, so the cell keeps its slot in the row and its hit area.
    Node& display = node.createChild("Display");
    item.colorDisplay = &centred(display, {0, kSwatchLift}, {theme::kSwatch, theme::kSwatch});

    Node& progress = display.createChild("Progress");
    centred(progress, {0, 0}, {kProgressDiameter, kProgressDiameter});
    Node& track = progress.createChild("Track");
    track.addComponent<UiRect>().stretchOverParent();
    decor(track, art::progressRing(), theme::kSurfaceMuted);
    Node& fill = progress.createChild("Fill");
    fill.addComponent<UiRect>().stretchOverParent();
    item.progressImage = &decor(fill, art::progressRing(), theme::kSurface);
    // The coloured ring lies over the muted track and grows clockwise from the top; its fill
    // amount is the share of the colour already done.
    item.progressImage->setStyle({.draw = engine::ui::SpriteDraw::Filled,
                                  .fillMethod = engine::ui::FillMethod::Radial360,
                                  .fillOrigin = engine::ui::FillOrigin::Top,
                                  .fillDirection = engine::ui::FillDirection::Clockwise,
                                  .fillAmount = 0.0f});
    item.progressObj = &progress;

    // A thin line round every swatch, so a white one still shows on the white bar.
    Node& outline = display.createChild("Outline");
    centred(outline, {0, 0}, {kOutlineDiameter, kOutlineDiameter});
    decor(outline, art::disc(), theme::kLine);
    Node& swatch = display.createChild("Swatch");
    centred(swatch, {0, 0}, {theme::kSwatch, theme::kSwatch});
    item.colorImage = &decor(swatch, art::disc(), theme::kSurface);
    Node& pattern = display.createChild("Pattern");
    centred(pattern, {0, 0}, {theme::kSwatch, theme::kSwatch});
    // Frame 0 only fills the slot until ColorListItem::Setup picks the frame that belongs to the
    // number.
    item.patternImage = &decor(pattern, patterns::swatchFrame(0), theme::kInk);

    Node& frame = display.createChild("Frame");
    centred(frame, {0, 0}, {kFrameDiameter, kFrameDiameter});
    item.selectedImage = &decor(frame, art::ring(), theme::kInk);
    item.selectedObj = &frame;

    Node& number = display.createChild("Number");
    number.addComponent<UiRect>().stretchOverParent();
    item.numberText = &number.addComponent<TextGraphic>(
        "", engine::ui::TextStyle{.typeface = std::string(engine::ui::kBoldTypefacePath),
                                  .size = theme::kSwatch * 0.4f,
                                  .align = engine::ui::TextAlign::MiddleCentre});
    item.numberText->setRaycastTarget(false);

    Node& done = display.createChild("Done");
    centred(done, {0, 0}, {theme::kSwatch * 0.62f, theme::kSwatch * 0.62f});
    decor(done, art::tick(), theme::kSurface);
    item.completedObj = &done;

    // A new item shows just the swatch, its outline and the number. Setup, SetSelected and
    // SetCompleted switch the rest on when needed.
    for (Node* hidden : {&hover, &progress, &frame, &done, &pattern})
        hidden->setActive(false);

    auto& button = node.addComponent<engine::ui::PushButton>(
        engine::ui::PressableDesc{.pressed = {214, 214, 214, 255}});
    // The press tint goes to the disc, because the graphic that takes the tap is transparent.
    button.setTargetGraphic(item.colorImage);
    // The callback holds a Ref instead of a bare pointer, so a click that comes after the item is
    // gone finds null and does nothing.
    engine::Ref<ColorListItem> self(&item);
    button.onClick.add([self] {
        if (ColorListItem* alive = self.get())
            alive->Click();
    });
    node.addComponent<GameCore::ButtonSound>();
}

// --- The item -------------------------------------------------------------------

void ColorListItem::Setup(Color32 color, std::int32_t number) {
    // Every part used below without a test of its own is checked here. The pattern is left out
    // because it is optional and tested where it is used.
    if (!colorImage || !numberText || !completedObj || !selectedObj || !selectedImage ||
        !progressObj || !progressImage || !hoverObj || !colorDisplay) {
        engine::log::error("[ColorListItem] Setup on an item whose template left parts unset");
        return;
    }
    // A pooled item may come back mid-pulse.
    if (pulsing_) {
        // Stopping the routine skips its own return to rest, so the flag and the scale are reset
        // by hand.
        stopRoutine(pulseRoutine_);
        pulsing_ = false;
        colorDisplay->setScale(1.0f);
    }
    colorImage->setColor({color.r, color.g, color.b, 255});
    numberText->setText(std::to_string(number));
    // SetCompleted hides the number, so an item reused after a finished colour has to get it back.
    numberText->node().setActive(true);
    // Clears what the item's last use left on. The list calls SetSelected afterwards, so a
    // selection set before Setup would be lost.
    for (Node* mark : {selectedObj, progressObj, completedObj, hoverObj})
        mark->setActive(false);

    const float r = float(color.r) / 255.0f, g = float(color.g) / 255.0f,
                b = float(color.b) / 255.0f;
    // The frame is the swatch's own colour shifted away from its brightness, so that it stands
    // out. Pure red has a mean of about 0.33 and is lightened by 0.35, which gives (1.0, 0.35,
    // 0.35) after clamping; white is darkened by 0.2 to a light grey.
    const float brightness = (r + g + b) * 0.33333f;
    const float shift = brightness > 0.5f ? -0.2f : 0.35f;
    const Rgba8 numberColour = theme::numberColourOn({color.r, color.g, color.b, 255});
    numberText->setColor(numberColour);
    if (auto* tick = completedObj->getComponent<SpriteGraphic>())
        tick->setColor(numberColour);
    selectedImage->setColor(rgba(std::clamp(r + shift, 0.0f, 1.0f),
                                 std::clamp(g + shift, 0.0f, 1.0f),
                                 std::clamp(b + shift, 0.0f, 1.0f)));
    progressImage->setColor({color.r, color.g, color.b, 255});
    const AccessibilityOptions options = accessibility::current();
    // Has to come after the tinted colour is set, since it replaces it with plain black.
    if (options.highContrast)
        selectedImage->setColor({0, 0, 0, 255});
    if (patternImage) {
        // Set in both cases, so a pooled item drops its pattern when the option has been turned
        // off since.
        patternImage->node().setActive(options.colourBlindAid);
        if (options.colourBlindAid) {
            // Numbers start at 1 and pattern frames at 0, so colour 1 takes frame 0.
            patternImage->setSprite(patterns::swatchFrame(number - 1));
            // The number's colour, half through, so the number still reads on top.
            patternImage->setColor({numberColour.r, numberColour.g, numberColour.b, 140});
        }
    }
    // A pooled item may come back from another picture: its ring starts empty.
    stopRoutine(progressRoutine_);
    // The old animation must be stopped before the fill is set to zero, or its next step would
    // write the former picture's value over it.
    progressRoutine_ = {};
    progressImage->setFillAmount(0.0f);
}

// Switches the frame and the ring both ways but the marker only on. Whoever deselects an item must
// hide its marker separately, as the list does.
void ColorListItem::SetSelected(bool isSelected) {
    if (!selectedObj || !progressObj)
        return;
    selectedObj->setActive(isSelected);
    progressObj->setActive(isSelected);
    if (isSelected && hoverObj)
        hoverObj->setActive(true);
}

// The argument is the share still left, as IsColorComplete reports it, and the ring shows the
// share done: 0.25 left fills the ring to 0.75. A call during a running animation replaces it.
void ColorListItem::ShowProgress(float progress) {
    if (!progressImage)
        return;
    stopRoutine(progressRoutine_);
    progressRoutine_ = {};
    // A colour without regions reports 0 / 0: it counts as done.
    const float target = std::isfinite(progress) ? std::clamp(1.0f - progress, 0.0f, 1.0f) : 1.0f;
    // Only an item that is active in the tree animates; a hidden one takes the final value at
    // once.
    if (node().isActiveInHierarchy())
        progressRoutine_ = startRoutine(loopProgress(target));
    else
        progressImage->setFillAmount(target);
}

// Starts from what the ring shows now, so a replaced animation goes on without a jump. The change
// is linear: from 0.2 to 0.6, half of kProgressSeconds gives 0.4.
engine::Routine ColorListItem::loopProgress(float target) {
    const float old = progressImage->fillAmount();
    float elapsed = 0.0f;
    while (elapsed < kProgressSeconds) {
        co_await engine::waitFrame();
        elapsed += engine().clock().deltaTime();
        const float share = std::clamp(elapsed / kProgressSeconds, 0.0f, 1.0f);
        progressImage->setFillAmount(old + share * (target - old));
    }
    progressImage->setFillAmount(target);
}

// Gives the fill as drawn at this moment, which during an animation lies between the old and the
// new value.
float ColorListItem::progressFill() const {
    return progressImage ? progressImage->fillAmount() : 0.0f;
}

// The tick takes the number's place. Only Setup swaps them back, when the item is used again.
void ColorListItem::SetCompleted() {
    if (numberText)
        numberText->node().setActive(false);
    if (completedObj)
        completedObj->setActive(true);
}

// Passes on the index and data that ColorList::Setup stored; without a handler the tap has no
// effect.
void ColorListItem::Click() {
    if (OnListItemClicked)
        OnListItemClicked(Index, Data);
}

// --- Building the list ------------------------------------------------------------

ColorList& ColorList::create(Node& parent) {
    // This node is both the viewport and the drag surface. Below it the mask clips the row, and
    // the content node inside the mask is what scrolls and holds the items.
    Node& node = parent.createChild("ColorList");
    node.addComponent<UiRect>().stretchOverParent();
    // Catches drags that start between or beside the swatches.
    node.addComponent<SpriteGraphic>().setColor({255, 255, 255, 0});

    Node& mask = node.createChild("Mask");
    auto& maskRect = mask.addComponent<UiRect>();
    // The mask follows the viewport on three sides and reaches kFlightRoom above it, so the row is
    // cut at its ends while a flying swatch stays visible.
    maskRect.setAnchors({0, 0}, {1, 1});
    maskRect.setOffsets({0, 0}, {0, kFlightRoom});
    // The mask also covers the strip above the palette, where it must not take touches.
    mask.addComponent<SpriteGraphic>().setRaycastTarget(false);
    mask.addComponent<engine::ui::ClipMask>(engine::ui::MaskGraphic::Hide);

    Node& content = mask.createChild("Content");
    auto& contentRect = content.addComponent<UiRect>();
    // Anchor and pivot both sit at the bottom left, so the content's anchored x is the distance
    // from the viewport's left edge to the row's. layOut and itemViewportX rely on this.
    contentRect.setAnchors({0, 0}, {0, 0});
    contentRect.setPivot({0, 0});
    contentRect.setSizeDelta({0, 0});

    auto& list = node.addComponent<ColorList>();
    list.colorListContainer = &contentRect;
    return list;
}

// Repeated calls do nothing. Without a container the list stays uninitialised, so a later call can
// still succeed.
void ColorList::Initialize() {
    if (initialized_)
        return;
    if (!colorListContainer) {
        engine::log::error("[ColorList] Initialize needs the container of the items");
        return;
    }
    initialized_ = true;
    colorListItemPool.emplace(
        colorListContainer->node(),
        engine::ui::NodePoolDesc{
            .name = "Item", .build = colorListItemTemplate, .initialCount = 1});
    colorListItems.clear();
}

UiRect* ColorList::viewport() const {
    return node().getComponent<UiRect>();
}

// Returns a level only when its file data is there, so callers may use LevelFileData() after a
// single null test.
std::shared_ptr<LevelData> ColorList::activeLevel() const {
    GameManager* game = gameManager();
    std::shared_ptr<LevelData> level = game ? game->ActiveLevelData() : nullptr;
    return level && level->LevelFileData() ? level : nullptr;
}

// Gives null for any index outside the list, such as -1, so callers can pass SelectedColorIndex
// without checking it first.
ColorListItem* ColorList::item(std::int32_t colorIndex) const {
    if (colorIndex < 0 || static_cast<std::size_t>(colorIndex) >= colorListItems.size())
        return nullptr;
    return colorListItems[static_cast<std::size_t>(colorIndex)];
}

// --- Filling and taps ---------------------------------------------------------------

void ColorList::Clear() {
    // Makes Clear usable as the first call on a new list.
    Initialize();
    const bool flying = !flights_.empty();
    // Flights end before the pool takes the items back: a routine left running would go on moving
    // a swatch that already shows another colour. Position and scale are put back because the
    // flight was cut off partway.
    for (auto& [key, flight] : flights_) {
        stopRoutine(flight.routine);
        ColorListItem* flown = flight.item.get();
        if (flown && flown->colorDisplay) {
            flown->colorDisplay->setLocalPosition(flight.start);
            flown->colorDisplay->setScale(1.0f);
        }
    }
    flights_.clear();
    // The flights raised the blocker, so it is lowered here only if one was running.
    if (flying)
        showWait(false);
    if (colorListItemPool)
        colorListItemPool->releaseAll();
    colorListItems.clear();
    motion_.jumpTo(0.0f);
    layOut(Animate::No);
}

void ColorList::Setup(std::int32_t selectedColorIndex) {
    Clear();
    // Initialize fails without a container, and then there is no pool to take items from.
    if (!initialized_)
        return;
    // Read once per picture; CheckCompleted and onLateFrame use this stored value.
    reducedMotion_ = accessibility::current().reducedMotion;
    std::shared_ptr<LevelData> level = activeLevel();
    if (level) {
        const auto& colours = level->LevelFileData()->PictureData.ColorDatas;
        engine::Ref<ColorList> self(this);
        for (std::size_t c = 0; c < colours.size(); ++c) {
            const auto i = static_cast<std::int32_t>(c);
            Node& node = colorListItemPool->get(colorListContainer->node());
            node.setName(engine::str("Item", i + 1));
            auto* made = node.getComponent<ColorListItem>();
            // Without the component the node is of no use to the list, so it goes back to the pool
            // and building stops with the items made so far.
            if (!made) {
                engine::log::error("[ColorList] The item template made no ColorListItem");
                colorListItemPool->release(node);
                break;
            }
            // Must come before CheckCompleted, which finds the item by its index. Finished colours
            // get an entry too, so the position in this list is the colour index.
            colorListItems.push_back(made);
            made->Setup(colours[c].Color, i + 1);
            made->SetSelected(i == selectedColorIndex);
            // Runs after SetSelected so that a finished colour ends up deselected. It is removed
            // without a flight, and no next colour is looked for while the list is still being
            // built.
            CheckCompleted(i, true, false);
            made->Index = i;
            made->Data = i;
            made->OnListItemClicked = [self](std::int32_t index, const std::any& data) {
                if (ColorList* list = self.get())
                    list->OnColorListItemClicked(index, data);
            };
        }
    }
    SelectedColorIndex = selectedColorIndex;
    // Places the items and gives the scroll its bounds before anything is scrolled into view.
    layOut(Animate::No);
    // Picks the first unfinished colour through the tap path, so listeners hear of it. If that
    // colour is already the selected one, the tap returns early and no event goes out.
    for (std::size_t c = 0; level && c < colorListItems.size(); ++c) {
        float left = 0.0f;
        if (!level->IsColorComplete(static_cast<std::int32_t>(c), left)) {
            OnColorListItemClicked(static_cast<std::int32_t>(c), static_cast<std::int32_t>(c));
            break;
        }
    }
    // A resumed picture opens with its selection in view, without a glide.
    scrollIntoView(SelectedColorIndex);
    // Aims the glide at the target it already has, but with no duration, so the layout below can
    // use the final position.
    if (motion_.isAnimating())
        motion_.animateTo(motion_.animationTarget(), 0.0f);
    layOut(Animate::No);
}

void ColorList::OnColorListItemClicked(std::int32_t index, const std::any&) {
    ColorListItem* picked = item(index);
    if (!picked) {
        engine::log::warning(engine::str("[ColorList] No colour ", index, " in the palette"));
        return;
    }
    // CheckColorExist stands last because it is more than a test: it hides the swatch of a
    // finished colour.
    if (index == SelectedColorIndex || _animationSelectColor || !CheckColorExist(index))
        return;
    ColorListItem* old = item(SelectedColorIndex);
    // SetSelected(false) leaves the marker showing, so it is hidden here.
    if (old && old->Hover())
        old->Hover()->setActive(false);
    if (picked->Hover())
        picked->Hover()->setActive(true);
    if (old)
        old->SetSelected(false);
    picked->SetSelected(true);
    // Stored before the event goes out, so a listener that reads the selection gets the new
    // colour.
    SelectedColorIndex = index;
    scrollIntoView(index);
    OnColorSelected.invoke("ColorList", index);
    const std::string name = gameManager() ? gameManager()->CurrentImage : std::string();
    track([&](TrackingPort& t) { t.LogEventFirstChoseNumber(name); });
}

// Returns false only for a finished colour, and hides its swatch in doing so. Without a level or
// an item there is nothing to judge, and the answer is true.
bool ColorList::CheckColorExist(std::int32_t colorIndex) {
    std::shared_ptr<LevelData> level = activeLevel();
    ColorListItem* checked = item(colorIndex);
    if (!level || !checked)
        return true;
    float left = 0.0f;
    if (!level->IsColorComplete(colorIndex, left))
        return true;
    checked->node().setActive(false);
    return false;
}

void ColorList::UnselectColor() {
    ColorListItem* selected = item(SelectedColorIndex);
    if (!selected)
        return;
    selected->SetSelected(false);
    // Its marker goes too, or the next pick would leave two markers showing.
    if (selected->Hover())
        selected->Hover()->setActive(false);
    SelectedColorIndex = static_cast<std::int32_t>(colorListItems.size()) - 1;
}

// --- Finishing a colour ----------------------------------------------------------

void ColorList::CheckCompleted(std::int32_t colorIndex, bool forceRemoveColor, bool findNextColor) {
    std::shared_ptr<LevelData> level = activeLevel();
    ColorListItem* checked = item(colorIndex);
    if (!level || !checked)
        return;
    float progress = 1.0f;
    const bool complete = level->IsColorComplete(colorIndex, progress);
    // Comes before the test for completion, so the ring also moves when only part of the colour is
    // filled.
    checked->ShowProgress(progress);
    if (!complete)
        return;
    // Already gone (a second report of the same colour): nothing more to remove.
    if (!checked->node().isActiveSelf() && !flights_.contains(checked))
        return;
    checked->SetSelected(false);
    if (checked->Hover())
        checked->Hover()->setActive(false);
    checked->SetCompleted();
    if (forceRemoveColor || reducedMotion_) {  // reduced motion: no flight
        ForceRemoveColor(*checked);
    } else if (!flights_.contains(checked) && checked->colorDisplay) {
        // The resting position is kept with the flight, so that Clear or ForceRemoveColor can put
        // the swatch back when they cut the flight short.
        const Vec2 start = checked->colorDisplay->localPosition();
        flights_[checked] = Flight{checked, {}, start};
        const engine::RoutineHandle handle = startRoutine(loopAnimationRemoveColor(checked));
        // Looks the entry up again instead of assuming it is still there; if the flight has
        // already ended, there is nowhere to store the handle.
        if (auto found = flights_.find(checked); found != flights_.end())
            found->second.routine = handle;
    }
    if (findNextColor) {
        const auto count = static_cast<std::int32_t>(colorListItems.size());
        // Searches onwards from the finished colour and wraps round the end. With 5 colours and
        // colour 3 just finished, it tries 4, 0, 1 and 2; when all are complete, the selection
        // stays as it is.
        for (std::int32_t step = 1; step < count; ++step) {
            const std::int32_t next = (colorIndex + step) % count;
            float left = 0.0f;
            if (!level->IsColorComplete(next, left)) {
                OnColorListItemClicked(next, next);
                break;
            }
        }
    }
}

void ColorList::ForceRemoveColor(ColorListItem& removed) {
    // A running flight is stopped first, or it would go on moving the swatch after its removal.
    if (auto found = flights_.find(&removed); found != flights_.end()) {
        stopRoutine(found->second.routine);
        if (removed.colorDisplay)
            removed.colorDisplay->setLocalPosition(found->second.start);
        flights_.erase(found);
    }
    // Hiding the node is what takes it out of the row: rowSlots skips inactive items, and the next
    // layouts close the gap. Its entry in colorListItems stays, so the indices of the others hold.
    removed.node().setActive(false);
    if (removed.colorDisplay)
        removed.colorDisplay->setScale(1.0f);
    // Another colour still in flight keeps the blocker until it lands.
    if (flights_.empty())
        showWait(false);
}

// The pointer serves only as a key and is never followed, because the item may already be
// destroyed.
void ColorList::endFlight(const ColorListItem* flown) {
    flights_.erase(flown);
    if (flights_.empty())
        showWait(false);
}

void ColorListItem::Pulse() {
    // A routine needs an active node, so a hidden item does not pulse.
    if (!colorDisplay || !node().isActiveInHierarchy())
        return;
    if (pulsing_)
        stopRoutine(pulseRoutine_);
    pulsing_ = true;
    pulseRoutine_ = startRoutine(loopPulse());
}

engine::Routine ColorListItem::loopPulse() {
    float elapsed = 0.0f;
    while (elapsed < kPulseSeconds && colorDisplay) {
        elapsed += engine().clock().deltaTime();
        // Two swells, the second softer, from and back to rest.
        const float t = std::clamp(elapsed / kPulseSeconds, 0.0f, 1.0f);
        // The absolute sine peaks at t = 0.25 and t = 0.75, where the second factor is 0.9 and
        // 0.7. It is zero at both ends, so the scale starts and finishes at 1.
        const float swell =
            std::abs(std::sin(t * 2.0f * std::numbers::pi_v<float>)) * (1.0f - 0.4f * t);
        colorDisplay->setScale(1.0f + kPulseSwell * swell);
        co_await engine::waitFrame();
    }
    if (colorDisplay)
        colorDisplay->setScale(1.0f);
    // Tells Setup and Pulse that no routine is left to stop.
    pulsing_ = false;
}

void ColorList::pulse(std::int32_t colorIndex) {
    ColorListItem* shown = item(colorIndex);
    // A flying swatch is on its way out; its scale belongs to the flight.
    if (!shown || !shown->node().isActiveSelf() || flights_.count(shown) != 0)
        return;
    scrollIntoView(colorIndex);
    shown->Pulse();
}

engine::Routine ColorList::loopAnimationRemoveColor(engine::Ref<ColorListItem> flown) {
    showWait(true);
    // The bare pointer is kept because the Ref turns null once the item is gone, and the map entry
    // must still be found then.
    const ColorListItem* key = flown.get();
    UiRect* display = flown->colorDisplay;
    const UiRect* view = viewport();
    const float width = view ? view->size().x : 0.0f;
    // Without a known position the swatch counts as being in the middle, which makes its flight
    // end straight above its start.
    const float x = itemViewportX(flown->Index).value_or(width * 0.5f);
    // The swatch flies towards the middle of the view, but at most kFlightReach sideways. In a
    // view 1000 wide, one at x = 100 would need 400 and gets 180, while one at 450 moves by 50.
    const float a = std::clamp(width * 0.5f - x, -kFlightReach, kFlightReach);
    const Vec2 start = display->localPosition();
    // The bend points away from the landing side, so the swatch swings outwards before it curves
    // in.
    const Vec2 control = start + Vec2{a > 0.0f ? -kFlightBend : kFlightBend, kFlightRise};
    const Vec2 end{start.x + a, start.y + kFlightRise};
    float progress = 0.0f;
    while (progress < 1.0f) {
        progress += engine().clock().deltaTime() / kFlightSeconds;
        const float t = std::clamp(progress, 0.0f, 1.0f);
        // Nested interpolation gives a quadratic curve that starts at the resting place, is pulled
        // towards the control point and ends at the landing point.
        display->setLocalPosition(lerp(lerp(start, control, t), lerp(control, end, t), t));
        display->setScale(1.0f - t);
        co_await engine::waitFrame();
        // The item may be destroyed during the wait, and its display with it, so this test must
        // come before the next use of either.
        if (!flown) {
            endFlight(key);
            co_return;
        }
    }
    // Hidden first, so the swatch is not seen back at its place when position and scale are
    // restored for the item's next use.
    flown->node().setActive(false);
    display->setLocalPosition(start);
    display->setScale(1.0f);
    // The entry stays in flights_ during this wait, so the blocker remains up until endFlight.
    // After the wait only the key is used.
    co_await engine::waitSeconds(kBlockerLinger);
    endFlight(key);
}

void ColorList::onDestroy() {
    // The blocker belongs to the play screen: never leave it up behind a dead palette.
    if (!flights_.empty())
        showWait(false);
    flights_.clear();
}

// --- The row's scroll ------------------------------------------------------------------

const std::vector<std::pair<ColorListItem*, float>>& ColorList::rowSlots() const {
    // Laid out every frame: the list keeps its storage, so a frame allocates nothing.
    std::vector<std::pair<ColorListItem*, float>>& slots = slots_;
    // Every call refills the same buffer, so a returned reference holds the newest result only. Do
    // not call this again while looping over it.
    slots.clear();
    for (ColorListItem* listed : colorListItems) {
        if (!listed->node().isActiveSelf())
            continue;
        // Gives the centre of the next free slot. Hidden items take none, so the first visible
        // swatch lies half a pitch after the padding and the second one and a half.
        const float x = kRowPadding + theme::kSwatchPitch * (float(slots.size()) + 0.5f);
        slots.emplace_back(listed, x);
    }
    return slots;
}

// Has to agree with the slots in rowSlots: one pitch per visible swatch plus the padding at both
// ends. An empty row has no width at all.
float ColorList::contentWidth() const {
    const auto shown = static_cast<float>(
        std::count_if(colorListItems.begin(), colorListItems.end(),
                      [](const ColorListItem* listed) { return listed->node().isActiveSelf(); }));
    return shown > 0.0f ? 2.0f * kRowPadding + theme::kSwatchPitch * shown : 0.0f;
}

// Zero means that the whole row fits; scrollIntoView and onDragBegin then do nothing.
float ColorList::maxScrollPosition() const {
    const UiRect* view = viewport();
    return std::max(contentWidth() - (view ? view->size().x : 0.0f), 0.0f);
}

// Uses the place where the swatch is drawn now, which may differ from its slot while the row is
// closing a gap.
std::optional<float> ColorList::itemViewportX(std::int32_t colorIndex) const {
    ColorListItem* shown = item(colorIndex);
    if (!shown || !colorListContainer)
        return std::nullopt;
    const auto* rect = shown->node().getComponent<UiRect>();
    if (!rect)
        return std::nullopt;
    return colorListContainer->anchoredPosition().x + rect->anchoredPosition().x;
}

void ColorList::scrollIntoView(std::int32_t colorIndex) {
    const float max = maxScrollPosition();
    const UiRect* view = viewport();
    if (max <= 0.0f || !view)
        return;
    for (const auto& [slotted, x] : rowSlots()) {
        if (slotted->Index != colorIndex)
            continue;
        // Half a neighbour stays in view, a hint that the row goes on.
        const float edge = theme::kSwatchPitch * 0.5f;
        const float width = view->size().x;
        // During a glide the target counts, not the current position, so a second call builds on
        // where the row is going to stop.
        const float from = motion_.isAnimating() ? motion_.animationTarget() : motion_.position();
        float target = from;
        // One pitch either side of the swatch's centre must be in view. With a pitch of 100, a
        // view 400 wide and the scroll at 0, a swatch centred at 450 needs 550 and moves the
        // target to 150.
        if (x - edge * 2.0f < from)
            target = x - edge * 2.0f;
        else if (x + edge * 2.0f > from + width)
            target = x + edge * 2.0f - width;
        target = std::clamp(target, 0.0f, max);
        // Differences of half a unit or less start no animation.
        if (std::fabs(target - from) > 0.5f)
            motion_.animateTo(target, kScrollSeconds);
        return;
    }
}

void ColorList::layOut(Animate animate) {
    const UiRect* view = viewport();
    if (!view || !colorListContainer)
        return;
    const Vec2 size = view->size();
    const float content = contentWidth();
    motion_.setViewLength(size.x);
    // Bounds are renewed on each layout because the row shrinks when a colour is removed; this
    // happens before the position is read below.
    motion_.setBounds(0.0f, std::max(content - size.x, 0.0f));
    // A row that fits is centred, so 300 in a view of 500 starts at 100. A longer one is shifted
    // left by the scroll position.
    const float x = content <= size.x ? (size.x - content) * 0.5f : -motion_.position();
    colorListContainer->setAnchoredPosition({x, 0.0f});
    colorListContainer->setSizeDelta({content, size.y});
    const float dt = engine().clock().deltaTime();
    // The share of the remaining way covered in this frame. The exponential makes the speed
    // independent of the frame rate: at 60 frames a second it is about 0.23. Without animation the
    // swatch goes all the way at once.
    const float follow = animate == Animate::Yes ? 1.0f - std::exp(-kSlideRate * dt) : 1.0f;
    for (const auto& [slotted, target] : rowSlots()) {
        auto* rect = slotted->node().getComponent<UiRect>();
        if (!rect)
            continue;
        // Anchored to the content's left edge, so the anchored x is measured from the same point
        // as the slot positions.
        rect->setAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        rect->setSizeDelta({theme::kSwatchPitch, size.y});
        float now = rect->anchoredPosition().x;
        now += (target - now) * follow;
        // An exponential approach never quite arrives, so the last half unit is skipped.
        if (std::fabs(target - now) < 0.5f)
            now = target;
        rect->setAnchoredPosition({now, 0.0f});
    }
}

void ColorList::onLateFrame() {
    // The scroll advances first, so the layout draws this frame's position.
    motion_.step(engine().clock().deltaTime());
    layOut(reducedMotion_ ? Animate::No : Animate::Yes);
}

float ColorList::dragDistance(Vec2 from, Vec2 to) const {
    const UiRect* view = viewport();
    // Both points are converted to the viewport's own units, so the row keeps pace with the finger
    // at any screen scale. If either conversion fails, the distance is 0.
    const auto a = view ? view->screenToLocal(from) : std::nullopt;
    const auto b = view ? view->screenToLocal(to) : std::nullopt;
    // Left along the row shows later swatches.
    return a && b ? a->x - b->x : 0.0f;
}

void ColorList::onPointerPress(const engine::ui::PointerEvent&) {
    // A touch halts a moving row, but a second finger must not interrupt a drag in progress.
    if (!motion_.isDragging())
        motion_.stop();
}

void ColorList::onDragBegin(const engine::ui::PointerEvent& event) {
    // One pointer drags at a time, and a negative id means none. A row that fits does not drag.
    if (dragPointer_ >= 0 || maxScrollPosition() <= 0.0f)
        return;
    dragPointer_ = event.pointerId;
    // Measured from where the finger went down, not from where the drag was recognised, so the way
    // in between is not lost.
    dragFrom_ = event.pressPosition;
    // Brings the view length and bounds up to date before the drag relies on them.
    layOut(Animate::No);
    motion_.beginDrag();
    motion_.dragTo(dragDistance(dragFrom_, event.position));
}

void ColorList::onDrag(const engine::ui::PointerEvent& event) {
    if (event.pointerId == dragPointer_)
        motion_.dragTo(dragDistance(dragFrom_, event.position));
}

void ColorList::onDragEnd(const engine::ui::PointerEvent& event) {
    if (event.pointerId != dragPointer_)
        return;
    // The last position is applied before the drag ends, so the movement since the previous event
    // counts too.
    motion_.dragTo(dragDistance(dragFrom_, event.position));
    motion_.endDrag();
    dragPointer_ = -1;
}

}  // namespace huebook
