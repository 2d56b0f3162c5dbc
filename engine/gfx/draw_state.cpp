/*
 * Sets the GL state for 2D draws and answers stencil questions about the bound framebuffer. A
 * scope object fixes depth, culling, scissor and blending on entry; its setters then change
 * stencil and colour writes between draws, and its destructor puts back fixed defaults, not the
 * earlier values. All of it acts on GL's global state, so scopes do not nest.
 */
#include "engine/gfx/draw_state.h"

#include "engine/gfx/gl.h"

namespace engine::gfx {

// Leaves the stencil test and colour mask alone, relying on the previous scope's destructor for
// test off and all channels written.
ScopedDrawState::ScopedDrawState(Blend blend) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    if (blend == Blend::Alpha) {
        glEnable(GL_BLEND);
        // Alpha has its own factors: 0.5 over 0.5 gives 0.5 + 0.5 x 0.5 = 0.75, where GL_SRC_ALPHA
        // would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

ScopedDrawState::~ScopedDrawState() {
    // The colour mask also limits glClear, so a leftover Off would block later colour clears.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    detail::debugCheck("ScopedDrawState");
}

void ScopedDrawState::setStencil(StencilState stencil) {
    if (stencil.op == StencilOp::Off) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    // EQUAL against the reference also keeps overlapping triangles of one
    // draw from stepping a pixel twice.
    glStencilFunc(GL_EQUAL, stencil.reference, 0xFF);
    switch (stencil.op) {
        case StencilOp::Off:
        case StencilOp::Keep:
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            break;
        case StencilOp::Increment:
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            break;
        case StencilOp::Decrement:
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            break;
    }
}

void ScopedDrawState::setColourWrite(ColourWrite write) {
    const GLboolean on = write == ColourWrite::On ? GL_TRUE : GL_FALSE;
    glColorMask(on, on, on, on);
}

void bindTextureForDraw(unsigned texture) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A sampler object left on the unit would override the texture's own filter.
    glBindSampler(0, 0);
}

ScopedFramebufferBinding::ScopedFramebufferBinding() {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
}

ScopedFramebufferBinding::~ScopedFramebufferBinding() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
}

int boundStencilBits() {
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    GLint bits = 0;
    // The default framebuffer does not accept GL_STENCIL_ATTACHMENT, hence the separate query.
    if (framebuffer == 0) {
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        return bits;
    }
    // A target without a stencil attachment answers the size query with an error.
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE) {
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &bits);
    }
    return bits;
}

void clearStencil() {
    // glClear obeys the stencil write mask, so all eight bits are opened first.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
}

}  // namespace engine::gfx
