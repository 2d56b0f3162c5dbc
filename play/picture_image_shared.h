#pragma once
// The class-wide render state of PictureImage, for its implementation files only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/gfx/material.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/texture.h"
#include "play/picture_image.h"

namespace huebook {

struct PictureImage::Shared {
    int width = 0;
    int height = 0;
    int factor = 1;
    std::vector<engine::gfx::Rgba8> lookupColors;
    // The index image, shared with the numbers as their weight image.
    std::shared_ptr<engine::gfx::Texture> sourceTexture;
    std::shared_ptr<engine::gfx::Texture> lookupTexture;
    // Each table row's colour (a colour's regions all share one row): the colour layer's
    // source besides the index image, so the layer can be drawn after the table went white.
    std::shared_ptr<engine::gfx::Texture> rowColourTexture;
    std::shared_ptr<engine::gfx::RenderTarget> maskTexture;
    std::shared_ptr<engine::gfx::RenderTarget> maskedColorTexture;
    std::shared_ptr<engine::gfx::RenderTarget> maskedLineTexture;
    std::shared_ptr<engine::gfx::RenderTarget> thumbnailTexture;
    std::shared_ptr<engine::gfx::Material> colorMaskMaterial;
    std::shared_ptr<engine::gfx::Material> lineMaskMaterial;
    std::shared_ptr<engine::gfx::Texture> smoothLineTex;
    // Rows of the table the picture uses (row 0 and one per colour); only they are uploaded.
    int lookupRows = 0;
    bool initialized = false;
    RenderCounts counts;
    std::uint64_t lookupVersion = 0;
    SetupSteps setupSteps;
};

}  // namespace huebook
