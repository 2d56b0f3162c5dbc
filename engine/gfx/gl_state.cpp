/*
 * Owns the GL objects that the graphics code shares and wraps error checks, pixel read-back and
 * texture parameters. Each shared object is created on first use and kept in one static struct,
 * with name 0 meaning not made yet. releaseSharedObjects() deletes them and resets the struct, so
 * a later use makes them again. These functions need a current GL context, and several change its
 * bindings.
 */
#include "engine/gfx/gl_state.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/gfx/gl.h"
#include "engine/gfx/shader.h"

namespace engine::gfx {

namespace {

struct SharedObjects {
    GLuint quadBuffer = 0;
    GLuint vertexArray = 0;
    GLuint scratchFramebuffer = 0;
    GLuint pointSampler = 0;
    GLuint linearSampler = 0;
    std::shared_ptr<Shader> copyShader;
    // Remembers a failed compile, since a null copyShader alone could also mean not tried yet.
    bool copyShaderFailed = false;
};

SharedObjects& shared() {
    static SharedObjects objects;
    return objects;
}

const char* errorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "unknown";
    }
}

}  // namespace

// Drains the pending error flags and returns true only if there were none. Flags left by earlier
// calls count too, so an error may come from before the named operation.
bool checkGlErrors(std::string_view where) {
    bool clean = true;
    // A context keeps a set of error flags; bounded in case a broken one never clears.
    for (int i = 0; i < 16; ++i) {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        clean = false;
        // The code is printed in hex, so GL_INVALID_ENUM shows as 0x500; std::dec returns the
        // stream to decimal afterwards.
        log::error(str("[Gfx] GL error ", errorName(error), " (0x", std::hex, error, std::dec,
                       ") after ", where));
    }
    return clean;
}

void releaseSharedObjects() {
    SharedObjects& objects = shared();
    // GL ignores the name 0 in delete calls, so objects that were never made need no check.
    glDeleteBuffers(1, &objects.quadBuffer);
    glDeleteVertexArrays(1, &objects.vertexArray);
    glDeleteFramebuffers(1, &objects.scratchFramebuffer);
    glDeleteSamplers(1, &objects.pointSampler);
    glDeleteSamplers(1, &objects.linearSampler);
    // Drops the copy shader and clears the failure flag too, so the next copyShader() call
    // compiles afresh.
    objects = SharedObjects{};
}

void waitForGpu() {
    // Blocks until the GPU has completed all commands issued so far.
    glFinish();
}

namespace detail {

void debugCheck(const char* where) {
#ifndef NDEBUG
    checkGlErrors(where);
#else
    (void)where;
#endif
}

// Leaves the vertex array bound on both paths; the caller draws four vertices as a strip and
// unbinds it.
void bindQuad() {
    SharedObjects& objects = shared();
    if (!objects.vertexArray) {
        // Two triangles as a strip covering clip space.
        const GLfloat corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
        glGenVertexArrays(1, &objects.vertexArray);
        glGenBuffers(1, &objects.quadBuffer);
        glBindVertexArray(objects.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, objects.quadBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(GLfloat), nullptr);
        // The vertex array recorded the buffer in glVertexAttribPointer, so unbinding it here does
        // not detach it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return;
    }
    glBindVertexArray(objects.vertexArray);
}

GLuint scratchFramebuffer() {
    SharedObjects& objects = shared();
    if (!objects.scratchFramebuffer)
        glGenFramebuffers(1, &objects.scratchFramebuffer);
    return objects.scratchFramebuffer;
}

GLuint sampler(Filter filter) {
    SharedObjects& objects = shared();
    // A reference into the shared struct, so the name generated below is stored there for the next
    // call.
    GLuint& name = filter == Filter::Point ? objects.pointSampler : objects.linearSampler;
    if (!name) {
        GLint mode = filter == Filter::Point ? GL_NEAREST : GL_LINEAR;
        glGenSamplers(1, &name);
        // Neither mode uses mipmaps, so sampling through this object reads the base level only.
        glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, mode);
        glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, mode);
        glSamplerParameteri(name, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(name, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return name;
}

// The pointer is borrowed from the shared struct and is good only until releaseSharedObjects().
Shader* copyShader() {
    SharedObjects& objects = shared();
    if (!objects.copyShader && !objects.copyShaderFailed) {
        objects.copyShader =
            Shader::compile(Shader::blitVertexSource(), {"shaders/copy.frag", kCopyFragmentSource});
        // Logged once by compile; do not retry every blit.
        objects.copyShaderFailed = !objects.copyShader;
    }
    return objects.copyShader.get();
}

Bitmap readBoundFramebuffer(PixelRect rect) {
    if (rect.width < 1 || rect.height < 1) {
        log::error(
            str("[Gfx] Cannot read an empty rectangle (", rect.width, " x ", rect.height, ")"));
        return {};
    }
    Bitmap bitmap = Bitmap::filled(rect.width, rect.height);
    // RGBA rows are multiples of 4 bytes, so this alignment adds no padding: a row of 3 pixels
    // takes 12 bytes, just as in the bitmap.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 bitmap.pixels.data());
    // Any pending GL error discards the pixels, and callers see an empty bitmap.
    if (!checkGlErrors("reading pixels back"))
        return {};
    return bitmap;
}

bool isValidTextureSize(int width, int height, const char* tag) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The limit itself is allowed: with a maximum of 4096, a side of 4096 passes and 4097 does
    // not.
    if (width < 1 || height < 1 || width > maxSize || height > maxSize) {
        log::error(str("[", tag, "] Cannot make a texture of ", width, " x ", height,
                       " (sides from 1 to ", maxSize, ")"));
        return false;
    }
    return true;
}

void setTextureFilter(Filter filter, Mipmaps mipmaps) {
    bool point = filter == Filter::Point;
    GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
    // Only minification has mipmap modes, so the magnification filter below ignores this choice. A
    // mipmap mode needs a complete mipmap chain, or GL treats the texture as incomplete.
    if (mipmaps == Mipmaps::Yes)
        minFilter = point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace detail
}  // namespace engine::gfx
