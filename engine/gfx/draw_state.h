#pragma once
// The state of the engine's own draws (the UI's triangles): blending, the
// stencil step, which colour channels are written, the texture sampled, and
// the framebuffer they go to.
//
// Main thread only, with the window's GL context current.

namespace engine::gfx {

// Off replaces the pixels. Alpha lays straight-alpha colour over them by its
// alpha, and the target's alpha gathers coverage (a + a' (1 - a)).
enum class Blend { Off, Alpha };

// Off ignores the stencil. The others draw only where the stencil equals the
// reference, and there keep it, add one or take one away.
enum class StencilOp { Off, Keep, Increment, Decrement };

struct StencilState {
    StencilOp op = StencilOp::Off;
    int reference = 0;
};

enum class ColourWrite { On, Off };

// Sets up 2D draws for a scope: no depth test, culling or scissor, blending
// as given. On leaving, blending and the stencil test are off, every colour
// channel is written, and no program or vertex array is bound.
class ScopedDrawState {
public:
    explicit ScopedDrawState(Blend blend);
    ~ScopedDrawState();
    ScopedDrawState(const ScopedDrawState&) = delete;
    ScopedDrawState& operator=(const ScopedDrawState&) = delete;

    void setStencil(StencilState stencil);
    void setColourWrite(ColourWrite write);
};

// Binds a GL texture (TextureSource::textureForSampling) to unit 0, sampled
// with its own filter.
void bindTextureForDraw(unsigned texture);

// Remembers the framebuffer GL has bound and binds it again on leaving:
// sampling a released render target makes it again, which binds the
// target's own framebuffer.
class ScopedFramebufferBinding {
public:
    ScopedFramebufferBinding();
    ~ScopedFramebufferBinding();
    ScopedFramebufferBinding(const ScopedFramebufferBinding&) = delete;
    ScopedFramebufferBinding& operator=(const ScopedFramebufferBinding&) = delete;

private:
    int framebuffer_ = 0;
};

// Stencil bits of the framebuffer GL has bound (the screen's or a target's);
// 0 when it has no stencil, so masks cannot clip there.
int boundStencilBits();
// Sets every stencil value of the bound framebuffer to 0.
void clearStencil();

}  // namespace engine::gfx
