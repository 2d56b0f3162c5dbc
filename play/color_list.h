#pragma once
// The palette: a row of colour swatches under the picture, one per palette
// colour and numbered like its regions (colour index + 1). It shows the
// selected colour and how much of each is done, reports the player's choice,
// and takes a finished colour out of the row with a short flight. It decides
// nothing about colouring: progress comes from LevelData::IsColorComplete of
// the game manager's active level.
//
// Layout (ColorList::create): the list's node is the viewport, stretched over
// the parent the play screen gives it (a bar theme::kPaletteHeight tall that
// spans the screen). Under it "Mask" clips the swatches to the viewport's
// width, with room above for the flight, and "Content" (colorListContainer)
// holds the items, theme::kSwatchPitch apart. Hidden items take no room, and
// the others slide into the gap. A row narrower than the viewport is centred;
// a wider one scrolls sideways under a finger, with momentum, and a tap
// selects. Items are named "Item<number>" for automation.
//
// Main thread only, with the GL context current (the swatches are drawn
// shapes). Bad input logs a "[ColorList]" line and changes nothing.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/list/scroll_motion.h"
#include "engine/ui/node_pool.h"
#include "engine/ui/pointer_events.h"
#include "framework/callback.h"
#include "model/geometry.h"
#include "screens/motion.h"

namespace engine::ui {
class SpriteGraphic;
class TextGraphic;
class UiRect;
}  // namespace engine::ui

namespace huebook {

class LevelData;

// One swatch of the palette: a clickable list item whose parts the item
// template makes (buildColorListItem) and sets here.
class ColorListItem : public engine::Component {
public:
    // The list item: its colour index, its data, and what a press raises.
    std::int32_t Index = 0;
    std::any Data;
    std::function<void(std::int32_t index, const std::any& data)> OnListItemClicked;

    // The parts; colorDisplay is what flies away when the colour is finished.
    engine::ui::SpriteGraphic* colorImage = nullptr;
    engine::ui::TextGraphic* numberText = nullptr;
    engine::Node* completedObj = nullptr;
    engine::Node* selectedObj = nullptr;
    engine::ui::SpriteGraphic* selectedImage = nullptr;
    engine::Node* progressObj = nullptr;
    engine::ui::SpriteGraphic* progressImage = nullptr;
    engine::Node* hoverObj = nullptr;
    engine::ui::UiRect* colorDisplay = nullptr;
    // The colour's pattern over the swatch, shown with the colour-blind aid; may stay null.
    engine::ui::SpriteGraphic* patternImage = nullptr;

    // Shows the colour and its number, with every mark hidden and no progress;
    // the number is (0, 0, 1) on colours brighter than 0.75, else white, and
    // the frame 0.2 darker on light colours, 0.35 lighter on dark ones. With the
    // player's options, the swatch carries its colour's pattern (colour-blind
    // aid) and the frame is black (high contrast).
    void Setup(Color32 color, std::int32_t number);
    // Shows or hides the frame and the progress ring; selecting also shows the marker.
    void SetSelected(bool isSelected);
    // Sweeps the ring to the share done (1 - progress, progress being the share
    // still to colour) in 0.25 seconds; at once while the item is not shown.
    void ShowProgress(float progress);
    // Swaps the number for the finished tick.
    void SetCompleted();
    // The press handler: raises OnListItemClicked(Index, Data).
    void Click();
    // Two quick swells of the swatch (kPulseSeconds): "this is the colour you tapped".
    void Pulse();
    bool isPulsing() const { return pulsing_; }
    static constexpr float kPulseSeconds = 0.5f;
    static constexpr float kPulseSwell = 0.22f;

