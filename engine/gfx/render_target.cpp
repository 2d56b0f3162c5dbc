/*
 * Tracks which framebuffer drawing goes to, and makes, clears, reads and frees the GL objects
 * behind each target. One shared ActiveState remembers the active target and the screen's
 * viewport; setActiveTarget updates it together with the GL binding. Methods that need another
 * framebuffer for a moment bind it, do their work and call rebindActiveTarget, so the binding
 * follows ActiveState again. A target's GL objects are made in ensureCreated, which drawing,
 * sampling and reading all reach.
 */
#include "engine/gfx/render_target.h"

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/gfx/gl.h"

namespace engine::gfx {

namespace {

// target is a plain pointer that owns nothing; the RenderTarget destructor clears it so that it
// does not dangle.
struct ActiveState {
    RenderTarget* target = nullptr;
    bool screenViewportSaved = false;
    GLint screenViewport[4] = {};
};

ActiveState& active() {
    static ActiveState state;
    return state;
}

}  // namespace

std::shared_ptr<RenderTarget> RenderTarget::create(const RenderTargetDesc& desc) {
    if (!detail::isValidTextureSize(desc.width, desc.height, "RenderTarget"))
        return nullptr;
    std::shared_ptr<RenderTarget> target(new RenderTarget(desc));
    if (!target->ensureCreated())
        return nullptr;
    return target;
}

RenderTarget::~RenderTarget() {
    // Must come before release: it drops the pointer to this object from ActiveState and gives the
    // screen its viewport back, neither of which release does.
    if (active().target == this)
        setActiveTarget(nullptr);
    release();
}

bool RenderTarget::ensureCreated() {
    if (framebuffer_)
        return true;
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, desc_.width, desc_.height);
    detail::setTextureFilter(desc_.filter, Mipmaps::No);

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    if (desc_.depth != DepthBuffer::None) {
        bool stencil = desc_.depth == DepthBuffer::Depth24Stencil8;
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24,
                              desc_.width, desc_.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log::error(str("[RenderTarget] Cannot make a ", desc_.width, " x ", desc_.height,
                       " target: framebuffer status 0x", std::hex, status));
        release();
        detail::rebindActiveTarget();
        return false;
    }
    // New storage is undefined; a made-again target starts transparent black.
    clear();
    detail::debugCheck("RenderTarget::ensureCreated");
    return true;
}

void RenderTarget::release() {
    // Tests all three names so that a target that failed halfway through ensureCreated is freed
    // too. The delete calls ignore the name 0, so a missing depth buffer needs no case of its own.
    if (!framebuffer_ && !colour_ && !depth_)
        return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    // ActiveState still points here, so the target stays the active one while it has no GL
    // objects.
    if (active().target == this)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);  // made again on its next use
}

void RenderTarget::clear(Rgba8 colour) {
    // When ensureCreated calls clear, framebuffer_ is already set, so the two do not recurse. A
    // target made here is cleared twice: first to transparent black, then to colour.
    if (!framebuffer_ && !ensureCreated())
        return;  // ensureCreated clears a new target itself
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // glClear obeys the scissor box and the write masks, so both are opened to reach every pixel.
    // The scissor test is put back afterwards; the masks stay open.
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (desc_.depth != DepthBuffer::None) {
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (desc_.depth == DepthBuffer::Depth24Stencil8) {
        glStencilMask(0xFF);
        glClearStencil(0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    detail::rebindActiveTarget();
}

unsigned RenderTarget::textureForSampling() {
    ensureCreated();
    return colour_;
}

unsigned RenderTarget::framebuffer() {
    ensureCreated();
    return framebuffer_;
}

Bitmap RenderTarget::readPixels() {
    if (!ensureCreated())
        return {};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    Bitmap bitmap = detail::readBoundFramebuffer({0, 0, desc_.width, desc_.height});
    detail::rebindActiveTarget();
    return bitmap;
}

std::shared_ptr<Texture> RenderTarget::copyToTexture(Filter filter, Mipmaps mipmaps) {
    Bitmap bitmap = readPixels();
    if (bitmap.empty())
        return nullptr;
    return Texture::fromBitmap(bitmap, filter, mipmaps);
}

RenderTarget* activeTarget() {
    return active().target;
}

void setActiveTarget(RenderTarget* target) {
    ActiveState& state = active();
    if (target && !target->ensureCreated())
        target = nullptr;  // logged; draws go to the screen rather than nowhere
    // The screen's viewport is read only on the step from screen to target. Going from a screen at
    // 800 x 600 to one target, then another, then null restores 800 x 600 and not the first
    // target's size.
    if (!state.target && target) {
        glGetIntegerv(GL_VIEWPORT, state.screenViewport);
        state.screenViewportSaved = true;
    }
    state.target = target;
    if (target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
        glViewport(0, 0, target->width(), target->height());
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (state.screenViewportSaved) {
            glViewport(state.screenViewport[0], state.screenViewport[1], state.screenViewport[2],
                       state.screenViewport[3]);
        }
    }
}

ScopedActiveTarget::ScopedActiveTarget(RenderTarget* target) : previous_(activeTarget()) {
    if (previous_)
        previousAlive_ = previous_->alive_;
    // Read before setActiveTarget, which replaces the viewport.
    glGetIntegerv(GL_VIEWPORT, viewport_);
    setActiveTarget(target);
}

ScopedActiveTarget::~ScopedActiveTarget() {
    // A remembered target destroyed meanwhile leaves the screen active.
    setActiveTarget(previousAlive_.expired() ? nullptr : previous_);
    // setActiveTarget sets the viewport to the whole target; a caller that was drawing into part
    // of it gets that part back.
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
}

Bitmap readActiveTarget(PixelRect rect) {
    // The read takes whatever framebuffer is bound, so bind the active one first.
    detail::rebindActiveTarget();
    return detail::readBoundFramebuffer(rect);
}

std::shared_ptr<Texture> captureActiveTarget(PixelRect rect, Filter filter) {
    Bitmap bitmap = readActiveTarget(rect);
    if (bitmap.empty())
        return nullptr;
    return Texture::fromBitmap(bitmap, filter);
}

namespace detail {

// Unlike setActiveTarget this leaves the viewport alone; framebuffer() makes a released target
// again before it is bound.
void rebindActiveTarget() {
    RenderTarget* target = active().target;
    glBindFramebuffer(GL_FRAMEBUFFER, target ? target->framebuffer() : 0);
}

}  // namespace detail
}  // namespace engine::gfx
