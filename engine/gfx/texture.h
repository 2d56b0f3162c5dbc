#pragma once
// Textures on the GPU: 8-bit RGBA, wrap clamped, point or bilinear filtering,
// with or without mip levels.
//
// Everything here needs the window's GL ES 3 context current on the main
// thread. Textures are shared: a material keeps the ones it samples alive. The
// GL objects go with the last owner. A failure (bad size, pixel count that does
// not match) logs a "[Texture]" line and gives null or false, never a crash.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/gfx/bitmap.h"

namespace engine::gfx {

enum class Filter { Point, Bilinear };
enum class Mipmaps { No, Yes };

struct TextureDesc {
    int width = 0;
    int height = 0;
    Filter filter = Filter::Bilinear;
    Mipmaps mipmaps = Mipmaps::No;
};

// Anything a shader can sample: a texture or the colour of a render target.
class TextureSource {
public:
    virtual ~TextureSource() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual Filter filter() const = 0;
    // The GL texture to bind for sampling, made first where needed (a released
    // render target); 0 when it cannot be made. For the engine's draw code.
    virtual unsigned textureForSampling() = 0;
    // The current pixels, row 0 at the bottom; empty on failure.
    virtual Bitmap readPixels() = 0;
};

class Texture final : public TextureSource {
public:
    // A new texture holding pixels (width x height of them), or transparent
    // black when pixels is empty; null on a bad size or pixel count.
    static std::shared_ptr<Texture> create(const TextureDesc& desc,
                                           std::span<const Rgba8> pixels = {});
    // A new texture of the bitmap's size and pixels; null for an empty bitmap.
    static std::shared_ptr<Texture> fromBitmap(const Bitmap& bitmap,
                                               Filter filter = Filter::Bilinear,
                                               Mipmaps mipmaps = Mipmaps::No);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const TextureDesc& desc() const { return desc_; }
    int width() const override { return desc_.width; }
    int height() const override { return desc_.height; }
    Filter filter() const override { return desc_.filter; }
    void setFilter(Filter filter);

    // Replaces every pixel (width x height of them, row 0 first) and rebuilds
    // the mip levels; false when the count does not match.
    bool upload(std::span<const Rgba8> pixels);
    // The same from tightly packed RGBA bytes, e.g. an array of 4-byte colours.
    bool uploadBytes(std::span<const std::uint8_t> rgba);
    bool uploadBitmap(const Bitmap& bitmap);
    // Replaces the pixels of one rectangle (rect.width x rect.height of them,
    // its bottom row first) and rebuilds the mip levels; false, keeping the old
    // pixels, when the rectangle leaves the texture or the count does not match.
    bool uploadRegion(PixelRect rect, std::span<const Rgba8> pixels);

    unsigned textureForSampling() override { return name_; }
    Bitmap readPixels() override;

private:
    Texture(const TextureDesc& desc, unsigned name) : desc_(desc), name_(name) {}
    void applyFilter();
    TextureDesc desc_;
    unsigned name_ = 0;
};

}  // namespace engine::gfx
