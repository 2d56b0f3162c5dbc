#pragma once
// The plain tap rule: what a picture pixel reported by PictureArea does with
// the selected colour, so the picture can be played before the game screen
// (boosters, palette, sounds) exists. The game screen derives from it and
// overrides the three entry points, or sets PictureArea::OnPixelClicked itself.
//
//   - a tap on an uncoloured region of the selected colour runs the area's
//     growth feedback for feedbackDuration seconds; the region fills when it ends;
//   - any other tap on a region searches round the pixel (tapSearchAt at the
//     view's zoom) and tries, at once, to colour the first uncoloured region
//     it meets, whatever its colour (the try fails unless it is the selected one);
//   - a tap outside every region does nothing, and a wrong colour gives no sign.
//
// Colouring goes through the game manager's TryColorRegion. Main thread only.

#include <cstdint>

#include "engine/core/component.h"
#include "framework/callback.h"

namespace huebook {

class PictureArea;
struct Region;

class PictureTapRule : public engine::Component {
public:
    static constexpr float kFeedbackDuration = 0.5f;

    // The area whose taps this rule handles; attach sets it.
    PictureArea* pictureArea = nullptr;
    float feedbackDuration = kFeedbackDuration;
    // Raised after every region coloured here: its colour and whether the picture is now complete.
    GameCore::Event<std::int32_t, bool> OnColored;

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
