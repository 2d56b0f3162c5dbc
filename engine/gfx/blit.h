#pragma once
// Full-screen draws of one texture into a target through a material, and the
// image operations built on them.
//
// A blit replaces every pixel of the destination (no blending, depth or
// stencil test) with what the material's shader computes, the source bound as
// "_MainTex"; with no material the built-in copy shader copies the source,
// sampled with its own filter. Row 0 of the source lands on row 0 of the
// destination. The active target and the viewport are the same afterwards;
// the bound program and textures are not. Failures log and return false.

#include <memory>

#include "engine/gfx/bitmap.h"
#include "engine/gfx/texture.h"

namespace engine::gfx {

class Material;
class RenderTarget;

bool blit(TextureSource& source, RenderTarget& destination, const Material& material);
bool blit(TextureSource& source, RenderTarget& destination);
// The same into a rectangle of the screen (the default framebuffer).
bool blitToScreen(TextureSource& source, PixelRect viewport, const Material& material);
bool blitToScreen(TextureSource& source, PixelRect viewport);

// A new width x height texture of the source, sampled bilinearly whatever the
// source's own filter, through a temporary target; null on failure.
std::shared_ptr<Texture> resize(TextureSource& source, int width, int height,
                                Filter filter = Filter::Bilinear);

// Lays watermark over background with its alpha (see overlay in bitmap.h) and
// uploads the result into background; false when either cannot be read.
bool overlayTexture(Texture& background, TextureSource& watermark);

}  // namespace engine::gfx
