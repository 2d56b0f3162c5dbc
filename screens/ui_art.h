#pragma once
// The game's drawn shapes, made once on the CPU and shared: white shapes with
// antialiased edges, tinted by the graphic's colour, so one texture serves
// every colour. Each getter returns the live texture while anything holds it
// and makes it again after the last holder let go (so no texture outlives the
// GL context). Main thread only, with the GL context current.

#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/bitmap.h"
#include "engine/gfx/texture.h"
#include "engine/ui/sprite_graphic.h"
#include "screens/sdf_shapes.h"

namespace huebook::art {

// A rounded card whose corners keep the theme radius when sliced.
engine::ui::SpriteFrame card();
// A card of the small radius, for chips and tabs.
engine::ui::SpriteFrame smallCard();
// A soft blurred card, drawn sliced beneath a card as its shadow.
engine::ui::SpriteFrame shadow();
// A pill: fully round ends at any length when sliced.
engine::ui::SpriteFrame pill();
// A filled disc, and a ring of about a tenth of its radius (for selection and progress).
engine::ui::SpriteFrame disc();
engine::ui::SpriteFrame ring();
// A thick ring for a progress sweep (drawn Filled, Radial360).
engine::ui::SpriteFrame progressRing();
// A soft dot for sparks and trails.
engine::ui::SpriteFrame glow();
// A tick mark, a plus, a cross, a left chevron: line icons in white.
engine::ui::SpriteFrame tick();
engine::ui::SpriteFrame plus();
engine::ui::SpriteFrame cross();
engine::ui::SpriteFrame chevronLeft();
// An on and an off switch track with its knob.
engine::ui::SpriteFrame switchOn();
engine::ui::SpriteFrame switchOff();

// A crown (three points on a band), for premium badges.
engine::ui::SpriteFrame crown();
// A cog wheel with a hole, for settings buttons.
engine::ui::SpriteFrame gear();
// A cloud with an arrow cut out of it, for the cloud save button.
engine::ui::SpriteFrame cloud();
// A triangle pointing right, for play buttons.
engine::ui::SpriteFrame playTriangle();

// --- Drawing helpers for art of a screen's own --------------------------------------
// The live texture under a name, made by make when none is alive, as every
// getter above does; names are shared by all callers, so prefix your own.
std::shared_ptr<engine::gfx::TextureSource> cachedTexture(
    const std::string& name, const std::function<engine::gfx::Bitmap()>& make,
    engine::gfx::Mipmaps mipmaps = engine::gfx::Mipmaps::No);
// The signed-distance shapes and pixel steps they are drawn with: screens/sdf_shapes.h.

// --- Booster icons (128 x 128, white, lighter parts in lower alpha) ------------------
// A magnifying glass: the find booster.
engine::ui::SpriteFrame findIcon();
// A round bomb with its fuse and a spark: the bomb booster.
engine::ui::SpriteFrame bombIcon();
// A paint bucket with paint running down its front: the paint booster.
engine::ui::SpriteFrame paintIcon();

}  // namespace huebook::art
