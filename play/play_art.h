#pragma once
// The play screen's own drawn icons and effect sprites, made on the CPU like
// the shared shapes of screens/ui_art.h: white on transparent, so the
// graphic's colour tints them, with lighter parts drawn in lower alpha and
// darker ones in grey. Icons are 128 x 128 with mip levels, crisp from 48 to
// 128 reference pixels. Each getter returns the live texture while anything
// holds it and makes it again after the last holder let go. Main thread only,
// with the GL context current.

#include "engine/ui/sprite_graphic.h"

namespace huebook::play_art {

// A round bomb with its fuse and a spark: the bomb booster.
engine::ui::SpriteFrame bomb();
// A paint bucket dripping from its rim: the paint booster.
engine::ui::SpriteFrame paintBucket();
// A magnifying glass: the find booster.
engine::ui::SpriteFrame magnifier();
// A coin with a rim and a star; tint it theme::kGold.
engine::ui::SpriteFrame coin();
// A small rounded triangle pointing up: the marker under the selected swatch.
engine::ui::SpriteFrame hoverMarker();
// A soft round shadow for a round button, drawn 1.4 times its size, tinted theme::kShadow.
engine::ui::SpriteFrame roundShadow();
// A star burst with a soft core and a faint shock ring (256 x 256), for effects.
engine::ui::SpriteFrame burst();

}  // namespace huebook::play_art
