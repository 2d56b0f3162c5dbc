#pragma once
// The plain tap rule: what a tap on a picture pixel does with the selected
// colour when no booster is armed. Plain C++ over the picture; the play
// screen and the picture scene play its outcome (play/picture_tap_rule.h).
//
//   - a tap on an uncoloured region of the selected colour grows the feedback
//     there, and the region fills when it ends;
//   - any other tap looks round the pixel (the window of tapSearchAt at the
//     view's zoom) for the nearest uncoloured region of the selected colour and
//     colours it at once: a tap that lands just beside a small region, on its
//     outline or on its neighbour, still colours it;
//   - with nothing of the selected colour near, a tap on an uncoloured region
//     of another colour is a wrong colour, which the screen answers with a
//     gentle cue; a tap on a coloured region or outside every region does nothing.
// Main thread only, like the picture it reads.

#include <cstdint>

namespace huebook {

struct PictureData;
struct Region;

// The window searched round a tap: columns and rows x - c .. x + c (upper end
// excluded) sampled every step pixels.
struct TapSearch {
    std::int32_t c = 0;
    std::int32_t step = 1;
};
// c = maxZoom / zoom x 4 rounded half to even, step = c / 4 truncated, at least 1:
// about the same stretch of screen at every zoom, 4 picture pixels at the largest.
TapSearch tapSearchAt(float zoom, float maxZoom);

// What a plain tap on a picture pixel asks for.
struct TapOutcome {
    enum class Kind {
        Nothing,     // a coloured region or outside every region, nothing of the colour near
        Feedback,    // the growth feedback, then colouring by pixel
        ColorNear,   // colour `region`, of the selected colour, at once
        WrongColor,  // `region`, the one tapped, is uncoloured and of another colour
    };
    Kind kind = Kind::Nothing;
    // Feedback: the region under the pixel; ColorNear: the nearest region of the
    // selected colour; WrongColor: the region tapped.
    Region* region = nullptr;
};

// The rule for pixel (x, y) with the selected colour, searching the given
// window round a tap that does not land on the selected colour. Reads the picture only.
TapOutcome plainTapOutcome(PictureData& picture, std::int32_t x, std::int32_t y,
                           std::int32_t selectedColorIndex, TapSearch search);

}  // namespace huebook
