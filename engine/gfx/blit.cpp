/*
 * Draws a texture over a whole target or a screen rectangle, and builds resizing and watermarking
 * on top. The public functions choose a material, falling back to the shared copy material, and
 * end in drawQuad(), which binds the source, sets its uniforms and draws one quad. A
 * SavedDrawState around each draw clears the state that could clip or blend the quad and restores
 * it on scope exit, also when the draw fails. Watermarking takes another path: it reads both
 * textures back, blends on the CPU and uploads.
 */
#include "engine/gfx/blit.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_target.h"
#include "engine/gfx/shader.h"

namespace engine::gfx {

namespace {

// Capabilities a blit turns off, put back as they were.
class SavedDrawState {
public:
    // Everything is read before it is changed. The scissor test or a partial colour mask would
    // otherwise leave parts of the destination unwritten.
    SavedDrawState() {
        glGetIntegerv(GL_VIEWPORT, viewport_);
        for (std::size_t i = 0; i < std::size(kCapabilities); ++i)
            enabled_[i] = glIsEnabled(kCapabilities[i]);
        for (GLenum capability : kCapabilities)
            glDisable(capability);
        glGetBooleanv(GL_COLOR_WRITEMASK, colourMask_);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    ~SavedDrawState() {
        // The constructor turned every listed capability off, so only those that were on need a
        // call.
        for (std::size_t i = 0; i < std::size(kCapabilities); ++i) {
            if (enabled_[i])
                glEnable(kCapabilities[i]);
        }
        glColorMask(colourMask_[0], colourMask_[1], colourMask_[2], colourMask_[3]);
        detail::rebindActiveTarget();
        // Set last, so the saved rectangle holds whatever rebinding the target does to the
        // viewport.
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    }
    SavedDrawState(const SavedDrawState&) = delete;
    SavedDrawState& operator=(const SavedDrawState&) = delete;

private:
    // Both loops index this list, and enabled_ follows its order and length.
    static constexpr GLenum kCapabilities[] = {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST,
                                               GL_SCISSOR_TEST, GL_CULL_FACE};
    GLint viewport_[4] = {};
    GLboolean enabled_[std::size(kCapabilities)] = {};
    GLboolean colourMask_[4] = {};
};

// Draws source through material into viewport of framebuffer; samplerFilter
// overrides the source's own filter when given.
bool drawQuad(TextureSource& source, const Material& material, GLuint framebuffer,
              PixelRect viewport, std::optional<Filter> samplerFilter) {
    const Shader* shader = material.shader().get();
    if (!shader) {
        log::error("[Gfx] A blit through a material without a shader draws nothing");
        return false;
    }
    GLuint sourceTexture = source.textureForSampling();
    if (!sourceTexture) {
        log::error(str("[Gfx] The blit source through ", shader->name(), " cannot be sampled"));
        return false;
    }
    // Comes before the uniform calls below, which act on the program in use.
    material.apply(1);
    // Only now: sampling a released target makes it again, which binds its
    // framebuffer, so the destination is bound once every texture exists.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sourceTexture);
    // A bound sampler object takes precedence over the texture's own filter and wrap settings; 0
    // leaves those in force.
    glBindSampler(0, samplerFilter ? detail::sampler(*samplerFilter) : 0);
    const auto& uniforms = shader->uniforms();
    // Both uniforms are optional: a shader that does not have them is drawn without them.
    if (auto it = uniforms.find("_MainTex"); it != uniforms.end())
        glUniform1i(it->second.location, 0);
    if (auto it = uniforms.find("_MainTexSize"); it != uniforms.end()) {
        auto w = static_cast<float>(source.width());
        auto h = static_cast<float>(source.height());
        // Size and texel size together: a 256 x 128 source gives (256, 128, 1/256, 1/128).
        glUniform4f(it->second.location, w, h, 1.0f / w, 1.0f / h);
    }
    detail::bindQuad();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    // A sampler stays bound to its unit, so leaving it would change the filtering of later draws
    // from unit 0.
    glBindSampler(0, 0);
    detail::debugCheck("blit");
    return true;
}

bool blitInto(TextureSource& source, RenderTarget& destination, const Material& material,
              std::optional<Filter> samplerFilter) {
    // GL leaves the result undefined when a draw samples the texture it is writing to.
    if (&source == &destination) {
        log::error("[Gfx] A target cannot be blitted into itself");
        return false;
    }
    if (!destination.ensureCreated())
        return false;
    // Must live until drawQuad() has returned; its destructor then puts the active target and
    // viewport back.
    SavedDrawState saved;
    return drawQuad(source, material, destination.framebuffer(),
                    {0, 0, destination.width(), destination.height()}, samplerFilter);
}

const Material* copyMaterial() {
    static Material material;
    Shader* shader = detail::copyShader();
    if (!shader)
        return nullptr;
    // The material outlives the call, so the shader is set on the first call and again whenever
    // copyShader() returns a different pointer. The pointer it gets has no owner, so the material
    // does not keep the shader alive.
    if (material.shader().get() != shader) {
        // Aliasing constructor: the shared objects own the copy shader.
        material.setShader(std::shared_ptr<Shader>(std::shared_ptr<Shader>(), shader));
    }
    return &material;
}

}  // namespace

bool blit(TextureSource& source, RenderTarget& destination, const Material& material) {
    return blitInto(source, destination, material, std::nullopt);
}

bool blit(TextureSource& source, RenderTarget& destination) {
    const Material* copy = copyMaterial();
    // Without a copy shader this is false and nothing is drawn.
    return copy && blitInto(source, destination, *copy, std::nullopt);
}

bool blitToScreen(TextureSource& source, PixelRect viewport, const Material& material) {
    SavedDrawState saved;
    // Framebuffer 0 is the default one, the screen.
    return drawQuad(source, material, 0, viewport, std::nullopt);
}

bool blitToScreen(TextureSource& source, PixelRect viewport) {
    const Material* copy = copyMaterial();
    return copy && blitToScreen(source, viewport, *copy);
}

std::shared_ptr<Texture> resize(TextureSource& source, int width, int height, Filter filter) {
    auto target = RenderTarget::create({.width = width, .height = height});
    const Material* copy = copyMaterial();
    // Bilinear here governs how the source is read, while the filter argument goes to the finished
    // texture below.
    if (!target || !copy || !blitInto(source, *target, *copy, Filter::Bilinear))
        return nullptr;
    // The result is a texture of its own, as the temporary target is released on return.
    return target->copyToTexture(filter);
}

bool overlayTexture(Texture& background, TextureSource& watermark) {
    Bitmap image = background.readPixels();
    Bitmap mark = watermark.readPixels();
    if (image.empty() || mark.empty()) {
        log::error("[Gfx] Cannot lay a watermark: a texture could not be read");
        return false;
    }
    // Only the CPU copy changes here; the background texture keeps its old pixels until the
    // upload.
    overlay(image, mark);
    return background.uploadBitmap(image);
}

}  // namespace engine::gfx
