#pragma once
// The colouring rule: whether a region of the active picture may be coloured,
// and what colouring it does to the region, the picture's progress record and
// the player's rewards. Plain C++ over the model and the currencies, with no
// window and no GL: the game manager calls it behind TryColorRegion, keeps the
// session's tables by its outcome, sends the game events, and has the play
// screen draw the region. The rule is the one place a colouring move marks a
// region coloured. Main thread only.

#include <cstdint>

namespace huebook {

class CurrencyManager;
class LevelData;
struct Region;

// What one colouring move did. A refused move changed nothing.
struct ColorOutcome {
    // The region coloured; null when the move was refused.
    Region* region = nullptr;
    // The picture had no played entry yet: it enters the played table now.
    bool firstColoring = false;
    // No region of the coloured region's colour is left uncoloured.
    bool colorCompleted = false;
    bool levelCompleted = false;
    // A first completion in the life of the save: the picture joins the rewarded ones.
    bool rewarded = false;
    // One "finds" was given.
    bool hintAwarded = false;
    // The picture's coins were given, coinsAmount of them.
    bool coinsAwarded = false;
    std::int32_t coinsAmount = 0;

    bool colored() const { return region != nullptr; }
};

// What the play screen plays after a colouring.
enum class ColoringCue {
    Silent,          // refused, or one of a batch that plays its own sound
    RegionColored,   // "region-colored"
    ColorCompleted,  // "color-completed"
    LevelCompleted   // the completion sequence, then "level-completed"
};
// Whether a finishing move plays the completion sequence (a paint-all skips it).
enum class CompletionSequence { Play, Skip };
// A batch (the bomb, the paint-all) plays one sound of its own.
enum class Quiet { No, Yes };

ColoringCue coloringCue(const ColorOutcome& outcome, CompletionSequence completion, Quiet quiet);

// What the rule reads of the session around the picture.
struct ColoringSession {
    // The played table already holds the picture.
    bool isPlaying = false;
    // The picture was rewarded before; it is rewarded once in the life of the save.
    bool alreadyRewarded = false;
    // A first completion gives one "finds".
    bool awardHints = false;
    // Where rewards go; without it none is given (and none reported).
    CurrencyManager* currencies = nullptr;
};

// Colours the region of colorIndex under pixel (x, y) of the level's loaded
// picture. Refused without a loaded file, for a colour the picture does not
// have, where no region of that colour holds the pixel, or when it is coloured.
// Never touches the record's start time.
ColorOutcome colorRegionAt(LevelData& level, std::int32_t x, std::int32_t y,
                           std::int32_t colorIndex, const ColoringSession& session);

// Colours the given region when it has colorIndex and is not coloured yet.
// The first such colouring of a record whose startTime is 0 or less records
// nowSeconds (seconds since 1970-01-01 UTC) as its start.
ColorOutcome colorGivenRegion(LevelData& level, Region* region, std::int32_t colorIndex,
                              double nowSeconds, const ColoringSession& session);

}  // namespace huebook