    engine::Node* Hover() const { return hoverObj; }
    engine::ui::UiRect* ColorDisplay() const { return colorDisplay; }
    float progressFill() const;

private:
    engine::Routine loopProgress(float target);
    engine::Routine loopPulse();
    engine::RoutineHandle progressRoutine_;
    engine::RoutineHandle pulseRoutine_;
    bool pulsing_ = false;
};

// Makes a swatch under node: the item template the list's pool builds from.
void buildColorListItem(engine::Node& node);

class ColorList : public engine::Component,
                  public engine::ui::PressReceiver,
                  public engine::ui::DragReceiver {
public:
    // Fills a fresh item node; buildColorListItem unless set before Initialize.
    std::function<void(engine::Node&)> colorListItemTemplate = buildColorListItem;
    // The parent of the items; set by create, or before Initialize.
    engine::ui::UiRect* colorListContainer = nullptr;
    // Made at Initialize, with one item ready under the container.
    std::optional<engine::ui::NodePool> colorListItemPool;
    // The current picture's items; the position is the colour index.
    std::vector<ColorListItem*> colorListItems;
    std::int32_t SelectedColorIndex = 0;
    // Raised with the colour the player picked; the play screen and the tutorial listen.
    GameCore::Event<std::int32_t> OnColorSelected;
    // While true, palette taps are ignored (for whoever animates a selection).
    bool _animationSelectColor = false;

    // Builds the viewport, its mask and container under parent and stretches
    // it over parent; the play screen calls Initialize afterwards (Setup and
    // Clear do it when it has not run).
    static ColorList& create(engine::Node& parent);

    // Makes the pool and the empty list; once.
    void Initialize();
    // Fills the row for the active level with the given colour selected,
    // hides finished colours, then selects the first unfinished one.
    void Setup(std::int32_t selectedColorIndex);
    // Ends running flights, returns every item to the pool, empties the list.
    void Clear();
    // A palette tap (the paint booster uses it too); ignored for the selected
    // colour, during a selection animation, or for a finished colour.
    void OnColorListItemClicked(std::int32_t index, const std::any& data);
    // False when the colour is finished (its item is hidden at once); true when
    // it is not, without an active level, or for an index outside the list.
    bool CheckColorExist(std::int32_t colorIndex);
    // After a colouring: updates the ring and, when the colour is finished,
    // removes its item, at once when forced, else with the flight. With
    // findNextColor, a finished colour also selects the next unfinished one.
    void CheckCompleted(std::int32_t colorIndex, bool forceRemoveColor, bool findNextColor);
    // Unselects the selected item and sets SelectedColorIndex to the last index.
    void UnselectColor();
    // Hides the item at once with its display reset, and hides the input blocker.
    void ForceRemoveColor(ColorListItem& item);
    // The flight: the display curves 240 units up towards the middle (at most
    // 180 sideways) while shrinking to nothing in 0.35 seconds; the item then
    // hides and, 0.1 seconds later, the transparent input blocker goes.
    engine::Routine loopAnimationRemoveColor(engine::Ref<ColorListItem> item);

    engine::ui::UiRect* ColorListContainer() const { return colorListContainer; }
    // The item of a colour, or null outside the list.
    ColorListItem* item(std::int32_t colorIndex) const;
    // Flights running now.
    int flightCount() const { return static_cast<int>(flights_.size()); }

    // --- The row's scroll ------------------------------------------------------
    // Reference pixels scrolled from the row's start; 0 while the row fits.
    float scrollPosition() const { return motion_.position(); }
    float maxScrollPosition() const;
    // Brings a colour's swatch into view and pulses it (a tap on a region of
    // that colour while another is selected); nothing for a colour not shown.
    void pulse(std::int32_t colorIndex);
    // Eases the row (0.25 s) so the item is inside the viewport; a no-op when it is.
    void scrollIntoView(std::int32_t colorIndex);
    // The centre of an item in the viewport's local space, x from its left edge.
    std::optional<float> itemViewportX(std::int32_t colorIndex) const;

    void onPointerPress(const engine::ui::PointerEvent& event) override;
    void onDragBegin(const engine::ui::PointerEvent& event) override;
    void onDrag(const engine::ui::PointerEvent& event) override;
    void onDragEnd(const engine::ui::PointerEvent& event) override;

protected:
    void onLateFrame() override;
    void onDestroy() override;

private:
    engine::ui::UiRect* viewport() const;
    std::shared_ptr<LevelData> activeLevel() const;
    // Visible items in row order with the x their centre rests at in the content.
    // Valid until the next call.
    const std::vector<std::pair<ColorListItem*, float>>& rowSlots() const;
    mutable std::vector<std::pair<ColorListItem*, float>> slots_;
    float contentWidth() const;
    void layOut(Animate animate);
    void endFlight(const ColorListItem* item);
    float dragDistance(engine::ui::Vec2 from, engine::ui::Vec2 to) const;

    bool initialized_ = false;
    struct Flight {
        engine::Ref<ColorListItem> item;
        engine::RoutineHandle routine;
        engine::ui::Vec2 start;  // where the display rests
    };
    std::map<const ColorListItem*, Flight> flights_;
    // The player's reduced-motion option, read at Setup: finished colours
    // leave at once and the others close the gap without sliding.
    bool reducedMotion_ = false;
    engine::ui::ScrollMotion motion_;
    int dragPointer_ = -1;
    engine::ui::Vec2 dragFrom_;
};

}  // namespace huebook
