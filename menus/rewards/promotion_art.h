#pragma once
// The promotion banners' artwork, drawn on the CPU since none ships: a wide
// rounded banner (1.8 : 1) with a calm two-tone gradient, soft circles of
// light, the banner's title and subtitle on the left and a fan of three line
// art cards from a fitting category on the right (left out when the
// thumbnails are missing). Drawn at 972 x 540 with mip levels, so it stays
// crisp from about 900 x 500 down to carousel thumbnails.

#include <string>

#include "engine/gfx/bitmap.h"
#include "engine/ui/sprite_graphic.h"
#include "menus/rewards/promotion_manager.h"

namespace engine {
class Resources;
}

namespace huebook {

inline constexpr int kPromotionArtWidth = 972;
inline constexpr int kPromotionArtHeight = 540;

// The title a banner carries ("Green Revolution", ...); empty for ids without artwork.
std::string promotionTitle(PromotionID id);
// Whether id has banner artwork (the story banners, Daily and Halloween).
bool hasPromotionArt(PromotionID id);
// The banner's pixels, fonts and thumbnails read from resources; empty for ids
// without artwork. Needs no GL context.
engine::gfx::Bitmap drawPromotionBanner(PromotionID id, const engine::Resources& resources);
// The banner as a texture, drawn on first request and kept for the rest of
// the run (on a node that survives scene reloads, so it goes with the
// engine); empty for ids without artwork or without a running engine. Needs
// the GL context.
engine::ui::SpriteFrame promotionBanner(PromotionID id);

}  // namespace huebook
