/*
 * Makes, fills and reads back 2D RGBA8 textures. Creation fixes the size and the number of mip
 * levels, so later calls only replace pixels inside that storage. Whole-texture uploads from
 * bytes, bitmaps and create all end in upload, which checks the pixel count; a rectangle has its
 * own check and GL call. Uploads and filter changes leave the texture bound to GL_TEXTURE_2D on
 * the active unit.
 */
#include "engine/gfx/texture.h"

#include <algorithm>
#include <bit>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/gfx/gl.h"

namespace engine::gfx {

namespace {

// Length of the full mip chain down to 1 x 1, which is the bit width of the larger side: 256 x 64
// gives bit_width(256) = 9, and 300 x 200 gives 9 too.
int levelCount(const TextureDesc& desc) {
    if (desc.mipmaps == Mipmaps::No)
        return 1;
    auto largest = static_cast<unsigned>(std::max(desc.width, desc.height));
    return static_cast<int>(std::bit_width(largest));
}

}  // namespace

// Both refusals come before any GL object exists, so they have nothing to delete.
std::shared_ptr<Texture> Texture::create(const TextureDesc& desc, std::span<const Rgba8> pixels) {
    if (!detail::isValidTextureSize(desc.width, desc.height, "Texture"))
        return nullptr;
    std::size_t count = static_cast<std::size_t>(desc.width) * desc.height;
    if (!pixels.empty() && pixels.size() != count) {
        log::error(str("[Texture] ", pixels.size(), " pixels given for a ", desc.width, " x ",
                       desc.height, " texture"));
        return nullptr;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // This storage is immutable: size, format and level count cannot change later, which is why
    // the uploads use glTexSubImage2D.
    glTexStorage2D(GL_TEXTURE_2D, levelCount(desc), GL_RGBA8, desc.width, desc.height);
    // The constructor is private, so make_shared cannot reach it. From here the destructor owns
    // the GL name.
    std::shared_ptr<Texture> texture(new Texture(desc, name));
    texture->applyFilter();
    if (pixels.empty()) {
        // Storage starts undefined; a new texture reads as transparent black.
        std::vector<Rgba8> clear(count);
        texture->upload(clear);
    } else {
        texture->upload(pixels);
    }
    detail::debugCheck("Texture::create");
    return texture;
}

std::shared_ptr<Texture> Texture::fromBitmap(const Bitmap& bitmap, Filter filter, Mipmaps mipmaps) {
    if (bitmap.empty()) {
        log::error("[Texture] Cannot make a texture of an empty bitmap");
        return nullptr;
    }
    return create(
        {.width = bitmap.width, .height = bitmap.height, .filter = filter, .mipmaps = mipmaps},
        bitmap.pixels);
}

Texture::~Texture() {
    if (name_)
        glDeleteTextures(1, &name_);
}

void Texture::setFilter(Filter filter) {
    desc_.filter = filter;
    applyFilter();
}

void Texture::applyFilter() {
    glBindTexture(GL_TEXTURE_2D, name_);
    detail::setTextureFilter(desc_.filter, desc_.mipmaps);
}

bool Texture::upload(std::span<const Rgba8> pixels) {
    std::size_t count = static_cast<std::size_t>(desc_.width) * desc_.height;
    // An empty span fails here, whereas create takes it to mean a clear texture.
    if (pixels.size() != count) {
        log::error(str("[Texture] ", pixels.size(), " pixels uploaded to a ", desc_.width, " x ",
                       desc_.height, " texture; kept the old ones"));
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    // Pixels are 4 bytes, so rows need no padding: 3 pixels are 12 bytes. This is context-wide
    // state, so it is set before each transfer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, desc_.width, desc_.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels.data());
    // The upload wrote level 0 alone; without this the smaller levels would keep the old image.
    if (desc_.mipmaps == Mipmaps::Yes)
        glGenerateMipmap(GL_TEXTURE_2D);
    detail::debugCheck("Texture::upload");
    return true;
}

bool Texture::uploadBytes(std::span<const std::uint8_t> rgba) {
    // 10 bytes are refused here; 16 bytes become 4 pixels, which upload then counts.
    if (rgba.size() % sizeof(Rgba8) != 0) {
        log::error(str("[Texture] ", rgba.size(), " bytes are no whole number of RGBA pixels"));
        return false;
    }
    return upload({reinterpret_cast<const Rgba8*>(rgba.data()), rgba.size() / sizeof(Rgba8)});
}

bool Texture::uploadBitmap(const Bitmap& bitmap) {
    // Both sides are compared because a 4 x 2 bitmap has as many pixels as a 2 x 4 texture and
    // would pass the count check.
    if (bitmap.width != desc_.width || bitmap.height != desc_.height) {
        log::error(str("[Texture] A ", bitmap.width, " x ", bitmap.height,
                       " bitmap does not fit a ", desc_.width, " x ", desc_.height, " texture"));
        return false;
    }
    return upload(bitmap.pixels);
}

bool Texture::uploadRegion(PixelRect rect, std::span<const Rgba8> pixels) {
    // Subtracting keeps the sum of position and size from overflowing. In a 256 wide texture, x =
    // 250 with width 10 fails, as 250 > 246.
    bool inside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                  rect.x <= desc_.width - rect.width && rect.y <= desc_.height - rect.height;
    if (!inside || pixels.size() != static_cast<std::size_t>(rect.width) * rect.height) {
        log::error(str("[Texture] ", pixels.size(), " pixels uploaded to the ", rect.width, " x ",
                       rect.height, " region at (", rect.x, ", ", rect.y, ") of a ", desc_.width,
                       " x ", desc_.height, " texture; kept the old ones"));
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.data());
    if (desc_.mipmaps == Mipmaps::Yes)
        glGenerateMipmap(GL_TEXTURE_2D);
    detail::debugCheck("Texture::uploadRegion");
    return true;
}

Bitmap Texture::readPixels() {
    // ES has no texture read-back: attach it to a framebuffer and read that.
    glBindFramebuffer(GL_FRAMEBUFFER, detail::scratchFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name_, 0);
    Bitmap bitmap;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        bitmap = detail::readBoundFramebuffer({0, 0, desc_.width, desc_.height});
    } else {
        log::error("[Texture] Cannot read the texture back: framebuffer incomplete");
    }
    // Detached so that the shared framebuffer does not keep referring to this texture.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    detail::rebindActiveTarget();
    return bitmap;
}

}  // namespace engine::gfx
