#pragma once
// Render targets: an RGBA8 colour texture to draw into, optionally with a
// depth (and stencil) buffer, and the "active target" that draws and reads go
// to (the screen when none).
//
// A target can be released: its GL objects go, its description stays, and the
// next use (drawing into it, sampling it, reading it, making it active) makes it
// again, cleared to transparent black. Targets are shared like textures; a
// target destroyed while active leaves the screen active. Main thread only,
// with the window's GL context current.

#include <memory>

#include "engine/gfx/bitmap.h"
#include "engine/gfx/texture.h"

namespace engine::gfx {

enum class DepthBuffer { None, Depth24, Depth24Stencil8 };

struct RenderTargetDesc {
    int width = 0;
    int height = 0;
    Filter filter = Filter::Point;
    DepthBuffer depth = DepthBuffer::None;
};

class RenderTarget final : public TextureSource {
public:
    // A new target, made at once; null (and a log line) for a bad size.
    static std::shared_ptr<RenderTarget> create(const RenderTargetDesc& desc);
    ~RenderTarget() override;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    const RenderTargetDesc& desc() const { return desc_; }
    int width() const override { return desc_.width; }
    int height() const override { return desc_.height; }
    Filter filter() const override { return desc_.filter; }

    // Whether the GL objects exist (false after release, until the next use).
    bool isCreated() const { return framebuffer_ != 0; }
    // Makes the GL objects if released; false (and a log line) when they cannot be.
    bool ensureCreated();
    // Frees the GL objects and keeps the description.
    void release();

    // Fills the colour (and depth and stencil) with one value.
    void clear(Rgba8 colour = {});
    unsigned textureForSampling() override;
    // Reads every pixel back, row 0 at the bottom; the active target is unchanged.
    Bitmap readPixels() override;
    // A new texture holding what the target shows now; null on failure.
    std::shared_ptr<Texture> copyToTexture(Filter filter = Filter::Bilinear,
                                           Mipmaps mipmaps = Mipmaps::No);

    // The GL framebuffer, for the engine's draw code; made first if released.
    unsigned framebuffer();

private:
    friend class ScopedActiveTarget;
    explicit RenderTarget(const RenderTargetDesc& desc) : desc_(desc) {}
    RenderTargetDesc desc_;
    // Expires with the target, so a scope that remembered it can tell.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
};

// The target draws go to, or null for the screen.
RenderTarget* activeTarget();
// Makes target (null: the screen) active and sets the viewport to all of it; a
// target made active is created if released. The screen gets back the
// viewport it had when a target took over.
void setActiveTarget(RenderTarget* target);

// Makes a target active for a scope and restores the one before on leaving.
class ScopedActiveTarget {
public:
    explicit ScopedActiveTarget(RenderTarget* target);
    ~ScopedActiveTarget();
    ScopedActiveTarget(const ScopedActiveTarget&) = delete;
    ScopedActiveTarget& operator=(const ScopedActiveTarget&) = delete;

private:
    std::weak_ptr<bool> previousAlive_;
    RenderTarget* previous_ = nullptr;
    int viewport_[4] = {};
};

// Reads a rectangle of the active target (the screen's back buffer when none):
// a screen capture. The screen usually has no alpha channel, so its pixels
// read back opaque. Pixels outside the framebuffer are undefined; a rectangle
// without area gives an empty bitmap.
Bitmap readActiveTarget(PixelRect rect);
// The same rectangle as a new texture; null on failure.
std::shared_ptr<Texture> captureActiveTarget(PixelRect rect, Filter filter = Filter::Bilinear);

}  // namespace engine::gfx
