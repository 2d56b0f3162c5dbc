#pragma once
// Private to engine/gfx: the GL header and the shared objects behind the
// public types. Never include this from a public header.

#include <GLES3/gl3.h>

#include "engine/gfx/bitmap.h"
#include "engine/gfx/texture.h"

namespace engine::gfx {
class Shader;
}

namespace engine::gfx::detail {

// The blit vertex stage and the copy shader, compiled in from assets/shaders.
extern const char* const kBlitVertexSource;
extern const char* const kCopyFragmentSource;

// checkGlErrors in debug builds, nothing in release ones.
void debugCheck(const char* where);

// Binds a full-screen quad's vertex array: attribute 0 is the clip-space corner.
void bindQuad();
// A framebuffer for reading textures back; its attachments are the caller's to set.
GLuint scratchFramebuffer();
// A sampler overriding a texture's own filter (a bilinear resize of a point texture).
GLuint sampler(Filter filter);
// The built-in copy shader; null (and a log line) if it does not compile.
Shader* copyShader();

// Binds the active target's framebuffer again after an operation used another.
void rebindActiveTarget();
// Reads a rectangle of the bound read framebuffer, row 0 at the bottom.
Bitmap readBoundFramebuffer(PixelRect rect);

// Whether a texture of that size can be made here; logs with tag when not.
bool isValidTextureSize(int width, int height, const char* tag);

// Filter parameters of a texture bound to GL_TEXTURE_2D.
void setTextureFilter(Filter filter, Mipmaps mipmaps);

}  // namespace engine::gfx::detail
