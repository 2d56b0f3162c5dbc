// The picture as an image: thumbnails and share images.

#include "engine/core/log.h"
#include "engine/gfx/blit.h"
#include "engine/gfx/render_target.h"
#include "engine/ui/sprite_graphic.h"
#include "play/picture_image_shared.h"

namespace huebook {

std::shared_ptr<engine::gfx::Texture> PictureImage::GetColoredTexture2D(bool isThumbnail) {
    return coloredTexture(isThumbnail ? 512 : 2048);
}

// Draws the picture at its own size, reads it back and scales it to n by n, whatever its aspect
// ratio. Returns null when no picture is set up or when the target, the read-back or the scaling
// fails. If only the line image cannot be scaled, the result comes back without outlines.
std::shared_ptr<engine::gfx::Texture> PictureImage::coloredTexture(int n) {
    Shared& s = shared();
    if (!s.initialized || !shaders.colorLookupShader) {
        engine::log::error("[PictureImage] GetColoredTexture2D: no picture is set up");
        return nullptr;
    }
    // Made on the first export and kept in the shared state. Initialize replaces that whole state,
    // so the target's size always matches the current picture.
    if (!s.thumbnailTexture)
        s.thumbnailTexture =
            engine::gfx::RenderTarget::create({.width = s.width, .height = s.height});
    if (!s.thumbnailTexture)
        return nullptr;
    const bool withLine = smoothLineImage && smoothLineImage->mainTexture();
    engine::gfx::Material material(shaders.colorLookupShader);
    material.setTexture("_LookupTex", s.lookupTexture);
    // The line image draws the outlines; what lies outside every region is page.
    material.setFloat("_OutlineIsPage", withLine ? 1.0f : 0.0f);
    countedBlit(*s.sourceTexture, *s.thumbnailTexture, material);
    // Read-back leaves the active target as it was.
    auto image = s.thumbnailTexture->copyToTexture(engine::gfx::Filter::Bilinear);
    // The image is already a copy, so the target need not stay allocated between exports.
    s.thumbnailTexture->release();
    if (!image)
        return nullptr;

    image = ResizeTexture2D(*image, n, n);
    if (!image)
        return nullptr;
    // Both images are n by n by now, so the outlines lie exactly over the colours.
    if (withLine) {
        if (auto line = ResizeTexture2D(*smoothLineImage->mainTexture(), n, n))
            image = AddWatermark(std::move(image), *line);
    }
    return image;
}

std::shared_ptr<engine::gfx::Texture> PictureImage::ResizeTexture2D(
    engine::gfx::TextureSource& texture, int width, int height) {
    return engine::gfx::resize(texture, width, height);
}

std::shared_ptr<engine::gfx::Texture> PictureImage::AddWatermark(
    std::shared_ptr<engine::gfx::Texture> background, engine::gfx::TextureSource& watermark) {
    if (background && !engine::gfx::overlayTexture(*background, watermark))
        engine::log::error("[PictureImage] AddWatermark: the images could not be read");
    return background;
}

}  // namespace huebook
