#pragma once
// The booster rules: arming the bomb and the paint, what a tap does while one
// is armed (paid at that tap), the bomb's square, the paint's and the
// paint-all's regions, and the find. Plain C++ over the model and the
// currencies, with no window and no GL; the game screen calls them and plays
// the outcome (scales, sounds, effects, the store). Spending goes through the
// currency manager, so the outcome reports what was already spent. Main
// thread only.

#include <cstdint>
#include <vector>

#include "game/game_ports.h"

namespace huebook {

class CurrencyManager;
class LevelData;
struct PictureData;
struct Region;

// Half the side of the bomb's square, in picture pixels.
inline constexpr float kBombReach = 100.0f;

// The booster waiting for the next tap; at most one is armed.
enum class ArmedBooster { None, Bomb, Paint };

// A press on the bomb's or the paint's button.
struct ArmOutcome {
    ArmedBooster armed = ArmedBooster::None;  // after the press
    bool openStore = false;                   // none left: the store opens instead
};

// pressed is Bomb or Paint; balance is the pressed booster's. Pressing one
// disarms the other; pressing the armed one disarms it; its tutorial step
// arms it for free.
ArmOutcome armOutcome(ArmedBooster pressed, ArmedBooster armed, TutorialPort::Running tutorial,
                      std::int32_t balance);

// A tap on the picture with the boosters as they are.
struct BoosterTapOutcome {
    enum class Kind {
        PlainTap,     // nothing armed: the plain tap rule plays
        Wait,         // armed, and the tap is not one it fires on: nothing happens
        SpendFailed,  // none left at the tap: disarmed, nothing happens
        FireBomb,     // the bomb bursts at the tap
        FirePaint     // the paint takes the tapped region's colour
    };
    Kind kind = Kind::PlainTap;
    ArmedBooster armed = ArmedBooster::None;  // after the tap
    // Spent at this tap (0 in the booster's tutorial step).
    std::int32_t spent = 0;
    // FireBomb and FirePaint: the tapped region.
    Region* region = nullptr;
};

// tapped is the region under the pixel (any colour) or null. An armed booster
// fires on an uncoloured region, paying one; in its tutorial step it fires on
// any region for free. Spends through currencies (none: the spend fails).
BoosterTapOutcome boosterTapOutcome(ArmedBooster armed, Region* tapped,
                                    TutorialPort::Running tutorial, CurrencyManager* currencies);

// Every region whose bounds overlap the bomb's square round pixel (x, y),
// coloured or not, in AllRegions order; each is tried with its own colour.
std::vector<Region*> bombTargets(PictureData& picture, std::int32_t x, std::int32_t y);

// The uncoloured regions of the colour, in their order; none for a colour
// the picture does not have.
std::vector<Region*> paintTargets(PictureData& picture, std::int32_t colorIndex);

// The uncoloured regions of the whole picture, in AllRegions order.
std::vector<Region*> paintAllTargets(PictureData& picture);

// A press on the find's button.
struct FindOutcome {
    // The smallest uncoloured region of the colour, to zoom in on; null when
    // the find did not work.
    Region* zoomTo = nullptr;
    std::int32_t spent = 0;
    // The find could not be paid: the store opens and the free-find tap is reported.
    bool openStore = false;
    // The use is reported (a tutorial is known and it is not the find's step).
    bool reportUse = false;
};

// The find for the selected colour of the loaded level: free in its tutorial
// step, else one "finds". With the colour finished it spends nothing and opens
// the store only when none are left. hasTutorial: a tutorial is in the scene.
FindOutcome findOutcome(LevelData& level, std::int32_t colorIndex, TutorialPort::Running tutorial,
                        bool hasTutorial, CurrencyManager* currencies);

}  // namespace huebook
