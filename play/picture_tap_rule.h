#pragma once
// The plain tap rule: what a picture pixel reported by PictureArea does with
// the selected colour. plainTapOutcome decides it; PictureTapRule acts on it
// for the picture scene, and the game screen acts on it after its boosters
// (game_screen.h), so both play by the same rule.
//
//   - a tap on an uncoloured region of the selected colour runs the area's
//     growth feedback for feedbackDuration seconds; the region fills when it ends;
//   - any other tap on a region searches round the pixel (tapSearchAt at the
//     view's zoom) and tries, at once, to colour the first uncoloured region
//     it meets, whatever its colour (the try fails unless it is the selected one);
//   - a tap outside every region does nothing, and a wrong colour gives no sign.
//
// Colouring goes through the game manager's colouring rule (TryColorRegion's
// outcome, game/coloring_rule.h); this rule only plays it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "framework/callback.h"
#include "play/picture_area.h"

namespace huebook {

struct PictureData;
struct Region;

// What a plain tap on a picture pixel asks for.
struct TapOutcome {
    enum class Kind {
        Nothing,   // outside every region, or no uncoloured region near the tap
        Feedback,  // the growth feedback, then colouring by pixel
        ColorNear  // colour `region` at once (the try fails unless it has the selected colour)
    };
    Kind kind = Kind::Nothing;
    // Feedback: the region under the pixel; ColorNear: the first uncoloured region met.
    Region* region = nullptr;
};

// The rule for pixel (x, y) with the selected colour, searching the given window
// round a tap that missed. Reads the picture only.
TapOutcome plainTapOutcome(PictureData& picture, std::int32_t x, std::int32_t y,
                           std::int32_t selectedColorIndex, TapSearch search);

// What acts on a plain tap's outcome.
struct PlainTapActions {
    // After the growth feedback of a tap on the selected colour, at its pixel.
    std::function<void(std::int32_t x, std::int32_t y)> grown;
    // At once, on the first uncoloured region met round a tap that missed.
    std::function<void(Region& region)> colourNear;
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
