#pragma once
// Plays the plain tap rule of game/tap_rule.h: what a picture pixel reported by
// PictureArea does with the selected colour. PictureTapRule plays it for the
// picture scene, and the game screen plays it after its boosters
// (game_screen.h), so both play by the same rule. The growth feedback runs for
// feedbackDuration seconds before its region fills; a colouring near the tap
// happens at once; a wrong colour is answered by whoever listens.
//
// Colouring goes through the game manager's colouring rule (TryColorRegion's
// outcome, game/coloring_rule.h); this rule only plays it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "framework/callback.h"
#include "game/tap_rule.h"
#include "play/picture_area.h"

namespace huebook {

struct PictureData;
struct Region;

// What acts on a plain tap's outcome.
struct PlainTapActions {
    // After the growth feedback of a tap on the selected colour, at its pixel.
    std::function<void(std::int32_t x, std::int32_t y)> grown;
    // At once, on the nearest uncoloured region of the selected colour round a tap.
    std::function<void(Region& region)> colourNear;
    // At once, on the uncoloured region of another colour that was tapped.
    std::function<void(Region& region)> wrongColor;
};

// Plays the plain rule for pixel (x, y) of the level on the area, searching at
// the view's zoom; true when it started the growth feedback (grown runs when
// it ends, possibly at once).
bool playPlainTap(PictureArea& area, const std::shared_ptr<LevelData>& level, std::int32_t x,
                  std::int32_t y, std::int32_t selectedColorIndex, float feedbackDuration,
                  const PlainTapActions& actions);

class PictureTapRule : public engine::Component {
public:
    static constexpr float kFeedbackDuration = 0.5f;

    // The area whose taps this rule handles; attach sets it.
    PictureArea* pictureArea = nullptr;
    float feedbackDuration = kFeedbackDuration;
    // Raised after every region coloured here: its colour and whether the picture is now complete.
    GameCore::Event<std::int32_t, bool> onColored;

    // Takes the area's taps (replaces its OnPixelClicked).
    void attach(PictureArea& area);
    // The tap rule for one pixel.
    virtual void OnPixelClicked(std::int32_t x, std::int32_t y);
    // Colours the region when it has the colour to test (its own with
    // bombBooster, else the selected one); false when it may not be coloured.
    virtual bool ColorRegion(Region& region, bool forceRemoveColor, bool bombBooster,
                             bool isPaintAll);
    // The end of a normal tap: colours the region of the selected colour under the pixel.
    virtual void BasicOnPixelClicked(std::int32_t x, std::int32_t y);

    // Feedbacks started and not finished yet.
    int runningFeedbacks() const { return runningFeedbacks_; }

protected:
    // After a region is coloured: tells the area (and completes the picture).
    virtual void regionColored(std::int32_t colorIndex, bool levelCompleted);

private:
    int runningFeedbacks_ = 0;
};

}  // namespace huebook
